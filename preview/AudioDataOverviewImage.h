#pragma once

#include "PeakFile.h"
#include "framework/resources/ClassMessageBroadcaster.h"
#include "framework/resources/Resource.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// The peaks of an audio file (minimum and maximum of every block of 256 samples), computed on
// the "overviewimage" thread or read from the file's peak file, and drawn as an envelope.
//
// Each source gets peak data of its own, shared between the message thread and the thread:
// the thread fills values and then publishes how many are filled, and the message thread
// reads only below that count. A new source never touches the data the thread may still be
// writing; it asks the thread to abandon it and moves on without waiting.
class AudioDataOverviewImage : public juce::Thread,
                               public juce::ChangeBroadcaster,
                               public ClassMessageBroadcaster,
                               public Resource,
                               private juce::AsyncUpdater
{
public:
    static constexpr int samplesPerBlock = 256;
    // Channels computed and drawn: the ones the player plays.
    static constexpr int maxChannels = 2;

    // Makes a reader for a file, or nullptr; the caller owns it.
    using ReaderFactory = std::function<juce::AudioFormatReader* (const juce::File&)>;

    AudioDataOverviewImage();
    ~AudioDataOverviewImage() override;

    // Message thread. Starts on the peaks of the file; the same unchanged file again does nothing.
    void setSource (const juce::File& file);
    juce::File getSource() const;

    // Where readers come from; by default the shared audio format manager.
    void setReaderFactory (ReaderFactory factory);

    // Message thread: what the current source has come to.
    bool isComplete() const;
    // The channels drawn, 0 without a readable source.
    int getNumChannels() const;
    juce::int64 getSourceLength() const;
    juce::int64 getProcessed() const;
    // Peak values filled so far, per channel, and the whole count.
    int getPeakCount() const;
    int getPeakLength() const;
    // True when the peaks came from a peak file rather than from the audio.
    bool wasLoadedFromFile() const;
    // A filled peak value, 0 for one not yet filled.
    float getPeak (int channel, int index) const;

    // Draws the channel's envelope between the start and end proportions of the file into
    // the rectangle, with the percentage while the peaks are being computed.
    void drawChannel (juce::Graphics& g, int x, int y, int width, int height, double startProportion,
                      double endProportion, int channel) const;

    juce::String getResourceName() const override { return "Overview Image"; }

    void run() override;

    // Sources whose peaks were computed from the audio, in this process (for tests and benchmarks).
    static int getNumComputed() noexcept { return numComputed.load(); }

private:
    struct Peaks;
    using PeaksPtr = std::shared_ptr<Peaks>;

    // The thread's news reach listeners from the message thread.
    void handleAsyncUpdate() override;
    void process (Peaks& job);
    bool compute (Peaks& job);

    ReaderFactory readerFactory;
    PeakFile::Origin source;
    PeaksPtr current; // the message thread's

    // The thread's own, kept from one source to the next.
    juce::AudioBuffer<float> readBuffer;

    // From the message thread to the thread.
    juce::CriticalSection pendingLock;
    PeaksPtr pending;

    static std::atomic<int> numComputed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataOverviewImage)
};
