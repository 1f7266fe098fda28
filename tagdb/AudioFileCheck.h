#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>
#include <unordered_map>

// Tells which files a bulk add may list: regular, non-empty files whose content the audio
// format that claims their name can read. The name decides first (no file access); then one
// open, one stat and a read of the header decide for WAV, AIFF and FLAC; other formats, and
// headers too unusual to judge, are opened by the format's own reader. Pipes, devices and
// sockets are never opened blocking. Takes a snapshot of the process-wide formats, so any
// thread may use it.
class AudioFileCheck
{
public:
    AudioFileCheck();

    // The format that claims the file name by its extension; null when none does.
    juce::AudioFormat* formatForName (const std::string& path) const;

    // The format's name when the file's content suits it; empty otherwise.
    juce::String typeOf (const std::string& path) const;
    juce::String typeOf (const std::string& path, juce::AudioFormat& format) const;

    // True for a regular file that holds at least one byte (symbolic links followed).
    static bool isNonEmptyRegularFile (const std::string& path);

private:
    std::unordered_map<std::string, juce::AudioFormat*> formatsByExtension;
};
