#pragma once

#include "AudioDragAndDropTarget.h"

// The drop target that the framework's and the product's views derive from: drags carrying
// the shared description are routed to objectsDropped, and a drop stops the preview of a
// dragged library item.
class TroveDragAndDropTarget : public AudioDragAndDropTarget
{
public:
    explicit TroveDragAndDropTarget (juce::Component& owner);
    ~TroveDragAndDropTarget() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void objectsDropped (int, int, TroveTreeItemDragAndDropComponent&) override {}

    // By default: when this target also handles library items, whether it can handle any of
    // the dragged ones.
    bool isInterestedInObjects (TroveTreeItemDragAndDropComponent& description) override;
};
