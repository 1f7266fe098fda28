#pragma once

#include "ParameterSlider.h"
#include "browser/dnd/TroveDragAndDropTarget.h"

class ModulationSource;

// A parameter slider for toolbars; modulation sources dropped onto it modulate its parameter.
class ToolbarSlider : public ParameterSlider,
                      public TroveDragAndDropTarget
{
public:
    ToolbarSlider (int index, Parameter* parameter, const juce::String& labelText, bool showText);
    ~ToolbarSlider() override = default;

    int getIndex() const noexcept { return index; }

    // The dragged modulation sources that the parameter accepts.
    juce::Array<ModulationSource*> findSources (const TroveTreeItemDragAndDropComponent& description) const;

    bool isInterestedInObjects (TroveTreeItemDragAndDropComponent& description) override;
    void objectsDropped (int x, int y, TroveTreeItemDragAndDropComponent& description) override;
    bool acceptsFiles() override { return false; }

    void paintOverChildren (juce::Graphics& g) override;

private:
    int index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarSlider)
};
