#include "PeakFile.h"

#include "framework/folders/DataFolders.h"

namespace
{
std::unique_ptr<juce::AudioFormatReader> openPeakReader (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.get(), false));
    if (reader != nullptr)
        stream.release();
    return reader;
}
} // namespace

juce::File PeakFile::besideSource (const juce::File& source)
{
    return source.withFileExtension ("wpk");
}

juce::File PeakFile::cacheFolder()
{
    return DataFolders::userApplicationData().getChildFile ("Qwel").getChildFile ("Corvane").getChildFile ("peaks");
}

juce::File PeakFile::inCache (const juce::File& source)
{
    // A changed file (other size or time) gets another entry, so an entry is never stale.
    const auto key = source.getFullPathName() + "|" + juce::String (source.getSize()) + "|"
                     + juce::String (source.getLastModificationTime().toMilliseconds());
    const auto name = source.getFileNameWithoutExtension().retainCharacters (
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    return cacheFolder().getChildFile (name.substring (0, 40) + "-" + juce::String::toHexString (key.hashCode64())
                                       + ".wpk");
}

bool PeakFile::read (const juce::File& peakFile, const juce::File& source, juce::AudioBuffer<float>& peaks)
{
    if (! peakFile.existsAsFile() || peaks.getNumChannels() == 0 || peaks.getNumSamples() == 0)
        return false;

    // Written before the audio file last changed: the audio is not what it describes.
    if (peakFile.getLastModificationTime() < source.getLastModificationTime())
        return false;

    const auto reader = openPeakReader (peakFile);
    if (reader == nullptr || reader->lengthInSamples != peaks.getNumSamples()
        || (int) reader->numChannels != peaks.getNumChannels() || reader->bitsPerSample != 16)
        return false;

    // Checked against the bytes really there, so a cut-off file is not taken for a whole one.
    const auto dataBytes = (juce::int64) peaks.getNumSamples() * peaks.getNumChannels() * 2;
    if (peakFile.getSize() < dataBytes)
        return false;

    return reader->read (peaks.getArrayOfWritePointers(), peaks.getNumChannels(), 0, peaks.getNumSamples());
}

bool PeakFile::write (const juce::File& target, const juce::AudioBuffer<float>& peaks, double sampleRate)
{
    if (! target.getParentDirectory().isDirectory() && ! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile(), 16384);
        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate > 0.0 ? sampleRate : 44100.0,
                                 (unsigned int) peaks.getNumChannels(), 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();

        if (! writer->writeFromAudioSampleBuffer (peaks, 0, peaks.getNumSamples()) || ! writer->flush())
            return false;
    }

    // The header is only finished when the writer closes: read it back before trusting it.
    {
        const auto check = openPeakReader (temp.getFile());
        if (check == nullptr || check->lengthInSamples != peaks.getNumSamples()
            || (int) check->numChannels != peaks.getNumChannels())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}

bool PeakFile::load (const juce::File& source, juce::AudioBuffer<float>& peaks)
{
    return read (besideSource (source), source, peaks) || read (inCache (source), source, peaks);
}

juce::File PeakFile::store (const juce::File& source, const juce::AudioBuffer<float>& peaks, double sampleRate)
{
    for (const auto& target : { besideSource (source), inCache (source) })
        if (write (target, peaks, sampleRate))
            return target;

    return {};
}
