/*
 * Holds the contents of a drag in one lazily created instance that every source and target shares,
 * and draws the drag image from them. A source calls begin, adds objects, files or tagged items,
 * then calls start. start asks the outermost container to drag with the shared description text,
 * using this component as the source. The container ties the description to itself through
 * runningIn, and while that drag is active every add call is ignored and begin keeps the contents.
 * The container releases the tie when the drag ends, when its files go to the host, or when it is
 * destroyed.
 */
#include "TroveTreeItemDragAndDropComponent.h"

#include "AudioDragAndDropContainer.h"
#include "DragDescriptions.h"
#include "framework/look/SVGIcon.h"
#include "shell/history/QwelHistory.h"

TroveTreeItemDragAndDropComponent* TroveTreeItemDragAndDropComponent::instance = nullptr;

TroveTreeItemDragAndDropComponent* TroveTreeItemDragAndDropComponent::getInstance()
{
    // Must run on the message thread only, since the instance is created lazily without locking.
    JUCE_ASSERT_MESSAGE_THREAD

    if (instance == nullptr)
        instance = new TroveTreeItemDragAndDropComponent();

    return instance;
}

TroveTreeItemDragAndDropComponent::TroveTreeItemDragAndDropComponent()
{
    // Never takes mouse clicks; it is only painted into the drag image.
    setInterceptsMouseClicks (false, false);
}

TroveTreeItemDragAndDropComponent::~TroveTreeItemDragAndDropComponent()
{
    // Clears the static pointer so that getInstance builds a new instance rather than returning a
    // deleted one.
    if (instance == this)
        instance = nullptr;
}

TroveTreeItemDragAndDropComponent& TroveTreeItemDragAndDropComponent::begin()
{
    auto& description = *getInstance();

    // During a running drag, begin returns the contents unchanged, so a second source cannot empty
    // them.
    if (! description.isDragging())
        description.clear();

    return description;
}

void TroveTreeItemDragAndDropComponent::clear()
{
    const juce::ScopedLock sl (lock);
    objects.clear();
    files.clear();
    fileItems.clear();
    chainElements.clear();
}

bool TroveTreeItemDragAndDropComponent::isDragging() const
{
    auto* container = runningIn.get();
    // A container that is gone and one whose drag has ended both count as not dragging, even
    // before releaseRunningIn is called.
    return container != nullptr && container->isDragAndDropActive();
}

void TroveTreeItemDragAndDropComponent::setRunningIn (AudioDragAndDropContainer* container)
{
    runningIn = container;
}

void TroveTreeItemDragAndDropComponent::releaseRunningIn (const AudioDragAndDropContainer* container)
{
    if (runningIn.get() == container)
        runningIn = nullptr;
}

void TroveTreeItemDragAndDropComponent::addObject (DraggableObject* object)
{
    // Null objects and any additions during a drag are ignored.
    if (object != nullptr && ! isDragging())
        objects.add (object);
}

void TroveTreeItemDragAndDropComponent::addFile (const juce::String& path)
{
    if (path.isNotEmpty() && ! isDragging())
        files.add (path);
}

void TroveTreeItemDragAndDropComponent::addTaggedItem (const TaggedItemBase& item)
{
    if (isDragging())
        return;

    // fileItems owns the copy, and the same pointer is also listed in objects.
    auto* copy = fileItems.add (item.clone());

    if (copy == nullptr)
        return;

    copy->prepare();
    const auto file = copy->getFile();

    // Only a file that exists can be parsed; an XML file is read only when it may hold a
    // chain element, so that dragging a large audio file never parses it.
    if (file.existsAsFile())
    {
        std::unique_ptr<juce::XmlElement> element;

        // A file with any other extension leaves element null and goes to files.
        if (file.hasFileExtension ("xml"))
            element = juce::XmlDocument::parse (file);

        // For example, an existing .xml file whose root tag matches the chain-element text becomes
        // a chain element rather than a file. An .xml file with another root, or one that fails to
        // parse, goes to files like any other file.
        if (element != nullptr && element->getTagName().equalsIgnoreCase (DragDescriptions::chainElement))
            chainElements.add (element.release());
        else
            files.add (file.getFullPathName());
    }

    // The copy is listed as an object whether or not its file exists.
    objects.add (copy);
}

TaggedItemBase* TroveTreeItemDragAndDropComponent::getFirstTaggedItem() const
{
    for (auto* object : objects)
        if (auto* item = dynamic_cast<TaggedItemBase*> (object))
            return item;

    return nullptr;
}

void TroveTreeItemDragAndDropComponent::setHistory (QwelHistory* newHistory)
{
    history = newHistory;
}

QwelHistory* TroveTreeItemDragAndDropComponent::getHistory() const
{
    return history.get();
}

bool TroveTreeItemDragAndDropComponent::start (juce::Component& source)
{
    auto* container = AudioDragAndDropContainer::findOutermost (&source);

    // Refuses when there is no container, when this description's drag is still running, or when
    // the container already has an active drag.
    if (container == nullptr || isDragging() || container->isDragAndDropActive())
        return false;

    // One drag per press: once its files have gone to the host, or the drag was cancelled,
    // the source keeps hearing the same press move and must not start over.
    auto* mouse = juce::Desktop::getInstance().getDraggingMouseSource (0);
    // With no dragging mouse source, the press time is a default Time and the once-per-press check
    // below is skipped.
    const auto pressTime = mouse != nullptr ? mouse->getLastMouseDownTime() : juce::Time();

    if (mouse != nullptr && pressTime == lastPressDragged)
        return false;

    container->startDragging (DragDescriptions::shared, this, juce::ScaledImage (createDragImage()), false, nullptr);

    // When JUCE does not start the drag, lastPressDragged is left unchanged, so a later move of
    // the same press can try again.
    if (! container->isDragAndDropActive())
        return false;

    lastPressDragged = pressTime;
    return true;
}

juce::Image TroveTreeItemDragAndDropComponent::createDragImage()
{
    // A drag that carries nothing still needs an image to start with.
    const int cells = juce::jmax (1, files.size() + objects.size());
    setSize (cells * cellSize, cellSize);

    // A transparent image the size just set, into which the component is painted without being on
    // screen.
    juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (image);
    paintEntireComponent (g, false);
    return image;
}

void TroveTreeItemDragAndDropComponent::paint (juce::Graphics& g)
{
    const auto side = (float) getHeight();
    auto* sheet = SVGIcon::getInstance();
    g.setColour (juce::Colours::white);

    // Only objects get icons, with cell i starting at x = i times the height; file cells stay
    // blank, as does the cell of an object whose icon name gives an empty path.
    for (int i = 0; i < objects.size(); ++i)
    {
        auto path = sheet->getPath (objects.getUnchecked (i)->getIconName());

        if (path.isEmpty())
            continue;

        // Scales the icon to fit its square while keeping its proportions; for example, object 2
        // lands in x 128 to 192 with 64-pixel cells.
        path.applyTransform (path.getTransformToScaleToFit ((float) i * side, 0.0f, side, side, true));
        g.fillPath (path);
    }
}
