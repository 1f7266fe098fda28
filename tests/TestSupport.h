#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace corvane::test
{
// Points HOME and the XDG folders at a fresh temporary folder, so that no test reads or
// writes the real user's application data or plug-in folders.
void redirectDataFolders();

// The temporary home that redirectDataFolders made.
juce::File testHome();

// A fresh, empty folder below the temporary home, removed by its destructor.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// Runs the message loop until the condition holds or the time runs out; answers the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

// Runs every message queued so far, then those that they queued, rounds deep; false when a
// round did not come through within the time.
bool drainMessages (int rounds = 3, int timeoutMs = 10000);

// Takes write access from a file or folder for its lifetime: by its mode, and where that does
// not bind (as the superuser) by the file system's immutable flag. Tests that need it skip when
// neither holds (holds() is false).
class WriteProtection
{
public:
    explicit WriteProtection (const juce::File& target);
    ~WriteProtection();
    bool holds() const;

private:
    bool setImmutable (bool on);
    std::string path;
    unsigned int mode = 0644;
    bool immutable = false;
};
} // namespace corvane::test
