/*
 * Runs one parameterised statement for many rows inside a single write transaction on a private
 * connection. The constructor opens the connection, begins the transaction and prepares the text
 * once; execute rebinds and steps it for each row. commit, which the destructor also calls,
 * finalises the statement and commits only when no step failed; otherwise the transaction is
 * dropped uncommitted.
 */
#include "SQLLiteStatement.h"

#include "SQLLiteDB.h"
#include "SQLitePrepared.h"
#include "SQLiteTransaction.h"

#include <sqlite3.h>

SQLLiteStatement::SQLLiteStatement (const juce::String& sql, SQLLiteDB* db)
    : text (sql),
      database (db)
{
    // A missing or read-only database, or a failed open, leaves statement null, so execute answers
    // SQLITE_CANTOPEN.
    if (db == nullptr || db->isReadOnly() || ! connection.open (db->getDatabaseFile(), db->getBusyTimeout()))
        return;

    transaction = std::make_unique<SQLiteTransaction> (connection);
    connection.takeFailedStep();
    statement = std::make_unique<SQLitePrepared> (connection, text);
}

SQLLiteStatement::~SQLLiteStatement()
{
    commit();
}

bool SQLLiteStatement::isValid() const noexcept
{
    return statement != nullptr && statement->isValid();
}

int SQLLiteStatement::execute (const juce::Array<juce::var>& args)
{
    if (! isValid())
    {
        const auto result = statement != nullptr ? statement->getPrepareResult() : SQLITE_CANTOPEN;
        // Noted as a failed step, so the later commit rolls back the rows already executed.
        connection.noteStepResult (result);
        return result;
    }

    statement->reset();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& value = args.getReference (i);

        if (value.isInt() || value.isInt64() || value.isBool())
            statement->bindInt (i + 1, (juce::int64) value);
        else if (value.isString())
            statement->bindText (i + 1, value.toString());
    }

    const auto result = statement->step();
    statement->reset();
    return result;
}

bool SQLLiteStatement::commit()
{
    statement.reset();

    // A second commit, such as the destructor's after an explicit one, finds no transaction and
    // answers false.
    if (transaction == nullptr)
        return false;

    // One row that failed makes the whole statement fail: the rollback keeps the file as it was.
    const auto committed = connection.takeFailedStep() == 0 && transaction->commit();
    transaction.reset();
    return committed;
}
