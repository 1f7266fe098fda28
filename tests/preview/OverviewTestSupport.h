#pragma once

#include "PreviewTestSupport.h"

#include <atomic>
#include <memory>

namespace corvane::test
{
// Holds back every read of a file from a chosen sample on, until it is opened, like a disk
// that stalls.
struct ReadGate
{
    std::atomic<juce::int64> holdFrom { std::numeric_limits<juce::int64>::max() };
    std::atomic<bool> open { false };
    std::atomic<bool> reached { false };
    std::atomic<int> reads { 0 };
    juce::WaitableEvent opened { true };

    void release()
    {
        open = true;
        opened.signal();
    }
};

// Reads through a real reader, stopping at the gate.
class GatedReader : public juce::AudioFormatReader
{
public:
    GatedReader (juce::AudioFormatReader* source, std::shared_ptr<ReadGate> g);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    std::unique_ptr<juce::AudioFormatReader> inner;
    std::shared_ptr<ReadGate> gate;
};

// A reader factory over the shared formats whose readers stop at the gate.
std::function<juce::AudioFormatReader* (const juce::File&)> gatedReaders (std::shared_ptr<ReadGate> gate);

// Writes a WAV file, without extras.
juce::File writeWav (const juce::File& file, int numChannels, int numFrames, const SampleGenerator& generator,
                     double sampleRate = 44100.0);

// Sets a file's modification time to the nanosecond, which JUCE's file times (whole seconds
// here) cannot.
bool setModifiedNs (const juce::File& file, juce::int64 seconds, long nanoseconds);
// The file's modification time in whole seconds since 1970.
juce::int64 modifiedSeconds (const juce::File& file);
} // namespace corvane::test
