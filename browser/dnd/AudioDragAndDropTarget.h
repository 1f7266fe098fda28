#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioDragAndDropContainer;
class TroveTreeItemDragAndDropComponent;

// A drop target inside an editor. It registers itself with the outermost drag container above
// its owner component, so that the container can light it up while a drag it wants is running,
// and it draws that drop highlight. A component derives from juce::Component first and from
// this second, and passes itself as the owner.
class AudioDragAndDropTarget : public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               public juce::ComponentListener
{
public:
    static constexpr int highlightInset = 2;
    static constexpr float highlightCorner = 5.0f;
    static constexpr float interestedAlpha = 0.666f;
    static constexpr float hoveringAlpha = 0.333f;

    explicit AudioDragAndDropTarget (juce::Component& owner);
    ~AudioDragAndDropTarget() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    virtual bool acceptsFiles() { return true; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return acceptsFiles(); }
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;

    // Acceptance switches: object drags of the framework, plug-in chain elements, and files
    // dragged from a file browser.
    virtual bool acceptsObjects() { return true; }
    virtual bool acceptsChainElements() { return true; }
    virtual bool acceptsBrowserFiles() { return true; }

    // What was dropped is in the shared description; x and y are in the owner's coordinates.
    virtual void objectsDropped (int x, int y, TroveTreeItemDragAndDropComponent& description) = 0;

    // Called when a drag that this target wants starts and when it ends; repaints the owner.
    virtual void showInterest();
    virtual void hideInterest();

    // Registers with the outermost container above the owner, leaving the previous one.
    virtual void ownerHierarchyChanged();

    // Whether the objects of the shared description may be dropped here.
    virtual bool isInterestedInObjects (TroveTreeItemDragAndDropComponent& description);

    virtual bool acceptsTreeItems() { return true; }

    // Fills the area with the drop highlight while a drag that this target wants is running,
    // fainter while the mouse is over the target.
    void drawDropHighlight (juce::Graphics& g, juce::Rectangle<int> area) const;

    juce::Component* getOwner() const { return owner.getComponent(); }
    AudioDragAndDropContainer* getContainer() const;

    bool isInterested() const noexcept { return interested; }
    void setInterested (bool shouldBeInterested) noexcept { interested = shouldBeInterested; }
    bool isHovering() const noexcept { return hovering; }
    bool isCopying() const noexcept { return copying; }

    // The container calls this from its destructor.
    void containerDeleted (AudioDragAndDropContainer* container);

    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

protected:
    void setHovering (bool isOver);
    void setCopying (bool copy) noexcept { copying = copy; }

    // A cached answer for the drag it was computed for.
    bool hasCachedInterest (const SourceDetails& details) const;
    void cacheInterest (const SourceDetails& details, bool answer);
    bool getCachedInterest() const noexcept { return cachedInterest; }

private:
    void leaveContainer();

    juce::Component::SafePointer<juce::Component> owner;
    juce::WeakReference<AudioDragAndDropContainer> container;
    bool interested = false, hovering = false, copying = false;

    bool cachedInterest = false;
    bool hasCache = false;
    juce::var cachedDescription;
    juce::WeakReference<juce::Component> cachedSource;

    JUCE_DECLARE_NON_COPYABLE (AudioDragAndDropTarget)
};
