#include "SQLiteConnection.h"

#include <juce_events/juce_events.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Every open connection of this process with the file (device and inode) it was opened on.
// SQLite keeps the write-ahead log and its index in files named after the path, not the
// file, and leaves them behind when the file was deleted or replaced under its open
// connections: the next file under that path would be read through the old file's log. So
// before a path opens on another file than this process's connections to it, those are
// retired (their work interrupted, their writes refused) and the old log files are taken out
// of the way; the retired connections go on with the unlinked files until they close.
class OpenConnections
{
public:
    static OpenConnections& get()
    {
        // Never destroyed: connections may close during static destruction.
        static auto* instance = new OpenConnections();
        return *instance;
    }

    void prepareToOpen (const juce::String& path, juce::uint64 identity)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        bool stale = false, current = false;

        for (auto& entry : entries)
        {
            if (entry.path != path)
                continue;

            if (entry.identity == identity)
            {
                current = true;
                continue;
            }

            stale = true;
            // Under the mutex, and only until its owner starts closing it: the handle is valid.
            if (! entry.closing)
            {
                entry.owner->retire();
                sqlite3_interrupt (entry.handle);
            }
        }

        // Once a connection of ours is on the new file, the log files are its own.
        if (stale && ! current)
            removeLeftoverLog (path);
    }

    void add (SQLiteConnection* owner, sqlite3* handle, const juce::String& path, juce::uint64 identity)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        entries.push_back ({ owner, handle, path, identity, false });
    }

    // Closing: no longer touched, but still in the way of other files under its path.
    void closing (sqlite3* handle)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        for (auto& entry : entries)
            if (entry.handle == handle)
                entry.closing = true;
    }

    void remove (sqlite3* handle)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            auto i = std::find_if (entries.begin(), entries.end(), [handle] (const Entry& e) { return e.handle == handle; });
            if (i == entries.end())
                return;

            const auto path = i->path;
            const auto identity = i->identity;
            entries.erase (i);

            // The last connection to a file that is gone: its log files stay behind unless
            // taken away, and with no connection of ours left on the path they are not a
            // newer file's (unless another process holds them).
            if (identity != 0 && identity != SQLiteConnection::identityOf (juce::File (path))
                && std::none_of (entries.begin(), entries.end(), [&] (const Entry& e) { return e.path == path; }))
                removeLeftoverLog (path);
        }
    }

    int countOn (const juce::String& path)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return (int) std::count_if (entries.begin(), entries.end(), [&] (const Entry& e) { return e.path == path; });
    }

private:
    // SQLite checkpoints and deletes the log files when the last connection closes, but not
    // when the file was deleted or replaced under it: they stay, and the next file under the
    // path would be read through them. They are the old file's unless another process uses
    // them (it would hold locks on the index), which can only be one that opened the new file.
    static void removeLeftoverLog (const juce::String& path)
    {
        const auto index = path + "-shm";
        const auto fd = ::open (index.toRawUTF8(), O_RDWR | O_CLOEXEC);

        if (fd >= 0)
        {
            struct flock probe {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            const auto usedElsewhere = ::fcntl (fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
            ::close (fd);

            if (usedElsewhere)
                return;
        }

        ::unlink ((path + "-wal").toRawUTF8());
        ::unlink (index.toRawUTF8());
    }

    struct Entry
    {
        SQLiteConnection* owner;
        sqlite3* handle;
        juce::String path;
        juce::uint64 identity;
        bool closing = false;
    };

    std::mutex mutex;
    std::vector<Entry> entries;
};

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

juce::uint64 SQLiteConnection::identityOf (const juce::File& file)
{
    struct stat info;
    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    return ((juce::uint64) info.st_dev << 40) ^ (juce::uint64) info.st_ino;
}

bool SQLiteConnection::canWriteFolderOf (const juce::File& file)
{
    return ::access (file.getParentDirectory().getFullPathName().toRawUTF8(), W_OK) == 0;
}

bool SQLiteConnection::open (const juce::File& file, int busyTimeoutMs, Use use, Missing missing)
{
    // A file replaced under the path while it opened is opened again, as the file there now.
    for (int attempt = 0; attempt < maxOpenAttempts; ++attempt)
    {
        replacedWhileOpening = false;

        if (openOnce (file, use, missing))
        {
            sqlite3_busy_timeout (handle, busyTimeoutMs);

            // Such connections read whole tables (searches, counts): mapping the file spares
            // copying every page out of the system's cache.
            if (use == Use::byOneThread)
                exec ("PRAGMA mmap_size = 268435456");
            return true;
        }

        if (! replacedWhileOpening)
            return false;
    }

    return false;
}

bool SQLiteConnection::openOnce (const juce::File& file, Use use, Missing missing)
{
    close();
    inReadOnlyFolder = false;
    failedStep = 0;

    retired = false;

    if (file == juce::File())
        return false;

    openedPath = file.getFullPathName();
    openedIdentity = identityOf (file);
    if (openedIdentity == 0 && missing == Missing::fail)
        return false;

    OpenConnections::get().prepareToOpen (openedPath, openedIdentity);

    const auto threading = use == Use::byOneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;

    if (file.existsAsFile() && ! canWriteFolderOf (file))
    {
        // The log files cannot be made here: read-only, and when even reading needs them,
        // as a file that nobody changes while it is open.
        inReadOnlyFolder = true;
        const auto uri = uriOf (file);

        if (! (openWith (uri + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | threading) && canRead (handle))
            && (replacedWhileOpening || ! openWith (uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | threading)))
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

    // Taken again: a file made by this open has only now an identity.
    openedIdentity = identityOf (juce::File (openedPath));

    // Asked after the identity was taken, so that the identity is the opened file's: a
    // connection to a file replaced under the path during the open would be counted as the new
    // file's, neither retired nor in the way of its own log files being left to the new file.
    int moved = 0;
    if (sqlite3_file_control (opened, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0)
    {
        sqlite3_close (opened);
        replacedWhileOpening = true;
        return false;
    }

    handle = opened;
    OpenConnections::get().add (this, handle, openedPath, openedIdentity);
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
    OpenConnections::get().closing (handle);
    sqlite3_close_v2 (handle);
    OpenConnections::get().remove (handle);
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

int SQLiteConnection::numOpenOn (const juce::File& file)
{
    return OpenConnections::get().countOn (file.getFullPathName());
}
