/*
 * Lets modulation sources dragged onto a toolbar slider modulate its parameter. findSources keeps
 * only the dragged objects that are sources the parameter accepts, and that one filter decides
 * both whether the slider shows interest and what a drop adds. A drop adds them after one
 * transaction begins, under the lock found for the slider.
 */
#include "ToolbarSlider.h"

#include "ModulationSource.h"
#include "Parameter.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/object/ServiceLookup.h"
#include "shell/history/QwelHistory.h"

ToolbarSlider::ToolbarSlider (int sliderIndex, Parameter* parameter, const juce::String& text, bool alwaysShowText)
    : ParameterSlider (1, parameter, text, alwaysShowText),
      TroveDragAndDropTarget (static_cast<juce::Component&> (*this)),
      index (sliderIndex)
{
}

juce::Array<ModulationSource*> ToolbarSlider::findSources (const TroveTreeItemDragAndDropComponent& description) const
{
    juce::Array<ModulationSource*> sources;
    auto* p = getParameter();

    if (p == nullptr)
        return sources;

    for (auto* object : description.getObjects())
        if (auto* source = dynamic_cast<ModulationSource*> (object); source != nullptr && p->acceptsModulationSource (*source))
            sources.addIfNotAlreadyThere (source);

    return sources;
}

bool ToolbarSlider::isInterestedInObjects (TroveTreeItemDragAndDropComponent& description)
{
    return ! findSources (description).isEmpty();
}

void ToolbarSlider::objectsDropped (int, int, TroveTreeItemDragAndDropComponent& description)
{
    auto* p = getParameter();
    const auto sources = findSources (description);

    // A drop that holds no accepted source opens no transaction.
    if (p == nullptr || sources.isEmpty())
        return;

    // All sources of one drop are added after a single "add modulation" transaction begins.
    beginTransaction ("add modulation", this);
    const juce::ScopedLock sl (findLock (this));

    for (auto* source : sources)
        p->addModulation (source);
}

void ToolbarSlider::paintOverChildren (juce::Graphics& g)
{
    drawDropHighlight (g, getLocalBounds());
}
