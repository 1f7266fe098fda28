// Kept apart: the X11 headers' macros clash with GoogleTest's names, which come first here.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
// Gives the test process's X connection what a standalone app's has.
struct TestXConnection : public ::testing::Environment
{
    void SetUp() override
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        auto* display = windowSystem->getDisplay();

        if (display == nullptr)
            return;

        // JUCE installs its handler for X errors only in a standalone app; without one the X
        // library ends the process on the first error. Tests share a display, and a window of
        // another test that closes while this one asks about the keyboard's window (which JUCE
        // does on every focus change) is such an error: it is reported and passed over.
        juce::X11Symbols::getInstance()->xSetErrorHandler (reportError);

        // A bare X server without a window manager lacks the window manager's atoms, which
        // JUCE's windows only look up: a test's first window (or a hosted plug-in's) would name
        // atom 0 and the X library would end the process. This connection makes them and reads
        // its table of atoms again.
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            juce::XWindowSystemUtilities::Atoms::getCreating (display, name);

        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem->getAtoms()) = juce::XWindowSystemUtilities::Atoms (display);
    }

    static int reportError (::Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d of request %d on resource 0x%lx, passed over\n", (int) event->error_code,
                      (int) event->request_code, (unsigned long) event->resourceid);
        return 0;
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new TestXConnection());
} // namespace
