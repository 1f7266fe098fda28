#include "PeakFile.h"

#include "framework/folders/DataFolders.h"

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The comment chunk of the WAV: readers that do not look for the mark pass over it.
const char* const markKey = juce::WavAudioFormat::riffInfoComment2;

juce::String nameForTemporary (const juce::File& target)
{
    // Unique per process and call without a shared random generator (which is not thread-safe).
    static std::atomic<juce::uint32> counter { 0 };
    return "." + target.getFileNameWithoutExtension() + "_temp" + juce::String::toHexString ((int) ::getpid()) + "_"
           + juce::String::toHexString ((int) ++counter) + ".wpk";
}

// The RIFF header gives the size of the whole file: less on disk means the file was cut.
bool holdsAllItsData (juce::InputStream& stream, juce::int64 fileSize)
{
    char id[4] = {};
    if (stream.read (id, 4) != 4 || std::memcmp (id, "RIFF", 4) != 0)
        return false;
    const auto riffSize = (juce::int64) (juce::uint32) stream.readInt();
    return riffSize + 8 <= fileSize && stream.setPosition (0);
}
} // namespace

PeakFile::Origin PeakFile::Origin::of (const juce::File& source)
{
    Origin origin;
    origin.source = source;

    struct stat info {};
    if (::stat (source.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return origin;

    origin.size = (juce::int64) info.st_size;
#if JUCE_MAC
    origin.modifiedNs = (juce::int64) info.st_mtimespec.tv_sec * 1000000000 + (juce::int64) info.st_mtimespec.tv_nsec;
#else
    origin.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
#endif
    return origin;
}

juce::String PeakFile::Origin::mark() const
{
    return juce::String (size) + " " + juce::String (modifiedNs) + " " + source.getFileName();
}

bool PeakFile::Origin::operator== (const Origin& other) const
{
    return source == other.source && size == other.size && modifiedNs == other.modifiedNs;
}

juce::File PeakFile::besideSource (const juce::File& source)
{
    return source.withFileExtension ("wpk");
}

juce::File PeakFile::cacheFolder()
{
    // Found once: finding the user's data folder reads the desktop's folder settings from disk,
    // and every request for peaks asks for it.
    static const auto folder =
        DataFolders::userApplicationData().getChildFile ("Qwel").getChildFile ("Corvane").getChildFile ("peaks");
    return folder;
}

juce::File PeakFile::inCache (const juce::File& source)
{
    return inCache (Origin::of (source));
}

juce::File PeakFile::inCache (const Origin& origin)
{
    // A changed file (other size or time) gets another entry. The key holds the time in whole
    // seconds, as entries written before did; the mark inside tells versions within a second apart.
    const auto& source = origin.source;
    const auto key = source.getFullPathName() + "|" + juce::String (origin.exists() ? origin.size : 0) + "|"
                     + juce::String (origin.modifiedNs / 1000000000 * 1000);
    const auto name = source.getFileNameWithoutExtension().retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    return cacheFolder().getChildFile (name.substring (0, 40) + "-" + juce::String::toHexString (key.hashCode64())
                                       + ".wpk");
}

bool PeakFile::read (const juce::File& peakFile, const Origin& origin, juce::AudioBuffer<float>& peaks)
{
    if (peaks.getNumChannels() == 0 || peaks.getNumSamples() == 0)
        return false;

    const auto stamp = Origin::of (peakFile);
    // Written before the audio file last changed: the audio is not what it describes.
    if (! stamp.exists() || stamp.modifiedNs < origin.modifiedNs)
        return false;

    auto stream = std::make_unique<juce::FileInputStream> (peakFile);
    if (! stream->openedOk() || ! holdsAllItsData (*stream, stamp.size))
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.get(), false));
    if (reader == nullptr)
        return false;
    stream.release();

    if (reader->lengthInSamples != peaks.getNumSamples() || (int) reader->numChannels != peaks.getNumChannels()
        || reader->bitsPerSample != 16)
        return false;

    // Files without a mark come from before marks were written; a mark of other audio (another
    // file whose name differs only by its extension, or another version of this one) is refused.
    const auto mark = juce::String (reader->metadataValues.getValue (markKey, {}).toRawUTF8());
    if (mark.isNotEmpty() && mark != origin.mark())
        return false;

    const auto dataBytes = (juce::int64) peaks.getNumSamples() * peaks.getNumChannels() * 2;
    if (stamp.size < dataBytes)
        return false;

    return reader->read (peaks.getArrayOfWritePointers(), peaks.getNumChannels(), 0, peaks.getNumSamples());
}

bool PeakFile::write (const juce::File& target, const juce::AudioBuffer<float>& peaks, double sampleRate,
                      const Origin& origin)
{
    // The whole file is made in memory first: the header is only final once the writer is
    // gone, and then one checked write puts it on disk, with nothing to read back.
    juce::MemoryBlock image;
    {
        juce::StringPairArray metadata;
        metadata.set (markKey, origin.mark());
        auto stream = std::make_unique<juce::MemoryOutputStream> (image, false);
        stream->preallocate ((size_t) peaks.getNumSamples() * (size_t) peaks.getNumChannels() * 2 + 512);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate > 0.0 ? sampleRate : 44100.0,
                                 (unsigned int) peaks.getNumChannels(), 16, metadata, 0));
        if (writer == nullptr)
            return false;
        stream.release();

        if (! writer->writeFromAudioSampleBuffer (peaks, 0, peaks.getNumSamples()))
            return false;
    }

    const auto dataBytes = (size_t) peaks.getNumSamples() * (size_t) peaks.getNumChannels() * 2;
    if (image.getSize() < dataBytes + 44)
        return false;

    const auto temp = target.getSiblingFile (nameForTemporary (target));
    bool written = false;
    {
        // The folder is made only when the file cannot be made: that is rare, the file common.
        auto out = std::make_unique<juce::FileOutputStream> (temp, 0);
        if (! out->openedOk() && target.getParentDirectory().createDirectory().wasOk())
            out = std::make_unique<juce::FileOutputStream> (temp, 0);
        // A leftover of a process that had this id and crashed would be appended to.
        if (out->openedOk() && out->getPosition() != 0)
        {
            out.reset();
            temp.deleteFile();
            out = std::make_unique<juce::FileOutputStream> (temp, 0);
        }
        if (! out->openedOk() || out->getPosition() != 0)
            return false;

        // Unbuffered: the write goes to the file at once and its result is the file's. No flush,
        // which would wait for the disk; a file cut by a crash is refused when read.
        written = out->write (image.getData(), image.getSize()) && out->getStatus().wasOk()
                  && out->getPosition() == (juce::int64) image.getSize();
    }

    // The rename replaces any older peak file at once: a reader sees the old file or the new one.
    if (! written || std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

bool PeakFile::load (const Origin& origin, juce::AudioBuffer<float>& peaks)
{
    return read (besideSource (origin.source), origin, peaks) || read (inCache (origin), origin, peaks);
}

bool PeakFile::load (const juce::File& source, juce::AudioBuffer<float>& peaks)
{
    return load (Origin::of (source), peaks);
}

juce::File PeakFile::store (const Origin& origin, const juce::AudioBuffer<float>& peaks, double sampleRate)
{
    if (const auto beside = besideSource (origin.source); write (beside, peaks, sampleRate, origin))
        return beside;
    if (const auto cached = inCache (origin); write (cached, peaks, sampleRate, origin))
        return cached;
    return {};
}
