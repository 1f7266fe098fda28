#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Where the peaks of an audio file are kept and how they are read and written: a 16-bit WAV
// ("wpk") with two frames per block of source samples, the block's minimum and maximum.
// It lies beside the audio file; where that folder cannot be written, in a cache folder of
// the user's application data, named after the audio file's path, size and modification
// time. Files are written under a temporary name and renamed, so a peak file that exists is
// whole. Each file carries a mark of the audio it was made from (name, size, modification
// time, in its comment), so a peak file of another file or of another version is not taken.
namespace PeakFile
{
// An audio file as it was when looked at: the one stat that peak files are checked against.
struct Origin
{
    juce::File source;
    juce::int64 size = -1;
    // Nanoseconds since 1970 where the system keeps them; file times in whole seconds would
    // not tell apart two versions written within a second.
    juce::int64 modifiedNs = 0;

    static Origin of (const juce::File& source);
    bool exists() const { return size >= 0; }
    // The file's time as the rest of the product sees it.
    juce::Time modified() const { return juce::Time (modifiedNs / 1000000); }
    juce::String mark() const;
    bool operator== (const Origin& other) const;
    bool operator!= (const Origin& other) const { return ! operator== (other); }
};

// The audio file with the extension "wpk".
juce::File besideSource (const juce::File& source);
// The cache entry for the audio file as it is now (its size and modification time).
juce::File inCache (const juce::File& source);
juce::File inCache (const Origin& origin);
// The cache folder: "peaks" in the product's folder of the user's application data.
juce::File cacheFolder();

// Reads a peak file into the buffer's channels when it has the buffer's length and channel
// count, is whole, carries no mark of other audio and is not older than the audio file. False
// otherwise, and then the buffer's contents are not to be used.
bool read (const juce::File& peakFile, const Origin& origin, juce::AudioBuffer<float>& peaks);

// Writes the peaks, marked with their origin, to the target through a temporary file beside
// it; false when anything failed, and then no file is left behind.
bool write (const juce::File& target, const juce::AudioBuffer<float>& peaks, double sampleRate, const Origin& origin);

// Reads the peaks from beside the audio file or else from the cache.
bool load (const Origin& origin, juce::AudioBuffer<float>& peaks);
bool load (const juce::File& source, juce::AudioBuffer<float>& peaks);
// Writes them beside the audio file, or into the cache when that fails; the file written, or
// none.
juce::File store (const Origin& origin, const juce::AudioBuffer<float>& peaks, double sampleRate);
} // namespace PeakFile
