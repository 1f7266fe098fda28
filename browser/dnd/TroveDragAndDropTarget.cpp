/*
 * Specialises the drop target for drags of the shared description and for tree items or chain
 * elements. Interest in shared drags is decided from the dragged objects, while other descriptions
 * are matched by text and the answer cached. A drop of a shared or tree-item drag goes straight to
 * objectsDropped with the shared description, after it is given the history found from the owner;
 * other drops fall back to the base handling.
 */
#include "TroveDragAndDropTarget.h"

#include "DragDescriptions.h"
#include "TroveTreeItemDragAndDropComponent.h"
#include "framework/object/ServiceLookup.h"
#include "framework/object/TaggedItemSource.h"
#include "tagdb/TaggedItem.h"

TroveDragAndDropTarget::TroveDragAndDropTarget (juce::Component& ownerComponent)
    : AudioDragAndDropTarget (ownerComponent)
{
}

TroveDragAndDropTarget::~TroveDragAndDropTarget() = default;

bool TroveDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    auto* shared = TroveTreeItemDragAndDropComponent::getInstance();

    // The source check catches drags started by the shared description itself, and the text check
    // catches those started elsewhere under its name. Both are answered from the current objects
    // without caching, since the contents change between drags.
    if (details.sourceComponent.get() == shared || DragDescriptions::is (details.description, DragDescriptions::shared))
        return isInterestedInObjects (*shared);

    if (! hasCachedInterest (details))
        cacheInterest (details, (acceptsTreeItems() && DragDescriptions::is (details.description, DragDescriptions::treeItem))
                                    || (acceptsChainElements() && DragDescriptions::is (details.description, DragDescriptions::chainElement)));

    return getCachedInterest();
}

bool TroveDragAndDropTarget::isInterestedInObjects (TroveTreeItemDragAndDropComponent& description)
{
    // The cross-cast means only a target that is also a TaggedItemHandler can want items.
    auto* handler = dynamic_cast<TaggedItemHandler*> (this);

    if (handler == nullptr)
        return false;

    // Returns true as soon as one dragged tagged item can be handled; objects of other kinds are
    // skipped.
    for (auto* object : description.getObjects())
        if (auto* item = dynamic_cast<TaggedItem*> (object))
            if (handler->canHandleTaggedItem (*item))
                return true;

    return false;
}

void TroveDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    auto& description = *TroveTreeItemDragAndDropComponent::getInstance();
    // The history is set before dispatch so that objectsDropped can read it from the description.
    description.setHistory (findHistory (getOwner()));

    if (DragDescriptions::is (details.description, DragDescriptions::shared)
        || DragDescriptions::is (details.description, DragDescriptions::treeItem))
        objectsDropped (details.localPosition.x, details.localPosition.y, description);
    else
        AudioDragAndDropTarget::itemDropped (details);

    // Once a file has been dropped somewhere, its preview has done its job.
    if (auto* item = description.getFirstTaggedItem())
        item->stopPreview();

    // The hover highlight is cleared after either path.
    setHovering (false);
}
