/*
 * Implements a drop target that follows its owner component through the hierarchy. A component
 * listener re-registers the target with the outermost container whenever the owner's parents
 * change, and unregisters it when the owner or the target goes away. The container keeps raw
 * pointers, so the target keeps a weak reference back, and each side clears the other on
 * destruction. Object drags are answered by acceptsObjects and browser-file drags by the browser's
 * selected files, with the latter answer cached per source and description. Dropped browser files
 * and external files are loaded into the shared description and handed to objectsDropped.
 */
#include "AudioDragAndDropTarget.h"

#include "AudioDragAndDropContainer.h"
#include "DragDescriptions.h"
#include "TroveTreeItemDragAndDropComponent.h"
#include "framework/look/Palette.h"

namespace
{
// Only a FileBrowserComponent source has selected files; any other source gives an empty list.
juce::StringArray browserFilesOf (const juce::DragAndDropTarget::SourceDetails& details)
{
    juce::StringArray paths;

    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (details.sourceComponent.get()))
        for (int i = 0; i < browser->getNumSelectedFiles(); ++i)
            paths.add (browser->getSelectedFile (i).getFullPathName());

    return paths;
}
} // namespace

AudioDragAndDropTarget::AudioDragAndDropTarget (juce::Component& ownerComponent)
    : owner (&ownerComponent)
{
    ownerComponent.addComponentListener (this);
    // Registers at once, in case the owner already sits inside a container when the target is
    // built.
    ownerHierarchyChanged();
}

AudioDragAndDropTarget::~AudioDragAndDropTarget()
{
    if (auto* o = owner.getComponent())
        o->removeComponentListener (this);

    // Removes this target from the container's list so the container never calls a destroyed
    // target.
    leaveContainer();
}

AudioDragAndDropContainer* AudioDragAndDropTarget::getContainer() const
{
    return container.get();
}

void AudioDragAndDropTarget::leaveContainer()
{
    if (auto* c = container.get())
        c->removeTarget (this);

    container = nullptr;
}

void AudioDragAndDropTarget::containerDeleted (AudioDragAndDropContainer* deleted)
{
    // Only the container this target is registered with is forgotten. removeTarget is not called
    // here, because that container is clearing its own list.
    if (container.get() == deleted)
        container = nullptr;
}

void AudioDragAndDropTarget::ownerHierarchyChanged()
{
    auto* outermost = AudioDragAndDropContainer::findOutermost (owner.getComponent());

    // When the outermost container is unchanged, nothing happens, so lit and hover state survive
    // harmless hierarchy changes.
    if (outermost == container.get())
        return;

    leaveContainer();
    // A new container knows nothing of the old state, so the lit and hovering flags are reset.
    interested = false;
    hovering = false;

    if (outermost != nullptr)
    {
        container = outermost;
        outermost->addTarget (this);
    }
}

void AudioDragAndDropTarget::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component == owner.getComponent())
        ownerHierarchyChanged();
}

void AudioDragAndDropTarget::componentBeingDeleted (juce::Component& component)
{
    if (&component == owner.getComponent())
    {
        // This is done now because the owner SafePointer becomes null once the owner is gone, and
        // the destructor could no longer reach the owner to remove the listener.
        component.removeComponentListener (this);
        leaveContainer();
    }
}

bool AudioDragAndDropTarget::hasCachedInterest (const SourceDetails& details) const
{
    // A cached entry matches only the same live source component and a description with the same
    // text; a deleted source makes the weak reference null.
    return hasCache && cachedSource.get() == details.sourceComponent.get()
        && cachedDescription.toString() == details.description.toString();
}

void AudioDragAndDropTarget::cacheInterest (const SourceDetails& details, bool answer)
{
    hasCache = true;
    cachedInterest = answer;
    cachedDescription = details.description;
    cachedSource = details.sourceComponent.get();
}

bool AudioDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    // Object drags are not cached; the answer is simply acceptsObjects.
    if (DragDescriptions::is (details.description, DragDescriptions::object))
        return acceptsObjects();

    if (DragDescriptions::is (details.description, DragDescriptions::browserFiles))
    {
        // The browser's selection is read once per source and description, not on every query
        // during the drag.
        if (! hasCachedInterest (details))
        {
            const auto paths = browserFilesOf (details);
            // All three conditions must hold. For example, a browser with nothing selected gives
            // false even when the target accepts files.
            cacheInterest (details, acceptsBrowserFiles() && ! paths.isEmpty() && isInterestedInFileDrag (paths));
        }

        return getCachedInterest();
    }

    // Any other description is refused here.
    return false;
}

void AudioDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    if (DragDescriptions::is (details.description, DragDescriptions::browserFiles))
    {
        const auto paths = browserFilesOf (details);

        if (! paths.isEmpty())
            filesDropped (paths, details.localPosition.x, details.localPosition.y);
    }

    // The hover highlight is removed whatever was dropped.
    setHovering (false);
}

void AudioDragAndDropTarget::itemDragEnter (const SourceDetails&)
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    // Ctrl or the right mouse button at entry marks the drag as a copy, which isCopying reports
    // later.
    copying = mods.isCtrlDown() || mods.isRightButtonDown();
    setHovering (true);
}

void AudioDragAndDropTarget::itemDragMove (const SourceDetails&) {}

void AudioDragAndDropTarget::itemDragExit (const SourceDetails&)
{
    setHovering (false);
}

void AudioDragAndDropTarget::setHovering (bool isOver)
{
    hovering = isOver;

    if (auto* o = owner.getComponent())
        o->repaint();
}

void AudioDragAndDropTarget::fileDragEnter (const juce::StringArray&, int, int)
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    copying = mods.isCtrlDown() || mods.isRightButtonDown();
}

void AudioDragAndDropTarget::filesDropped (const juce::StringArray& files, int x, int y)
{
    // begin empties the shared description unless a drag is running, so files from outside are
    // delivered on their own.
    auto& description = TroveTreeItemDragAndDropComponent::begin();

    for (int i = files.size(); --i >= 0;)
        description.addFile (files[i]);

    objectsDropped (x, y, description);
}

void AudioDragAndDropTarget::showInterest()
{
    if (auto* o = owner.getComponent())
        o->repaint();
}

void AudioDragAndDropTarget::hideInterest()
{
    if (auto* o = owner.getComponent())
        o->repaint();
}

bool AudioDragAndDropTarget::isInterestedInObjects (TroveTreeItemDragAndDropComponent&)
{
    return false;
}

void AudioDragAndDropTarget::drawDropHighlight (juce::Graphics& g, juce::Rectangle<int> area) const
{
    // Draws nothing unless a drag this target wants is running.
    if (! interested)
        return;

    // A narrow area is covered whole rather than grown past its edges.
    const int dx = juce::jlimit (0, highlightInset, area.getWidth() - 4);
    // As for dx: a 5-pixel-high area gives 1, a 3-pixel one gives 0, and from 6 up the full inset
    // of 2 applies.
    const int dy = juce::jlimit (0, highlightInset, area.getHeight() - 4);
    // Lit targets draw at 0.666 alpha and hovered ones at 0.333.
    g.setColour (Palette::accentBlue.withAlpha (hovering ? hoveringAlpha : interestedAlpha));
    g.fillRoundedRectangle (area.reduced (dx, dy).toFloat(), highlightCorner);
}
