/*
 * Builds and drives the moved-files dialog. The constructor wires up the shared folder list, the
 * new-folder field and the buttons. startSearch launches a MovedFileSearch whose result comes back
 * through searchFinished; the result is kept in matches and summarised by describe. confirm turns
 * the kept relinks into a RelinkFilesAction and waits for its first outcome in relinkStored before
 * it adds the chosen new files and closes; the writing flag blocks a new search or a second
 * confirm meanwhile. close leaves by onClose, the layout slot or the library's overlay, in that
 * order, on a later turn of the message loop.
 */
#include "WisedFileDialog.h"

#include "framework/look/Palette.h"
#include "framework/object/ServiceLookup.h"
#include "shell/layout/LayoutSlotProvider.h"
#include "tagdb/Corvane.h"
#include "tagdb/RelinkFilesAction.h"

namespace
{
constexpr int rowHeight = 18;
constexpr int buttonHeight = 24;
constexpr int gap = 6;
constexpr int namesShownAtMost = 5;

// plural (3, "file", "files") gives "3 files"; only a count of exactly 1 takes the singular, so 0
// reads as plural.
juce::String plural (int count, const juce::String& one, const juce::String& many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}

// Builds one sentence per nonzero count; when libraryRead is false no other field is read.
juce::String describe (const MovedFileSearch::Matches& found)
{
    if (! found.libraryRead)
        return "The library could not be read.";

    juce::StringArray lines;

    if (found.missing == 0)
        lines.add ("No file of the library is missing.");
    else
        lines.add (plural (found.missing, "file of the library is missing.", "files of the library are missing."));

    if (! found.relinks.isEmpty())
        lines.add (plural (found.relinks.size(), "was", "were") + " found again: \"ok\" points the library at "
                   + (found.relinks.size() == 1 ? "it." : "them."));

    if (! found.ambiguous.isEmpty())
    {
        juce::StringArray names;
        // At most namesShownAtMost names are listed and "..." stands for the rest, so seven
        // ambiguous rows show five names followed by "...".
        for (int i = 0; i < juce::jmin (namesShownAtMost, found.ambiguous.size()); ++i)
            names.add (juce::File (found.ambiguous[i]).getFileName());
        if (found.ambiguous.size() > namesShownAtMost)
            names.add ("...");

        lines.add (plural (found.ambiguous.size(), "has", "have")
                   + " several files of the same name and size here and stay as they are: " + names.joinIntoString (", "));
    }

    // unmatched is missing minus relinked minus ambiguous: 10 missing, 6 relinked and 1 ambiguous
    // leave 3 reported as not found.
    if (found.unmatched() > 0)
        lines.add (plural (found.unmatched(), "was", "were") + " not found in these folders.");

    if (found.skippedEntries > 0)
        lines.add (plural (found.skippedEntries, "entry of the list is not a folder and was", "entries of the list are not folders and were")
                   + " passed over.");

    return lines.joinIntoString ("\n");
}
} // namespace

WisedFileDialog::WisedFileDialog (WisedFileList& folderList, Corvane& owner)
    : list (&folderList),
      library (&owner)
{
    setSize (400, 600);

    title.setColour (juce::Label::textColourId, juce::Colours::white);
    listBox.setModel (&folderList);
    listBox.setRowHeight (rowHeight);
    listBox.setMultipleSelectionEnabled (true);
    listBox.setOutlineThickness (1);
    // The list is heard so that its rows are redrawn, and the field so that add can be enabled;
    // the destructor removes both listeners.
    folderList.addChangeListener (this);
    newFolder.addChangeListener (this);

    subfolders.setToggleState (true, juce::dontSendNotification);
    summary.setJustificationType (juce::Justification::topLeft);
    summary.setColour (juce::Label::textColourId, juce::Colours::white);
    summary.setMinimumHorizontalScale (1.0f);
    // The new-files toggle stays hidden until a search finds files to add, and add stays disabled
    // until the field names a directory.
    addNewFiles.setVisible (false);
    addButton.setEnabled (false);
    listBox.setColour (juce::ListBox::backgroundColourId, Palette::panelDark);

    for (auto* child : std::initializer_list<juce::Component*> { &title, &listBox, &newFolderField, &addButton, &removeButton,
                                                                 &subfolders, &searchButton, &summary, &okButton, &cancelButton })
        addAndMakeVisible (child);
    addChildComponent (addNewFiles);

    for (auto* button : std::initializer_list<juce::Button*> { &addButton, &removeButton, &searchButton, &okButton, &cancelButton })
        button->addListener (this);
}

WisedFileDialog::~WisedFileDialog()
{
    // Resetting the search first stops and joins its thread and drops any queued result before the
    // other members go.
    search.reset();
    newFolder.removeChangeListener (this);
    // The list is held weakly and may already be gone.
    if (auto* l = list.get())
        l->removeChangeListener (this);
    listBox.setModel (nullptr);
}

void WisedFileDialog::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelGrey);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRect (getLocalBounds());
}

void WisedFileDialog::resized()
{
    // The layout is cut from the bottom up: the ok and cancel row, the new-files toggle, a summary
    // six rows tall, the search row and the folder row; the title takes the top and the list box
    // keeps the height that is left.
    auto area = getLocalBounds().reduced (gap);

    auto buttons = area.removeFromBottom (buttonHeight);
    cancelButton.setBounds (buttons.removeFromRight (80));
    buttons.removeFromRight (gap);
    okButton.setBounds (buttons.removeFromRight (80));
    area.removeFromBottom (gap);

    addNewFiles.setBounds (area.removeFromBottom (buttonHeight));
    summary.setBounds (area.removeFromBottom (6 * rowHeight));
    area.removeFromBottom (gap);

    auto searchRow = area.removeFromBottom (buttonHeight);
    searchButton.setBounds (searchRow.removeFromRight (80));
    subfolders.setBounds (searchRow);
    area.removeFromBottom (gap);

    auto folderRow = area.removeFromBottom (buttonHeight);
    removeButton.setBounds (folderRow.removeFromRight (64));
    folderRow.removeFromRight (gap);
    addButton.setBounds (folderRow.removeFromRight (48));
    folderRow.removeFromRight (gap);
    newFolderField.setBounds (folderRow);
    area.removeFromBottom (gap);

    title.setBounds (area.removeFromTop (rowHeight));
    listBox.setBounds (area);
}

void WisedFileDialog::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
        addFolder();
    else if (button == &removeButton)
        removeSelectedFolders();
    else if (button == &searchButton)
        startSearch();
    else if (button == &okButton)
        confirm();
    else if (button == &cancelButton)
        close();
}

void WisedFileDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &newFolder)
    {
        // A folder chosen with the browse button joins the list at once; a typed one waits
        // for "add", so that half a path is never added.
        addButton.setEnabled (newFolder.getFile().isDirectory());
        return;
    }

    // Any other source is the folder list, whose rows may have changed.
    listBox.updateContent();
    listBox.repaint();
}

void WisedFileDialog::addFolder()
{
    auto* l = list.get();
    const auto folder = newFolder.getFile();

    // Nothing is added without a list, for a path that is not a directory, or for a path already
    // listed, so a folder never appears twice.
    if (l == nullptr || ! folder.isDirectory() || l->getPaths().contains (folder.getFullPathName()))
        return;

    l->addFile (new WisedFile (folder));
    newFolder.setFile ({});
    // The field is cleared without notification, so its listeners are not called for this change.
    newFolderField.setCurrentFile ({}, false, juce::dontSendNotification);
    listBox.updateContent();
}

void WisedFileDialog::removeSelectedFolders()
{
    auto* l = list.get();
    if (l == nullptr)
        return;

    const auto selected = listBox.getSelectedRows();
    // Rows are removed from the highest selected index down, so each removal leaves the lower
    // indices pointing at their rows.
    for (int i = selected.size(); --i >= 0;)
        l->removeFile (selected[i]);

    listBox.deselectAllRows();
    listBox.updateContent();
}

void WisedFileDialog::startSearch()
{
    auto* l = list.get();
    auto* owner = library.get();
    // No search starts while a relink is being stored.
    if (l == nullptr || owner == nullptr || writing)
        return;

    // A search started again replaces the one running.
    search.reset();
    // Dropping the old matches means that ok pressed before the new result arrives simply closes
    // the dialog.
    matches.reset();
    addNewFiles.setVisible (false);
    summary.setText ("Searching...", juce::dontSendNotification);

    // The callback reaches the dialog only through a SafePointer, so a result that arrives after
    // the dialog is deleted does nothing.
    juce::Component::SafePointer<WisedFileDialog> self (this);
    search = std::make_unique<MovedFileSearch> (owner->getDatabase().getDatabaseFile(), l->getPaths(), subfolders.getToggleState(),
                                                [self] (const MovedFileSearch::Matches& found)
                                                {
                                                    if (auto* dialog = self.getComponent())
                                                        dialog->searchFinished (found);
                                                });
    search->start();
}

void WisedFileDialog::searchFinished (const MovedFileSearch::Matches& found)
{
    // The result is copied, since the reference passed in belongs to the queued message.
    matches = std::make_unique<MovedFileSearch::Matches> (found);
    summary.setText (describe (found), juce::dontSendNotification);

    const auto numNew = found.newFiles.size();
    addNewFiles.setButtonText ("add the " + plural (numNew, "audio file", "audio files") + " the library does not hold");
    addNewFiles.setToggleState (false, juce::dontSendNotification);
    addNewFiles.setVisible (numNew > 0);
}

void WisedFileDialog::confirm()
{
    auto* owner = library.get();
    // Ok acts like cancel when there is no library, no result yet, or a search still running;
    // during a write it does nothing, so a second click cannot start another action.
    if (writing || owner == nullptr || matches == nullptr || isSearching())
    {
        if (! writing)
            close();
        return;
    }

    // With nothing to relink there is no write to wait for: the chosen new files are added and the
    // dialog closes at once.
    if (matches->relinks.isEmpty())
    {
        addNewFilesIfChosen();
        close();
        return;
    }

    juce::Array<RelinkFilesAction::Move> moves;
    for (const auto& relink : matches->relinks)
        moves.add ({ relink.id, relink.from, relink.to });

    // Only the outcome of this first write concerns the dialog; undo and redo come later.
    juce::Component::SafePointer<WisedFileDialog> self (this);
    // The action's callback can run more than once; std::exchange sets first to false on the first
    // call, so only that call reaches relinkStored.
    auto first = std::make_shared<bool> (true);
    writing = true;
    okButton.setEnabled (false);

    // The transaction is opened before performUndoable so that the relink is recorded as its own
    // step.
    beginTransaction ("relink moved files", this);
    performUndoable (new RelinkFilesAction (*owner, moves, [self, first] (bool stored)
                     {
                         if (! std::exchange (*first, false))
                             return;
                         if (auto* dialog = self.getComponent())
                             dialog->relinkStored (stored);
                     }),
                     this);
}

void WisedFileDialog::relinkStored (bool stored)
{
    // writing is cleared for either outcome, so ok works again.
    writing = false;
    okButton.setEnabled (true);

    if (! stored)
    {
        // On failure the dialog stays open with this message, so the user can press ok again or
        // cancel.
        summary.setText ("The new places of the files could not be stored; the library is unchanged.",
                         juce::dontSendNotification);
        return;
    }

    addNewFilesIfChosen();
    close();
}

void WisedFileDialog::addNewFilesIfChosen()
{
    // After any add that is still running.
    if (auto* owner = library.get(); owner != nullptr && matches != nullptr && addNewFiles.isVisible() && addNewFiles.getToggleState())
        owner->addFilesInBackground (matches->newFiles, {});
}

void WisedFileDialog::close()
{
    // Closing stops any running search at once; the rest waits for the message loop.
    search.reset();

    // The dialog may be deleted by its closing, so it happens after the click is handled.
    juce::Component::SafePointer<WisedFileDialog> self (this);
    juce::MessageManager::callAsync ([self]
    {
        auto* dialog = self.getComponent();
        if (dialog == nullptr)
            return;

        // onClose, when set, takes precedence over both other ways out.
        if (auto close = dialog->onClose)
        {
            close();
            return;
        }

        if (auto* provider = LayoutSlotProvider::findProvider (dialog->getParentComponent()))
            if (auto* store = provider->getStore(); store != nullptr && store->getOverlayPanel() == dialog)
            {
                provider->showInSlot (store->getSlotName(), nullptr, store->getOverlayOwner());
                return;
            }

        // The last way out is clearing the library's overlay, again only when it is this dialog.
        if (auto* owner = dialog->library.get(); owner != nullptr && owner->getOverlayPanel() == dialog)
            owner->setOverlayPanel (nullptr, nullptr);
    });
}
