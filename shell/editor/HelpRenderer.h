#pragma once

#include "HelpCompSource.h"

// Shows help for what the mouse rests on, once the help delay has passed. Only one item waits
// at a time: a tooltip component replaces a waiting help source and the reverse. Whatever is
// deleted while it waits is not shown.
class HelpRenderer : public juce::Timer
{
public:
    static constexpr int defaultHelpDelayMs = 500;

    HelpRenderer() = default;
    ~HelpRenderer() override;

    void timerCallback() override;

    virtual void showHelpComponent (HelpCompSource& source) { juce::ignoreUnused (source); }
    virtual void showTooltipHelp (juce::Component& component) { juce::ignoreUnused (component); }
    virtual void editHelpValue() {}
    virtual int getHelpDelayMs() { return defaultHelpDelayMs; }

    // Null clears what waits and stops the timer.
    void setPendingHelp (HelpCompSource* source);
    void setPendingTooltip (juce::Component* component);

    HelpCompSource* getPendingHelp() const { return pendingHelp.get(); }
    juce::Component* getPendingTooltip() const { return pendingTooltip.getComponent(); }

    // The nearest renderer among the component's parents, the component itself excluded.
    static HelpRenderer* findRenderer (const juce::Component* component);

    // Hands the source's help to the nearest renderer: after the delay, or at once.
    static void offerHelp (HelpCompSource* source, const juce::Component* component, bool delayed);
    static void editHelpValueFor (const juce::Component* component);

private:
    void restart();

    juce::WeakReference<HelpCompSource> pendingHelp;
    juce::Component::SafePointer<juce::Component> pendingTooltip;

    JUCE_DECLARE_NON_COPYABLE (HelpRenderer)
};
