/*
 * Checks how the library opens its database file: the tables it creates with their exact SQL, the
 * default tags it seeds from the tags file into cells of three columns by fifty sorts, and how it
 * handles a table of the wrong shape, a missing, foreign or junk file, a file another process
 * holds locked, and one that cannot be written. Each test that changes the file first drops the
 * library so none of its connections are open, edits or removes the file, then opens a new library
 * with makeLibrary. RawDatabase reads the file on a connection of its own, so the checks see what
 * reached disk.
 */
#include "LibraryFixture.h"

#include <sqlite3.h>

#include <thread>

using namespace corvane::test;

namespace
{
// The text SQLite keeps in sqlite_master for each table, compared character for character, so
// spacing and case are part of what is expected; the order is creation order: data, tags,
// tags_files, paths.
const char* const createStatements[] = {
    "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE,quality NUMERIC default -1)",
    "CREATE TABLE tags (deleted Numeric default 0,  col Numeric, sort Numeric, parent NUMERIC, name TEXT, id INTEGER PRIMARY KEY)",
    "CREATE TABLE tags_files (  file NUMERIC, tag NUMERIC , UNIQUE (file,tag))",
    "CREATE TABLE paths ( path TEXT, id INTEGER PRIMARY KEY)",
};

// Names of the tags in one cell, sorted and joined with ";": a cell holding several tags reads as
// e.g. "keys;pads;unnamed", an empty cell as "".
juce::String tagsAt (RawDatabase& db, int column, int sort)
{
    return db.rows ("SELECT name FROM tags WHERE col = " + juce::String (column) + " AND sort = " + juce::String (sort)
                    + " ORDER BY name")
        .joinIntoString (";");
}

// An open modal component means the library asked the user something; opening is expected to ask
// nothing.
bool anyDialogOpen()
{
    return juce::Component::getCurrentlyModalComponent() != nullptr;
}
} // namespace

TEST_F (LibraryTest, NewFileHasTheFourTablesAndTheDefaultTagsInPlace)
{
    juce::StringArray lines;
    for (int i = 0; i < 150; ++i)
        lines.add ("tag " + juce::String (i));
    // An empty line still gives its cell a tag, named "unnamed".
    lines.set (2, "");
    // ";" splits a line into several tags of one cell, and the empty piece between the two
    // separators becomes "unnamed", so this cell gets three tags.
    lines.set (3, "keys;;pads");
    // Non-ASCII text and apostrophes must reach the tags table unchanged.
    lines.set (50, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e 'quoted'")));
    tagsFile.replaceWithText (lines.joinIntoString ("\n"));

    // The library is dropped before the file is deleted, so the new library builds the file from
    // scratch and reads the tags file written above.
    library.reset();
    dbFile.deleteFile();
    library = makeLibrary (dbFile);
    EXPECT_FALSE (anyDialogOpen());

    RawDatabase db (dbFile);
    const auto schema = db.rows ("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    ASSERT_EQ (schema.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (schema[i], createStatements[i]);

    EXPECT_EQ (tagsAt (db, 0, 0), "tag 0");
    EXPECT_EQ (tagsAt (db, 0, 2), "unnamed");
    EXPECT_EQ (tagsAt (db, 0, 3), "keys;pads;unnamed");
    EXPECT_EQ (tagsAt (db, 0, 49), "tag 49");
    EXPECT_EQ (tagsAt (db, 1, 0), lines[50]);
    EXPECT_EQ (tagsAt (db, 2, 49), "tag 149");
    // 150 cells hold one tag each, except cell (0, 3), which holds three, giving 152.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags WHERE deleted = 0"), 152);
    EXPECT_EQ (library->getTags().size(), 152);
}

TEST_F (LibraryTest, TagsLoadByDescendingSortIntoTheirColumns)
{
    auto& tags = library->getTags();
    ASSERT_GT (tags.size(), 1);
    for (int i = 1; i < tags.size(); ++i)
    {
        EXPECT_GE (tags[i - 1]->getSort(), tags[i]->getSort());
    }

    // Asking for three columns rebuilds the column lists later, so the test pumps messages until
    // three are there.
    library->getGrid().getColsParameter().setValue (nullptr, {}, true, 3.0);
    ASSERT_TRUE (pumpUntil ([this] { return library->getGrid().getColumnLists().size() == 3; }));

    for (auto* list : library->getGrid().getColumnLists())
    {
        EXPECT_EQ (list->size(), list->getColumn() == 0 ? 51 : 50); // "keys;pads" share a cell
        EXPECT_EQ (list->getNumRows(), 15);
        for (int i = 0; i < list->size(); ++i)
        {
            EXPECT_EQ ((*list)[i]->getColumn(), list->getColumn());
            if (i > 0)
            {
                EXPECT_GE ((*list)[i - 1]->getSort(), (*list)[i]->getSort());
            }
        }
    }
}

TEST_F (LibraryTest, MismatchedDataTableIsRecreatedWhileTagsAndLinkTableStay)
{
    library.reset();
    {
        RawDatabase db (dbFile);
        // The replacement data table lacks the columns of createStatements[0]; the tag rename and
        // the link (1, 1) show which tables survive reopening.
        ASSERT_TRUE (db.exec ("DROP TABLE data; CREATE TABLE data (id INTEGER PRIMARY KEY, path TEXT, name TEXT);"
                              "INSERT INTO data (path, name) VALUES ('/old.wav', 'old');"
                              "UPDATE tags SET name = 'renamed' WHERE id = 1; INSERT INTO tags_files VALUES (1, 1)"));
    }

    library = makeLibrary (dbFile);

    RawDatabase db (dbFile);
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name = 'data'"), createStatements[0]);
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 0);
    EXPECT_EQ (db.value ("SELECT name FROM tags WHERE id = 1"), "renamed");
    // The same 151 tags the other tests find in the fixture's file: recreating data added or
    // dropped none.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags"), 151);
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name = 'tags_files'"), createStatements[2]);
    // The link's file went with the old table: the sweep at opening removes the link, so that
    // no file added later inherits it.
    ASSERT_TRUE (pumpUntil ([this] { return ! library->hasPendingWrites(); }, 10000));
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files"), 0);
}

TEST_F (LibraryTest, MissingDefaultTagsFileGivesTheShippedListWithoutAsking)
{
    library.reset();
    dbFile.deleteFile();
    // Without a tags file the library fills every cell from its own list: 150 tags, none named
    // "unnamed".
    tagsFile.deleteFile();
    library = makeLibrary (dbFile);

    EXPECT_FALSE (anyDialogOpen());
    RawDatabase db (dbFile);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags"), 150);
    EXPECT_EQ (tagsAt (db, 0, 49), "Kick");
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags WHERE name = 'unnamed'"), 0);
}

TEST_F (LibraryTest, OversizedOrBinaryDefaultTagsFilesStillGiveOneTagPerCell)
{
    juce::MemoryBlock binary;
    juce::Random random (7);
    for (int i = 0; i < 20000; ++i)
        binary.append (&i, 1), binary.append ("\xff\xfe\x00\x80", (size_t) random.nextInt (4) + 1);

    juce::String manyLines;
    // 10000 lines, far more than the 150 cells.
    for (int i = 0; i < 10000; ++i)
        manyLines << "line " << i << "\n";

    for (const auto& content : { juce::MemoryBlock (manyLines.toRawUTF8(), manyLines.getNumBytesAsUTF8()), binary })
    {
        library.reset();
        dbFile.deleteFile();
        tagsFile.replaceWithData (content.getData(), content.getSize());
        library = makeLibrary (dbFile);

        RawDatabase db (dbFile);
        // Joining col and sort counts cells: exactly 150 distinct ones, so each cell got a tag
        // whatever the content.
        EXPECT_EQ (db.count ("SELECT count(DISTINCT col || '/' || sort) FROM tags"), 150);
        EXPECT_EQ (db.count ("SELECT count(*) FROM tags WHERE col < 0 OR col > 2 OR sort < 0 OR sort > 49"), 0);
        EXPECT_FALSE (anyDialogOpen());
    }

    RawDatabase db (dbFile);
    // Checked once, after the binary content: no run of garbage bytes gave a tag with an empty
    // name.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags WHERE name = ''"), 0);
}

TEST_F (LibraryTest, MissingFileMeansTheDefaultDatabaseInItsNewFolder)
{
    const auto defaultFile = Corvane::getDefaultDatabaseFile();
    ASSERT_TRUE (defaultFile.isAChildOf (testHome()));
    // Deleting the default file's folder makes the library create the folder as well as the file.
    defaultFile.getParentDirectory().deleteRecursively();

    Corvane other (temp / "missing.db", tagsFile);

    EXPECT_EQ (other.getDatabase().getDatabaseFile(), defaultFile);
    EXPECT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (defaultFile.getParentDirectory().getFileName(), "Corvane");
    EXPECT_EQ (defaultFile.getParentDirectory().getParentDirectory().getFileName(), "Qwel");
    // The missing path that was asked for is not created; the library went to the default file
    // instead.
    EXPECT_FALSE ((temp / "missing.db").exists());
}

TEST_F (LibraryTest, ForeignFileIsLeftAloneAndTheLibraryStaysUsable)
{
    const auto foreign = writeJunk (temp / "notes.db", juce::String::repeatedString ("my notes ", 500));
    const auto before = foreign.loadFileAsString();

    Corvane other (foreign, tagsFile);

    // The foreign file is not written to, not even to add tables; the library moves to the default
    // file and can still add files there.
    EXPECT_EQ (foreign.loadFileAsString(), before);
    EXPECT_EQ (other.getDatabase().getDatabaseFile(), Corvane::getDefaultDatabaseFile());
    EXPECT_TRUE (other.addFiles ({ writeWav (temp / "a.wav").getFullPathName() }, {}));
}

TEST_F (LibraryTest, ChangingTheFileReloadsTagsAndAFailedChangeKeepsTheCurrentOne)
{
    const auto otherFile = temp / "other.db";
    {
        // otherFile holds only the tags table, with one row.
        RawDatabase db (otherFile);
        ASSERT_TRUE (db.exec (createStatements[1]));
        ASSERT_TRUE (db.exec ("INSERT INTO tags (name, col, sort, deleted) VALUES ('only', 0, 0, 0)"));
    }

    // A file of repeated text is no database: the change fails and the library stays on dbFile.
    EXPECT_FALSE (library->changeDatabaseFile (writeJunk (temp / "junk.db", juce::String::repeatedString ("x", 2000))));
    EXPECT_EQ (library->getDatabase().getDatabaseFile(), dbFile);

    EXPECT_TRUE (library->changeDatabaseFile (otherFile));
    // The tags of the new file replace the old list entirely, leaving only "only".
    ASSERT_EQ (library->getTags().size(), 1);
    EXPECT_EQ (library->getTags()[0]->getName(), "only");
}

TEST_F (LibraryTest, FileLockedByAnotherProcessIsWaitedForAndKeepsItsRows)
{
    const auto sqlite = juce::File ("/usr/bin/sqlite3");
    // The test needs the sqlite3 command at this path and is skipped without it.
    if (! sqlite.existsAsFile())
        GTEST_SKIP() << "needs the sqlite3 command";

    library.reset();
    // This row exists before the lock, and the other process changes its quality, which shows
    // afterwards that its transaction was kept.
    RawDatabase (dbFile).exec ("INSERT INTO data (name, path, type) VALUES ('kept', '/kept.wav', 'WAV file')");

    // Another process takes the write lock and holds it until told to let go (10 s at most).
    // It waits for the lock itself: each look below takes the lock for a moment, and a
    // process that met it then would give up and never hold it.
    const auto release = temp / "release";
    juce::ChildProcess holder;
    // The shell feeds sqlite3 a busy timeout of 5000 ms, opens a write transaction with BEGIN
    // IMMEDIATE and an update, then polls for the release file every 0.05 s up to 200 times (10 s)
    // before sending COMMIT.
    const auto script = "(echo \".timeout 5000\"; echo \"BEGIN IMMEDIATE; UPDATE data SET quality = 0.5;\"; i=0; while [ ! -e "
                        + release.getFullPathName().quoted() + " ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; "
                        + "echo 'COMMIT;') | " + sqlite.getFullPathName() + " " + dbFile.getFullPathName().quoted();
    ASSERT_TRUE (holder.start (juce::StringArray { "/bin/sh", "-c", script }));
    // The library is opened only once the lock is held, so every write below meets it.
    ASSERT_TRUE (pumpUntil ([&] { return RawDatabase (dbFile).isWriteLocked(); }, 5000));

    library = makeLibrary (dbFile);
    // With a 100 ms timeout the add gives up while the other process still holds the lock.
    library->getDatabase().setBusyTimeout (100);
    EXPECT_FALSE (library->addFiles ({ writeWav (temp / "while-locked.wav").getFullPathName() }, {}));

    // A write that meets the lock waits for it.
    library->getDatabase().setBusyTimeout (SQLLiteDB::defaultBusyTimeoutMs);
    const auto after = writeWav (temp / "after.wav");
    // The release file appears 300 ms into the add, well inside the default timeout, so the add
    // waits for the commit and then succeeds.
    std::thread releaser ([release] { juce::Thread::sleep (300); release.create(); });
    EXPECT_TRUE (library->addFiles ({ after.getFullPathName() }, {}));
    releaser.join();
    holder.waitForProcessToFinish (10000);

    RawDatabase db (dbFile);
    EXPECT_EQ (db.value ("SELECT quality FROM data WHERE name = 'kept'"), "0.5");
    // Two rows: the kept one and after.wav; the add that gave up left nothing.
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 2);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags"), 151);
}

TEST_F (LibraryTest, ReadOnlyFileLosesNothingAndTheLibraryStaysUsable)
{
    library->addFiles ({ writeWav (temp / "stored.wav").getFullPathName() }, { 1 });
    library.reset();
    // A write still queued keeps its connection open a moment after the library went, and while
    // one is open SQLite may hand a new connection a descriptor that an earlier one opened for
    // writing before the file was made read-only: none may be left.
    ASSERT_TRUE (pumpUntil ([&] { return SQLiteConnection::numOpenOn (dbFile) == 0; }, 10000));

    // Even root cannot write an immutable file; without chattr there is no way to make one.
    const auto chattr = [this] (const char* flag)
    {
        juce::ChildProcess p;
        return p.start (juce::StringArray { "chattr", flag, dbFile.getFullPathName() })
               && p.waitForProcessToFinish (5000) && p.getExitCode() == 0;
    };
    if (! chattr ("+i"))
        GTEST_SKIP() << "cannot make a read-only file here";

    {
        auto readOnly = makeLibrary (dbFile);
        EXPECT_GT (readOnly->getTags().size(), 0);
        const auto onFile = readOnly->getDatabase().getDatabaseFile() == dbFile;
        // A library that stays on the immutable file must refuse the add; one that moved to
        // another file may add there.
        EXPECT_EQ (readOnly->addFiles ({ writeWav (temp / "new.wav").getFullPathName() }, {}), ! onFile);
    }

    ASSERT_TRUE (chattr ("-i"));
    RawDatabase db (dbFile);
    // The stored file, its one link and the 151 tags are all still there after the read-only
    // session.
    EXPECT_EQ (db.rows ("SELECT name FROM data"), juce::StringArray ("stored.wav"));
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files"), 1);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags"), 151);
}
