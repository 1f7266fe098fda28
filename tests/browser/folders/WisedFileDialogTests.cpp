#include "../../tagdb/LibraryFixture.h"
#include "browser/folders/WisedFileDialog.h"
#include "framework/look/PlinthLook.h"
#include "framework/object/HistorySource.h"
#include "shell/history/QwelHistory.h"
#include "tagdb/TaggedItem.h"

using namespace corvane::test;

namespace
{
// Stands for the editor around the dialog: it offers the undo history.
struct HistoryHost : public juce::Component,
                     public HistorySource
{
    QwelHistory* getHistory() override { return &history; }
    QwelHistory history;
};

juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

class WisedFileDialogTest : public LibraryTest
{
protected:
    WisedFileDialogTest()
    {
        host.setSize (400, 600);
        host.addAndMakeVisible (dialog);
        dialog.setBounds (host.getLocalBounds());
    }

    void click (const juce::String& text)
    {
        auto* button = findButton (dialog, text);
        ASSERT_NE (button, nullptr) << text;
        button->triggerClick();
        drainMessages (1);
    }

    // Clicks "search" and waits for its outcome.
    const MovedFileSearch::Matches& search()
    {
        click ("search");
        EXPECT_TRUE (pumpUntil ([this] { return dialog.getMatches() != nullptr; }, 20000));
        static const MovedFileSearch::Matches none;
        return dialog.getMatches() != nullptr ? *dialog.getMatches() : none;
    }

    // Clicks "ok" and waits until the dialog closes, which it does once the library's writer
    // has stored the new places.
    void clickOkAndWaitUntilClosed()
    {
        bool closed = false;
        dialog.onClose = [&closed] { closed = true; };
        click ("ok");
        EXPECT_TRUE (pumpUntil ([&closed] { return closed; }, 10000));
        dialog.onClose = nullptr;
    }

    juce::String pathOf (int id)
    {
        return RawDatabase (dbFile).value ("SELECT path FROM data WHERE id=" + juce::String (id));
    }

    WisedFileList folders { temp / "common/path.xml", temp / "user/path.xml" };
    HistoryHost host;
    WisedFileDialog dialog { folders, *library };
};
} // namespace

// The user's folder of samples moved: "ok" points the rows at the new places, keeping id, tags
// and rating, in one undo step; another instance on the file sees it; new files are offered.
TEST_F (WisedFileDialogTest, MovedFolderIsRelinkedWithItsTagsAndRatingInOneUndoStep)
{
    const juce::StringArray names { "kick.wav", "sub/snare.wav", "sub/deeper/hat.wav" };
    juce::Array<int> ids;
    for (int i = 0; i < names.size(); ++i)
        writeWav (temp / ("samples/" + names[i]), 64 * (i + 1));

    ASSERT_TRUE (library->addFiles ({ (temp / "samples").getFullPathName() }, { 2 }));
    for (auto& name : names)
        ids.add (idOf (temp / ("samples/" + name)));
    ASSERT_FALSE (ids.contains (0));
    ASSERT_TRUE (RawDatabase (dbFile).exec ("UPDATE data SET quality=0.75"));
    const auto linksBefore = RawDatabase (dbFile).rows ("SELECT file,tag FROM tags_files ORDER BY file,tag");

    auto other = makeLibrary (dbFile);
    ASSERT_TRUE ((temp / "moved").createDirectory());
    ASSERT_TRUE ((temp / "samples").moveFileTo (temp / "moved/samples"));
    writeWav (temp / "moved/extra.wav", 300);
    writeJunk (temp / "moved/readme.txt");
    folders.addFile (new WisedFile (temp / "moved"));

    const auto& found = search();
    EXPECT_EQ (found.missing, 3);
    EXPECT_EQ (found.relinks.size(), 3);
    EXPECT_TRUE (found.ambiguous.isEmpty());
    EXPECT_EQ (found.newFiles, juce::StringArray { (temp / "moved/extra.wav").getFullPathName() });
    EXPECT_TRUE (dialog.getSummary().contains ("3 files of the library are missing")) << dialog.getSummary();

    clickOkAndWaitUntilClosed();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (pathOf (ids[i]), (temp / ("moved/samples/" + names[i])).getFullPathName());

    RawDatabase db (dbFile);
    EXPECT_EQ (db.rows ("SELECT file,tag FROM tags_files ORDER BY file,tag"), linksBefore);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data WHERE quality=0.75"), 3);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 3) << "the new file is added only when chosen";
    EXPECT_TRUE (pumpUntil ([this] { return resultPaths().size() == 3 && resultPaths()[0].contains ("/moved/"); }));

    ASSERT_TRUE (other->checkForOutsideChanges());
    EXPECT_TRUE (pumpUntil ([&]
    {
        auto& results = other->getResults();
        for (int i = 0; i < results.getNumRows(); ++i)
            if (! results.getItem (i)->getFile().existsAsFile())
                return false;
        return results.getNumRows() == 3;
    }));

    ASSERT_TRUE (host.history.undo());
    EXPECT_TRUE (pumpUntil ([&] { return pathOf (ids[2]) == (temp / ("samples/" + names[2])).getFullPathName(); }));
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (pathOf (ids[i]), (temp / ("samples/" + names[i])).getFullPathName());
    EXPECT_FALSE (host.history.canUndo());
}

// A file is relinked only where its match is certain; the dialog names those left alone.
TEST_F (WisedFileDialogTest, AmbiguousMatchesAreLeftAsTheyAre)
{
    struct Row
    {
        juce::String stored;     // where the library had it
        int samples;             // its content, hence its size
        bool sizeKnown;          // rows of older libraries have none
        juce::String expected;   // where it should point after "ok"
    };

    const Row rows[] = {
        { "a/kick.wav", 64, true, "a/kick.wav" },     // two copies of the same size
        { "a/snare.wav", 64, true, "x/snare.wav" },   // two copies, only one of its size
        { "a/hat.wav", 64, false, "x/hat.wav" },      // size unknown, one copy
        { "a/clap.wav", 64, false, "a/clap.wav" },    // size unknown, two copies
        { "a/tom.wav", 80, true, "a/tom.wav" },       // two rows claim one file
        { "b/tom.wav", 80, true, "b/tom.wav" },
        { "a/ride.wav", 64, true, "a/ride.wav" },     // not found at all
    };

    for (auto& row : rows)
        writeWav (temp / row.stored, row.samples);
    ASSERT_TRUE (library->addFiles ({ (temp / "a").getFullPathName(), (temp / "b").getFullPathName() }, {}));
    for (auto& row : rows)
    {
        if (! row.sizeKnown)
        {
            ASSERT_TRUE (RawDatabase (dbFile).exec ("UPDATE data SET size=NULL WHERE name='"
                                                    + row.stored.fromLastOccurrenceOf ("/", false, false) + "'"));
        }
    }

    (temp / "a").deleteRecursively();
    (temp / "b").deleteRecursively();
    for (juce::String folder : { "x", "y" })
    {
        writeWav (temp / (folder + "/kick.wav"), 64);
        writeWav (temp / (folder + "/clap.wav"), 64);
    }
    writeWav (temp / "x/snare.wav", 64);
    writeWav (temp / "y/snare.wav", 100);
    writeWav (temp / "x/hat.wav", 64);
    writeWav (temp / "x/tom.wav", 80);
    folders.addFile (new WisedFile (temp / "x"));
    folders.addFile (new WisedFile (temp / "y"));
    folders.addFile (new WisedFile (temp / "gone/lost.wav"));

    const auto& found = search();
    EXPECT_EQ (found.missing, 7);
    EXPECT_EQ (found.relinks.size(), 2);
    EXPECT_EQ (found.ambiguous.size(), 4);
    EXPECT_EQ (found.unmatched(), 1);
    EXPECT_EQ (found.skippedEntries, 1);
    EXPECT_EQ (found.newFiles, juce::StringArray { (temp / "y/snare.wav").getFullPathName() });
    for (auto* name : { "kick.wav", "clap.wav", "tom.wav" })
        EXPECT_TRUE (dialog.getSummary().contains (name)) << dialog.getSummary();

    clickOkAndWaitUntilClosed();
    for (auto& row : rows)
        EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data WHERE path='" + (temp / row.expected).getFullPathName() + "'"), 1)
            << row.stored;
}

// Rows are added with the new-folder field and removed by selection; "cancel" after a search
// leaves the library as it was.
TEST_F (WisedFileDialogTest, RowsAreAddedAndRemovedAndCancelChangesNothing)
{
    auto* newFolderField = [&]() -> WisedFileComponent*
    {
        for (auto* child : dialog.getChildren())
            if (auto* c = dynamic_cast<WisedFileComponent*> (child))
                return c;
        return nullptr;
    }();
    ASSERT_NE (newFolderField, nullptr);

    const auto one = temp / "one", two = temp / "two";
    one.createDirectory();
    two.createDirectory();

    // Something that is not a folder is never added.
    newFolderField->setCurrentFile (temp / "no such folder", false, juce::sendNotificationSync);
    click ("add");
    EXPECT_EQ (folders.getNumRows(), 0);

    for (auto& folder : { one, two })
    {
        newFolderField->setCurrentFile (folder, false, juce::sendNotificationSync);
        EXPECT_EQ (dialog.getNewFolder().getFile(), folder);
        click ("add");
    }
    EXPECT_EQ (folders.getPaths(), (juce::StringArray { one.getFullPathName(), two.getFullPathName() }));
    EXPECT_EQ (dialog.getListBox().getModel()->getNumRows(), 2);

    dialog.getListBox().selectRow (0);
    click ("remove");
    EXPECT_EQ (folders.getPaths(), juce::StringArray { two.getFullPathName() });

    writeWav (temp / "old/kick.wav");
    ASSERT_TRUE (library->addFiles ({ (temp / "old").getFullPathName() }, {}));
    const auto id = idOf (temp / "old/kick.wav");
    ASSERT_TRUE ((temp / "old/kick.wav").moveFileTo (two.getChildFile ("kick.wav")));
    ASSERT_EQ (search().relinks.size(), 1);

    bool closed = false;
    dialog.onClose = [&] { closed = true; };
    click ("cancel");
    EXPECT_TRUE (pumpUntil ([&] { return closed; }));
    drainMessages();
    EXPECT_EQ (pathOf (id), (temp / "old/kick.wav").getFullPathName());
    EXPECT_FALSE (host.history.canUndo());
}

// A relink that cannot be stored (another instance added a file at the new place meanwhile)
// changes no row, makes no undo step and says so; the dialog stays open.
TEST_F (WisedFileDialogTest, RelinkThatCannotBeStoredIsNotShownAsDone)
{
    writeWav (temp / "old/kick.wav", 64);
    writeWav (temp / "old/snare.wav", 128);
    ASSERT_TRUE (library->addFiles ({ (temp / "old").getFullPathName() }, {}));
    const auto snare = idOf (temp / "old/snare.wav");
    ASSERT_TRUE ((temp / "old").moveFileTo (temp / "new"));
    folders.addFile (new WisedFile (temp / "new"));
    ASSERT_EQ (search().relinks.size(), 2);

    ASSERT_TRUE (RawDatabase (dbFile).exec ("INSERT INTO data (path,name) VALUES ('" + (temp / "new/kick.wav").getFullPathName() + "','kick.wav')"));
    bool closed = false;
    dialog.onClose = [&] { closed = true; };
    click ("ok");
    drainMessages();

    EXPECT_EQ (pathOf (snare), (temp / "old/snare.wav").getFullPathName());
    EXPECT_FALSE (closed);
    EXPECT_FALSE (host.history.canUndo());
    EXPECT_TRUE (dialog.getSummary().contains ("could not be stored")) << dialog.getSummary();
}

// For a person to look at: the dialog with two folders after a search that found files again,
// left one alone and found a new one; writes build/gallery/folder-dialog.png.
TEST_F (WisedFileDialogTest, PictureOfAFinishedSearch)
{
    writeWav (temp / "old/kick.wav", 64);
    writeWav (temp / "old/snare.wav", 128);
    writeWav (temp / "old/clap.wav", 256);
    ASSERT_TRUE (library->addFiles ({ (temp / "old").getFullPathName() }, {}));
    ASSERT_TRUE ((temp / "old").moveFileTo (temp / "drums"));
    writeWav (temp / "loops/clap.wav", 256);
    writeWav (temp / "loops/new loop.wav", 500);
    folders.addFile (new WisedFile (temp / "drums"));
    folders.addFile (new WisedFile (temp / "loops"));
    ASSERT_EQ (search().relinks.size(), 2);

    auto look = PlinthLook::getInstance();
    host.setLookAndFeel (look.get());
    dialog.getListBox().selectRow (1);
    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    host.setLookAndFeel (nullptr);

    const auto file = juce::File (CORVANE_BUILD_DIR).getChildFile ("gallery/folder-dialog.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// "cancel" during a long search stops its thread at once.
TEST_F (WisedFileDialogTest, CancelStopsARunningSearch)
{
    for (int i = 0; i < 3000; ++i)
        writeSmallWav (temp / ("big/d" + juce::String (i / 100) + "/f" + juce::String (i) + ".wav"));
    folders.addFile (new WisedFile (temp / "big"));

    bool closed = false;
    dialog.onClose = [&] { closed = true; };
    dialog.startSearch();
    click ("cancel");

    EXPECT_FALSE (dialog.isSearching());
    EXPECT_TRUE (pumpUntil ([&] { return closed; }));
}
