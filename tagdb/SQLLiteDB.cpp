/*
 * Implements SQLLiteDB. setDatabaseFile tries a candidate file on a trial connection and makes it
 * current only if it reads as SQLite. Batches, run directly or through the worker thread, open the
 * shared connection under lock, prepare the text one statement at a time, store every row as
 * strings in one ResultSet per statement, and close the connection again. queryInt,
 * writeInTransaction and openConnection open private connections on the current file and never
 * take lock. writeOn commits only when no step of the work failed.
 */
#include "SQLLiteDB.h"

#include "SQLiteTransaction.h"

#include "SQLLiteDBClient.h"
#include "SQLLiteStatement.h"
#include "SQLitePrepared.h"
#include "SQLiteText.h"

#include <sqlite3.h>

namespace
{
// A file that opens but whose header is not SQLite's answers these on its first read.
bool meansNotADatabase (int result)
{
    // The primary code sits in the low byte of an extended code, so for example SQLITE_IOERR_READ
    // masks to SQLITE_IOERR.
    const auto primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN
           || primary == SQLITE_IOERR;
}
} // namespace

SQLLiteDB::SQLLiteDB()
    : worker (*this)
{
}

SQLLiteDB::~SQLLiteDB()
{
    // Waits without limit for a batch still running on the worker, so the shared connection is not
    // closed under it.
    worker.stopThread (-1);
    const juce::ScopedLock sl (lock);
    connection.close();
    // From here on, weak references held by statements read as null.
    masterReference.clear();
}

bool SQLLiteDB::setDatabaseFile (const juce::File& file)
{
    const juce::ScopedLock sl (lock);
    // Closed even when the new file is refused; the next open() then reopens whichever file is
    // current.
    connection.close();

    SQLiteConnection trial;
    if (! trial.open (file, busyTimeoutMs))
        return false;

    // Reading the journal mode reads the file's header, which tells a foreign file apart;
    // switching to write-ahead logging lets readers go on during another instance's writes.
    // A file that cannot be written keeps its mode: reading the schema tells it apart.
    const auto writable = ! trial.isReadOnly();
    SQLitePrepared probe (trial, writable ? "PRAGMA journal_mode=WAL" : "SELECT count(*) FROM sqlite_master");
    // A probe that fails to prepare is judged by its prepare code, and one that prepares is judged
    // by its first step.
    const auto result = probe.isValid() ? probe.step() : probe.getPrepareResult();

    // Only the codes above refuse the file; a busy or any other failure still lets it become
    // current.
    if (meansNotADatabase (result))
        return false;

    // Taken so that getDatabaseFile and getReadOnlyReason can be called from other threads without
    // the batch lock.
    const juce::ScopedLock fl (fileLock);
    databaseFile = file;
    readOnly = ! writable;
    readOnlyReason = writable ? juce::String()
                   : trial.isInReadOnlyFolder() ? juce::String ("The library's folder cannot be written to, so it opened read-only.")
                                                : juce::String ("The library file is read-only, so it opened read-only.");
    return true;
}

juce::String SQLLiteDB::getReadOnlyReason() const
{
    const juce::ScopedLock fl (fileLock);
    return readOnlyReason;
}

juce::File SQLLiteDB::getDatabaseFile() const
{
    const juce::ScopedLock fl (fileLock);
    return databaseFile;
}

bool SQLLiteDB::open()
{
    const juce::ScopedLock sl (lock);
    return connection.open (getDatabaseFile(), busyTimeoutMs);
}

bool SQLLiteDB::close()
{
    const juce::ScopedLock sl (lock);
    return connection.close();
}

bool SQLLiteDB::writeInTransaction (const std::function<void (SQLiteConnection&)>& work) const
{
    if (readOnly)
        return false;

    auto privateConnection = openConnection();
    // True only when writeOn answers SQLITE_OK; the private connection closes here, after the
    // commit or rollback.
    return privateConnection != nullptr && writeOn (*privateConnection, work) == SQLITE_OK;
}

int SQLLiteDB::writeOn (SQLiteConnection& connection, const std::function<void (SQLiteConnection&)>& work)
{
    SQLiteTransaction transaction (connection);
    // A begin that answered SQLITE_OK but left no active transaction still yields SQLITE_ERROR, so
    // work that never ran is not reported as OK.
    if (! transaction.isActive())
        return transaction.getBeginResult() != SQLITE_OK ? transaction.getBeginResult() : SQLITE_ERROR;

    // Called before the work so that a failure noted earlier on this connection is not blamed on
    // this work.
    connection.takeFailedStep();
    work (connection);

    // A step that failed (a busy lock, a trigger, a read-only file, a constraint) leaves the
    // write incomplete: the transaction's destructor rolls all of it back.
    if (const auto failed = connection.takeFailedStep(); failed != 0)
        return failed;

    return transaction.commit() ? SQLITE_OK : transaction.getCommitResult();
}

std::unique_ptr<SQLiteConnection> SQLLiteDB::openConnection (SQLiteConnection::Use use) const
{
    auto privateConnection = std::make_unique<SQLiteConnection>();

    if (! privateConnection->open (getDatabaseFile(), busyTimeoutMs, use))
        return {};

    return privateConnection;
}

bool SQLLiteDB::statementCompiles (const juce::String& sql)
{
    const juce::ScopedLock sl (lock);

    if (! open())
    {
        lastResultCode = SQLITE_CANTOPEN;
        return false;
    }

    int result = 0;
    {
        // Kept in its own scope so the statement is finalised before close() below.
        SQLitePrepared statement (connection, sql);
        result = statement.getPrepareResult();
    }

    lastResultCode = result;
    close();
    return result == SQLITE_OK;
}

int SQLLiteDB::queryInt (const juce::String& sql, const juce::Array<juce::var>& args)
{
    auto privateConnection = openConnection();
    if (privateConnection == nullptr)
        return -1;

    SQLitePrepared statement (*privateConnection, sql);
    if (! statement.isValid())
        return -1;

    statement.bindAll (args);
    return statement.step() == SQLITE_ROW ? statement.getInt (0) : -1;
}

void SQLLiteDB::runQuery (const juce::String& sql, bool synchronous, SQLLiteDBClient* client)
{
    runQuery (sql, {}, synchronous, client);
}

void SQLLiteDB::runQuery (const juce::String& sql, const juce::Array<juce::var>& args, bool synchronous,
                          SQLLiteDBClient* client)
{
    addClient (client);

    if (synchronous)
    {
        executeBatch (sql, args);
        return;
    }

    // Asynchronous batches run one at a time in call order; the caller blocks while an earlier
    // batch is still running.
    worker.waitForThreadToExit (-1);
    worker.setPendingBatch (sql, args);
    worker.startThread();
}

void SQLLiteDB::executeBatch (const juce::String& sql, const juce::Array<juce::var>& args)
{
    const juce::ScopedLock sl (lock);
    // Cleared first, so after a failed open the result sets are empty.
    resultSets.clear();

    if (! open())
    {
        lastResultCode = SQLITE_CANTOPEN;
        return;
    }

    const char* remaining = sql.toRawUTF8();
    // Byte length, because prepare measures the remaining text in bytes.
    const char* const end = remaining + SQLiteText::byteLength (sql);

    while (remaining < end)
    {
        const char* tail = nullptr;
        // Compiles only the first statement and points tail at the rest. For "SELECT 1; SELECT 2",
        // the first pass covers "SELECT 1;", the second prepares " SELECT 2", and then tail
        // reaches end, giving two result sets.
        SQLitePrepared statement (connection, remaining, (int) (end - remaining), &tail);
        lastResultCode = statement.getPrepareResult();
        remaining = tail != nullptr ? tail : end;

        if (statement.getPrepareResult() != SQLITE_OK)
            break;

        // Added before the validity check, so a trailing remainder such as "SELECT 1; " also
        // leaves an empty set at the end.
        auto* rows = resultSets.add (new ResultSet());

        // A remainder of white space or comments prepares to no statement.
        if (! statement.isValid())
            break;

        // The same argument list is bound to each statement that has parameters.
        if (statement.getParameterCount() > 0)
            statement.bindAll (args);

        const auto numColumns = statement.getColumnCount();
        int stepResult = 0;

        while ((stepResult = statement.step()) == SQLITE_ROW)
        {
            auto* row = rows->add (new juce::StringArray());

            for (int column = 0; column < numColumns; ++column)
                row->add (statement.getText (column));
        }

        // After the loop this holds the last step code (SQLITE_DONE when every row was read), or
        // the prepare code set above when the loop stopped on a failed prepare.
        lastResultCode = stepResult;
    }

    // Read before close, while the handle still exists.
    lastInsertRowId = (int) connection.getLastInsertRowId();
    close();
}

void SQLLiteDB::addClient (SQLLiteDBClient* client)
{
    // Null clients and clients already listed are ignored.
    if (client != nullptr)
        clients.addIfNotAlreadyThere (client);
}

SQLLiteStatement* SQLLiteDB::createStatement (const juce::String& sql)
{
    return new SQLLiteStatement (sql, this);
}
