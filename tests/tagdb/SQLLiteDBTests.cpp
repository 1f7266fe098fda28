/*
 * Tests SQLLiteDB as a batch runner through SQLLiteDBClient queries: each statement of a batch
 * gives one result set, in order, a failing statement stops the batch, and single-value queries
 * follow fixed rules for missing rows and NULLs. Other tests cover prepared statements that keep
 * their rows in one transaction, failed file changes and write-ahead logging. The SQLiteConnection
 * tests put a new file under a path that older connections still have open, once between opens and
 * once inside an open through a substitute file layer. They check that nothing reads the new file
 * through the old file's log.
 */
#include "LibraryFixture.h"
#include "tagdb/SQLLiteDB.h"
#include "tagdb/SQLLiteDBClient.h"
#include "tagdb/SQLLiteStatement.h"

#include <sqlite3.h>

using namespace corvane::test;

namespace
{
class DatabaseTest : public ::testing::Test
{
protected:
    DatabaseTest()
    {
        EXPECT_TRUE (db.setDatabaseFile (file));
        client.query ("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n NUMERIC)");
    }

    // Members are built in declaration order and torn down in reverse, so the folder exists before
    // file and db use it, and the client goes before the database it points to.
    TempFolder temp;
    juce::File file { temp / "t.db" };
    SQLLiteDB db;
    SQLLiteDBClient client { &db, false };
};
} // namespace

TEST_F (DatabaseTest, BatchGivesOneResultSetPerStatementInOrder)
{
    client.query ("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b');"
                  "SELECT name FROM t ORDER BY id; SELECT name FROM t WHERE name = 'none'");

    const auto& sets = db.getResultSets();
    // One set per statement: the two inserts give empty sets, the first select gives two rows and
    // the last gives none.
    ASSERT_EQ (sets.size(), 4);
    EXPECT_EQ (sets[0]->size(), 0);
    ASSERT_EQ (sets[2]->size(), 2);
    EXPECT_EQ ((*sets[2])[0]->joinIntoString (","), "a");
    EXPECT_EQ ((*sets[2])[1]->joinIntoString (","), "b");
    EXPECT_EQ (sets[3]->size(), 0);
    EXPECT_EQ (db.getLastResultCode(), SQLITE_DONE);
}

TEST_F (DatabaseTest, FailingStatementEndsTheBatchAndKeepsWhatRanBefore)
{
    client.query ("INSERT INTO t (name) VALUES ('kept'); INSERT INTO nowhere VALUES (1); INSERT INTO t (name) VALUES ('never')");

    // Only the first insert left a set; the error ended the batch before the third statement,
    // while the first insert stayed written.
    EXPECT_EQ (db.getResultSets().size(), 1);
    EXPECT_EQ (db.getLastResultCode(), SQLITE_ERROR);
    EXPECT_EQ (RawDatabase (file).rows ("SELECT name FROM t"), juce::StringArray ("kept"));
}

TEST_F (DatabaseTest, QueryIntAnswersMinusOneWithoutRowAndZeroForNull)
{
    client.query ("INSERT INTO t (name, n) VALUES ('x', NULL)");

    // No row and a statement that fails to compile both read as -1; a NULL value reads as 0.
    EXPECT_EQ (db.queryInt ("SELECT n FROM t WHERE name = 'nobody'"), -1);
    EXPECT_EQ (db.queryInt ("SELECT n FROM t WHERE name = 'x'"), 0);
    EXPECT_EQ (db.queryInt ("SELECT id FROM t WHERE name = ?", { "x" }), 1);
    EXPECT_EQ (db.queryInt ("SELECT broken FROM"), -1);
}

TEST_F (DatabaseTest, NullReadsAsEmptyText)
{
    client.query ("INSERT INTO t (name, n) VALUES (NULL, 5); SELECT name, n FROM t");

    ASSERT_EQ (db.getResultSets()[1]->size(), 1);
    const auto& row = *(*db.getResultSets()[1])[0];
    EXPECT_EQ (row.size(), 2);
    EXPECT_EQ (row[0], "");
    EXPECT_EQ (row[1], "5");
}

TEST_F (DatabaseTest, NonAsciiTextSurvivesLiteralAndBoundStatements)
{
    const auto name = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x80\x94 \xe9\x9f\xb3 \xf0\x9f\x8e\xb9 o'clock.wav"));

    // The literal form doubles the apostrophe inside the SQL string; the two bound forms pass the
    // name as it is.
    client.query ("INSERT INTO t (id, name) VALUES (1, '" + name.replace ("'", "''") + "')");
    client.queryWithArgs ("INSERT INTO t (id, name) VALUES (2, ?)", { name });
    {
        std::unique_ptr<SQLLiteStatement> statement (db.createStatement ("INSERT INTO t (id, name) VALUES (?, ?)"));
        statement->execute ({ 3, name });
    }

    client.query ("SELECT name FROM t ORDER BY id");
    const auto& rows = *db.getResultSets()[0];
    ASSERT_EQ (rows.size(), 3);
    for (auto* row : rows)
        EXPECT_EQ ((*row)[0], name);

    EXPECT_EQ (db.queryInt ("SELECT count(*) FROM t WHERE name = ?", { name }), 3);
}

TEST_F (DatabaseTest, UnopenableFileKeepsThePreviousOne)
{
    const auto blocker = writeJunk (temp / "plain-file");
    // The first path lies below a plain file, so no file can be made there; the second is a file
    // holding text that is not a database.
    const juce::File cases[] = { blocker.getChildFile ("inside.db"), writeJunk (temp / "foreign.db", juce::String::repeatedString ("not a database ", 100)) };

    for (const auto& target : cases)
    {
        EXPECT_FALSE (db.setDatabaseFile (target)) << target.getFullPathName();
        EXPECT_EQ (db.getDatabaseFile(), file);
    }

    // Table t of the first file still answers, so the failed changes left the old connection in
    // place.
    EXPECT_EQ (db.queryInt ("SELECT count(*) FROM t"), 0);
}

TEST_F (DatabaseTest, LastInsertRowIdOutlivesTheBatch)
{
    client.query ("INSERT INTO t (id, name) VALUES (41, 'a'); INSERT INTO t (name) VALUES ('b')");
    // The explicit id 41 makes the next automatic one 42, and the value is still readable after
    // the batch has ended.
    EXPECT_EQ (db.getLastInsertRowId(), 42);
}

TEST_F (DatabaseTest, WhiteSpaceRemainderYieldsOneEmptyResultSet)
{
    client.query ("SELECT 1;   \n ");
    // The blank text after the last ";" still counts as a statement of its own and gives an empty
    // second set.
    ASSERT_EQ (db.getResultSets().size(), 2);
    EXPECT_EQ (db.getResultSets()[1]->size(), 0);
}

TEST_F (DatabaseTest, StatementWritesAllRowsInOneTransaction)
{
    std::unique_ptr<SQLLiteStatement> statement (db.createStatement ("INSERT INTO t (name, n) VALUES (?, ?)"));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (statement->execute ({ "row " + juce::String (i), i }), SQLITE_DONE);

    // Another connection sees nothing before the commit.
    EXPECT_EQ (RawDatabase (file).count ("SELECT count(*) FROM t"), 0);
    // Destroying the statement commits its open transaction.
    statement.reset();
    EXPECT_EQ (RawDatabase (file).count ("SELECT count(*) FROM t"), 100);
}

TEST_F (DatabaseTest, StatementCompilesAnswersWithoutExecuting)
{
    EXPECT_TRUE (db.statementCompiles ("DELETE FROM t"));
    // Preparing fails on the unknown column and sets the last result code, without running
    // anything.
    EXPECT_FALSE (db.statementCompiles ("SELECT missing FROM t"));
    EXPECT_EQ (db.getLastResultCode(), SQLITE_ERROR);
}

TEST_F (DatabaseTest, FileUsesWriteAheadLog)
{
    EXPECT_EQ (RawDatabase (file).value ("PRAGMA journal_mode"), "wal");
}

TEST_F (DatabaseTest, AsynchronousBatchRunsOnTheWorker)
{
    // false makes the query run on the worker, so the test waits until the row shows.
    client.query ("INSERT INTO t (name) VALUES ('later')", false);
    EXPECT_TRUE (pumpUntil ([this] { return RawDatabase (file).count ("SELECT count(*) FROM t") == 1; }));
}

namespace
{
// A file in write-ahead logging with one table t holding the value.
void makeTable (const juce::File& file, const char* value)
{
    SQLiteConnection c;
    EXPECT_TRUE (c.open (file, 1000));
    // The value is pasted into the SQL unescaped, so callers pass text without apostrophes.
    EXPECT_EQ (c.exec ("PRAGMA journal_mode=WAL; CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('" + juce::String (value) + "')"), SQLITE_OK);
}

// The values of t in order, joined with "|".
std::string valuesOf (SQLiteConnection& c)
{
    juce::StringArray found;
    // The callback adds each row's first column to the array passed as its user data.
    sqlite3_exec (c.get(), "SELECT v FROM t ORDER BY rowid", [] (void* out, int, char** row, char**)
                  {
                      static_cast<juce::StringArray*> (out)->add (row[0]);
                      return 0;
                  }, &found, nullptr);
    return found.joinIntoString ("|").toStdString();
}

// The system's file layer as SQLite sees it, except that another file is put under the path
// right after the next database file was opened: a replacement landing inside an open.
class ReplacingVfs
{
public:
    // Copies the current default layer, renames the copy, points its open at openAndReplace and
    // registers it as the new default, so later connections open through it.
    explicit ReplacingVfs (const juce::File& replacement)
        : base (sqlite3_vfs_find (nullptr)), vfs (*base), replaceWith (replacement)
    {
        vfs.zName = "corvane-test-replacing";
        vfs.xOpen = openAndReplace;
        vfs.pNext = nullptr;
        // openAndReplace is a plain function with no handle on the object, so it reaches the one
        // live instance through this static pointer; only one may exist at a time.
        replacing = this;
        sqlite3_vfs_register (&vfs, 1);
    }

    ~ReplacingVfs()
    {
        sqlite3_vfs_unregister (&vfs);
        // Registering the saved layer as default again restores the layer that was in use before.
        sqlite3_vfs_register (base, 1);
        replacing = nullptr;
    }

    // The first replacement clears replaceWith, so an empty file means the swap happened.
    bool hasReplaced() const { return replaceWith == juce::File(); }

private:
    static int openAndReplace (sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto& self = *replacing;
        // The open goes through the saved layer first, so the handle refers to the old file before
        // the path changes.
        const auto result = self.base->xOpen (self.base, name, file, flags, outFlags);

        // Only the first successful open of a main database file triggers the swap; journals, logs
        // and later opens pass straight through.
        if (result == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) != 0 && self.replaceWith != juce::File())
        {
            const juce::File target (juce::String::fromUTF8 (name));
            // The handle opened just above still refers to the old file, while the path now names
            // a copy of the replacement.
            EXPECT_TRUE (target.deleteFile() && self.replaceWith.copyFileTo (target));
            self.replaceWith = juce::File();
        }

        return result;
    }

    static inline ReplacingVfs* replacing = nullptr;
    sqlite3_vfs* base;
    sqlite3_vfs vfs;
    juce::File replaceWith;
};
} // namespace

// A connection to a file that was replaced under its path closes without touching the log
// files under that path, which are the new file's by then: a write the new file holds only in
// its log stays visible to every later connection.
TEST (SQLiteConnectionTest, ClosingOnAReplacedFileLeavesTheNewFilesLogAlone)
{
    TempFolder temp;
    const auto file = temp / "lib.db", other = temp / "other.db";
    makeTable (file, "old");
    makeTable (other, "new");

    auto old = std::make_unique<SQLiteConnection>();
    ASSERT_TRUE (old->open (file, 1000));
    // This write lands in the old file's log, which stays under the path after the file is
    // swapped.
    ASSERT_EQ (old->exec ("INSERT INTO t VALUES ('old write')"), SQLITE_OK);

    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (other.copyFileTo (file));

    SQLiteConnection current;
    ASSERT_TRUE (current.open (file, 1000));
    ASSERT_EQ (current.exec ("INSERT INTO t VALUES ('in the log')"), SQLITE_OK);

    // Closing the old connection is when the log could be merged or removed; the new file's log
    // must survive it.
    old.reset();

    SQLiteConnection later;
    ASSERT_TRUE (later.open (file, 1000));
    // "old write" never shows and "in the log" does, so the new file's log was left whole.
    EXPECT_EQ (valuesOf (later), "new|in the log");
    EXPECT_EQ (later.exec ("INSERT INTO t VALUES ('later')"), SQLITE_OK);
    EXPECT_EQ (valuesOf (current), "new|in the log|later");
}

// The file is replaced under the path while a connection opens it, with the old file's log still
// under the path (another connection of the old file holds it): the opening connection must end
// up on the file that is there now, and nothing may read the new file through the old log.
TEST (SQLiteConnectionTest, AFileReplacedWhileAConnectionOpensIsReadAsItIsNow)
{
    TempFolder temp;
    const auto file = temp / "lib.db", other = temp / "other.db";
    makeTable (file, "old");
    makeTable (other, "new");

    SQLiteConnection old;
    ASSERT_TRUE (old.open (file, 1000));
    // This connection keeps the old file's log under the path while the next one opens.
    ASSERT_EQ (old.exec ("INSERT INTO t VALUES ('old write')"), SQLITE_OK);

    // Connections keep the layer they opened with: it outlives them.
    ReplacingVfs replacing (other);
    SQLiteConnection opening;
    ASSERT_TRUE (opening.open (file, 1000));
    // The swap happened inside opening's own open.
    ASSERT_TRUE (replacing.hasReplaced());

    SQLiteConnection next;
    ASSERT_TRUE (next.open (file, 1000));
    // Neither connection sees "old write", so the old log was not applied to the new file, and a
    // write through opening is seen by next.
    EXPECT_EQ (valuesOf (next), "new");
    EXPECT_EQ (valuesOf (opening), "new");
    EXPECT_EQ (opening.exec ("INSERT INTO t VALUES ('written')"), SQLITE_OK);
    EXPECT_EQ (valuesOf (next), "new|written");
}
