/*
 * Lays out and wires up the library panel. The constructor builds the controls on the library's
 * grid, results, filters and player, and listens to the library, its results, its grid and the
 * shared folder list. changeListenerCallback brings the search box in line with the name filter,
 * lays the panel out again on library changes, and opens the folder dialog when the folder list
 * changes while it has rows and no dialog shows it. Search text flows through copySearchText into
 * the name filter; filterNameShown remembers the last name passed either way. Files picked in the
 * chooser go to the library's background add.
 */
#include "CorvaneGUI.h"

#include "browser/folders/WisedFileDialog.h"
#include "framework/folders/WisedFileList.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "framework/parameters/Parameter.h"
#include "shell/processor/AudioFormatManagerEx.h"
#include "tagdb/Corvane.h"

namespace
{
// Every row and square control of the layout is measured in S.
constexpr int S = PlinthLook::controlSize;
}

CorvaneGUI::CorvaneGUI (Corvane& lib)
    : LayoutSlotProvider (&lib, *this),
      library (&lib),
      tagGrid (lib.getGrid()),
      fileList (lib.getResults()),
      typeFilter (lib),
      randomToggle (0, &lib.getRandom(), {}, false),
      listenToggle (0, &lib.getListen(), {}, false),
      starFilter (0, &lib.getGrid().getQualityFilter(), {}, false),
      ratingControl (0, &lib.getRating(), {}, false),
      unratedToggle (0, &lib.getGrid().getUnratedSwitch(), {}, false),
      player (lib.getPlayer()),
      addProgress (lib)
{
    lib.addChangeListener (this);
    lib.getResults().addChangeListener (this);
    lib.getGrid().addChangeListener (this);

    addAndMakeVisible (tagGrid);
    addAndMakeVisible (player);

    addAndMakeVisible (resizer);
    addAndMakeVisible (fileList);
    addAndMakeVisible (typeFilter);
    addAndMakeVisible (listenToggle);

    // Each parameter receives its icon name before refresh, so the control draws with that icon.
    for (auto [control, icon] : { std::pair { &unratedToggle, "zero" }, { &randomToggle, "random" }, { &listenToggle, "listen" },
                                  { &ratingControl, "star" }, { &starFilter, "starFilter" } })
    {
        control->getParameter()->setIconName (icon);
        control->refresh();
    }

    searchBox.setTextToShowWhenEmpty ("<search term>", Palette::dimWhite);
    searchBox.setFont (searchBox.getFont().withHeight (searchBox.getFont().getHeight() * 0.8f));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);

    addAndMakeVisible (ratingControl);
    addAndMakeVisible (starFilter);
    addAndMakeVisible (unratedToggle);
    addAndMakeVisible (randomToggle);
    randomToggle.addMouseListener (this, false);

    searchBox.setTooltip ("Type to list the files whose names contain the text");
    clearButton.setTooltip ("Clear the search");
    refreshButton.setTooltip ("Search the library again");
    addButton.setTooltip ("Add files or folders to the library");
    addAndMakeVisible (searchBox);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (refreshButton);
    refreshButton.addListener (this);
    clearButton.addListener (this);
    searchBox.addListener (this);
    searchBox.addMouseListener (this, true);
    // resultKeys passes browsing keys typed in the box on to the result list.
    searchBox.addKeyListener (&resultKeys);

    ratingControl.setWantsKeyboardFocus (false);
    ratingControl.setMouseClickGrabsKeyboardFocus (false);
    ratingControl.setFocusContainerType (juce::Component::FocusContainerType::none);
    ratingControl.setJumpToClick (true);
    // The panel hears mouseUp from the rating control and its children to update the filtered
    // counts.
    ratingControl.addMouseListener (this, true);
    starFilter.setJumpToClick (true);

    addAndMakeVisible (addButton);
    addButton.addListener (this);
    // The progress strip is added hidden; it makes itself visible while an add runs.
    addChildComponent (addProgress);

    // The folder list is a shared instance that may not exist.
    if (auto* folders = WisedFileList::getInstance())
        folders->addChangeListener (this);

    // Dialogs cover the whole panel: the panel is its own and only area.
    registerSlot (this, {});

    setOpaque (true);
    // One call with the library as source brings the box and the layout in line with the library's
    // state at start.
    changeListenerCallback (&lib);
}

CorvaneGUI::~CorvaneGUI()
{
    // The library is held weakly, so listeners are removed only if it still exists.
    if (auto* lib = library.get())
    {
        lib->getResults().removeChangeListener (this);
        lib->removeChangeListener (this);
        lib->getGrid().removeChangeListener (this);
    }

    if (auto* folders = WisedFileList::getInstance())
        folders->removeChangeListener (this);

    searchBox.removeKeyListener (&resultKeys);
    searchBox.removeListener (this);
    searchBox.removeMouseListener (this);
    ratingControl.removeMouseListener (this);
    randomToggle.removeMouseListener (this);
}

void CorvaneGUI::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelGrey);
}

void CorvaneGUI::resized()
{
    const int w = getWidth(), h = getHeight();
    // The grid sets its own height, and the rows below it are placed from that height.
    const int g = tagGrid.getHeight();

    refreshButton.setBounds (0, 0, S, S);
    // With w 400 and S 20, the box starts at 20 and is (400 - 40) / 2 - 40 = 140 wide.
    searchBox.setBounds (S, 0, (w - 2 * S) / 2 - 2 * S, S);
    clearButton.setBounds (searchBox.getRight(), 0, S, S);
    unratedToggle.setBounds (w - 2 * S, 0, S, S);
    randomToggle.setBounds (w - S, 0, S, S);
    starFilter.setBounds (searchBox.getRight(), 0, unratedToggle.getX() - searchBox.getRight(), S);
    typeFilter.setBounds (0, S, w, 2 * S);
    tagGrid.setBounds (0, 3 * S, w, g);
    ratingControl.setBounds (0, 3 * S + g, w - 2 * S, S);
    addButton.setBounds (w - 2 * S, 3 * S + g, S, S);
    listenToggle.setBounds (w - S, 3 * S + g, S, S);
    // The file list starts below the rating row, at 4S plus the grid height, and leaves 3S at the
    // bottom for the player, hence h - 7S - g.
    fileList.setBounds (0, 4 * S + g, w, h - 7 * S - g);
    player.setBounds (0, h - 3 * S, w, 3 * S);
    resizer.setBounds (0, 0, w, h);
    // The progress strip covers the top of the file list and is at most 2S tall.
    addProgress.setBounds (fileList.getBounds().withHeight (juce::jmin (fileList.getHeight(), 2 * S)));
}

void CorvaneGUI::childBoundsChanged (juce::Component* child)
{
    // The file list's top is at 4S plus the grid height, so equality means the layout already
    // reflects the grid; the check also stops the grid's own setBounds in resized from calling
    // resized again.
    if (child == &tagGrid && tagGrid.getHeight() != fileList.getY() - 4 * S)
        resized();
}

void CorvaneGUI::mouseUp (const juce::MouseEvent& event)
{
    // A new rating can move files across the star filter, so the filtered counts change.
    if (event.eventComponent == &ratingControl)
        if (auto* lib = library.get())
            lib->getGrid().requestCountUpdate (false);
}

void CorvaneGUI::textEditorTextChanged (juce::TextEditor&)
{
    copySearchText();
}

void CorvaneGUI::textEditorReturnKeyPressed (juce::TextEditor&)
{
    copySearchText();
}

void CorvaneGUI::copySearchText()
{
    if (auto* lib = library.get())
    {
        // filterNameShown is set before the filter, so the change message that follows finds the
        // two names equal and leaves the box alone.
        filterNameShown = searchBox.getText();
        lib->getNameFilter().setName (filterNameShown);
    }
}

void CorvaneGUI::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
        chooseFilesToAdd();
    else if (button == &clearButton)
        searchBox.setText ({}, true);
    else if (button == &refreshButton)
        if (auto* lib = library.get())
            lib->getResults().restartSearch();
}

void CorvaneGUI::chooseFilesToAdd()
{
    // The chooser is kept as a member so that it lives until the asynchronous dialog returns.
    chooser = std::make_unique<juce::FileChooser> ("add files",
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   AudioFormatManagerEx::getInstance().getWildcardString(), true);

    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectDirectories
                       | juce::FileBrowserComponent::canSelectMultipleItems;

    // The result is delivered only if the panel still exists.
    juce::Component::SafePointer<CorvaneGUI> safeThis (this);
    chooser->launchAsync (flags, [safeThis] (const juce::FileChooser& fc)
    {
        if (safeThis != nullptr)
            safeThis->addChosenFiles (fc.getResults());
    });
}

void CorvaneGUI::addChosenFiles (const juce::Array<juce::File>& chosen)
{
    auto* lib = library.get();

    if (lib == nullptr || chosen.isEmpty())
        return;

    juce::StringArray paths;

    for (auto& file : chosen)
        paths.add (file.getFullPathName());

    lib->addFilesInBackground (paths, {});
}

void CorvaneGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* lib = library.get();

    if (lib == nullptr)
        return;

    // The box tells of its edits asynchronously, so a change message in between must not put
    // back an older name over keys already typed: only a name changed elsewhere is shown.
    const auto name = lib->getNameFilter().getName();

    if (name != filterNameShown)
    {
        filterNameShown = name;
        // The notified edit comes back through copySearchText with the same name, which now
        // matches filterNameShown.
        searchBox.setText (name, true);
    }

    // A change from the library, its results or its grid can change the grid's height, so the
    // panel is laid out again.
    if (source == lib || source == &lib->getResults() || source == &lib->getGrid())
        resized();

    auto* folders = WisedFileList::getInstance();

    // Rows added or removed in the dialog change the list too; they must not close it.
    const bool dialogShown = lib->getOverlayOwner() == folders && lib->getOverlayPanel() != nullptr;

    // Only a change sent by the folder list itself, while it has at least one row, opens the
    // dialog.
    if (folders != nullptr && source == folders && folders->size() > 0 && ! dialogShown)
        showFolderDialog();
}

void CorvaneGUI::showFolderDialog()
{
    auto* folders = WisedFileList::getInstance();

    if (folders == nullptr || library == nullptr)
        return;

    auto* dialog = new WisedFileDialog (*folders, *library);
    dialog->setSize (folderDialogWidth, folderDialogHeight);
    // The empty name is the panel's own slot registered in the constructor, and the folder list is
    // passed as the overlay owner that dialogShown checks.
    showInSlot ({}, dialog, folders, juce::BorderSize<int> (folderDialogMargin));
}

bool CorvaneGUI::ResultKeysFromSearchBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const bool browsing = key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)
                          || key.isKeyCode (juce::KeyPress::pageUpKey) || key.isKeyCode (juce::KeyPress::pageDownKey);
    // Only up, down, page up and page down are offered to the result list; any other key, or a
    // browsing key the list declines, returns false and stays with the text editor.
    return browsing && list.keyPressed (key);
}
