#include "browser/dnd/AudioDragAndDropContainer.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "browser/results/FileList.h"
#include "browser/results/ResultListComponent.h"
#include "framework/object/HistorySource.h"
#include "preview/PreviewTestSupport.h"
#include "shell/history/QwelHistory.h"
#include "tagdb/LibraryFixture.h"
#include "tagdb/TaggedItem.h"

namespace corvane::test
{
namespace
{
constexpr int rowHeight = 18;
constexpr int listWidth = 300;

// The editor around the list: the history that deletes and renames go to, and the drag
// container that drags start in.
struct Editor : public juce::Component, public AudioDragAndDropContainer, public HistorySource
{
    QwelHistory* getHistory() override { return &history; }

    // Counts the times the keyboard left the window: tests run side by side on one display.
    void focusOfChildComponentChanged (FocusChangeType) override
    {
        if (! hasKeyboardFocus (true))
            ++keyboardLosses;
    }

    QwelHistory history;
    int keyboardLosses = 0;
};

class ResultListTest : public LibraryTest
{
protected:
    ResultListTest()
    {
        library->registerFileTypes();
        for (auto name : { "alpha.wav", "beta.wav", "gamma.wav" })
            files.add (writeAudioFile (temp / name, 48000.0, 2, 16, 48000, constant (0.5f)));

        juce::StringArray paths;
        for (auto& f : files)
            paths.add (f.getFullPathName());
        library->addFiles (paths, {});

        editor->setSize (listWidth, 10 * rowHeight);
        list = std::make_unique<FileList> (library->getResults());
        list->setBounds (editor->getLocalBounds());
        editor->addAndMakeVisible (*list);
        editor->addToDesktop (0);
        editor->setVisible (true);
        search();
    }

    ~ResultListTest() override
    {
        if (editor->isDragAndDropActive())
            WindowMouse (*editor).send ({ 1, 1 }, {});
        pumpUntil ([this] { return ! editor->isDragAndDropActive(); });
        list.reset();
        editor.reset();
    }

    Results& results() { return library->getResults(); }

    // Searches anew and lets the list follow every message of the search.
    void search()
    {
        // A filter change restarts the search a moment later: that restart comes first.
        ASSERT_TRUE (drainMessages());
        results().restartSearch();
        ASSERT_TRUE (pumpUntil ([&] { return results().isSearchComplete(); }, 10000));
        ASSERT_TRUE (drainMessages());
    }

    ResultListComponent* row (int index)
    {
        return dynamic_cast<ResultListComponent*> (list->getComponentForRowNumber (index));
    }

    juce::StringArray shownNames()
    {
        juce::StringArray names;
        for (int i = 0; i < 10; ++i)
            if (auto* r = row (i))
                names.add (r->getNameLabel().getText());
        return names;
    }

    juce::Point<int> labelOf (int index) { return { listWidth / 2, index * rowHeight + rowHeight / 2 }; }

    juce::Array<int> selectedRows()
    {
        juce::Array<int> rows;
        const auto& set = results().getSelectedRows();
        for (int i = 0; i < set.size(); ++i)
            rows.add (set[i]);
        return rows;
    }

    // Delivers a key as the window would: to the focused component, then up its parents.
    void press (const juce::KeyPress& key)
    {
        ASSERT_TRUE (drainMessages());
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        // Tests run side by side on one display, and another test's window can take the
        // keyboard: it comes back as it does to a window the user returns to, to the
        // component that had it when it left, or else to the current row.
        if (focused == nullptr || ! editor->isParentOf (focused))
        {
            editor->getPeer()->handleFocusGain();
            focused = juce::Component::getCurrentlyFocusedComponent();
        }
        if (focused == nullptr || ! editor->isParentOf (focused))
        {
            if (auto* current = row (results().getCurrentRow()))
                current->grabKeyboardFocus();
            focused = juce::Component::getCurrentlyFocusedComponent();
        }

        ASSERT_NE (focused, nullptr) << "a row takes the focus with its click";
        ASSERT_TRUE (editor->isParentOf (focused));
        editor->getPeer()->handleKeyPress (key);
        ASSERT_TRUE (drainMessages());
    }

    int deletedCount() { return RawDatabase (dbFile).count ("SELECT count(*) FROM data WHERE deleted = 1"); }

    juce::Array<juce::File> files;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    std::unique_ptr<FileList> list;
};
} // namespace

// Newest first: the rows show the stored names; a search without hits says so and leaves no
// row behind, and a later one with fewer hits leaves none below its last row.
TEST_F (ResultListTest, ShowsTheNamesAndNoStaleRowsAfterANewSearch)
{
    EXPECT_EQ (shownNames(), juce::StringArray ({ "gamma.wav", "beta.wav", "alpha.wav" }));
    EXPECT_EQ (row (0)->getTypeButton().getIconName(), "wav");

    const auto textPixels = [this]
    {
        const auto image = list->createComponentSnapshot (list->getLocalBounds());
        int white = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                white += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        return white;
    };

    library->getNameFilter().setName ("nothing like it");
    search();
    EXPECT_EQ (results().getNumRows(), 0);
    EXPECT_EQ (shownNames(), juce::StringArray());
    EXPECT_GT (textPixels(), 20) << "\"no search results\" is written over the list";

    library->getNameFilter().setName ("beta");
    search();
    EXPECT_EQ (shownNames(), juce::StringArray ({ "beta.wav" }));
    EXPECT_EQ (row (1), nullptr);
}

// Control- and right-clicks leave the selection; plain clicks select one row, shift extends.
TEST_F (ResultListTest, ClicksSelectRowsButControlAndRightClicksDoNot)
{
    WindowMouse mouse (*editor);
    mouse.click (labelOf (0));
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0 }));

    mouse.click (labelOf (1), juce::ModifierKeys::ctrlModifier);
    mouse.click (labelOf (2), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0 }));

    mouse.click (labelOf (2), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0, 1, 2 }));

    mouse.click ({ 30, rowHeight + 5 });
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 1 }));
}

// Backspace and forward delete remove every selected file in one undo step; the row's own
// button removes only its file.
TEST_F (ResultListTest, DeleteKeysRemoveTheSelectionInOneStepAndTheButtonOnlyItsRow)
{
    auto& history = editor->history;

    for (auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
    {
        SCOPED_TRACE (key);
        WindowMouse mouse (*editor);
        mouse.click (labelOf (0));
        mouse.click (labelOf (1), juce::ModifierKeys::shiftModifier);
        press (juce::KeyPress (key));
        EXPECT_EQ (deletedCount(), 2);
        ASSERT_TRUE (pumpUntil ([&] { return results().getNumRows() == 1 && results().isSearchComplete(); }, 10000));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (shownNames(), juce::StringArray ({ "alpha.wav" }));

        history.undo();
        EXPECT_EQ (deletedCount(), 0);
        EXPECT_FALSE (history.canUndo());
        search();
    }

    WindowMouse mouse (*editor);
    mouse.click (labelOf (0));
    mouse.click (labelOf (2), juce::ModifierKeys::shiftModifier);
    mouse.click ({ listWidth - rowHeight / 2, rowHeight + rowHeight / 2 });
    EXPECT_EQ (RawDatabase (dbFile).value ("SELECT name FROM data WHERE deleted = 1"), "beta.wav");
    history.undo();
    EXPECT_EQ (deletedCount(), 0);
}

// Up and down move the selection and, with listen on, play each row as it becomes selected;
// with listen off they only select, and the right arrow plays the row.
TEST_F (ResultListTest, ArrowKeysMoveTheSelectionAndPreviewOnlyWithListenOn)
{
    auto& player = library->getPlayer();
    PlayerRig rig (player);
    const auto playing = [&] (const juce::File& file)
    { return pumpUntil ([&] { return player.isPlaying() && player.getFile() == file; }, 10000); };

    // Clicks the first row and steps down from it; answers what went wrong, or nothing.
    const auto round = [&] (bool listen) -> std::string
    {
        library->getListen().setValue (nullptr, {}, true, listen ? 1.0 : 0.0);
        player.stop();
        if (! rig.renderUntil ([&] { return ! player.isPlaying(); }))
            return "a stopped preview went on playing";

        WindowMouse (*editor).click (labelOf (0));
        press (juce::KeyPress (juce::KeyPress::downKey));
        if (selectedRows() != juce::Array<int> ({ 1 }))
            return "down did not select the next row";
        if (! row (1)->hasKeyboardFocus (false))
            return "the keys did not follow the selected row";

        if (listen)
        {
            if (! playing (files[1]))
                return "down did not play the row it selected";
            press (juce::KeyPress (juce::KeyPress::upKey));
            return playing (files[2]) ? "" : "up did not play the row it selected";
        }

        pumpUntil ([] { return false; }, 50);
        if (player.isPlaying())
            return "with listen off the arrow key played, or a stopped preview started again";
        press (juce::KeyPress (juce::KeyPress::rightKey));
        if (! playing (files[1]))
            return "the right arrow did not play the selected row";
        return selectedRows() == juce::Array<int> ({ 1 }) ? "" : "the right arrow changed the selection";
    };

    for (const bool listen : { true, false })
    {
        SCOPED_TRACE (listen ? "listen on" : "listen off");

        // Another test's window can take the keyboard between a key and the row's taking it;
        // only a round during which the window kept the keyboard tells.
        std::string fault;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            const auto losses = editor->keyboardLosses;
            fault = round (listen);
            if (editor->keyboardLosses == losses)
                break;
        }
        EXPECT_EQ (fault, "");
    }
}

// The page keys and home/end move through a long list and keep the selected row in view.
TEST_F (ResultListTest, PageAndEndKeysKeepTheSelectedRowInView)
{
    library->getListen().setValue (nullptr, {}, true, 0.0);
    fillLibrary (dbFile, 500);
    search();
    ASSERT_EQ (results().getNumRows(), 503);
    WindowMouse (*editor).click (labelOf (0));

    struct Case
    {
        int key, row;
    };
    const Case cases[] = { { juce::KeyPress::endKey, 502 }, { juce::KeyPress::downKey, 502 },
                           { juce::KeyPress::pageUpKey, 502 - 9 }, { juce::KeyPress::homeKey, 0 },
                           { juce::KeyPress::upKey, 0 }, { juce::KeyPress::pageDownKey, 9 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        press (juce::KeyPress (c.key));
        EXPECT_EQ (selectedRows(), juce::Array<int> ({ c.row }));
        ASSERT_NE (row (c.row), nullptr);
        EXPECT_TRUE (list->getViewport()->getViewArea().contains (row (c.row)->getParentComponent()->getBounds()));
    }
}

// A double-click edit stores the name as one undo step, an unchanged or emptied edit stores
// nothing, a rename stored by another connection shows once the library notices it, and an
// open edit never renames the file a scrolled row shows next.
TEST_F (ResultListTest, DoubleClickRenameIsStoredAndRenamesElsewhereShow)
{
    auto& history = editor->history;
    RawDatabase db (dbFile);
    const auto id = idOf (files[2]);

    const auto edit = [&] (const juce::String& text)
    {
        WindowMouse (*editor).doubleClick (labelOf (0));
        auto* textEditor = row (0)->getNameLabel().getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        textEditor->setText (text);
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (drainMessages());
    };

    edit ("gamma.wav");
    edit ("  ");
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (row (0)->getNameLabel().getText(), "gamma.wav");

    edit ("renamed");
    EXPECT_EQ (db.value ("SELECT name FROM data WHERE id = " + juce::String (id)), "renamed");
    EXPECT_EQ (row (0)->getNameLabel().getText(), "renamed");
    history.undo();
    EXPECT_EQ (db.value ("SELECT name FROM data WHERE id = " + juce::String (id)), "gamma.wav");
    ASSERT_TRUE (pumpUntil ([&] { return row (0)->getNameLabel().getText() == "gamma.wav"; }));

    ASSERT_TRUE (db.exec ("UPDATE data SET name = 'from elsewhere' WHERE id = " + juce::String (id)));
    EXPECT_TRUE (library->checkForOutsideChanges());
    ASSERT_TRUE (pumpUntil ([&] { return row (0) != nullptr && row (0)->getNameLabel().getText() == "from elsewhere"; }, 10000));

    // An edit left open while the list scrolls does not follow its row onto another file.
    fillLibrary (dbFile, 100);
    search();
    WindowMouse (*editor).doubleClick (labelOf (0));
    ASSERT_NE (row (0)->getNameLabel().getCurrentTextEditor(), nullptr);
    list->getViewport()->setViewPosition (0, 5 * rowHeight);
    for (int i = 0; i < results().getNumRows(); ++i)
    {
        if (auto* shown = row (i))
        {
            EXPECT_EQ (shown->getNameLabel().getCurrentTextEditor(), nullptr) << i;
        }
    }
}

// The selected row takes the keys only from inside the list: a field being typed in keeps
// them. A change message of the running search leaves the view where the user scrolled it;
// a new search starts at the top.
TEST_F (ResultListTest, SelectionTakesNeitherTheFocusOfAFieldNorTheScrollPosition)
{
    juce::TextEditor field;
    field.setBounds (0, 9 * rowHeight, listWidth, rowHeight);
    editor->addAndMakeVisible (field);
    list->setBounds (0, 0, listWidth, 9 * rowHeight);
    field.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
    results().selectRow (1, {});
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    fillLibrary (dbFile, 300);
    search();
    list->getViewport()->setViewPosition (0, 100 * rowHeight);
    results().selectFileIds ({}, 0);
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (list->getViewport()->getViewPositionY(), 100 * rowHeight);

    search();
    EXPECT_EQ (list->getViewport()->getViewPositionY(), 0);
}

// Dragging a row starts a drag that carries the row's file out of the window.
TEST_F (ResultListTest, DraggingARowCarriesItsFile)
{
    WindowMouse mouse (*editor);
    mouse.send (labelOf (1), juce::ModifierKeys::leftButtonModifier);
    mouse.send (labelOf (1) + juce::Point<int> (10, 0), juce::ModifierKeys::leftButtonModifier);
    mouse.send (labelOf (1) + juce::Point<int> (20, 0), juce::ModifierKeys::leftButtonModifier);

    EXPECT_TRUE (editor->isDragAndDropActive());
    EXPECT_EQ (TroveTreeItemDragAndDropComponent::getInstance()->getFiles(), juce::StringArray (files[1].getFullPathName()));
    mouse.send ({ 5, 5 }, {});
}

// Files from the desktop are added, tagged with the checked tags and selected; the list lights
// up for tags, chain elements and tree items but takes nothing from them.
TEST_F (ResultListTest, DesktopDropsAddFilesAndInternalDragsOnlyLightTheListUp)
{
    const auto dropped = writeWav (temp / "dropped/delta.wav");
    library->getGrid().getCheckedTags().selectOnly (2);
    list->filesDropped ({ dropped.getParentDirectory().getFullPathName() }, 10, 10);
    ASSERT_TRUE (pumpUntil ([&] { return ! library->isAddingInBackground() && results().getNumRows() == 1; }, 10000));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (shownNames(), juce::StringArray ({ "delta.wav" }));
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 0 }));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT tag FROM tags_files WHERE file = " + juce::String (idOf (dropped))), 2);

    struct Case
    {
        const char* description;
        bool interested;
    };
    for (const auto& c : { Case { "Tag", true }, Case { "pluginchainelement", true },
                           Case { "plinthtreeitem", true }, Case { "somethingelse", false } })
        EXPECT_EQ (list->isInterestedInDragSource ({ c.description, nullptr, {} }), c.interested) << c.description;
}

// Renders a small library; the picture is for a person to look at.
TEST_F (ResultListTest, Picture)
{
    WindowMouse mouse (*editor);
    mouse.click (labelOf (0));
    mouse.click (labelOf (1), juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (drainMessages());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
    const auto out = juce::File (CORVANE_BUILD_DIR).getChildFile ("gallery/result-list.png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}
} // namespace corvane::test
