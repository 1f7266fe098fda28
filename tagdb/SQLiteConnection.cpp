#include "SQLiteConnection.h"

#include <sqlite3.h>

#include <unistd.h>

namespace
{
// A path as an SQLite URI: every byte outside the unreserved set is percent-encoded, so that
// "?", "#" and "%" in folder names stay part of the path.
juce::String uriOf (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    juce::String uri ("file:");

    for (const auto c : path)
    {
        const auto byte = (unsigned char) c;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) || byte == '/' || byte == '-' || byte == '.'
            || byte == '_' || byte == '~')
            uri << (char) byte;
        else
            uri << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
    }

    return uri;
}

bool canRead (sqlite3* handle)
{
    return sqlite3_exec (handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

SQLiteConnection::~SQLiteConnection()
{
    close();
}

bool SQLiteConnection::canWriteFolderOf (const juce::File& file)
{
    return ::access (file.getParentDirectory().getFullPathName().toRawUTF8(), W_OK) == 0;
}

bool SQLiteConnection::open (const juce::File& file, int busyTimeoutMs, Use use, Missing missing)
{
    close();
    inReadOnlyFolder = false;
    failedStep = 0;

    if (file == juce::File())
        return false;

    const auto threading = use == Use::byOneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;

    if (file.existsAsFile() && ! canWriteFolderOf (file))
    {
        // The log files cannot be made here: read-only, and when even reading needs them,
        // as a file that nobody changes while it is open.
        inReadOnlyFolder = true;
        const auto uri = uriOf (file);

        if (! (openWith (uri + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | threading) && canRead (handle))
            && ! openWith (uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | threading))
            return false;
    }
    else
    {
        const auto access = file.existsAsFile() && ! file.hasWriteAccess()
                                ? SQLITE_OPEN_READONLY
                                : SQLITE_OPEN_READWRITE | (missing == Missing::create ? SQLITE_OPEN_CREATE : 0);

        if (! openWith (file.getFullPathName(), access | threading))
            return false;
    }

    sqlite3_busy_timeout (handle, busyTimeoutMs);

    // Such connections read whole tables (searches, counts): mapping the file spares copying
    // every page out of the system's cache.
    if (use == Use::byOneThread)
        exec ("PRAGMA mmap_size = 268435456");
    return true;
}

bool SQLiteConnection::openWith (const juce::String& name, int flags)
{
    close();

    sqlite3* opened = nullptr;
    if (sqlite3_open_v2 (name.toRawUTF8(), &opened, flags, nullptr) != SQLITE_OK)
    {
        sqlite3_close (opened);
        return false;
    }

    handle = opened;
    return true;
}

bool SQLiteConnection::isReadOnly() const
{
    return handle != nullptr && sqlite3_db_readonly (handle, "main") == 1;
}

bool SQLiteConnection::close()
{
    if (handle == nullptr)
        return false;

    // close_v2 defers the close while a statement is still unfinalised instead of failing.
    sqlite3_close_v2 (handle);
    handle = nullptr;
    return true;
}

int SQLiteConnection::exec (const juce::String& sql)
{
    if (handle == nullptr)
        return SQLITE_MISUSE;

    return sqlite3_exec (handle, sql.toRawUTF8(), nullptr, nullptr, nullptr);
}

void SQLiteConnection::noteStepResult (int result) noexcept
{
    if (result != SQLITE_ROW && result != SQLITE_DONE)
    {
        int none = 0;
        failedStep.compare_exchange_strong (none, result);
    }
}

juce::int64 SQLiteConnection::getLastInsertRowId() const
{
    return handle != nullptr ? (juce::int64) sqlite3_last_insert_rowid (handle) : 0;
}

juce::String SQLiteConnection::getErrorMessage() const
{
    return handle != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (handle)) : juce::String();
}
