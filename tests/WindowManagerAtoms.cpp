// Kept apart: the X11 headers' macros clash with GoogleTest's names, which come first here.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A bare X server without a window manager lacks the window manager's atoms, which JUCE's
// windows only look up: a test's first window (or a hosted plug-in's) would name atom 0 and the
// X library would end the process. The test process's connection makes them and reads its
// table of atoms again.
struct WindowManagerAtoms : public ::testing::Environment
{
    void SetUp() override
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        auto* display = windowSystem->getDisplay();

        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            juce::XWindowSystemUtilities::Atoms::getCreating (display, name);

        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem->getAtoms()) = juce::XWindowSystemUtilities::Atoms (display);
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new WindowManagerAtoms());
} // namespace
