/*
 * Tests for the search panel built on the library fixture check that typed keys, the clear button
 * and outside name changes keep the search box and the library's name filter in step, and that the
 * layout follows fixed multiples of an 18-pixel unit. PanelTest registers the library's file
 * types, builds the panel at 300 by 720, and drops it in its own destructor, before the base
 * fixture's teardown. The folder tests add to the shared WisedFileList singleton, which opens the
 * dialog overlay, and they remove what they added so later tests start from the same list.
 */
#include "browser/panel/CorvaneGUI.h"
#include "browser/folders/WisedFileDialog.h"
#include "framework/folders/WisedFileList.h"
#include "tagdb/LibraryFixture.h"

using namespace corvane::test;

namespace
{
class PanelTest : public LibraryTest
{
protected:
    PanelTest()
    {
        library->registerFileTypes();
        panel = std::make_unique<CorvaneGUI> (*library);
        panel->setSize (300, 720);
    }

    // The derived destructor runs before LibraryTest's, so the panel is destroyed while the
    // library it holds a reference to still exists.
    ~PanelTest() override { panel.reset(); }

    juce::String nameFilter() { return library->getNameFilter().getName(); }

    // Sends each character straight to the box's keyPressed rather than through a window, then
    // drains messages so the box's later announcement of the edit reaches the name filter before
    // the test reads it.
    void type (const juce::String& text)
    {
        auto& box = panel->getSearchBox();
        for (auto c : text)
            box.keyPressed (juce::KeyPress (c, {}, c));
        drainMessages();
    }

    std::unique_ptr<CorvaneGUI> panel;
};
} // namespace

TEST_F (PanelTest, EveryKeystrokeAndReturnFilterByName)
{
    juce::StringArray seen;
    auto& box = panel->getSearchBox();
    type ("ki");
    seen.add (nameFilter());
    type ("ck");
    seen.add (nameFilter());
    EXPECT_EQ (seen.joinIntoString ("|"), "ki|kick");

    // Return with unchanged text must leave both the filter and the box as they were.
    box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    drainMessages();
    EXPECT_EQ (nameFilter(), "kick") << "Return repeats the same text";
    EXPECT_EQ (box.getText(), "kick");
}

TEST_F (PanelTest, ClearEmptiesTheBoxAndTheFilter)
{
    type ("snare");
    panel->getClearButton().triggerClick();
    // The box empties through the message loop, so the test waits for it rather than checking at
    // once.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getSearchBox().isEmpty(); }));
    EXPECT_EQ (nameFilter(), "");
}

TEST_F (PanelTest, ANameSetElsewhereAppearsInTheBox)
{
    library->getNameFilter().setName ("hat");
    library->sendChangeMessage();
    EXPECT_TRUE (pumpUntil ([&] { return panel->getSearchBox().getText() == "hat"; }));
}

TEST_F (PanelTest, TopBarAndPlayerLayout)
{
    panel->setSize (400, 720);
    const int s = 18;
    EXPECT_EQ (panel->getRefreshButton().getBounds(), juce::Rectangle<int> (0, 0, s, s));
    // At width 400 this is x 18 and width (400 - 36) / 2 - 36 = 146, so the box ends at 164, where
    // the clear button starts.
    EXPECT_EQ (panel->getSearchBox().getBounds(), juce::Rectangle<int> (s, 0, (400 - 2 * s) / 2 - 2 * s, s));
    EXPECT_EQ (panel->getClearButton().getX(), panel->getSearchBox().getRight());
    EXPECT_EQ (panel->getStarFilter().getX(), panel->getClearButton().getX()) << "the clear button covers its start";
    EXPECT_EQ (panel->getStarFilter().getRight(), 400 - 2 * s);
    EXPECT_EQ (panel->getTypeFilter().getBounds(), juce::Rectangle<int> (0, s, 400, 2 * s));
    // The player takes the bottom three units: y = 720 - 54 = 666, height 54.
    EXPECT_EQ (panel->getPlayer().getBounds(), juce::Rectangle<int> (0, 720 - 3 * s, 400, 3 * s));

    const int g = panel->getTagGrid().getHeight();
    EXPECT_EQ (panel->getRatingControl().getBounds(), juce::Rectangle<int> (0, 3 * s + g, 400 - 2 * s, s));
    // The list fills what is left: y = 72 + g and height 720 - 126 - g.
    EXPECT_EQ (panel->getFileList().getBounds(), juce::Rectangle<int> (0, 4 * s + g, 400, 720 - 7 * s - g));
}

TEST_F (PanelTest, FolderDialogTakesThePanelLessTwoHundredAllRound)
{
    panel->setSize (800, 1000);
    auto* folders = WisedFileList::getInstance();
    const int before = folders->size();
    folders->addFile (new WisedFile (temp.get()));
    ASSERT_TRUE (pumpUntil ([&] { return library->getOverlayPanel() != nullptr; }));
    // An 800 by 1000 panel inset by 200 on every side gives x and y of 200, width 400 and height
    // 600.
    EXPECT_EQ (library->getOverlayPanel()->getBounds(), juce::Rectangle<int> (200, 200, 400, 600));
    EXPECT_EQ (panel->getBackdrop().getBounds(), panel->getLocalBounds());

    // Removes only the entries this test added, since the singleton outlives the test.
    while (folders->size() > before)
        folders->removeFile (folders->size() - 1);
}

TEST_F (PanelTest, KeysTypedWhileResultsArriveAreKept)
{
    // The box announces its edits later; the result list announcing rows in between must not
    // put the old name back over the keys.
    auto& box = panel->getSearchBox();
    box.keyPressed (juce::KeyPress ('b', {}, 'b'));
    library->getResults().sendChangeMessage();
    box.keyPressed (juce::KeyPress ('d', {}, 'd'));
    drainMessages();
    EXPECT_EQ (box.getText(), "bd");
    EXPECT_EQ (nameFilter(), "bd");
}

TEST_F (PanelTest, GridRowsMoveEverythingBelowAndThePlayerKeepsItsHeight)
{
    panel->setSize (300, 720);
    auto& rows = library->getGrid().getRowsParameter();
    const int s = 18;

    struct Case { double rows; int grid; };
    // Each grid row is one unit high, so 15 rows give 270 and 50 give 900; at 50 the list height
    // clamps to 0, and the last case checks that everything moves back up.
    for (auto c : { Case { 15, 270 }, Case { 50, 900 }, Case { 15, 270 } })
    {
        rows.setValue (nullptr, {}, true, c.rows);
        ASSERT_TRUE (pumpUntil ([&] { return panel->getTagGrid().getHeight() == c.grid; })) << c.rows;
        EXPECT_EQ (panel->getRatingControl().getY(), 3 * s + c.grid);
        EXPECT_EQ (panel->getFileList().getBounds(),
                   juce::Rectangle<int> (0, 4 * s + c.grid, 300, juce::jmax (0, 720 - 7 * s - c.grid)));
        EXPECT_EQ (panel->getPlayer().getBounds(), juce::Rectangle<int> (0, 720 - 3 * s, 300, 3 * s));
    }
}

TEST_F (PanelTest, FoldersAddedInTheDialogKeepItOpen)
{
    panel->setSize (800, 1000);
    auto* folders = WisedFileList::getInstance();
    const int before = folders->size();
    folders->addFile (new WisedFile (temp.get()));
    ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<WisedFileDialog*> (library->getOverlayPanel()) != nullptr; }));

    // A second folder added while the dialog is showing must not close it.
    folders->addFile (new WisedFile (temp.get().getParentDirectory()));
    drainMessages();
    EXPECT_NE (dynamic_cast<WisedFileDialog*> (library->getOverlayPanel()), nullptr);

    while (folders->size() > before)
        folders->removeFile (folders->size() - 1);
}

TEST_F (PanelTest, ArrowKeysInTheSearchBoxBrowseTheResults)
{
    juce::StringArray paths;
    for (auto name : { "a.wav", "b.wav", "c.wav" })
        paths.add (writeWav (temp / name).getFullPathName());
    ASSERT_TRUE (library->addFiles (paths, {}));
    auto& results = library->getResults();
    results.restartSearch();
    ASSERT_TRUE (pumpUntil ([&] { return results.isSearchComplete() && results.getNumRows() == 3; }, 10000));

    // Through the window, as typed keys arrive.
    auto& box = panel->getSearchBox();
    // Putting the panel on the desktop gives it a peer, so the keys go through real focus handling
    // instead of straight to the box.
    panel->addToDesktop (0);
    panel->setVisible (true);
    ASSERT_NE (panel->getPeer(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { box.grabKeyboardFocus(); return box.hasKeyboardFocus (false); }));
    panel->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    panel->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    // After two down keys the current row is index 1, and the keys never reach the box's text.
    EXPECT_EQ (results.getCurrentRow(), 1);
    EXPECT_TRUE (box.isEmpty()) << "the keys move the selection, not the caret or the text";
}
