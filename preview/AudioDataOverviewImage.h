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
// the "overviewimage" thread or read from the file's peak file, and drawn as an envelope. A
// short sound's peaks are complete when setSource returns; the thread then only stores them.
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
    void wakeThread();
    void process (Peaks& job);
    static void store (Peaks& job);
    // Fills the peaks from a valid peak file; false without one.
    static bool load (Peaks& job, juce::AudioBuffer<float>& view);
    // Reads the source into the peaks through the buffer; false when abandoned.
    bool compute (Peaks& job, juce::AudioBuffer<float>& chunk);
    static bool isShortSound (const Peaks& job);

    // Sounds whose peaks are computed in setSource: within what the system reads ahead of the
    // header anyway (128 KB), and at most 65,536 samples to decode, a millisecond or two for
    // the slowest formats.
    static constexpr juce::int64 maxImmediateBytes = 128 * 1024;
    static constexpr juce::int64 maxImmediateSamples = 1 << 16;

    ReaderFactory readerFactory;
    PeakFile::Origin source;
    PeaksPtr current; // the message thread's
    // The message thread's: peaks computed here wait in pending for the thread to be woken.
    bool storeWaiting = false;

    // The thread's own, kept from one source to the next.
    juce::AudioBuffer<float> readBuffer;
    // The message thread's, for short sounds.
    juce::AudioBuffer<float> immediateBuffer;

    // From the message thread to the thread.
    juce::CriticalSection pendingLock;
    PeaksPtr pending;

    static std::atomic<int> numComputed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataOverviewImage)
};
