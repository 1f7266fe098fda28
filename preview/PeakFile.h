#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Where the peaks of an audio file are kept and how they are read and written: a 16-bit WAV
// ("wpk") with two frames per block of source samples, the block's minimum and maximum.
// It lies beside the audio file; where that folder cannot be written, in a cache folder of
// the user's application data, named after the audio file's path, size and modification
// time. Files are written under a temporary name and renamed, so a peak file that exists is
// whole.
namespace PeakFile
{
// The audio file with the extension "wpk".
juce::File besideSource (const juce::File& source);
// The cache entry for the audio file as it is now (its size and modification time).
juce::File inCache (const juce::File& source);
// The cache folder: "peaks" in the product's folder of the user's application data.
juce::File cacheFolder();

// Reads a peak file into the buffer's channels when it has the buffer's length and channel
// count and is not older than the audio file. False otherwise, and then the buffer's contents
// are not to be used.
bool read (const juce::File& peakFile, const juce::File& source, juce::AudioBuffer<float>& peaks);

// Writes the peaks to the target through a temporary file beside it; false when anything
// failed, and then no file is left behind.
bool write (const juce::File& target, const juce::AudioBuffer<float>& peaks, double sampleRate);

// Reads the peaks from beside the audio file or else from the cache.
bool load (const juce::File& source, juce::AudioBuffer<float>& peaks);
// Writes them beside the audio file, or into the cache when that fails; the file written, or
// none.
juce::File store (const juce::File& source, const juce::AudioBuffer<float>& peaks, double sampleRate);
} // namespace PeakFile
