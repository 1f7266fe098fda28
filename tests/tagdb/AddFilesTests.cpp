/*
 * Tests how the library adds files to its tag database. It walks folders and reads file contents,
 * keeps one row per real path, links tags, brings back deleted rows, and writes in chunks that are
 * each committed on their own, both in the foreground and in the background. A RawDatabase opened
 * on the same file acts as a second connection that checks what was really stored.
 * returnsWhileWriteLocked holds the write lock from that kind of connection, with a watchdog that
 * gives the lock up after a deadline, so a blocked call still ends. AddLatch hooks into
 * FileAdder's steps to park a background add at a chosen chunk, which lets tests queue, cancel,
 * read, write or close the library while the add is mid-way.
 */
#include "LibraryFixture.h"
#include "tagdb/TaggedItem.h"

#include <atomic>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane::test;

namespace
{
juce::StringArray pathsOf (std::initializer_list<juce::File> files)
{
    juce::StringArray paths;
    for (auto& f : files)
        paths.add (f.getFullPathName());
    // Sorted case-sensitively so the list can be compared element by element with the result
    // paths.
    paths.sort (false);
    return paths;
}

juce::File writeSmallWavs (const juce::File& folder, int count, int perFolder = 100)
{
    for (int i = 0; i < count; ++i)
        writeSmallWav (folder.getChildFile ("d" + juce::String (i / perFolder)).getChildFile ("f" + juce::String (i) + ".wav"));
    return folder;
}

// Runs the action while another connection holds the write lock. Answers whether the action
// returned without the lock being given up; it is given up after a deadline, so that an
// action that waits for it still ends.
bool returnsWhileWriteLocked (const juce::File& database, const std::function<void()>& action)
{
    // A second connection of its own. BEGIN IMMEDIATE takes the write lock; if it cannot, the
    // function answers false without running the action.
    RawDatabase holder (database);
    if (! holder.exec ("BEGIN IMMEDIATE"))
        return false;

    std::atomic<bool> done { false }, gaveUp { false };
    // Polls every 2 ms, for at most 5000 ms, until the action is done.
    std::thread watchdog ([&]
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (! done && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (2);

        if (! done)
        {
            gaveUp = true;
            // Rolling back from the watchdog releases the lock, so an action that is waiting for
            // it can finish. The main thread touches holder again only after join.
            holder.exec ("ROLLBACK");
        }
    });

    action();
    done = true;
    watchdog.join();

    // When the watchdog did not step in, the lock is released here, after the watchdog has ended.
    if (! gaveUp)
        holder.exec ("ROLLBACK");
    return ! gaveUp;
}

// Holds a background add at one step of one chunk until released or cancelled.
struct AddLatch
{
    // chunkToHold defaults to 0, the first chunk of the add.
    explicit AddLatch (FileAdder::Step stepToHold, int chunkToHold = 0)
        : step (stepToHold), chunk (chunkToHold)
    {
    }

    FileAdder::StepHook hook()
    {
        // FileAdder calls the hook with each step and chunk index. Any pair other than the chosen
        // one returns at once.
        return [this] (FileAdder::Step s, int c)
        {
            if (s != step || c != chunk)
                return;

            reached = true;
            // Waits in 1 ms sleeps until the test releases it, or until the running juce thread is
            // asked to exit. The exit check is the only way out when a test closes the library
            // without ever releasing.
            while (! released && ! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        };
    }

    FileAdder::Step step;
    int chunk;
    // Atomic because the adding thread sets reached and reads released while the test thread does
    // the reverse.
    std::atomic<bool> reached { false }, released { false };
};
} // namespace

TEST_F (LibraryTest, FoldersAreWalkedAtAnyDepthAndUnknownTypesSkipped)
{
    const auto root = temp / "samples";
    const auto a = writeWav (root.getChildFile ("a.wav"));
    const auto b = writeWav (root.getChildFile ("one/two/three/b.wav"));
    // A file in a hidden folder is still listed, as the expected results show.
    const auto hidden = writeWav (root.getChildFile (".hidden/c.wav"));
    writeJunk (root.getChildFile ("one/readme.txt"));
    // An empty folder adds no rows, and readme.txt is skipped because its type is unknown.
    root.getChildFile ("empty").createDirectory();
    const auto single = writeWav (temp / "single.wav");

    // A folder link back up the tree is walked once.
    root.createSymbolicLink (root.getChildFile ("one/loop"), true);

    // a.wav is reached both through root and directly, but it yields one row. The link back up to
    // root does not list b.wav twice.
    ASSERT_TRUE (library->addFiles ({ root.getFullPathName(), single.getFullPathName(), a.getFullPathName() }, {}));

    EXPECT_EQ (resultPaths(), pathsOf ({ a, b, hidden, single }));
    EXPECT_EQ (library->getResults().getSelectedItems().size(), 4);
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT DISTINCT type FROM data"), juce::StringArray ("WAV file"));
    // Every new row gets quality 0 and the type "WAV file".
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data WHERE quality = 0"), 4);
}

TEST_F (LibraryTest, ResultListHoldsExactlyTheLastAddedFilesAllSelected)
{
    const auto first = writeWav (temp / "first.wav");
    const auto second = writeWav (temp / "second.wav");
    const auto third = writeWav (temp / "third.wav");

    library->addFiles ({ first.getFullPathName() }, {});
    // The second add replaces the result list instead of appending to it.
    library->addFiles ({ second.getFullPathName(), third.getFullPathName() }, {});

    EXPECT_EQ (resultPaths(), pathsOf ({ second, third }));
    EXPECT_EQ (library->getResults().getSelectedRows().size(), 2);
    // The selected rows and the selected item set must agree on all the new files.
    EXPECT_EQ (library->getResults().getSelectedItemSet().getNumSelected(), 2);
}

TEST_F (LibraryTest, FilesAreLinkedToGivenTagsOrElseToCheckedTags)
{
    const auto given = writeWav (temp / "given.wav");
    const auto checked = writeWav (temp / "checked.wav");
    const auto none = writeWav (temp / "none.wav");

    // With no given tags and nothing checked, the file gets no link.
    library->addFiles ({ none.getFullPathName() }, {});
    library->addFiles ({ given.getFullPathName() }, { 2, 3 });
    // Adding the file again with tag 3, which it already has, adds no second link.
    library->addFiles ({ given.getFullPathName() }, { 3 });
    library->getGrid().getCheckedTags().addToSelection (5);
    // Given tags are empty here, so the checked tag 5 is used.
    library->addFiles ({ checked.getFullPathName() }, {});

    RawDatabase db (dbFile);
    const auto linksOf = [&] (const juce::File& f)
    { return db.rows ("SELECT tag FROM tags_files WHERE file = " + juce::String (idOf (f)) + " ORDER BY tag").joinIntoString (","); };

    EXPECT_EQ (linksOf (none), "");
    EXPECT_EQ (linksOf (given), "2,3");
    EXPECT_EQ (linksOf (checked), "5");
    // The result item carries its links as well, matching the stored ones.
    EXPECT_EQ (library->getResults().getItem (0)->getTags(), juce::Array<int> ({ 5 }));
}

TEST_F (LibraryTest, DeletedRowComesBackThroughBulkAddWithOldNameTypeAndLinks)
{
    const auto file = writeWav (temp / "back.wav");
    library->addFiles ({ file.getFullPathName() }, { 1 });
    const auto id = idOf (file);
    // Marks the row deleted and changes its name and type behind the library's back.
    RawDatabase (dbFile).exec ("UPDATE data SET deleted = 1, name = 'old name', type = 'old type' WHERE id = " + juce::String (id));

    // The bulk add revives the same id but keeps the stored name and type. It adds link 2 next to
    // the old link 1.
    library->addFiles ({ file.getFullPathName() }, { 2 });

    RawDatabase db (dbFile);
    EXPECT_EQ (db.value ("SELECT id, deleted, name, type FROM data"), juce::String (id) + "|0|old name|old type");
    EXPECT_EQ (db.rows ("SELECT tag FROM tags_files ORDER BY tag").joinIntoString (","), "1,2");
}

TEST_F (LibraryTest, DeletedRowComesBackThroughSingleAddWithNewNameTypeAndLinks)
{
    const auto file = writeWav (temp / "back.wav");
    library->addFiles ({ file.getFullPathName() }, { 1, 2 });
    const auto id = idOf (file);
    RawDatabase (dbFile).exec ("UPDATE data SET deleted = 1 WHERE id = " + juce::String (id));

    // Unlike the bulk add, the single add revives the row with the given name and type and
    // replaces its links, so 1 and 2 are gone and only 3 is left.
    library->addFileWithTags ("new name", "AIFF file", file.getFullPathName(), { 3 });

    RawDatabase db (dbFile);
    EXPECT_EQ (db.value ("SELECT id, deleted, name, type FROM data"), juce::String (id) + "|0|new name|AIFF file");
    EXPECT_EQ (db.rows ("SELECT tag FROM tags_files").joinIntoString (","), "3");

    // A present file only gains the link.
    library->addFileWithTags ("other name", "WAV file", file.getFullPathName(), { 4 });
    // The row is not renamed to "other name".
    EXPECT_EQ (db.value ("SELECT name FROM data"), "new name");
    EXPECT_EQ (db.rows ("SELECT tag FROM tags_files ORDER BY tag").joinIntoString (","), "3,4");
}

TEST_F (LibraryTest, AwkwardPathsAreStoredAndFoundExactly)
{
    // Quotes, a semicolon, a percent sign, a line break, a name given as UTF-8 bytes, and SQL
    // text. Each must be stored and found as exactly that text.
    const juce::String names[] = {
        "it's here.wav",
        "semi;colon.wav",
        "100% loud '' \"quoted\".wav",
        "line\nbreak.wav",
        juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.wav")),
        "--'; DROP TABLE data; --.wav",
    };

    for (const auto& name : names)
    {
        const auto file = writeWav (temp.get().getChildFile ("odd").getChildFile (name));
        library->addFileWithTags (name, "WAV file", file.getFullPathName(), { 1 });
        // Each file goes through both the single and the bulk add, so it must still be one row
        // with two links, tags 1 and 2.
        library->addFiles ({ file.getFullPathName() }, { 2 });

        RawDatabase db (dbFile);
        // This query doubles single quotes itself, so the path it matches must be the exact stored
        // text.
        EXPECT_EQ (db.count ("SELECT count(*) FROM data WHERE path = '" + file.getFullPathName().replace ("'", "''") + "'"), 1) << name;
        EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE file = " + juce::String (idOf (file))), 2) << name;

        // After the bulk add of one file, that file is the only result, at row 0.
        auto* item = library->getResults().getItem (0);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getFile(), file);
        EXPECT_EQ (item->getName(), name);
    }

    // Six names, six rows: no name was split into more than one row or lost.
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data"), (int) std::size (names));
}

// Only regular, non-empty files whose content a format reads are listed; none of the others
// is opened in a way that could hang the add.
TEST_F (LibraryTest, OnlyFilesWhoseContentAFormatReadsAreListed)
{
    const auto folder = temp / "mixed";
    folder.createDirectory();
    // good.wav is the source that the truncated copies below are cut from.
    const auto good = writeWav (folder.getChildFile ("good.wav"), 4096);
    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 4, 4, true), png);

    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    struct Case
    {
        juce::String name;
        std::function<void (const juce::File&)> make;
        bool listed;
    };

    // bytes makes a maker that writes the first size bytes of the given data. link makes a
    // symbolic link whose relative target resolves inside the folder.
    const auto bytes = [] (const void* data, size_t size) { return [=] (const juce::File& f) { f.replaceWithData (data, size); }; };
    const auto link = [] (juce::String target) { return [=] (const juce::File& f) { ASSERT_EQ (::symlink (target.toRawUTF8(), f.getFullPathName().toRawUTF8()), 0); }; };

    // Of the cut copies, only the 200-byte one is listed; the ones at 20, 30 and 100 bytes are
    // not. The pipe would block a plain read, so this add ending at all is part of the check.
    const Case cases[] = {
        { "empty.wav", [] (const juce::File& f) { f.create(); }, false },
        { "empty.aiff", [] (const juce::File& f) { f.create(); }, false },
        { "empty.flac", [] (const juce::File& f) { f.create(); }, false },
        { "text.wav", [] (const juce::File& f) { f.replaceWithText ("this is text, not sound"); }, false },
        { "text.flac", [] (const juce::File& f) { f.replaceWithText ("fLaC is how it starts, but no more"); }, false },
        { "picture.wav", bytes (png.getData(), png.getDataSize()), false },
        { "picture.flac", bytes (png.getData(), png.getDataSize()), false },
        { "cut after 20 bytes.wav", bytes (goodBytes.getData(), 20), false },
        { "cut in its format chunk.wav", bytes (goodBytes.getData(), 30), false },
        { "pipe.wav", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, false },
        { "broken link.wav", link ("/nowhere/at/all.wav"), false },
        { "self link.wav", link ("self link.wav"), false },
        { "link to good.wav", link ("good.wav"), false }, // listed under its real path only
        { "cut before its samples.wav", bytes (goodBytes.getData(), 100), false },
        { "cut in its samples.wav", bytes (goodBytes.getData(), 200), true },
        { "small.wav", [] (const juce::File& f) { writeSmallWav (f); }, true },
        { "real.aiff", [&] (const juce::File& f) { writeAudio (f, aiff); }, true },
        { "real.flac", [&] (const juce::File& f) { writeAudio (f, flac); }, true },
    };

    // good.wav is listed under its own path, once, even though "link to good.wav" points at it.
    juce::StringArray expected { good.getFullPathName() };
    for (const auto& c : cases)
    {
        c.make (folder.getChildFile (c.name));
        if (c.listed)
            expected.add (folder.getChildFile (c.name).getFullPathName());
    }
    expected.sort (false);

    // Given as the folder and file by file: each still one row.
    juce::StringArray paths { folder.getFullPathName() };
    for (const auto& c : cases)
        paths.add (folder.getChildFile (c.name).getFullPathName());

    // Every path is given twice, once inside the folder and once on its own, and must still give
    // one row each.
    EXPECT_TRUE (library->addFiles (paths, { 1 }));

    EXPECT_EQ (resultPaths().joinIntoString ("\n"), expected.joinIntoString ("\n"));
    RawDatabase db (dbFile);
    EXPECT_EQ (db.rows ("SELECT path FROM data ORDER BY path").joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // Each type name comes from the format that read the file, not from the extension alone.
    EXPECT_EQ (db.rows ("SELECT type FROM data WHERE name LIKE 'real.%' ORDER BY type"), juce::StringArray ("AIFF file", "FLAC file"));
}

TEST_F (LibraryTest, AFileReachedByTwoPathsIsOneRowUnderItsRealPath)
{
    const auto real = writeSmallWavs (temp / "real", 5);
    const auto linked = temp / "linked";
    // linked is a folder link to real, so every file in real can be reached by two paths.
    real.createSymbolicLink (linked, true);
    const auto oneFile = real.getChildFile ("d0/f3.wav");

    // Both folders, one file, and the same file through the link together give just the 5 files,
    // all stored under the real folder's path.
    ASSERT_TRUE (library->addFiles ({ real.getFullPathName(), linked.getFullPathName(), oneFile.getFullPathName(),
                                      linked.getChildFile ("d0/f3.wav").getFullPathName() },
                                    { 1 }));

    RawDatabase db (dbFile);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 5);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data WHERE path LIKE '" + real.getFullPathName() + "/%'"), 5);
    EXPECT_EQ (library->getResults().getNumRows(), 5);

    // The link's files added later are the rows already there.
    ASSERT_TRUE (library->addFiles ({ linked.getChildFile ("d0").getFullPathName() }, { 2 }));
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 5);
    // Adding through the link later hits the same 5 rows and gives each of them tag 2.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE tag = 2"), 5);
}

// A step that fails rolls its chunk back: the add answers false and shows no row that is not
// in the file. Refused rows and refused links are both such failures.
TEST_F (LibraryTest, AFailedWriteIsAnsweredFalseAndShowsOnlyWhatWasStored)
{
    writeSmallWavs (temp / "few", 3);
    // Three files go under few/d0, and refused.wav goes directly in few.
    writeSmallWav (temp / "few/refused.wav");

    // The first trigger refuses one data row, and the second refuses the tag-3 links of the {2, 3}
    // tags given below. Either failure rolls back the whole single chunk.
    const juce::String triggers[] = {
        "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.name = 'refused.wav' BEGIN SELECT RAISE (ABORT, 'no'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON tags_files WHEN NEW.tag = 3 BEGIN SELECT RAISE (ABORT, 'no'); END",
    };

    for (const auto& trigger : triggers)
    {
        ASSERT_TRUE (RawDatabase (dbFile).exec (trigger));

        EXPECT_FALSE (library->addFiles ({ (temp / "few").getFullPathName() }, { 2, 3 })) << trigger;

        RawDatabase db (dbFile);
        EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 0) << trigger;
        EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files"), 0) << trigger;
        EXPECT_EQ (library->getResults().getNumRows(), 0) << trigger;
        // Dropped so that the next pass can create a trigger with the same name.
        db.exec ("DROP TRIGGER refuse");
    }

    // A failure in a later chunk keeps the chunks before it, and exactly those are shown.
    writeSmallWavs (temp / "many", FileAdder::rowsPerChunk + 500);
    ASSERT_TRUE (RawDatabase (dbFile).exec ("CREATE TRIGGER refuse BEFORE INSERT ON data WHEN (SELECT count(*) FROM data) >= "
                                            + juce::String (FileAdder::rowsPerChunk + 100) + " BEGIN SELECT RAISE (ABORT, 'full'); END"));

    EXPECT_FALSE (library->addFiles ({ (temp / "many").getFullPathName() }, { 2 }));

    RawDatabase db (dbFile);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), FileAdder::rowsPerChunk);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE tag = 2"), FileAdder::rowsPerChunk);
    EXPECT_EQ (library->getResults().getNumRows(), FileAdder::rowsPerChunk);
    // Every 97th result is checked to have a stored row, so the list shows no id that was rolled
    // back.
    for (int i = 0; i < library->getResults().getNumRows(); i += 97)
        EXPECT_EQ (db.count ("SELECT count(*) FROM data WHERE id = " + juce::String (library->getResults().getItem (i)->getId())), 1);
}

TEST_F (LibraryTest, LinkingTwiceLeavesOneLinkAndUntagRemovesIt)
{
    const auto file = writeWav (temp / "x.wav");
    library->addFiles ({ file.getFullPathName() }, {});
    const auto id = idOf (file);

    EXPECT_TRUE (library->addTagToFiles ({ id }, 7));
    // Linking the same tag again still answers true but leaves one link.
    EXPECT_TRUE (library->addTagToFiles ({ id }, 7));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = 7"), 1);

    EXPECT_TRUE (library->removeTagFromFiles ({ id }, 7));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files"), 0);
}

TEST_F (LibraryTest, RatingsAreWrittenToRowsAndItems)
{
    library->addFiles ({ writeWav (temp / "a.wav").getFullPathName(), writeWav (temp / "b.wav").getFullPathName() }, {});
    const auto items = library->getResults().getSelectedItems();
    ASSERT_EQ (items.size(), 2);

    EXPECT_TRUE (library->setQuality (items, 0.6));
    for (auto* item : items)
        EXPECT_EQ (item->getQuality(), 0.6);
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT quality FROM data"), juce::StringArray ("0.6", "0.6"));

    // A NaN rating is refused.
    EXPECT_FALSE (library->setQuality (items, std::numeric_limits<double>::quiet_NaN()));

    // A rating that cannot be stored (another connection holds the write lock) is not shown.
    {
        RawDatabase other (dbFile);
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        // A short busy timeout makes setQuality give up quickly instead of waiting for the other
        // connection.
        library->getDatabase().setBusyTimeout (50);
        EXPECT_FALSE (library->setQuality (items, 0.9));
        other.exec ("ROLLBACK");
    }
    for (auto* item : items)
        EXPECT_EQ (item->getQuality(), 0.6);
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT quality FROM data"), juce::StringArray ("0.6", "0.6"));

    EXPECT_EQ (Corvane::formatRating (1.0), "1");
    // Ratings are written with six significant digits. escapeQuotes doubles each single quote.
    EXPECT_EQ (Corvane::formatRating (0.123456789), "0.123457");
    EXPECT_EQ (Corvane::escapeQuotes ("it's 'x'"), "it''s ''x''");
}

// The clean-up waits for the next open, so that closing never waits on another connection.
TEST_F (LibraryTest, OrphanLinksGoAtTheNextOpenButDeletedFilesKeepTheirs)
{
    library->addFiles ({ writeWav (temp / "kept.wav").getFullPathName(), writeWav (temp / "deleted.wav").getFullPathName() }, { 1 });
    const auto deletedId = idOf (temp / "deleted.wav");
    {
        RawDatabase db (dbFile);
        db.exec ("UPDATE data SET deleted = 1 WHERE id = " + juce::String (deletedId));
        // Besides the two normal tag-1 links, two links are added that name id 9999, making four
        // in all.
        db.exec ("INSERT INTO tags_files VALUES (9999, 1); INSERT INTO tags_files VALUES (" + juce::String (deletedId) + ", 9999)");
    }

    // Closing must return before the watchdog gives up the lock, and it cleans nothing while
    // closing, so all four links remain.
    EXPECT_TRUE (returnsWhileWriteLocked (dbFile, [&] { library.reset(); }));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files"), 4);

    library = makeLibrary (dbFile);
    // The clean-up runs as a pending write of the reopened library, so the test waits for that to
    // finish before counting.
    ASSERT_TRUE (pumpUntil ([this] { return ! library->hasPendingWrites(); }, 10000));

    RawDatabase db (dbFile);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files"), 2);
    // Two links remain, and one of them still belongs to the deleted file.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE file = " + juce::String (deletedId)), 1);
}

TEST_F (LibraryTest, ProgressIsReportedFromStartToEnd)
{
    struct Recorder : Corvane::AddProgressListener
    {
        void addFilesProgressed (Corvane&, double p) override { seen.add (p); }
        juce::Array<double> seen;
    } recorder;

    // 5000 files in one folder give enough work for several progress reports.
    writeSmallWavs (temp / "many", 5000, 5000);

    library->addProgressListener (&recorder);
    library->addFiles ({ (temp / "many").getFullPathName() }, {});
    library->removeProgressListener (&recorder);

    ASSERT_GE (recorder.seen.size(), 3);
    EXPECT_EQ (recorder.seen.getFirst(), 0.0);
    EXPECT_EQ (recorder.seen.getLast(), 1.0);
    for (int i = 1; i < recorder.seen.size(); ++i)
        EXPECT_GE (recorder.seen[i], recorder.seen[i - 1]);
    // After the add, progress reads -1, and the timings count all 5000 files as found.
    EXPECT_EQ (library->getAddProgress(), -1.0);
    EXPECT_EQ (library->getLastAddFilesTimes().found, 5000);
}

TEST_F (LibraryTest, BackgroundAddFillsTheResultsWhenDoneAndShowsProgressMeanwhile)
{
    // 3000 files in six folders of 500.
    writeSmallWavs (temp / "bg", 3000, 500);

    std::optional<bool> outcome;
    ASSERT_TRUE (library->addFilesInBackground ({ (temp / "bg").getFullPathName() }, { 1 }, [&] (bool ok) { outcome = ok; }));
    // Right after the start, progress is already 0 or more.
    EXPECT_GE (library->getAddProgress(), 0.0);

    ASSERT_TRUE (pumpUntil ([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE (*outcome);
    EXPECT_FALSE (library->isAddingInBackground());
    EXPECT_EQ (library->getAddProgress(), -1.0);
    EXPECT_EQ (library->getResults().getNumRows(), 3000);
    // All 3000 results are selected and linked to tag 1 once the callback has run.
    EXPECT_EQ (library->getResults().getSelectedItems().size(), 3000);
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = 1"), 3000);
}

// An add asked for while another runs (a second folder dropped, say) waits for it, tagged with
// the checked tags as they stood when it was asked for; cancelling stops the running add and
// drops those waiting, and each learns it was not done.
TEST_F (LibraryTest, AddsAskedForDuringABackgroundAddWaitForItAndCancellingDropsThem)
{
    const auto folder = [&] (const char* name, int count) { return writeSmallWavs (temp / name, count).getFullPathName(); };
    const auto stored = [&] (const char* name, int tag)
    {
        return RawDatabase (dbFile).count ("SELECT count(*) FROM data JOIN tags_files ON file = id WHERE tag = " + juce::String (tag)
                                           + " AND path LIKE '%/" + name + "/%'");
    };
    std::vector<std::pair<juce::String, bool>> outcomes;
    const auto record = [&] (const char* name) { return [&outcomes, name] (bool ok) { outcomes.push_back ({ name, ok }); }; };

    // The first add is held after the rows of its first chunk are written, so it is still running
    // when the second add is asked for.
    AddLatch held (FileAdder::Step::chunkWritten);
    library->setAddStepHook (held.hook());
    ASSERT_TRUE (library->addFilesInBackground ({ folder ("first", 300) }, { 1 }, record ("first")));
    ASSERT_TRUE (pumpUntil ([&] { return held.reached.load(); }, 20000));

    library->getGrid().getCheckedTags().addToSelection (2);
    ASSERT_TRUE (library->addFilesInBackground ({ folder ("second", 20) }, {}, record ("second")));
    // The checked tags are cleared at once, yet the second add must still store tag 2, because it
    // took the tags as they stood when it was asked for.
    library->getGrid().getCheckedTags().deselectAll();
    EXPECT_EQ (library->getNumWaitingAdds(), 1);

    held.released = true;
    ASSERT_TRUE (pumpUntil ([&] { return outcomes.size() == 2 && ! library->isAddingInBackground(); }, 20000));
    EXPECT_EQ (outcomes, (std::vector<std::pair<juce::String, bool>> { { "first", true }, { "second", true } }));
    EXPECT_EQ (stored ("first", 1), 300);
    EXPECT_EQ (stored ("second", 2), 20);
    // The results show only the last add's 20 files.
    EXPECT_EQ (library->getResults().getNumRows(), 20);

    outcomes.clear();
    AddLatch again (FileAdder::Step::chunkWritten);
    library->setAddStepHook (again.hook());
    ASSERT_TRUE (library->addFilesInBackground ({ folder ("third", 300) }, { 3 }, record ("third")));
    ASSERT_TRUE (pumpUntil ([&] { return again.reached.load(); }, 20000));
    ASSERT_TRUE (library->addFilesInBackground ({ folder ("fourth", 20) }, { 4 }, record ("fourth")));
    // The cancel comes while the third add is held, and the latch is released only afterwards so
    // that the hook can return.
    library->cancelBackgroundAdd();
    again.released = true;

    ASSERT_TRUE (pumpUntil ([&] { return outcomes.size() == 2 && ! library->isAddingInBackground(); }, 20000));
    // The waiting fourth add is reported before the running third one, and both are reported as
    // not done.
    EXPECT_EQ (outcomes, (std::vector<std::pair<juce::String, bool>> { { "fourth", false }, { "third", false } }));
    EXPECT_EQ (library->getNumWaitingAdds(), 0);
    EXPECT_EQ (stored ("fourth", 4), 0);
}

// The library goes while the add holds an uncommitted chunk: the chunks committed before it
// stay, each row with its links, and the one in progress is rolled back.
TEST_F (LibraryTest, LibraryGoingAwayInsideABackgroundAddsTransactionKeepsTheCommittedChunks)
{
    // Enough for three chunks: two full ones and 10 more rows.
    writeSmallWavs (temp / "big", FileAdder::rowsPerChunk * 2 + 10);

    // Holds the second chunk, index 1, after its rows are written but before its commit.
    AddLatch latch (FileAdder::Step::chunkWritten, 1);
    library->setAddStepHook (latch.hook());
    ASSERT_TRUE (library->addFilesInBackground ({ (temp / "big").getFullPathName() }, { 1 }));
    ASSERT_TRUE (pumpUntil ([&] { return latch.reached.load(); }, 20000));

    // The latch is never released. The hook ends only because the closing library's thread is
    // asked to exit.
    library.reset();

    RawDatabase db (dbFile);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), FileAdder::rowsPerChunk);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE tag = 1"), FileAdder::rowsPerChunk);
    EXPECT_EQ (db.value ("PRAGMA integrity_check"), "ok");
}

// Closing cancels an add that is waiting for another connection's lock instead of waiting
// with it; nothing was written.
TEST_F (LibraryTest, LibraryGoingAwayWhileItsAddWaitsForAnotherConnectionDoesNotWait)
{
    writeSmallWavs (temp / "some", 300);
    // A 60-second busy timeout means the add would otherwise wait a full minute for the other
    // connection's lock.
    library->getDatabase().setBusyTimeout (60000);

    EXPECT_TRUE (returnsWhileWriteLocked (dbFile, [&]
    {
        ASSERT_TRUE (library->addFilesInBackground ({ (temp / "some").getFullPathName() }, { 1 }));
        ASSERT_TRUE (pumpUntil ([&] { return library->getAddProgress() > 0.5; }, 20000));
        // The library is closed once progress passes half, and closing must return before the
        // watchdog's 5-second deadline.
        library.reset();
    }));

    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data"), 0);
}

// Each chunk is committed on its own: between chunks other connections see the rows so far and
// may write, and the library's own batches never wait for the add.
TEST_F (LibraryTest, OthersReadAndWriteBetweenAndDuringTheChunksOfABackgroundAdd)
{
    // rowsPerChunk plus 10 files give two chunks.
    writeSmallWavs (temp / "big", FileAdder::rowsPerChunk + 10);

    AddLatch written (FileAdder::Step::chunkWritten);
    library->setAddStepHook (written.hook());
    std::optional<bool> outcome;
    ASSERT_TRUE (library->addFilesInBackground ({ (temp / "big").getFullPathName() }, { 1 }, [&] (bool ok) { outcome = ok; }));
    ASSERT_TRUE (pumpUntil ([&] { return written.reached.load(); }, 20000));

    // Inside the chunk's transaction: a batch of the library does not wait for the add.
    std::atomic<bool> queried { false };
    // The query runs on another thread while the first chunk is still uncommitted, and it must
    // finish within 5 seconds.
    std::thread batch ([&]
    {
        library->getDatabase().runQuery ("SELECT count(*) FROM tags", true, nullptr);
        queried = true;
    });
    EXPECT_TRUE (pumpUntil ([&] { return queried.load(); }, 5000));
    written.released = true;
    batch.join();

    ASSERT_TRUE (pumpUntil ([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE (*outcome);
    // After the release, the add finishes and lists every file.
    EXPECT_EQ (library->getResults().getNumRows(), FileAdder::rowsPerChunk + 10);

    // Between chunks another connection sees the first chunk and its write goes in.
    AddLatch committed (FileAdder::Step::chunkCommitted);
    library->setAddStepHook (committed.hook());
    writeSmallWavs (temp / "more", FileAdder::rowsPerChunk + 10);
    outcome.reset();
    ASSERT_TRUE (library->addFilesInBackground ({ (temp / "more").getFullPathName() }, { 2 }, [&] (bool ok) { outcome = ok; }));
    ASSERT_TRUE (pumpUntil ([&] { return committed.reached.load(); }, 20000));

    {
        RawDatabase other (dbFile);
        // The other connection sees exactly the committed chunk's links, finds no write lock held,
        // and can insert its own row.
        EXPECT_EQ (other.count ("SELECT count(*) FROM tags_files WHERE tag = 2"), FileAdder::rowsPerChunk);
        EXPECT_FALSE (other.isWriteLocked());
        EXPECT_TRUE (other.exec ("INSERT INTO tags (name, col, sort) VALUES ('between', 0, 49)"));
    }

    committed.released = true;
    ASSERT_TRUE (pumpUntil ([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE (*outcome);
    // The add then goes on to link the remaining 10 files as well.
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = 2"), FileAdder::rowsPerChunk + 10);
}
