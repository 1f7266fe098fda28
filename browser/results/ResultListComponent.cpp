/*
 * Binds one row of the results to a file and keeps it on screen. update reads the item at an index
 * from the results, loads the names of that item and the ones after it in one batch, and only then
 * moves the row's change listener to it. From then on, messages from that item alone refresh the
 * icon and name. Presses on the row body reach the results as a list click, a press on the type
 * icon previews the file, and a drag starts the shared drag description. The delete button and a
 * finished name edit each go through an undoable action.
 */
#include "ResultListComponent.h"

#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "framework/object/ServiceLookup.h"
#include "tagdb/Corvane.h"
#include "tagdb/Results.h"
#include "tagdb/TaggedItem.h"

ResultListComponent::ResultListComponent (Results& owner, int row)
    : results (&owner)
{
    // The row hears the icon's presses, children included, so mouseDown can send a press on the
    // icon to preview instead of to the selection.
    typeButton.addMouseListener (this, true);
    addAndMakeVisible (nameLabel);
    typeButton.setTooltip ("Listen to this file");
    deleteButton.setTooltip ("Remove this file from the library (undo brings it back)");
    addAndMakeVisible (typeButton);
    addAndMakeVisible (deleteButton);
    deleteButton.addListener (this);

    // The icons' shadows are blurred once, not on every frame of a scroll: the rows move,
    // their icons rarely change.
    typeButton.setBufferedToImage (true);
    deleteButton.setBufferedToImage (true);

    // Only a double-click opens the editor, and leaving the field keeps the typed text, which then
    // reaches labelTextChanged.
    nameLabel.setEditable (false, true, false);
    // Presses and drags on the name still reach this row, so clicking a name selects the row and
    // dragging it starts a drag.
    nameLabel.addMouseListener (this, false);
    nameLabel.addListener (this);

    setWantsKeyboardFocus (true);
    // The row shows its first file as soon as it is built.
    update (row);
}

ResultListComponent::~ResultListComponent()
{
    // Detaches from the item's broadcaster, so a live item is not left holding this row as a
    // listener.
    setItem (nullptr);
}

TaggedItem* ResultListComponent::getItem() const
{
    return item.get();
}

void ResultListComponent::setItem (TaggedItem* newItem)
{
    auto* old = item.get();
    // Re-targeting to the same item leaves the listener registration untouched.
    if (old == newItem)
        return;

    if (old != nullptr)
        old->removeChangeListener (this);

    item = newItem;

    if (newItem != nullptr)
        newItem->addChangeListener (this);
}

void ResultListComponent::update (int row)
{
    auto* owner = results.get();
    if (owner == nullptr)
        return;

    // Stored before the item is known, so isSelected judges the new row even when it has no item.
    rowIndex = row;
    auto* newItem = owner->getItem (row);

    // An edit begun on another file must not rename this one.
    if (newItem != item.get() && nameLabel.isBeingEdited())
        nameLabel.hideEditor (true);

    // The names come from the items, read once for this row and the ones after it; a rename
    // stored here reaches the item, and one stored elsewhere makes the library search anew,
    // which brings fresh items. They load before the row listens, which spares it a message.
    if (newItem != nullptr && ! newItem->isLoaded())
    {
        juce::Array<TaggedItem*> unloaded;
        // With row 10 of 50 rows, end is min(138, 50) = 50, so rows 10 to 49 are checked and the
        // unloaded ones are read together.
        const auto end = juce::jmin (row + nameBatchRows, owner->getNumRows());

        for (int i = row; i < end; ++i)
            if (auto* other = owner->getItem (i); other != nullptr && ! other->isLoaded())
                unloaded.add (other);

        TaggedItem::loadAll (unloaded);
    }

    setItem (newItem);
    repaint();

    if (newItem == nullptr)
        return;

    typeButton.setIcon (newItem->getIconName());
    showName();

    // A selected row comes to the front and may take the focus, so delete and right-arrow reach
    // its keyPressed.
    if (isSelected())
    {
        toFront (false);
        takeFocusWithinList();
    }
}

void ResultListComponent::showName()
{
    auto* current = item.get();

    // A file removed meanwhile keeps the name shown last.
    if (current == nullptr || ! current->isLoaded())
        return;

    // Kept so getName still answers with the last shown name once the item is gone.
    name = current->getName();
    // Text being typed by the user is not overwritten by a change message.
    if (! nameLabel.isBeingEdited())
        nameLabel.setText (name, juce::dontSendNotification);
}

void ResultListComponent::takeFocusWithinList()
{
    auto* list = findParentComponentOfClass<juce::ListBox>();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (list == nullptr || focused == nullptr || focused == this || dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return;

    if (focused == list || list->isParentOf (focused))
        grabKeyboardFocus();
}

bool ResultListComponent::isSelected() const
{
    auto* owner = results.get();
    // rowIndex stays -1 until update has run, and such a row is never selected.
    return owner != nullptr && rowIndex >= 0 && owner->getSelectedRows().contains (rowIndex);
}

void ResultListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* current = item.get())
        typeButton.setIcon (current->getIconName());

    showName();
}

void ResultListComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Each button is a square the height of the row. For a 300 by 24 row, the name spans x 24 to
    // 276; jmax stops a negative width on a row narrower than two squares.
    typeButton.setBounds (0, 0, h, h);
    deleteButton.setBounds (w - h, 0, h, h);
    nameLabel.setBounds (h, 0, juce::jmax (0, w - 2 * h), h);
}

void ResultListComponent::paint (juce::Graphics& g)
{
    if (results == nullptr)
        return;

    PlinthLook::fillRounded (g, isSelected() ? Palette::accentBlue : Palette::panelGrey,
                             0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 0.0f);
}

void ResultListComponent::paintOverChildren (juce::Graphics& g)
{
    PlinthLook::drawBevel (g, Palette::panelGrey, getLocalBounds().toFloat(), 10.0f, 0.0f);
}

void ResultListComponent::preview()
{
    auto* current = item.get();
    if (current == nullptr)
        return;

    if (auto* library = current->getLibrary())
        library->previewItem (*current, {});
}

void ResultListComponent::mouseDown (const juce::MouseEvent& event)
{
    // The icon's children count too, since its listener was added with children included.
    if (event.eventComponent == &typeButton || typeButton.isParentOf (event.eventComponent))
    {
        preview();
        return;
    }

    auto* owner = results.get();
    // Ctrl, popup-menu and right-button presses leave the selection as it is.
    if (owner == nullptr || event.mods.isCtrlDown() || event.mods.isPopupMenu() || event.mods.isRightButtonDown())
        return;

    // The index can be stale after the results shrank, so it is checked against the current row
    // count.
    if (rowIndex >= 0 && rowIndex < owner->getNumRows())
        owner->listBoxItemClicked (rowIndex, event);
}

void ResultListComponent::mouseDrag (const juce::MouseEvent& event)
{
    auto* current = item.get();
    // A drag needs real movement, and it never starts while the name is being edited.
    if (current == nullptr || ! event.mouseWasDraggedSinceMouseDown() || nameLabel.isBeingEdited())
        return;

    auto& description = TroveTreeItemDragAndDropComponent::begin();
    // While a drag is already running, this row adds nothing to it.
    if (description.isDragging())
        return;

    description.setModifiers (event.mods);
    description.addTaggedItem (*current);
    description.start (*this);
}

bool ResultListComponent::keyPressed (const juce::KeyPress& key)
{
    auto* owner = results.get();
    if (owner == nullptr || item == nullptr)
        return false;

    if (key.isKeyCode (juce::KeyPress::backspaceKey) || key.isKeyCode (juce::KeyPress::deleteKey))
    {
        // Delete and backspace act on the results' selection, the same call the list makes for
        // those keys.
        owner->deleteSelected (this);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        // Right arrow previews the row's file, as a press on its icon does.
        preview();
        return true;
    }

    return false;
}

void ResultListComponent::buttonClicked (juce::Button* button)
{
    auto* current = item.get();
    if (button != &deleteButton || current == nullptr)
        return;

    // The button removes this row's file by its id, whatever else is selected, as one named undo
    // step.
    beginTransaction ("delete tagged items", this);
    performUndoable (new TaggedItem::UndoableDeleteAction ({ current->getId() }, current->getLibrary()), this);
}

void ResultListComponent::labelTextChanged (juce::Label* label)
{
    auto* current = item.get();
    if (label != &nameLabel || current == nullptr)
        return;

    // Compared after trimming, so added spaces alone do not count as a rename.
    const auto newName = nameLabel.getText().trim();

    // A file keeps a name: an emptied label goes back to the stored one.
    if (newName.isNotEmpty() && newName != current->getName())
    {
        // A copy carrying the new name is the after-state of the change action; the item itself is
        // not edited here.
        TaggedItem renamed (*current);
        renamed.setName (newName);

        beginTransaction ("rename tagged item", this);
        performUndoable (new TaggedItem::UndoableChangeAction (*current, renamed), this);
    }

    // The label shows what is stored: the item takes the new name once the write is, and a
    // refused write leaves the old one.
    if (auto* after = item.get(); after != nullptr && after->isLoaded())
        nameLabel.setText (after->getName(), juce::dontSendNotification);
}
