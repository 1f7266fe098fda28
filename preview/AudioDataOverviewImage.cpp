#include "AudioDataOverviewImage.h"

#include "PeakFile.h"
#include "framework/look/Palette.h"
#include "shell/processor/AudioFormatManagerEx.h"

#include <utility>

std::atomic<int> AudioDataOverviewImage::numComputed { 0 };

namespace
{
juce::AudioFormatReader* readWithSharedFormats (const juce::File& file)
{
    // Through a buffer: readers parse a header in pieces of a few bytes and read audio in
    // pieces of a few kilobytes, and unbuffered each piece is a call into the system; for a
    // short sound those calls cost as much as the reading itself. 16 KB holds a header and half
    // a read of the thread; a larger buffer costs the message thread more when it opens a file.
    return AudioFormatManagerEx::getInstance().createBufferedReaderFor (file, 16384);
}
} // namespace

// The peaks of one source and the reader they are made from. The reader is the thread's
// alone once handed over; the values are written by the thread and read by the message
// thread only below the published count.
struct AudioDataOverviewImage::Peaks
{
    // A buffer over the values, for the thread's reading and writing of peak files.
    juce::AudioBuffer<float> view()
    {
        float* pointers[maxChannels] = {};
        for (int c = 0; c < channels; ++c)
            pointers[c] = values[c].get();
        return juce::AudioBuffer<float> (pointers, channels, numValues);
    }

    // The file as it was when the reader was opened: the version the peaks describe.
    PeakFile::Origin origin;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 length = 0;
    double sampleRate = 0.0;
    int channels = 0;
    int numValues = 0;
    // Plain arrays, sized before the thread sees them: nothing but the values themselves is
    // ever written while both threads can see the data. Left uninitialised: only values below
    // the published count are read, and clearing an hour's peaks would hold the message thread.
    std::unique_ptr<float[]> values[maxChannels];
    std::atomic<int> count { 0 };
    std::atomic<juce::int64> processed { 0 };
    std::atomic<bool> abandoned { false };
    std::atomic<bool> loaded { false };
};

AudioDataOverviewImage::AudioDataOverviewImage()
    : juce::Thread ("overviewimage"),
      readerFactory (readWithSharedFormats)
{
    auto& formats = AudioFormatManagerEx::getInstance();
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();
}

AudioDataOverviewImage::~AudioDataOverviewImage()
{
    cancelPendingUpdate();
    if (current != nullptr)
        current->abandoned = true;

    // Peaks computed on the message thread that the thread has not taken yet are stored here;
    // any other work is dropped.
    PeaksPtr unstored;
    {
        const juce::ScopedLock sl (pendingLock);
        if (pending != nullptr && pending->count.load() >= pending->numValues)
            unstored = std::move (pending);
        else if (pending != nullptr)
            pending->abandoned = true;
        pending = nullptr;
    }

    // The thread ends within one block of reading; it must be gone before its object.
    signalThreadShouldExit();
    notify();
    stopThread (-1);

    if (unstored != nullptr)
        store (*unstored);
}

void AudioDataOverviewImage::handleAsyncUpdate()
{
    // Already on the message thread: listeners hear it now, not after another trip through the queue.
    sendSynchronousChangeMessage();

    if (std::exchange (storeWaiting, false))
        wakeThread();
}

void AudioDataOverviewImage::setSource (const juce::File& file)
{
    auto origin = PeakFile::Origin::of (file);
    if (origin == source && current != nullptr)
        return;

    if (current != nullptr)
        current->abandoned = true;

    source = origin;
    current = nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (source.exists() ? readerFactory (file) : nullptr);

    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0)
    {
        const juce::ScopedLock sl (pendingLock);
        if (pending != nullptr)
            pending->abandoned = true;
        pending = nullptr;
        storeWaiting = false;
        sendChangeMessage();
        return;
    }

    auto job = std::make_shared<Peaks>();
    job->origin = std::move (origin);
    job->length = reader->lengthInSamples;
    job->sampleRate = reader->sampleRate;
    job->channels = juce::jmin ((int) reader->numChannels, maxChannels);
    const auto blocks = (job->length + samplesPerBlock - 1) / samplesPerBlock;
    job->numValues = (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max() / 2, blocks) * 2;
    for (int c = 0; c < job->channels; ++c)
        job->values[c].reset (new float[(size_t) job->numValues]);
    job->reader = std::move (reader);
    current = job;

    // A short sound is done here: its audio came in with the header just read, and the work is
    // shorter than waking a sleeping thread and hearing back from it. The thread only writes
    // its peak file.
    const bool immediate = isShortSound (*job);
    if (immediate)
    {
        auto view = job->view();
        if (! load (*job, view))
            compute (*job, immediateBuffer);
        job->reader.reset();
    }

    const bool threadHasWork = ! immediate || ! job->loaded.load();
    {
        const juce::ScopedLock sl (pendingLock);
        if (pending != nullptr)
            pending->abandoned = true;
        pending = threadHasWork ? std::move (job) : nullptr;
        // Listeners hear of peaks finished here before the thread is woken to store them: waking
        // a thread on an idle processor can hold the waker longer than the peaks took.
        storeWaiting = immediate && threadHasWork;
    }

    if (immediate)
    {
        triggerAsyncUpdate();
        return;
    }

    wakeThread();
    sendChangeMessage();
}

void AudioDataOverviewImage::wakeThread()
{
    if (! isThreadRunning())
        startThread();
    notify();
}

bool AudioDataOverviewImage::isShortSound (const Peaks& job)
{
    return job.origin.size <= maxImmediateBytes && job.length * (juce::int64) job.reader->numChannels <= maxImmediateSamples;
}

void AudioDataOverviewImage::setReaderFactory (ReaderFactory factory)
{
    readerFactory = factory != nullptr ? std::move (factory) : ReaderFactory (readWithSharedFormats);
}

juce::File AudioDataOverviewImage::getSource() const
{
    return source.source;
}

bool AudioDataOverviewImage::isComplete() const
{
    return current != nullptr && current->count.load (std::memory_order_acquire) >= current->numValues;
}

int AudioDataOverviewImage::getNumChannels() const
{
    return current != nullptr ? current->channels : 0;
}

juce::int64 AudioDataOverviewImage::getSourceLength() const
{
    return current != nullptr ? current->length : 0;
}

juce::int64 AudioDataOverviewImage::getProcessed() const
{
    return current != nullptr ? current->processed.load (std::memory_order_acquire) : 0;
}

int AudioDataOverviewImage::getPeakCount() const
{
    return current != nullptr ? current->count.load (std::memory_order_acquire) : 0;
}

int AudioDataOverviewImage::getPeakLength() const
{
    return current != nullptr ? current->numValues : 0;
}

bool AudioDataOverviewImage::wasLoadedFromFile() const
{
    return current != nullptr && current->loaded.load (std::memory_order_acquire);
}

float AudioDataOverviewImage::getPeak (int channel, int index) const
{
    if (current == nullptr || ! juce::isPositiveAndBelow (channel, current->channels)
        || ! juce::isPositiveAndBelow (index, current->count.load (std::memory_order_acquire)))
        return 0.0f;
    return current->values[channel][(size_t) index];
}

void AudioDataOverviewImage::run()
{
    while (! threadShouldExit())
    {
        PeaksPtr job;
        {
            const juce::ScopedLock sl (pendingLock);
            job = std::move (pending);
            pending = nullptr;
        }

        if (job == nullptr)
        {
            wait (-1);
            continue;
        }

        if (! job->abandoned.load())
            process (*job);

        // The reader goes with the job, here or on the message thread, whichever lets go last.
        job->reader.reset();
    }
}

bool AudioDataOverviewImage::load (Peaks& job, juce::AudioBuffer<float>& view)
{
    if (! PeakFile::load (job.origin, view))
        return false;

    job.loaded.store (true, std::memory_order_release);
    job.processed.store (job.length, std::memory_order_release);
    job.count.store (job.numValues, std::memory_order_release);
    return true;
}

void AudioDataOverviewImage::process (Peaks& job)
{
    auto view = job.view();

    // Peaks computed on the message thread come only to be stored.
    if (job.count.load (std::memory_order_acquire) < job.numValues)
    {
        if (load (job, view))
        {
            triggerAsyncUpdate();
            return;
        }

        if (! compute (job, readBuffer))
            return;

        triggerAsyncUpdate();
        // The message thread shows the finished peaks first; the peak file can wait for it. On a
        // busy machine the write would otherwise hold the processor the message thread needs.
        juce::Thread::yield();
    }

    store (job);
}

void AudioDataOverviewImage::store (Peaks& job)
{
    // Peaks of a file that changed while it was read describe neither version: not kept.
    if (PeakFile::Origin::of (job.origin.source) == job.origin)
        PeakFile::store (job.origin, job.view(), job.sampleRate);
}

bool AudioDataOverviewImage::compute (Peaks& job, juce::AudioBuffer<float>& chunk)
{
    // Every channel of the source is read (a reader writes to as many channels as it is given),
    // but only the drawn ones are kept. Reads take several blocks at once; an exit is seen
    // between reads, which are short.
    constexpr int blocksPerRead = 32;
    const int fileChannels = (int) job.reader->numChannels;
    chunk.setSize (fileChannels, samplesPerBlock * blocksPerRead, false, false, true);
    const int total = job.numValues;
    int count = 0;

    for (juce::int64 processed = 0; processed < job.length && count < total;)
    {
        if (threadShouldExit() || job.abandoned.load (std::memory_order_relaxed))
            return false;

        const auto wanted = (int) juce::jmin ((juce::int64) chunk.getNumSamples(), job.length - processed);
        // A file cut short reads as silence where its data ends; a read that fails, as silence.
        if (! job.reader->read (chunk.getArrayOfWritePointers(), fileChannels, processed, wanted))
            chunk.clear (0, wanted);

        for (int offset = 0; offset < wanted && count < total; offset += samplesPerBlock)
        {
            const int n = juce::jmin (samplesPerBlock, wanted - offset);
            for (int c = 0; c < job.channels; ++c)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (chunk.getReadPointer (c, offset), n);
                job.values[c][(size_t) count] = range.getStart();
                job.values[c][(size_t) count + 1] = range.getEnd();
            }
            count += 2;
        }

        processed += wanted;
        // Counted before the peaks show as complete: whoever sees them complete sees the count.
        if (processed >= job.length || count >= total)
            ++numComputed;
        job.processed.store (processed, std::memory_order_release);
        job.count.store (count, std::memory_order_release);
    }

    return true;
}

void AudioDataOverviewImage::drawChannel (juce::Graphics& g, int x, int y, int width, int height,
                                          double startProportion, double endProportion, int channel) const
{
    const auto area = juce::Rectangle<int> (x, y, width, height);

    if (current == nullptr || ! juce::isPositiveAndBelow (channel, current->channels))
    {
        g.setColour (Palette::white);
        g.setFont (juce::Font (juce::jlimit (8.0f, 15.0f, (float) height * 0.5f)));
        g.drawFittedText ("no peak data", area, juce::Justification::centred, 3, 0.7f);
        return;
    }

    const int total = current->numValues;
    const int filled = current->count.load (std::memory_order_acquire);
    const int count = (int) ((endProportion - startProportion) * total);

    if (count > 0 && width > 0)
    {
        // Steps hold whole (minimum, maximum) pairs: a step of one value would draw only a
        // block's minimum or only its maximum, a comb instead of an envelope.
        const int stride = juce::jmax (2, (count / width) & ~1);
        const float perStep = (float) width / (float) juce::jmax (1, count / stride);
        int position = juce::jlimit (0, total, (int) (total * startProportion)) & ~1;
        const int stop = juce::jmin (total, position + count);
        float currentMin, currentMax;
        float column = (float) x;
        const auto toUnit = [] (float v) { return v < -1.0f ? 1.0f : (v > 1.0f ? 0.0f : (1.0f - v) * 0.5f); };
        const auto* data = current->values[channel].get();

        while (position < stop)
        {
            const int n = juce::jmin (stride, stop - position);
            // Spans not yet computed show as the centre line, not as the last computed span
            // repeated: nothing is claimed about audio that has not been read.
            if (position + n <= filled)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (data + position, n);
                currentMin = range.getStart();
                currentMax = range.getEnd();
            }
            else
            {
                currentMin = currentMax = 0.0f;
            }
            position += n;

            const float top = toUnit (currentMax), bottom = toUnit (currentMin);
            for (int j = 0; (float) j < perStep; ++j)
            {
                const auto px = (float) juce::roundToInt (column + (float) j);
                g.setColour (Palette::white);
                g.drawVerticalLine ((int) px, (float) y + juce::jmin (top, 0.5f) * (float) height,
                                    (float) y + juce::jmax (bottom, 0.5f) * (float) height);
                g.setColour (Palette::dimWhite);
                g.drawVerticalLine ((int) px, (float) y + top * (float) height, (float) y + bottom * (float) height);
            }
            column += perStep;
        }
    }

    const auto processed = current->processed.load (std::memory_order_acquire);
    if (processed < current->length)
    {
        const auto percent = juce::roundToInt ((double) processed / (double) current->length * 100.0);
        g.setColour (juce::Colour (108, 150, 196).withAlpha (0.5f));
        g.setFont (juce::Font ((float) (height / 2)));
        g.drawFittedText (juce::String (percent) + "%", area, juce::Justification::centred, 1, 0.7f);
    }
}
