// The display's GLX answers need JUCE's X11 connection and its lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "OpenGLSupport.h"

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
#endif

#include <atomic>
#include <optional>

namespace
{
// -1 means no mode was set, so getMode reads the environment on each call. setMode stores the
// enum's int value, and none of the three values is negative.
std::atomic<int> chosenMode { -1 };

OpenGLSupport::Mode modeFromEnvironment()
{
    // Surrounding spaces and case are ignored, so " ON " becomes "on". Any other text yields
    // automatic.
    const auto text = juce::SystemStats::getEnvironmentVariable ("CORVANE_OPENGL", {}).trim().toLowerCase();

    if (text == "off" || text == "0" || text == "no")
        return OpenGLSupport::Mode::off;
    if (text == "on" || text == "1" || text == "yes")
        return OpenGLSupport::Mode::on;
    return OpenGLSupport::Mode::automatic;
}
} // namespace

OpenGLSupport::Mode OpenGLSupport::getMode()
{
    const auto chosen = chosenMode.load();
    return chosen < 0 ? modeFromEnvironment() : (Mode) chosen;
}

void OpenGLSupport::setMode (Mode newMode)
{
    chosenMode = (int) newMode;
}

bool OpenGLSupport::isUsable()
{
    // Forced modes skip the display probe and are read afresh on every call, so setMode takes
    // effect at once.
    switch (getMode())
    {
        case Mode::off: return false;
        case Mode::on: return true;
        case Mode::automatic: break;
    }

    // Only automatic mode reaches here, and the display is probed at most once per process. Later
    // calls reuse the stored answer.
    static std::optional<bool> answer;

    if (! answer.has_value())
        answer = displayHasAcceleratedGL();

    return *answer;
}

bool OpenGLSupport::displayHasAcceleratedGL()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    // The X lock is held through every GLX call below, until the function returns.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    int errorBase = 0, eventBase = 0;

    if (! glXQueryExtension (display, &errorBase, &eventBase))
        return false;

    const int screen = DefaultScreen (display);
    const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_DOUBLEBUFFER, True,
                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None };
    int numConfigs = 0;
    // Asks for a double-buffered RGBA window config with 8 bits per channel. Any match is enough,
    // so the list is freed at once and only its count is kept.
    auto* configs = glXChooseFBConfig (display, screen, attributes, &numConfigs);

    if (configs == nullptr)
        return false;

    juce::X11Symbols::getInstance()->xFree (configs);

    if (numConfigs <= 0)
        return false;

    // Mesa tells without a context whether the renderer is a software one; a driver that
    // cannot tell is taken at its word.
    using QueryRenderer = Bool (*) (Display*, int, int, int, unsigned int*);
    constexpr int rendererAccelerated = 0x8186; // GLX_RENDERER_ACCELERATED_MESA

    const juce::String extensions (glXQueryExtensionsString (display, screen));

    if (! extensions.contains ("GLX_MESA_query_renderer"))
        return true;

    if (auto query = (QueryRenderer) glXGetProcAddressARB ((const GLubyte*) "glXQueryRendererIntegerMESA"))
    {
        unsigned int accelerated = 0;

        // Asks about renderer 0 of the screen. If the query itself fails, control falls through to
        // true below.
        if (query (display, screen, 0, rendererAccelerated, &accelerated))
            return accelerated != 0;
    }

    return true;
#else
    // Other platforms skip the probe and report OpenGL as usable.
    return true;
#endif
}
