#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

// Two channels of decoded samples between one writer thread, which reads them from a file,
// and the audio thread, which only takes what is there. Neither side ever waits or locks.
class ReadAheadBuffer
{
public:
    explicit ReadAheadBuffer (int capacityInSamples);

    // Writer side.
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }
    // Reads up to n samples of the reader from the given position into the free space; a
    // mono reader fills both channels, a reader with more channels gives its first two.
    int write (juce::AudioFormatReader& reader, juce::int64 readerStart, int numSamples);
    // Nothing more will be written.
    void markExhausted() noexcept { exhausted.store (true, std::memory_order_release); }

    // Reader side.
    bool isExhausted() const noexcept { return exhausted.load (std::memory_order_acquire); }
    int getNumReady() const noexcept { return fifo.getNumReady(); }
    // Copies the first n ready samples of each channel without taking them.
    void peek (float* left, float* right, int numSamples) const noexcept;
    void consume (int numSamples) noexcept { fifo.finishedRead (numSamples); }

private:
    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> storage;
    float* channels[2];
    std::atomic<bool> exhausted { false };

    JUCE_DECLARE_NON_COPYABLE (ReadAheadBuffer)
};
