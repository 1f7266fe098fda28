#include "TagListComponent.h"

#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "framework/object/ServiceLookup.h"
#include "framework/object/TaggedItemSource.h"
#include "tagdb/Corvane.h"
#include "tagdb/Tag.h"
#include "tagdb/TaggedItem.h"

namespace
{
// The tag of the last drag a cell started. The shared description holds its objects by plain
// pointer, and a reload of the tags while the drag runs deletes the tag: such a tag is known
// by its address and left alone when the drag lands.
struct DraggedTag
{
    const DraggableObject* address = nullptr;
    juce::WeakReference<Tag> live;
};

DraggedTag& draggedTag()
{
    static DraggedTag dragged;
    return dragged;
}
} // namespace

TagListComponent::TagListComponent (Tag& t)
    : TroveDragAndDropTarget (static_cast<juce::Component&> (*this)),
      checkButton (t.getCheckState(), t.getCheckState()),
      nameLabel (&t),
      tag (&t),
      library (t.getLibrary())
{
    if (auto* lib = library.get())
        grid = &lib->getGrid();

    setWantsKeyboardFocus (false);
    // Undimmed, the cell covers its whole area: nothing behind it is painted.
    setOpaque (true);
    checkButton.setWantsKeyboardFocus (false);
    checkButton.setTooltip ("Tag the selected files with this tag, or take it off them");
    nameLabel.setTooltip ("Click to list the files with this tag, shift-click to add it to the search, double-click to rename it");
    // A shadow effect renders its button into an image of its own: in a cell repainted with
    // every count update, a hundred and fifty of them cost a fifth of the grid's frame.
    checkButton.setComponentEffect (nullptr);
    countLabel.setWantsKeyboardFocus (false);

    // The name is stored by this cell as an undoable rename, never by the label directly.
    nameLabel.removeListener (&t);

    if (auto* model = grid.get())
    {
        model->getCheckedTags().addChangeListener (this);
        model->getFilteredCounts().addChangeListener (this);
        model->getTotalCounts().addChangeListener (this);
    }

    if (auto* selection = getSelectionBroadcaster())
        selection->addChangeListener (this);

    static_cast<juce::ChangeBroadcaster&> (t).addChangeListener (this);

    countLabel.setColour (juce::Label::textColourId, Palette::white);
    countLabel.setJustificationType (juce::Justification::centred);
    countLabel.setMinimumHorizontalScale (0.5f);
    nameLabel.setColour (juce::Label::textColourId, Palette::white);
    addAndMakeVisible (countLabel);
    checkButton.addListener (this);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (checkButton);
    nameLabel.addListener (this);
    nameLabel.addMouseListener (this, true);
    countLabel.addMouseListener (this, true);

    changeListenerCallback (&t);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

TagListComponent::~TagListComponent()
{
    cancelPendingUpdate();

    if (auto* t = tag.get())
        static_cast<juce::ChangeBroadcaster&> (*t).removeChangeListener (this);

    if (auto* model = grid.get())
    {
        model->getFilteredCounts().removeChangeListener (this);
        model->getTotalCounts().removeChangeListener (this);
    }

    if (auto* selection = getSelectionBroadcaster())
        selection->removeChangeListener (this);

    if (auto* model = grid.get())
        model->getCheckedTags().removeChangeListener (this);

    nameLabel.removeMouseListener (this);
    countLabel.removeMouseListener (this);
}

Tag* TagListComponent::getTag() const
{
    return tag.get();
}

juce::ChangeBroadcaster* TagListComponent::getSelectionBroadcaster() const
{
    auto* lib = library.get();
    return lib != nullptr ? &lib->getResults().getSelectedItemSet() : nullptr;
}

void TagListComponent::paint (juce::Graphics& g)
{
    auto* t = tag.get();

    // A cell whose tag went shows the bare panel until the column replaces it; it is still
    // marked opaque, so it covers its area.
    if (t == nullptr)
    {
        g.fillAll (Palette::panelGrey);
        PlinthLook::drawBevel (g, Palette::panelGrey, getLocalBounds().toFloat(), 10.0f, 0.0f);
        return;
    }

    const auto checked = t->isChecked();
    const auto opacity = dimmed ? 0.5f : 1.0f;
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The drop highlight lies between the fill and the bevel, and an image drawn at a fractional
    // scale would not meet the pixel grid: both are drawn directly.
    if (isInterested() || ! CachedDrawing::canCache (scale, getWidth(), getHeight()))
    {
        if (dimmed)
            g.beginTransparencyLayer (opacity);

        drawBackground (g, checked);

        if (dimmed)
            g.endTransparencyLayer();

        return;
    }

    CachedDrawing::drawAt (g, findBackgroundImage (scale, checked), scale, opacity);
}

void TagListComponent::drawBackground (juce::Graphics& g, bool checked) const
{
    const auto bounds = getLocalBounds().toFloat();
    g.fillAll (Palette::panelDark);

    if (checked)
        PlinthLook::fillRounded (g, Palette::accentBlue, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0.0f);
    else
        PlinthLook::fillPanel (g, bounds, 0.0f);

    drawDropHighlight (g, getLocalBounds());
    PlinthLook::drawBevel (g, Palette::panelGrey, bounds, 10.0f, 0.0f);
}

juce::Image TagListComponent::findBackgroundImage (float scale, bool checked)
{
    return backgroundDrawing.find (0, getWidth(), getHeight(), scale, checked ? 1 : 0,
                                   [&] (juce::Graphics& g) { drawBackground (g, checked); });
}

void TagListComponent::resized()
{
    const auto s = PlinthLook::controlSize;
    const auto width = getWidth();

    countLabel.setBounds (0, 0, 3 * s, s);
    checkButton.setBounds (width - s, 0, s, s);
    nameLabel.setBounds (3 * s, 0, juce::jmax (0, width - s - 3 * s), s);
}

void TagListComponent::mouseDrag (const juce::MouseEvent& event)
{
    auto* t = tag.get();

    if (t == nullptr || ! event.mods.isLeftButtonDown() || event.getDistanceFromDragStart() == 0)
        return;

    auto& description = TroveTreeItemDragAndDropComponent::begin();
    description.addObject (t);
    description.setModifiers (event.mods);

    if (description.start (*this))
        draggedTag() = { t, t };
}

void TagListComponent::mouseUp (const juce::MouseEvent& event)
{
    auto* t = tag.get();
    auto* model = grid.get();

    // A click that ends a movement, however small, was a drag.
    if (t == nullptr || model == nullptr || event.getDistanceFromDragStart() != 0)
        return;

    auto& checked = model->getCheckedTags();
    const auto id = t->getId();
    const auto mods = event.mods;

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
    {
        if (checked.isSelected (id))
            checked.deselect (id);
        else
            checked.addToSelection (id);
    }
    else if (mods.isLeftButtonDown())
    {
        checked.selectOnly (id);
    }
}

void TagListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* t = tag.get();

    if (t == nullptr)
        return;

    auto* tagSource = static_cast<juce::ChangeBroadcaster*> (t);

    if (source == getSelectionBroadcaster())
    {
        triggerAsyncUpdate();
        return;
    }

    // Each part repaints itself when what it shows changed: a count update reaches every cell,
    // and most of them show the same as before.
    if (source == tagSource)
        checkButton.setIcon (t->getCheckState());

    if (auto* model = grid.get())
        if (source == tagSource || source == &model->getFilteredCounts() || source == &model->getTotalCounts())
            showCounts();

    const auto checked = t->isChecked();

    if (source == tagSource || checked != shownChecked)
    {
        shownChecked = checked;
        repaint();
    }
}

void TagListComponent::handleAsyncUpdate()
{
    if (auto* t = tag.get())
        checkButton.setIcon (t->getCheckState());
}

void TagListComponent::showCounts()
{
    auto* t = tag.get();
    const auto filtered = t->getCount();
    const auto text = juce::String (filtered) + "/" + juce::String (t->getTotalCount());

    countLabel.setText (text, juce::dontSendNotification);
    countLabel.setTooltip (text);
    setDimmed (filtered == 0);
}

void TagListComponent::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;

    // Each part drawn with its colour's alpha: half opacity of the whole cell as a
    // transparency layer costs an image per cell and frame.
    dimmed = shouldBeDimmed;
    const auto text = Palette::white.withAlpha (dimmed ? 0.5f : 1.0f);
    countLabel.setColour (juce::Label::textColourId, text);
    nameLabel.setColour (juce::Label::textColourId, text);
    checkButton.setIconOpacity (dimmed ? 0.5f : 1.0f);
    setOpaque (! dimmed);
    repaint();
}

void TagListComponent::buttonClicked (juce::Button* button)
{
    if (button != &checkButton)
        return;

    // The write goes to the library's writer; the icon follows once it is stored.
    if (auto* t = tag.get())
        t->toggleOnSelection();
}

void TagListComponent::labelTextChanged (juce::Label* label)
{
    auto* t = tag.get();

    if (label != &nameLabel || t == nullptr)
        return;

    const auto newName = nameLabel.getText();

    if (newName.trim().isNotEmpty() && newName != t->getName())
        Tag::renameWithUndo (*t, newName, findHistory (this));

    // The label shows what is stored: the new name once the write is, the old one when it
    // was refused (or the text was blank).
    if (auto* still = tag.get())
        nameLabel.setText (still->getName(), juce::dontSendNotification);
}

TagListComponent::Dropped TagListComponent::findDropped (TroveTreeItemDragAndDropComponent& description) const
{
    Dropped dropped;
    const auto& last = draggedTag();

    // A tag of another library (another instance's window) has no place in this grid.
    const auto ofThisLibrary = [this] (Tag* t) { return t != nullptr && t->getLibrary() == library.get() ? t : nullptr; };

    for (auto* object : description.getObjects())
    {
        if (object == last.address)
        {
            if (auto* live = ofThisLibrary (last.live.get()))
                dropped.tag = live;

            continue;
        }

        if (auto* t = dynamic_cast<Tag*> (object))
            dropped.tag = ofThisLibrary (t);
        else if (auto* source = dynamic_cast<TaggedItemSource*> (object); source != nullptr && dropped.source == nullptr)
            dropped.source = source;
    }

    return dropped;
}

bool TagListComponent::isInterestedInObjects (TroveTreeItemDragAndDropComponent& description)
{
    auto* t = tag.get();

    if (t == nullptr)
        return false;

    const auto dropped = findDropped (description);
    return dropped.source != nullptr || (dropped.tag != nullptr && dropped.tag != t);
}

void TagListComponent::objectsDropped (int, int, TroveTreeItemDragAndDropComponent& description)
{
    auto* t = tag.get();
    auto* lib = library.get();

    if (t == nullptr || lib == nullptr)
        return;

    const auto dropped = findDropped (description);

    if (dropped.source != nullptr)
    {
        if (auto* item = dropped.source->getTaggedItem())
        {
            const auto file = item->getFile();
            const auto type = item->getType().isNotEmpty() ? item->getType() : lib->detectType (file);
            lib->addFileWithTags (file.getFileName(), type, file.getFullPathName(), { t->getId() });
        }
    }
    else if (dropped.tag != nullptr && dropped.tag != t)
    {
        Tag::flipWithUndo (*t, *dropped.tag, findHistory (this));
    }
}

void TagListComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Added in the background, tagged with this tag; after any add that is still running.
    if (auto* t = tag.get(); t != nullptr && library != nullptr && ! files.isEmpty())
        library->addFilesInBackground (files, { t->getId() });
}
