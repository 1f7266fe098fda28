/*
 * Holds at most one pending help item, either a help source or a tooltip component, and restarts
 * the delay each time it changes. When the timer fires, the item is cleared and handed to the
 * overridable show methods. Static helpers find the nearest renderer above a component and forward
 * help or edit requests to it.
 */
#include "HelpRenderer.h"

HelpRenderer::~HelpRenderer()
{
    stopTimer();
}

void HelpRenderer::restart()
{
    if (pendingHelp == nullptr && pendingTooltip == nullptr)
        stopTimer();
    else
        startTimer (juce::jmax (1, getHelpDelayMs()));
}

void HelpRenderer::setPendingHelp (HelpCompSource* source)
{
    pendingTooltip = nullptr;
    pendingHelp = source;
    restart();
}

void HelpRenderer::setPendingTooltip (juce::Component* component)
{
    pendingHelp = nullptr;
    pendingTooltip = component;
    restart();
}

void HelpRenderer::timerCallback()
{
    stopTimer();

    // Forgotten before showing: showing may delete what was pending.
    auto* help = pendingHelp.get();
    auto tooltip = pendingTooltip;
    pendingHelp = nullptr;
    pendingTooltip = nullptr;

    if (help != nullptr)
        showHelpComponent (*help);
    else if (auto* c = tooltip.getComponent())
        showTooltipHelp (*c);
}

HelpRenderer* HelpRenderer::findRenderer (const juce::Component* component)
{
    // The search starts at the parent, so a component that is itself a renderer, as StatusBar is,
    // passes help upward rather than to itself.
    for (auto* c = component != nullptr ? component->getParentComponent() : nullptr; c != nullptr; c = c->getParentComponent())
        if (auto* renderer = dynamic_cast<HelpRenderer*> (c))
            return renderer;

    return nullptr;
}

void HelpRenderer::offerHelp (HelpCompSource* source, const juce::Component* component, bool delayed)
{
    auto* renderer = findRenderer (component);

    if (renderer == nullptr)
        return;

    // A delayed null source clears whatever waits. An immediate null shows nothing and leaves the
    // pending item in place.
    if (delayed)
        renderer->setPendingHelp (source);
    else if (source != nullptr)
        renderer->showHelpComponent (*source);
}

void HelpRenderer::editHelpValueFor (const juce::Component* component)
{
    if (auto* renderer = findRenderer (component))
        renderer->editHelpValue();
}
