#pragma once

#include "HelpRenderer.h"
#include "framework/look/BevelOverlayComp.h"

// The help line at the foot of the editor: it shows one help item at a time, filling itself.
// Clicks reach its children only.
class StatusBar : public BevelOverlayComp,
                  public HelpRenderer
{
public:
    StatusBar();
    ~StatusBar() override;

    void showHelpComponent (HelpCompSource& source) override;
    void showTooltipHelp (juce::Component& component) override;
    void editHelpValue() override;

    // Deletes what is shown.
    void clearHelp();
    void resized() override;

    // The text shown, when a tooltip is shown.
    juce::String getShownText() const;

private:
    void show (juce::Component* help);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};
