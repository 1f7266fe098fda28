#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

struct sqlite3;

// Owns one SQLite connection. Every connection waits for another connection's lock for up
// to its busy timeout instead of failing at once: two plug-in instances on one library
// file are the normal case.
class SQLiteConnection
{
public:
    SQLiteConnection() = default;
    ~SQLiteConnection();

    // Who may use the connection. A connection that only ever one thread uses at a time skips
    // SQLite's own locking around every call and reads the file through a memory map: that
    // halves the cost of reading many rows.
    enum class Use
    {
        byManyThreads,
        byOneThread
    };

    enum class Missing
    {
        create,
        fail
    };

    // Opens the file read-write, creating it when missing unless told otherwise; closes a
    // previous connection first. A file that cannot be written opens read-only; one in a
    // folder that cannot be written (where the log files of write-ahead logging cannot be
    // made) opens read-only and, when it cannot be read that way, as a file nobody changes.
    bool open (const juce::File& file, int busyTimeoutMs, Use use = Use::byManyThreads, Missing missing = Missing::create);
    bool close();
    bool isOpen() const noexcept { return handle != nullptr; }
    // True when the connection cannot write (the file, or its folder, is read-only).
    bool isReadOnly() const;
    // True when it was opened read-only because the file's folder cannot be written.
    bool isInReadOnlyFolder() const noexcept { return inReadOnlyFolder; }

    // True once the file was replaced under its path while this connection was open: it still
    // reads the old file and should be closed. Work on it is interrupted.
    bool isRetired() const noexcept { return retired; }
    void retire() noexcept { retired = true; }

    // Runs statements that return no rows; answers the SQLite result code.
    int exec (const juce::String& sql);

    juce::int64 getLastInsertRowId() const;
    juce::String getErrorMessage() const;

    // The first failed step (any result but a row or the end) since the last call; 0 when
    // every step succeeded. Write transactions use it to refuse a partly failed write.
    void noteStepResult (int result) noexcept;
    int takeFailedStep() noexcept { return failedStep.exchange (0); }

    sqlite3* get() const noexcept { return handle; }

    // The file on disk that the path names now (device and inode), 0 when there is none: a file
    // replaced under the path (deleted and another copied in its place) has another identity.
    static juce::uint64 identityOf (const juce::File& file);

    // True when the folder can take new files, so that write-ahead logging can work in it.
    static bool canWriteFolderOf (const juce::File& file);

    // How many connections of this process are open on the path, closing ones included.
    static int numOpenOn (const juce::File& file);

private:
    static constexpr int maxOpenAttempts = 3;

    bool openOnce (const juce::File& file, Use use, Missing missing);
    bool openWith (const juce::String& name, int flags);

    sqlite3* handle = nullptr;
    bool inReadOnlyFolder = false;
    bool replacedWhileOpening = false;
    std::atomic<int> failedStep { 0 };
    std::atomic<bool> retired { false };
    juce::String openedPath;
    juce::uint64 openedIdentity = 0;

    JUCE_DECLARE_NON_COPYABLE (SQLiteConnection)
};
