/*
 * Wraps one SQLite prepared statement over a SQLiteConnection. Each constructor compiles the SQL
 * and records the result code, and the binders and column readers pass straight to the SQLite C
 * calls. step reports every result back to the owning connection, so that write transactions can
 * see a failed step. On a closed connection no statement is made and the constructor records
 * SQLITE_MISUSE instead.
 */
#include "SQLitePrepared.h"

#include "SQLiteText.h"

#include <sqlite3.h>

SQLitePrepared::SQLitePrepared (SQLiteConnection& connection, const juce::String& sql)
    : owner (&connection)
{
    // A closed connection gets no statement, so statement stays null and step later answers this
    // code.
    if (connection.get() == nullptr)
    {
        prepareResult = SQLITE_MISUSE;
        return;
    }

    prepareResult = sqlite3_prepare_v2 (connection.get(), sql.toRawUTF8(), SQLiteText::byteLength (sql),
                                        &statement, nullptr);
}

SQLitePrepared::SQLitePrepared (SQLiteConnection& connection, const char* utf8, int numBytes, const char** tail)
    : owner (&connection)
{
    if (connection.get() == nullptr)
    {
        prepareResult = SQLITE_MISUSE;
        return;
    }

    prepareResult = sqlite3_prepare_v2 (connection.get(), utf8, numBytes, &statement, tail);
}

SQLitePrepared::~SQLitePrepared()
{
    // sqlite3_finalize takes a null statement as a no-op, so a failed prepare needs no check here.
    sqlite3_finalize (statement);
}

void SQLitePrepared::bindInt (int index, juce::int64 value)
{
    sqlite3_bind_int64 (statement, index, (sqlite3_int64) value);
}

void SQLitePrepared::bindDouble (int index, double value)
{
    sqlite3_bind_double (statement, index, value);
}

void SQLitePrepared::bindText (int index, const juce::String& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, because the UTF-8 buffer belongs to
    // the caller's String.
    sqlite3_bind_text (statement, index, text.toRawUTF8(), SQLiteText::byteLength (text), SQLITE_TRANSIENT);
}

void SQLitePrepared::bindNull (int index)
{
    sqlite3_bind_null (statement, index);
}

void SQLitePrepared::bind (int index, const juce::var& value)
{
    // Bools bind as 0 or 1. A void, object or array value binds nothing, so the slot keeps what it
    // held before, or NULL if it was never bound.
    if (value.isInt() || value.isInt64() || value.isBool())
        bindInt (index, (juce::int64) value);
    else if (value.isDouble())
        bindDouble (index, (double) value);
    else if (value.isString())
        bindText (index, value.toString());
}

void SQLitePrepared::bindAll (const juce::Array<juce::var>& values)
{
    // SQLite parameters count from 1, so element 0 fills ?1: three values fill ?1, ?2 and ?3.
    for (int i = 0; i < values.size(); ++i)
        bind (i + 1, values.getReference (i));
}

int SQLitePrepared::getParameterCount() const
{
    return sqlite3_bind_parameter_count (statement);
}

int SQLitePrepared::step()
{
    // Without a statement the step answers the prepare failure. It answers SQLITE_MISUSE when the
    // prepare succeeded yet made nothing, as for text of white space only.
    const auto result = statement != nullptr ? sqlite3_step (statement) : prepareResult != SQLITE_OK ? prepareResult : SQLITE_MISUSE;
    // Successful results are noted too; the connection keeps only the first failed one until
    // takeFailedStep clears it.
    owner->noteStepResult (result);
    return result;
}

void SQLitePrepared::reset()
{
    sqlite3_reset (statement);
}

int SQLitePrepared::getColumnCount() const
{
    return sqlite3_column_count (statement);
}

juce::String SQLitePrepared::getText (int column) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    return SQLiteText::decode (text, sqlite3_column_bytes (statement, column));
}

int SQLitePrepared::getInt (int column) const
{
    return sqlite3_column_int (statement, column);
}

juce::int64 SQLitePrepared::getInt64 (int column) const
{
    return (juce::int64) sqlite3_column_int64 (statement, column);
}

double SQLitePrepared::getDouble (int column) const
{
    return sqlite3_column_double (statement, column);
}

bool SQLitePrepared::isNull (int column) const
{
    return sqlite3_column_type (statement, column) == SQLITE_NULL;
}

const char* SQLitePrepared::getUtf8 (int column, int& numBytes) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    // The length is read after the text call, so that it counts the bytes of that text. A NULL
    // column answers an empty literal and zero length, so callers need no null check.
    numBytes = text != nullptr ? sqlite3_column_bytes (statement, column) : 0;
    return text != nullptr ? text : "";
}
