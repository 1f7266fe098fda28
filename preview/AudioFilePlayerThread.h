#pragma once

#include "ReadAheadBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// One voice of the preview player: reads its file ahead on its own thread, and is mixed into
// the output by the audio thread from 100 ms after its creation on. It is built and deleted
// away from the audio thread; the audio thread only reads its buffer and its flags.
class AudioFilePlayerThread : public juce::Timer,
                              public juce::TimeSliceThread,
                              private juce::TimeSliceClient
{
public:
    static constexpr int readAheadSamples = 10240;
    static constexpr int headStartMs = 100;

    // Preallocated work space of the audio thread, shared by the voices of one player.
    struct Scratch
    {
        static constexpr int inputCapacity = 4096;
        static constexpr int outputCapacity = 512;
        juce::AudioBuffer<float> input { 2, inputCapacity };
        juce::AudioBuffer<float> output { 2, outputCapacity };
    };

    // Takes ownership of the reader and starts reading at the start sample.
    AudioFilePlayerThread (juce::AudioFormatReader* reader, juce::int64 startSample);
    ~AudioFilePlayerThread() override;

    // Audio thread: adds the voice's next samples, times its level and the gain, into the
    // buffer's first two channels (only the first when it has one). Answers false once the
    // voice has ended: at the end of its file, faded out, or stopped before it was heard.
    bool render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, double outputRate,
                 float gain, Scratch& scratch) noexcept;

    // Any thread: makes the level fall to 0 over 10 ms.
    void fadeOut() noexcept { fading.store (true, std::memory_order_release); }
    bool isFading() const noexcept { return fading.load (std::memory_order_acquire); }
    bool isReady() const noexcept { return ready.load (std::memory_order_acquire); }

    // Set by the audio thread once it has let go of the voice for good.
    void markFinished() noexcept { finished.store (true, std::memory_order_release); }
    bool isFinished() const noexcept { return finished.load (std::memory_order_acquire); }

    // The next file sample the voice will play.
    juce::int64 getPosition() const noexcept { return position.load (std::memory_order_acquire); }
    juce::int64 getLength() const noexcept { return length; }
    double getFileSampleRate() const noexcept { return fileRate; }

    void timerCallback() override;

    // Voices that exist in this process, whatever their player.
    static int getNumLiveVoices() noexcept { return liveVoices.load(); }

private:
    int useTimeSlice() override;
    void becomeReadyAfterHeadStart() noexcept;

    std::unique_ptr<juce::AudioFormatReader> reader;
    ReadAheadBuffer readAhead { readAheadSamples };
    juce::LagrangeInterpolator resampler[2];

    const juce::int64 length;
    const double fileRate;
    const double createdMs;
    juce::int64 readPosition;                 // the reading thread's own
    std::atomic<juce::int64> position;        // written by the audio thread
    float level = 1.0f;                       // the audio thread's own
    std::atomic<bool> ready { false }, fading { false }, finished { false };

    static std::atomic<int> liveVoices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayerThread)
};
