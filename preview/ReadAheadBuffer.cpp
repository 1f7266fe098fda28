#include "ReadAheadBuffer.h"

ReadAheadBuffer::ReadAheadBuffer (int capacityInSamples)
    : fifo (capacityInSamples + 1),
      storage (2, capacityInSamples + 1)
{
    storage.clear();
    // Taken once: asking the buffer for write access marks it, from whichever thread asks.
    channels[0] = storage.getWritePointer (0);
    channels[1] = storage.getWritePointer (1);
}

int ReadAheadBuffer::write (juce::AudioFormatReader& reader, juce::int64 readerStart, int numSamples)
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    // The reader may fill the two channels of a buffer that refers to the ring directly;
    // with two target channels it reads without allocating.
    auto readInto = [&] (int start, int size, juce::int64 from)
    {
        if (size <= 0)
            return;
        juce::AudioBuffer<float> view (channels, 2, start, size);
        reader.read (&view, 0, size, from, true, true);
    };

    readInto (start1, size1, readerStart);
    readInto (start2, size2, readerStart + size1);

    fifo.finishedWrite (size1 + size2);
    return size1 + size2;
}

void ReadAheadBuffer::peek (float* left, float* right, int numSamples) const noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToRead (numSamples, start1, size1, start2, size2);

    const auto copy = [this] (float* dest, int channel, int start1_, int size1_, int start2_, int size2_)
    {
        const auto* src = channels[channel];
        if (size1_ > 0)
            juce::FloatVectorOperations::copy (dest, src + start1_, size1_);
        if (size2_ > 0)
            juce::FloatVectorOperations::copy (dest + size1_, src + start2_, size2_);
    };

    copy (left, 0, start1, size1, start2, size2);
    copy (right, 1, start1, size1, start2, size2);
}
