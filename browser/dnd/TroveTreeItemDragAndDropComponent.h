#pragma once

#include "framework/object/IconSource.h"
#include "framework/object/TaggedItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AudioDragAndDropContainer;
class QwelHistory;

// What is being dragged, kept in one process-wide place instead of the drag's description
// value, and the drag image drawn from it. A source begins a drag (which clears the contents),
// adds what it drags, then starts it. While a drag runs, another source can neither clear nor
// change the contents, so a drag in progress always delivers what it started with.
class TroveTreeItemDragAndDropComponent : public juce::Component,
                                          private juce::DeletedAtShutdown
{
public:
    static constexpr int cellSize = 64;

    static TroveTreeItemDragAndDropComponent* getInstance();
    static TroveTreeItemDragAndDropComponent* getInstanceIfExists() noexcept { return instance; }

    // Clears the contents unless a drag is running, and answers the shared description.
    static TroveTreeItemDragAndDropComponent& begin();

    void addObject (DraggableObject* object);
    void addFile (const juce::String& path);
    // Keeps a copy of the item; its file travels with the drag when it exists, and an
    // existing file holding a plug-in chain element is kept as such an element instead.
    void addTaggedItem (const TaggedItemBase& item);

    // Starts the drag from the source inside its outermost drag container. False without a
    // container, while a drag is running, for a mouse press that has already started one, or
    // when no drag could be started.
    bool start (juce::Component& source);

    // True while a drag started from this description runs in some container.
    bool isDragging() const;
    // Called by a container whose drag has ended or which is being deleted.
    void releaseRunningIn (const AudioDragAndDropContainer* container);

    const juce::Array<DraggableObject*>& getObjects() const noexcept { return objects; }
    const juce::StringArray& getFiles() const noexcept { return files; }
    const juce::OwnedArray<TaggedItemBase>& getFileItems() const noexcept { return fileItems; }
    const juce::OwnedArray<juce::XmlElement>& getChainElements() const noexcept { return chainElements; }

    // The first dragged object that is a tagged item, in the order added; null without one.
    TaggedItemBase* getFirstTaggedItem() const;

    // A source stores its modifiers before its start, or after it only when the start succeeded:
    // they decide whether the files may be moved rather than copied.
    void setModifiers (juce::ModifierKeys newModifiers) noexcept { modifiers = newModifiers; }
    juce::ModifierKeys getModifiers() const noexcept { return modifiers; }

    void setHistory (QwelHistory* newHistory);
    QwelHistory* getHistory() const;

    // Empties the contents (the container does so once they have gone out to the host).
    void clear();

    juce::CriticalSection& getLock() noexcept { return lock; }

    void paint (juce::Graphics& g) override;

    // The drag image for the current contents: one cell per object and per file.
    juce::Image createDragImage();

    ~TroveTreeItemDragAndDropComponent() override;

private:
    TroveTreeItemDragAndDropComponent();

    friend class AudioDragAndDropContainer;
    void setRunningIn (AudioDragAndDropContainer* container);

    juce::CriticalSection lock;
    juce::ModifierKeys modifiers;
    juce::Array<DraggableObject*> objects;
    juce::StringArray files;
    juce::OwnedArray<TaggedItemBase> fileItems;
    juce::OwnedArray<juce::XmlElement> chainElements;
    juce::WeakReference<QwelHistory> history;
    juce::WeakReference<AudioDragAndDropContainer> runningIn;
    juce::Time lastPressDragged;

    static TroveTreeItemDragAndDropComponent* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TroveTreeItemDragAndDropComponent)
};
