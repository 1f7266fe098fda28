#pragma once

#include "AudioDataOverviewImage.h"
#include "AudioFilePlayerThread.h"
#include "VoiceReaper.h"
#include "framework/object/TaggedItemSource.h"
#include "framework/parameters/DBParameter.h"

#include <array>
#include <atomic>
#include <functional>

class TaggedItem;

// Plays the library's current file into the product's output. The message thread builds
// each voice, with its reading thread, and hands it to the audio thread through a lock-free
// queue; the audio thread mixes the voices it holds, newest first, and lets go of the ones
// that ended, which the message thread then gives to the reaper to be deleted. The audio
// thread never locks, waits or allocates.
class AudioFilePlayer : public juce::ChangeBroadcaster,
                        public TaggedItemHandler,
                        private juce::Timer
{
public:
    // Makes a reader for a file, or nullptr; the caller owns it.
    using ReaderFactory = std::function<juce::AudioFormatReader* (const juce::File&)>;

    static constexpr int maxVoices = 16;

    AudioFilePlayer();
    ~AudioFilePlayer() override;

    // Any thread but the audio thread, with audio stopped or running.
    void prepare (int blockSize, double sampleRate);
    // Audio thread: adds the live voices into the buffer's first two channels.
    void render (juce::AudioBuffer<float>& buffer) noexcept;

    // Stops the current voice, then answers whether the item's file can be read.
    bool canHandleTaggedItem (const TaggedItem& item) override;
    // Takes the item: its file becomes the current one and, when asked, plays from the start.
    bool handleTaggedItem (TaggedItem* item, bool shouldStart) override;

    void setFile (const juce::File& newFile);
    juce::File getFile() const;
    void start (int startSample = 0);
    void stop();
    bool isPlaying() const;
    // The newest voice's next file sample, -1 without a voice.
    int getPosition() const;
    // The current file's length in samples, 0 when it cannot be read: as found when the file was
    // set or last started, without opening it again.
    int getLength() const;

    DBParameter& getVolume() noexcept { return vol; }
    AudioDataOverviewImage& getOverview() noexcept { return overview; }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    // Voices built and not yet deleted, including those waiting for the reaper.
    int getNumVoices() const;

    // Where readers come from; by default the shared audio format manager.
    void setReaderFactory (ReaderFactory factory);

private:
    void timerCallback() override;
    void retireFinishedVoices();
    void takeHandedOverVoices() noexcept;
    AudioFilePlayerThread* getNewestVoice() const;
    static int lengthOf (const juce::AudioFormatReader* reader);

    DBParameter vol { "vol", -48.0, 12.0, -6.0 };

    // Message side: the current file and every voice from creation until it is retired.
    juce::CriticalSection lock;
    juce::File currentFile;
    int currentLength = 0;
    juce::OwnedArray<AudioFilePlayerThread> voices;
    AudioFilePlayerThread* newestVoice = nullptr;
    ReaderFactory readerFactory;

    std::atomic<double> sampleRate { 0.0 };
    std::atomic<int> blockSize { 0 };

    // From the message thread to the audio thread.
    juce::AbstractFifo handover { 32 };
    std::array<AudioFilePlayerThread*, 32> handoverSlots {};

    // The audio thread's own: its voices in order of arrival, and its work space.
    std::array<AudioFilePlayerThread*, maxVoices> live {};
    int numLive = 0;
    AudioFilePlayerThread::Scratch scratch;

    VoiceReaper reaper;
    AudioDataOverviewImage overview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayer)
};
