#include "LibraryFixture.h"
#include "shell/editor/QwelFrameGUI.h"
#include "shell/history/QwelHistory.h"
#include "tagdb/LibraryWriterPool.h"
#include "tagdb/SQLitePrepared.h"
#include "tagdb/TaggedItem.h"

#include <atomic>
#include <iostream>
#include <thread>

using namespace corvane::test;

namespace
{
// Three tagged files, all selected, and a way to make the file refuse writes.
class WriteFaultTest : public LibraryTest
{
protected:
    WriteFaultTest()
    {
        juce::StringArray paths;
        for (int i = 0; i < 3; ++i)
            paths.add (writeWav (temp / ("w" + juce::String (i) + ".wav")).getFullPathName());
        library->addFiles (paths, { 1 });
        library->setQuality (results().getSelectedItems(), 0.6);
    }

    Results& results() { return library->getResults(); }

    Tag* tagAt (int column, int sort)
    {
        for (auto* tag : library->getTags())
            if (tag->getColumn() == column && tag->getSort() == sort)
                return tag;
        return nullptr;
    }

    // What the file holds of the files, their links and the tags.
    juce::StringArray stored()
    {
        RawDatabase db (dbFile);
        auto rows = db.rows ("SELECT id, name, path, quality, deleted FROM data ORDER BY id");
        rows.addArray (db.rows ("SELECT file, tag FROM tags_files ORDER BY file, tag"));
        rows.addArray (db.rows ("SELECT id, name, col, sort FROM tags ORDER BY id"));
        return rows;
    }

    // What the library shows of the same.
    juce::StringArray shown()
    {
        juce::StringArray lines;
        for (auto* item : results().getSelectedItems())
            lines.add (juce::String (item->getId()) + "|" + item->getName() + "|" + item->getFile().getFullPathName() + "|"
                       + juce::String (item->getQuality()) + "|" + juce::String (item->getTags().size()));
        for (auto* tag : library->getTags())
            lines.add (juce::String (tag->getId()) + "|" + tag->getName() + "|" + juce::String (tag->getColumn()) + "|"
                       + juce::String (tag->getSort()) + "|" + tag->getCheckState());
        return lines;
    }

    QwelHistory history;
};

// Every edit of the user interface, each answering whether it was stored.
struct Edit
{
    const char* name;
    std::function<bool (Corvane&, WriteFaultTest&)> run;
};
} // namespace

// A write that the file refuses, for whatever reason, is answered false, leaves the file as it
// was and changes nothing on screen.
TEST_F (WriteFaultTest, RefusedWritesAreAnsweredFalseAndNeverShown)
{
    library->registerFileTypes();
    QwelHistory& undo = history;
    ASSERT_NE (tagAt (0, 0), nullptr);
    ASSERT_NE (tagAt (1, 2), nullptr);
    ASSERT_NE (library->getTags().findTag (1), nullptr);

    const std::vector<Edit> edits {
        { "rating", [] (Corvane& l, WriteFaultTest&) { return l.setQuality (l.getResults().getSelectedItems(), 0.9); } },
        { "toggle on", [&] (Corvane&, WriteFaultTest&) { return tagAt (0, 1)->toggleOnSelection(); } },
        { "toggle off", [] (Corvane& l, WriteFaultTest&) { return l.getTags().findTag (1)->toggleOnSelection(); } },
        { "rename tag", [&] (Corvane&, WriteFaultTest&) { return Tag::renameWithUndo (*tagAt (0, 0), "renamed", &undo); } },
        { "flip tags", [&] (Corvane&, WriteFaultTest&) { return Tag::flipWithUndo (*tagAt (0, 0), *tagAt (1, 2), &undo); } },
        { "rename file", [&] (Corvane& l, WriteFaultTest&)
          {
              auto* live = l.getResults().getItem (0);
              TaggedItem renamed (*live);
              renamed.setName ("renamed.wav");
              return undo.perform (new TaggedItem::UndoableChangeAction (*live, renamed));
          } },
        { "delete", [&] (Corvane& l, WriteFaultTest&)
          { return undo.perform (new TaggedItem::UndoableDeleteAction (l.getResults().getSelectedIds(), &l)); } },
        { "new tag", [] (Corvane& l, WriteFaultTest&) { return l.createTags ("fresh", 2, 9); } },
        { "new file", [] (Corvane& l, WriteFaultTest&) { return l.addFileWithTags ("x.wav", "WAV file", "/nowhere/x.wav", { 2 }); } },
    };

    struct Refusal
    {
        const char* name;
        std::function<void (RawDatabase&)> begin, end;
    };

    const Refusal refusals[] {
        { "a trigger",
          [] (RawDatabase& db)
          {
              for (const auto* table : { "data", "tags", "tags_files" })
                  for (const auto* event : { "INSERT", "UPDATE", "DELETE" })
                      db.exec (juce::String ("CREATE TRIGGER refuse_") + table + "_" + event + " BEFORE " + event + " ON " + table
                               + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
          },
          [] (RawDatabase& db)
          {
              for (const auto* table : { "data", "tags", "tags_files" })
                  for (const auto* event : { "INSERT", "UPDATE", "DELETE" })
                      db.exec (juce::String ("DROP TRIGGER refuse_") + table + "_" + event);
          } },
        { "a lock held past the write's patience",
          [] (RawDatabase& db) { ASSERT_TRUE (db.exec ("BEGIN IMMEDIATE")); },
          [] (RawDatabase& db) { db.exec ("ROLLBACK"); } },
    };

    library->setWritePatience (100);

    for (const auto& refusal : refusals)
    {
        RawDatabase other (dbFile);
        library->reloadTags();
        results().selectAll();
        const auto fileBefore = stored();
        const auto shownBefore = shown();

        refusal.begin (other);
        for (const auto& edit : edits)
        {
            EXPECT_FALSE (edit.run (*library, *this)) << edit.name << " against " << refusal.name;
            EXPECT_EQ (shown(), shownBefore) << edit.name << " against " << refusal.name;
        }
        refusal.end (other);

        EXPECT_EQ (stored(), fileBefore) << refusal.name;
        // Refused actions do not enter the history.
        EXPECT_FALSE (history.canUndo()) << refusal.name;
    }
}

// Against a lock held by another connection the message thread goes on at once: the edit
// shows when it is stored, after the lock is released, and not before.
TEST_F (WriteFaultTest, ALockedFileNeverHoldsTheMessageThreadAndTheEditLandsLater)
{
    library->setInterfaceWait (Corvane::defaultInterfaceWaitMs);
    auto* tag = tagAt (0, 1);
    ASSERT_NE (tag, nullptr);
    const auto tagId = tag->getId();
    RawDatabase other (dbFile);
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));

    // The lock is held by this very thread: an edit that waited for it would only come back
    // with a refusal after the write's whole patience.
    EXPECT_TRUE (tag->toggleOnSelection());
    double worstStall = 0;
    for (int i = 0; i < 20; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (library->setQuality (results().getSelectedItems(), i == 19 ? 0.3 : 0.05 * i));
        worstStall = juce::jmax (worstStall, juce::Time::getMillisecondCounterHiRes() - start);
    }
    std::cout << "[ measure ] worst message-thread stall of an edit against a held lock: "
              << juce::String (worstStall, 1) << " ms" << std::endl;

    EXPECT_TRUE (library->hasPendingWrites());
    EXPECT_EQ (tag->getCheckState(), "empty");
    EXPECT_EQ (results().getItem (0)->getQuality(), 0.6);

    other.exec ("ROLLBACK");
    ASSERT_TRUE (pumpUntil ([&] { return tag->getCheckState() == "checked" && results().getItem (0)->getQuality() == 0.3; }, 10000));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = " + juce::String (tagId)), 3);
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT DISTINCT quality FROM data"), juce::StringArray ("0.3"));
}

// Undo runs under the edit lock, which the audio thread takes for every block: undoing a
// library edit while another connection holds the file's lock leaves the write to land later
// rather than keep the lock (and the audio thread) waiting.
TEST_F (WriteFaultTest, UndoUnderTheEditLockLeavesALockedOutWriteBehind)
{
    juce::CriticalSection editLock;
    QwelHistory edits (&editLock);
    auto* tag = tagAt (0, 0);
    ASSERT_NE (tag, nullptr);
    const auto tagId = tag->getId();
    const auto oldName = tag->getName();
    ASSERT_TRUE (Tag::renameWithUndo (*tag, "renamed", &edits));

    RawDatabase other (dbFile);
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));

    std::atomic<bool> undone { false };
    std::atomic<double> longestBlockWait { 0.0 };
    std::thread audio ([&]
    {
        while (! undone)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            { const juce::ScopedLock sl (editLock); }
            longestBlockWait = juce::jmax (longestBlockWait.load(), juce::Time::getMillisecondCounterHiRes() - start);
            std::this_thread::yield();
        }
    });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    QwelFrameGUI::undoOrRedo (edits, false);
    const auto held = juce::Time::getMillisecondCounterHiRes() - start;
    const auto stillPending = library->hasPendingWrites();
    undone = true;
    audio.join();
    std::cout << "[ measure ] undo of a tag rename against a locked file held the edit lock " << juce::String (held, 1)
              << " ms; longest wait of the audio side " << juce::String (longestBlockWait.load(), 1) << " ms" << std::endl;

    EXPECT_TRUE (stillPending);
    other.exec ("ROLLBACK");
    ASSERT_TRUE (pumpUntil ([&] { return ! library->hasPendingWrites(); }, 10000));
    EXPECT_EQ (RawDatabase (dbFile).value ("SELECT name FROM tags WHERE id = " + juce::String (tagId)), oldName);
    EXPECT_TRUE (pumpUntil ([&] { return library->getTags().findTag (tagId) != nullptr
                                         && library->getTags().findTag (tagId)->getName() == oldName; }, 10000));
}

// Closing while an edit waits for a lock neither blocks nor loses the edit: it is stored once
// the lock goes, without the library.
TEST_F (WriteFaultTest, ClosingWithAWriteWaitingForALockKeepsTheWrite)
{
    library->setInterfaceWait (Corvane::defaultInterfaceWaitMs);
    RawDatabase other (dbFile);
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));

    EXPECT_TRUE (library->setQuality (results().getSelectedItems(), 0.8));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    library.reset();
    std::cout << "[ measure ] closing with a write waiting for a lock took "
              << juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1) << " ms" << std::endl;
    other.exec ("ROLLBACK");

    EXPECT_TRUE (pumpUntil ([this] { return RawDatabase (dbFile).rows ("SELECT DISTINCT quality FROM data") == juce::StringArray ("0.8"); },
                            10000));
}

// A write that reaches the file only in part is not written at all.
TEST_F (WriteFaultTest, OneFailedStepRollsTheWholeTransactionBack)
{
    const auto written = library->getDatabase().writeInTransaction ([] (SQLiteConnection& connection)
    {
        connection.exec ("INSERT INTO tags (name,col,sort) VALUES ('first',0,0)");
        SQLitePrepared bad (connection, "INSERT INTO tags (id,name) VALUES (1,'taken')");
        bad.step();
    });

    EXPECT_FALSE (written);
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags WHERE name = 'first'"), 0);
}

// A host that lets every instance go shuts JUCE down, which ends the writers; the next instance
// it makes starts JUCE again and must be able to store its edits.
TEST_F (WriteFaultTest, ALibraryMadeAfterTheWritersEndedStillStoresItsEdits)
{
    library.reset();
    LibraryWriterPool::deleteInstance();

    library = makeLibrary (dbFile);
    library->getResults().restartSearch();
    ASSERT_TRUE (pumpUntil ([&] { return results().isSearchComplete() && results().getNumRows() > 0; }, 10000));
    results().selectAll();
    EXPECT_TRUE (library->setQuality (results().getSelectedItems(), 0.25));
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT DISTINCT quality FROM data"), juce::StringArray ("0.25"));
}
