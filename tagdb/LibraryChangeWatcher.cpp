#include "LibraryChangeWatcher.h"

#include <sqlite3.h>

LibraryChangeWatcher::LibraryChangeWatcher (std::function<void()> onOutsideChange)
    : onChange (std::move (onOutsideChange))
{
}

LibraryChangeWatcher::~LibraryChangeWatcher()
{
    stopTimer();
}

void LibraryChangeWatcher::watch (std::shared_ptr<SQLiteConnection> newConnection, int intervalMs, const juce::File& file)
{
    connection = std::move (newConnection);
    version = readVersion();
    watchedFile = file;
    identity = SQLiteConnection::identityOf (file);

    // With neither a connection nor a file there is nothing to look at, and an interval of 0
    // leaves every look to explicit versionChanged calls.
    if ((connection != nullptr || file != juce::File()) && intervalMs > 0)
        startTimer (intervalMs);
    else
        stopTimer();
}

void LibraryChangeWatcher::acceptCurrentVersion()
{
    version = readVersion();
}

bool LibraryChangeWatcher::versionChanged()
{
    if (watchedFile != juce::File())
    {
        // The identity check returns before the version is read, so a version change that came
        // with the replacement is reported on a later look.
        if (const auto now = SQLiteConnection::identityOf (watchedFile); now != identity)
        {
            identity = now;
            return true;
        }
    }

    const auto current = readVersion();
    // -1 means no version could be read (no connection, a retired one, or a failed statement). It
    // never counts as a change and leaves the baseline as it was.
    if (current < 0 || current == version)
        return false;

    version = current;
    return true;
}

juce::int64 LibraryChangeWatcher::readVersion() const
{
    if (connection == nullptr || ! connection->isOpen() || connection->isRetired())
        return -1;

    // Raw calls: a look that fails must not count as a failed step of a write that the writer
    // thread runs on this connection at the same time.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (connection->get(), "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK)
        return -1;

    const auto result = sqlite3_step (statement) == SQLITE_ROW ? (juce::int64) sqlite3_column_int64 (statement, 0) : -1;
    sqlite3_finalize (statement);
    return result;
}

void LibraryChangeWatcher::timerCallback()
{
    if (versionChanged() && onChange != nullptr)
        onChange();
}
