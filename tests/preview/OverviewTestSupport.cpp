/*
 * Test helpers for stalling audio reads and for setting file times to the nanosecond. gatedReaders
 * builds a reader factory that wraps each reader from the shared format manager in a GatedReader,
 * so that every read consults one shared ReadGate. A read at or past holdFrom blocks until
 * release() sets open and signals the event. setModifiedNs and modifiedSeconds call POSIX directly
 * on the file's path.
 */
#include "OverviewTestSupport.h"

#include "shell/processor/AudioFormatManagerEx.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::test
{
GatedReader::GatedReader (juce::AudioFormatReader* source, std::shared_ptr<ReadGate> g)
    : juce::AudioFormatReader (nullptr, "gated"), inner (source), gate (std::move (g))
{
    // The base is built with no stream, so the wrapper copies the inner reader's format to show
    // callers the wrapped file's shape.
    sampleRate = inner->sampleRate;
    bitsPerSample = inner->bitsPerSample;
    lengthInSamples = inner->lengthInSamples;
    numChannels = inner->numChannels;
    usesFloatingPointData = inner->usesFloatingPointData;
}

bool GatedReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                               juce::int64 startSampleInFile, int numSamples)
{
    ++gate->reads;
    // Reads before holdFrom pass straight through. The default holdFrom is the int64 maximum, so
    // nothing is held until a test lowers it. Once open is set, later reads never wait.
    if (startSampleInFile >= gate->holdFrom.load() && ! gate->open.load())
    {
        // Set before waiting, so a test can see that a read has stalled.
        gate->reached = true;
        // No timeout. The event is manual-reset, so after release() it stays signalled for every
        // later wait.
        gate->opened.wait (-1);
    }
    return inner->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
}

std::function<juce::AudioFormatReader* (const juce::File&)> gatedReaders (std::shared_ptr<ReadGate> gate)
{
    return [gate] (const juce::File& file) -> juce::AudioFormatReader*
    {
        // A missing file, or one that no registered format reads, gives null, which is passed on
        // unwrapped.
        auto* reader = file.existsAsFile() ? AudioFormatManagerEx::getInstance().createReaderFor (file) : nullptr;
        return reader != nullptr ? new GatedReader (reader, gate) : nullptr;
    };
}

juce::File writeWav (const juce::File& file, int numChannels, int numFrames, const SampleGenerator& generator,
                     double sampleRate)
{
    return writeAudioFile (file, sampleRate, numChannels, 16, numFrames, generator);
}

bool setModifiedNs (const juce::File& file, juce::int64 seconds, long nanoseconds)
{
    // The first timespec is the access time, left alone by UTIME_OMIT. The second sets the
    // modification time. Flag 0 follows symlinks.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { (time_t) seconds, nanoseconds } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

juce::int64 modifiedSeconds (const juce::File& file)
{
    struct stat info {};
    // A failed stat gives 0 rather than an error.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_mtim.tv_sec : 0;
}
} // namespace corvane::test
