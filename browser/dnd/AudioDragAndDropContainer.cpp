/*
 * Extends JUCE's drag container so that, when a drag starts, every registered target is asked
 * whether it wants that drag and is lit up if so. A timer then polls until the drag is no longer
 * active, unlights the targets and restores the cursor. Targets add and remove themselves; the
 * container holds raw pointers to them and tells each one when it is destroyed. When the shared
 * description is the drag source, the container marks itself as where that description's drag runs
 * and releases it when the drag ends or its files leave for the host.
 */
#include "AudioDragAndDropContainer.h"

#include "AudioDragAndDropTarget.h"
#include "DragDescriptions.h"
#include "TroveTreeItemDragAndDropComponent.h"

namespace
{
// A closed hand drawn here: JUCE's own dragging-hand cursor on Linux comes from a GIF whose
// decoder reads outside its table.
juce::MouseCursor makeDraggingCursor()
{
    // A transparent 16 by 16 ARGB image; the hotspot at (8, 8) below is its centre.
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    juce::Path hand;
    hand.addRoundedRectangle (3.0f, 6.0f, 10.0f, 8.0f, 2.5f);
    // The finger pads are each 2.5 wide and sit side by side from x 3 to 13 (the last starts at 3
    // + 2.5 * 3 = 10.5), matching the palm's width of 10 from x 3.
    for (int finger = 0; finger < 4; ++finger)
        hand.addRoundedRectangle (3.0f + 2.5f * (float) finger, 3.5f, 2.5f, 5.0f, 1.2f);
    g.setColour (juce::Colours::white);
    g.fillPath (hand);
    g.setColour (juce::Colours::black);
    // The black outline around the white fill keeps the cursor visible on both light and dark
    // backgrounds.
    g.strokePath (hand, juce::PathStrokeType (1.0f));
    return juce::MouseCursor (image, 8, 8);
}
} // namespace

AudioDragAndDropContainer::AudioDragAndDropContainer() = default;

AudioDragAndDropContainer::~AudioDragAndDropContainer()
{
    // Targets may outlive the editor (an overlay panel kept by a model): they must not stay lit
    // by a drag that ends with it, nor point at it.
    stopTimer();
    // Passing false unlights the targets without calling asComponent to reset the cursor.
    hideInterest (false);

    // Each target drops its weak reference to this container, so it never later tries to
    // unregister from it.
    for (auto* target : targets)
        target->containerDeleted (this);

    targets.clear();

    // getInstanceIfExists is used so that destroying a container never creates the shared
    // description; releaseRunningIn clears the tie only when it points here.
    if (auto* description = TroveTreeItemDragAndDropComponent::getInstanceIfExists())
        description->releaseRunningIn (this);
}

// Walks every parent up to the top without stopping at the first match, so the last container seen
// is the outermost. For example, editor container A holding panel container B holding the
// component gives A.
AudioDragAndDropContainer* AudioDragAndDropContainer::findOutermost (juce::Component* component)
{
    AudioDragAndDropContainer* found = nullptr;

    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* container = dynamic_cast<AudioDragAndDropContainer*> (c))
            found = container;

    return found;
}

juce::Component* AudioDragAndDropContainer::asComponent()
{
    // The class is not itself a Component, so this cross-cast finds the Component it is mixed
    // into, and asserts when there is none.
    auto* component = dynamic_cast<juce::Component*> (this);
    jassert (component != nullptr);
    return component;
}

void AudioDragAndDropContainer::startDragging (const juce::var& description, juce::Component* source,
                                               const juce::ScaledImage& image, bool allowDraggingToExternalWindows,
                                               const juce::Point<int>* imageOffsetFromMouse,
                                               const juce::MouseInputSource* inputSourceCausingDrag)
{
    // Only one drag runs at a time: a second call while one is active changes neither the recorded
    // description nor the timer.
    if (isDragAndDropActive())
        return;

    currentDescription = description;
    currentSource = source;
    // The timer is how the end of the drag is noticed: timerCallback runs every 30 ms and cleans
    // up once JUCE reports no active drag.
    startTimer (pollIntervalMs);

    auto* shared = TroveTreeItemDragAndDropComponent::getInstance();

    // Only a drag whose source is the shared description ties that description to this container.
    // This freezes its contents through isDragging until the tie is released.
    if (source == shared)
        shared->setRunningIn (this);

    // Targets are lit before JUCE starts the drag, with an empty position because none is known
    // yet.
    showInterest ({ description, source, {} });

    juce::DragAndDropContainer::startDragging (description, source, image, allowDraggingToExternalWindows,
                                               imageOffsetFromMouse, inputSourceCausingDrag);
}

void AudioDragAndDropContainer::showInterest (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (auto* component = asComponent())
        component->setMouseCursor (makeDraggingCursor());

    // Walks backwards and rechecks the size at each step, because a target's callbacks may remove
    // targets from the list.
    for (int i = targets.size(); --i >= 0;)
    {
        if (i >= targets.size())
            continue;

        auto* target = targets.getUnchecked (i);
        // The answer is stored on the target so that hideInterest later resets only the targets
        // that were lit.
        const bool interested = target->isInterestedInDragSource (details);
        target->setInterested (interested);

        if (interested)
            target->showInterest();
    }
}

void AudioDragAndDropContainer::hideInterest (bool resetCursor)
{
    if (resetCursor)
        if (auto* component = asComponent())
            component->setMouseCursor (juce::MouseCursor::NormalCursor);

    for (int i = targets.size(); --i >= 0;)
    {
        if (i >= targets.size())
            continue;

        auto* target = targets.getUnchecked (i);

        if (target->isInterested())
        {
            target->setInterested (false);
            target->hideInterest();
        }
    }
}

void AudioDragAndDropContainer::timerCallback()
{
    // While the drag is still active, the timer keeps polling.
    if (isDragAndDropActive())
        return;

    // The timer is stopped first so the cleanup runs once per drag. The shared description is then
    // freed so new drags can change it, and finally the targets are unlit and the cursor restored.
    stopTimer();

    if (auto* description = TroveTreeItemDragAndDropComponent::getInstanceIfExists())
        description->releaseRunningIn (this);

    hideInterest (true);
}

void AudioDragAndDropContainer::addTarget (AudioDragAndDropTarget* target)
{
    if (target != nullptr)
        targets.addIfNotAlreadyThere (target);
}

void AudioDragAndDropContainer::removeTarget (AudioDragAndDropTarget* target)
{
    targets.removeFirstMatchingValue (target);
}

bool AudioDragAndDropContainer::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                                      juce::StringArray& files, bool& canMoveFiles)
{
    // Only the shared description has files to give; any other drag goes outside with an empty
    // list.
    if (DragDescriptions::is (details.description, DragDescriptions::shared))
    {
        auto& description = *TroveTreeItemDragAndDropComponent::getInstance();

        {
            // The lock is held while the paths, items and modifiers are read together.
            const juce::ScopedLock sl (description.getLock());

            for (auto& path : description.getFiles())
                files.addIfNotAlreadyThere (path);

            // Item files are added only if they still exist on disk. addIfNotAlreadyThere keeps a
            // path that addTaggedItem already put in files from being listed twice.
            for (auto* item : description.getFileItems())
                if (item->getFile().existsAsFile())
                    files.addIfNotAlreadyThere (item->getFile().getFullPathName());

            // Holding the right button means move; otherwise the files are copied.
            canMoveFiles = description.getModifiers().isRightButtonDown();
        }

        // With files, JUCE ends the drag and they go to the host. A drag without files goes on
        // and may come back into the window, so it keeps its contents.
        if (! files.isEmpty())
        {
            description.releaseRunningIn (this);
            description.clear();
        }
    }

    // Returns true for every drag, even when the list is empty.
    return true;
}
