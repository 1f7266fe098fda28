#include "FileList.h"

#include "browser/dnd/DragDescriptions.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "tagdb/Corvane.h"
#include "tagdb/Results.h"

#include <utility>

FileList::FileList (Results& resultSet)
    : juce::ListBox ("filelist", &resultSet),
      TroveDragAndDropTarget (static_cast<juce::Component&> (*this)),
      results (&resultSet)
{
    setOpaque (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setMultipleSelectionEnabled (true);
    setRowHeight (PlinthLook::controlSize);
    setWantsKeyboardFocus (true);

    resultSet.addChangeListener (this);
    changeListenerCallback (&resultSet);
}

FileList::~FileList()
{
    if (auto* resultSet = results.get())
        resultSet->removeChangeListener (this);
}

Results* FileList::getResults() const
{
    return results.get();
}

void FileList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* resultSet = results.get();
    if (resultSet == nullptr)
        return;

    updateContent();
    setSelectedRows (resultSet->getSelectedRows(), juce::dontSendNotification);

    // A new search starts at the top; the messages of its arriving rows leave the view where
    // the user has scrolled it.
    const auto searchCount = resultSet->getSearchCount();
    if (std::exchange (shownSearch, searchCount) != searchCount && resultSet->getSelectedRows().isEmpty())
        scrollToEnsureRowIsOnscreen (0);
}

void FileList::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelDark);

    if (auto* resultSet = results.get(); resultSet != nullptr && resultSet->getNumRows() == 0)
    {
        // A band across the middle: the look turns text on its side in areas taller than wide,
        // and a list usually is one.
        const auto band = getLocalBounds().withSizeKeepingCentre (getWidth(), juce::jmin (getHeight(), 2 * PlinthLook::controlSize));
        PlinthLook::drawText (g, "no search results", band);
    }
}

void FileList::paintOverChildren (juce::Graphics& g)
{
    drawDropHighlight (g, getLocalBounds());
    PlinthLook::drawBevel (g, Palette::panelGrey, getLocalBounds().toFloat(), 10.0f, 5.0f);
}

int FileList::rowForKey (const juce::KeyPress& key) const
{
    auto* resultSet = results.get();
    if (resultSet == nullptr)
        return -1;

    const auto numRows = resultSet->getNumRows();
    if (numRows == 0)
        return -1;

    auto current = resultSet->getCurrentRow();
    if (current < 0 || current >= numRows)
        current = resultSet->getSelectedRows().isEmpty() ? -1 : resultSet->getSelectedRows()[0];

    const auto page = juce::jmax (1, getHeight() / getRowHeight() - 1);
    int target;

    if (key.isKeyCode (juce::KeyPress::downKey))
        target = current + 1;
    else if (key.isKeyCode (juce::KeyPress::upKey))
        target = current < 0 ? 0 : current - 1;
    else if (key.isKeyCode (juce::KeyPress::pageDownKey))
        target = current + page;
    else if (key.isKeyCode (juce::KeyPress::pageUpKey))
        target = current - page;
    else if (key.isKeyCode (juce::KeyPress::homeKey))
        target = 0;
    else if (key.isKeyCode (juce::KeyPress::endKey))
        target = numRows - 1;
    else
        return -1;

    return juce::jlimit (0, numRows - 1, target);
}

bool FileList::keyPressed (const juce::KeyPress& key)
{
    auto* resultSet = results.get();
    if (resultSet == nullptr)
        return false;

    if (const auto target = rowForKey (key); target >= 0)
    {
        // Shift extends the selection; other modifiers would toggle rows and are left out.
        const auto mods = key.getModifiers().isShiftDown() ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier)
                                                           : juce::ModifierKeys();
        const auto& selection = resultSet->getSelectedRows();
        const auto staysPut = target == resultSet->getCurrentRow()
                              && (mods.isShiftDown() || (selection.size() == 1 && selection[0] == target));

        // At either end the key moves nothing and previews nothing again.
        if (! staysPut)
            resultSet->selectRow (target, mods);
        scrollToEnsureRowIsOnscreen (target);
        return true;
    }

    if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
    {
        resultSet->selectAll();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::backspaceKey) || key.isKeyCode (juce::KeyPress::deleteKey))
    {
        resultSet->deleteSelected (this);
        return true;
    }

    // ListBox's own keys would change a selection that is not the one shown.
    return false;
}

bool FileList::isInterestedInDragSource (const SourceDetails& details)
{
    if (DragDescriptions::is (details.description, DragDescriptions::tag)
        || DragDescriptions::is (details.description, DragDescriptions::chainElement))
        return true;

    return TroveDragAndDropTarget::isInterestedInDragSource (details)
           || DragDescriptions::is (details.description, DragDescriptions::treeItem);
}

void FileList::itemDropped (const SourceDetails&)
{
    setHovering (false);
}

void FileList::filesDropped (const juce::StringArray& files, int, int)
{
    auto* resultSet = results.get();
    if (resultSet == nullptr || files.isEmpty())
        return;

    // Tagged with the checked tags; a folder is walked off the message thread, after any add
    // that is still running.
    resultSet->getLibrary().addFilesInBackground (files, {});
}
