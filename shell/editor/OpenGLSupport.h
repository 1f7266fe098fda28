#pragma once

#include <juce_core/juce_core.h>

// Whether editors render through OpenGL. A context that cannot be had (no GLX on the display,
// a remote display, a software rasteriser that is slower than drawing without it, a host that
// forbids it) leaves editors on the software renderer. The environment variable
// CORVANE_OPENGL set to "off" or "on" overrides the check.
class OpenGLSupport
{
public:
    enum class Mode
    {
        automatic,
        off,
        on
    };

    // The mode of the environment unless one was set.
    static Mode getMode();
    static void setMode (Mode newMode);

    // The check of the display, asked once per process. Message thread only.
    static bool isUsable();

private:
    static bool displayHasAcceleratedGL();
};
