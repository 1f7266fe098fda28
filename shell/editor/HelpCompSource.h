#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component that makes its own help for the help line instead of showing its tooltip.
class HelpCompSource
{
public:
    virtual ~HelpCompSource() = default;

    // The help to show; the caller owns it. Null shows nothing.
    virtual juce::Component* createHelpComponent() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (HelpCompSource)
};
