#include "OverviewTestSupport.h"

#include "shell/processor/AudioFormatManagerEx.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test
{
GatedReader::GatedReader (juce::AudioFormatReader* source, std::shared_ptr<ReadGate> g)
    : juce::AudioFormatReader (nullptr, "gated"), inner (source), gate (std::move (g))
{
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
    if (startSampleInFile >= gate->holdFrom.load() && ! gate->open.load())
    {
        gate->reached = true;
        gate->opened.wait (-1);
    }
    return inner->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);
}

std::function<juce::AudioFormatReader* (const juce::File&)> gatedReaders (std::shared_ptr<ReadGate> gate)
{
    return [gate] (const juce::File& file) -> juce::AudioFormatReader*
    {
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
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { (time_t) seconds, nanoseconds } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

juce::int64 modifiedSeconds (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_mtim.tv_sec : 0;
}

FolderWriteProtection::FolderWriteProtection (const juce::File& folder)
    : path (folder.getFullPathName().toStdString())
{
    struct stat info {};
    ::stat (path.c_str(), &info);
    mode = info.st_mode & 07777;
    ::chmod (path.c_str(), 0555);

    if (::access (path.c_str(), W_OK) == 0)
        immutable = setImmutable (true);
}

FolderWriteProtection::~FolderWriteProtection()
{
    if (immutable)
        setImmutable (false);
    ::chmod (path.c_str(), (mode_t) mode);
}

bool FolderWriteProtection::holds() const
{
    return ::access (path.c_str(), W_OK) != 0;
}

bool FolderWriteProtection::setImmutable (bool on)
{
    const auto fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;

    int flags = 0;
    auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (fd);
    return ok;
}
} // namespace corvane::test
