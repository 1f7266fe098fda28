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

// The component as a window shows it at the given scale, over the panel's grey.
juce::Image drawn (juce::Component& component, float scale = 1.0f);
// The largest difference of any channel of any pixel; images of different sizes differ by 255.
int largestDifference (const juce::Image& a, const juce::Image& b);

// Sends mouse events through a window's peer as the windowing system would. Every mouse of the
// process keeps one clock, so that events never go back in time.
struct WindowMouse
{
    explicit WindowMouse (juce::Component& window) : peer (window.getPeer()) {}
    // The modifiers are the process's: a shift left held would reach the next test's clicks.
    ~WindowMouse();

    void send (juce::Point<int> at, juce::ModifierKeys mods = {});
    void press (juce::Point<int> at) { send (at, juce::ModifierKeys::leftButtonModifier); }
    void drag (juce::Point<int> at) { send (at, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<int> at) { send (at, {}); }
    // A move onto the point, a press and a release with the keys in mods (the left button unless
    // mods holds the right one), far apart in time from any other click: two never make a
    // double-click.
    void click (juce::Point<int> at, juce::ModifierKeys mods = {});
    void doubleClick (juce::Point<int> at);

    juce::ComponentPeer* peer;
    inline static juce::int64 time = juce::Time::currentTimeMillis();
};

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
