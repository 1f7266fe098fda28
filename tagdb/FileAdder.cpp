/*
 * Adds the audio files found under some paths to the `data` table and links each to a set of tags,
 * in chunks that each commit in their own transaction. `addAll` walks the paths, then lets
 * `CheckAhead` find file types on helper threads, block by block. Meanwhile the main loop gathers
 * typed entries into chunks for `writeChunk`. `write` and `link` start from entries or ids already
 * known. `writeChunk` opens the connection lazily through `openWriter`, inserts or revives each
 * row, and links it through `linkRow`. Only after the commit does it record the rows in `addedIds`
 * and `added`, so a stopped add reports just what it committed.
 */
#include "FileAdder.h"

#include "FileTreeWalker.h"
#include "SQLitePrepared.h"
#include "SQLiteTransaction.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
double millisecondsOf (juce::int64 ticks)
{
    return juce::Time::highResolutionTicksToSeconds (ticks) * 1000.0;
}

juce::String fileNameOf (const std::string& path)
{
    // The name is whatever follows the last slash, and a path with no slash is its own name:
    // "/a/b.wav" gives "b.wav", and "c.wav" stays "c.wav".
    const auto slash = path.find_last_of ('/');
    return juce::String::fromUTF8 (path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

// Checked files between two progress reports and stop checks inside a chunk's write.
constexpr int reportStep = 256;
// `writeChunk` counts down and checks when the index is a multiple of this, so a full chunk of
// 2000 rows is checked 32 times (indices 1984 down to 0).
constexpr int rowsBetweenStopChecks = 64;

// Checks the files on a few helper threads, block by block in walk order, so that reading
// the files' headers goes on while the rows of the files before them are written. The
// helpers look for a stop request at every file and end with their owner.
class CheckAhead
{
public:
    // `types` has one slot per file, empty until its block is checked; `checked` has one flag per
    // block, rounded up, so 130 files make (130+63)/64 = 3 blocks.
    CheckAhead (const AudioFileCheck& check, const std::vector<std::string>& paths, const FileAdder::StopCheck& stop)
        : fileCheck (check),
          files (paths),
          shouldStop (stop),
          types (paths.size()),
          checked ((paths.size() + blockSize - 1) / blockSize, 0)
    {
        // Between 1 and 3 helpers, never more than there are blocks. With no files there are 0
        // blocks, so one helper starts, finds no block and returns at once.
        const auto numHelpers = juce::jlimit (1, numHelpersAtMost, (int) checked.size());
        for (int i = 0; i < numHelpers; ++i)
            helpers.emplace_back ([this] { checkBlocks(); });
    }

    // Setting `abandoned` makes each helper stop at its next file. The joins finish before the
    // members and the referenced vectors the helpers use are destroyed.
    ~CheckAhead()
    {
        abandoned = true;
        for (auto& helper : helpers)
            helper.join();
    }

    // Waits until the file's block is checked; false when the add was stopped first.
    bool waitFor (size_t index)
    {
        const auto block = index / blockSize;
        std::unique_lock<std::mutex> lock (mutex);

        // The wait wakes every 5 ms even without a notify so the caller's stop check is polled. A
        // block flagged as stopped by any helper also ends the wait.
        while (! cond.wait_for (lock, std::chrono::milliseconds (5), [&] { return checked[block] != 0 || stopped; }))
            if (shouldStop != nullptr && shouldStop())
                return false;

        // False when a helper stopped before this block was checked, even if the wait ended
        // without a stop request here.
        return checked[block] != 0;
    }

    // The main loop waits only at the first file of each block; the other 63 files read types
    // already filled in.
    bool startsBlock (size_t index) const noexcept { return index % blockSize == 0; }
    // Only valid after `waitFor` returned true for this index's block; the mutex taken there
    // orders the helper's writes before this read.
    const juce::String& typeAt (size_t index) const noexcept { return types[index]; }

private:
    void checkBlocks()
    {
        for (;;)
        {
            // The atomic increment hands each block to exactly one helper, in ascending order, so
            // the earliest blocks, which the writer needs first, are checked first.
            const auto block = nextBlock++;
            if (block >= checked.size())
                return;

            // The last block may be short: with 130 files, block 2 covers indices 128 and 129.
            for (auto i = block * blockSize; i < juce::jmin ((block + 1) * blockSize, files.size()); ++i)
            {
                if (abandoned || (shouldStop != nullptr && shouldStop()))
                {
                    // The block is flagged through the shared `stopped` flag rather than
                    // `checked`, which wakes and ends every wait, and this helper exits.
                    finishBlock (block, false);
                    return;
                }

                // An empty type means the file is not listed; `addAll` skips it.
                types[i] = fileCheck.typeOf (files[i]);
            }

            finishBlock (block, true);
        }
    }

    // The flag is set under the mutex so a waiter's predicate cannot miss it; the notify follows
    // after the lock is released.
    void finishBlock (size_t block, bool done)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            (done ? checked[block] : stopped) = 1;
        }
        cond.notify_all();
    }

    static constexpr size_t blockSize = 64;
    // Mostly waiting for the disk: a few more than there are cores.
    static constexpr int numHelpersAtMost = 3;

    // These are references: the vectors and the stop check must outlive the object, which `addAll`
    // ensures by declaring it after `found`.
    const AudioFileCheck& fileCheck;
    const std::vector<std::string>& files;
    const FileAdder::StopCheck& shouldStop;
    std::vector<juce::String> types;
    std::vector<char> checked;
    char stopped = 0;
    std::atomic<size_t> nextBlock { 0 };
    std::atomic<bool> abandoned { false };
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::thread> helpers;
};
} // namespace

// When the insert changes no row, `writeChunk` falls back to `select` to find the existing row and
// `revive` to clear its `deleted` mark.
struct FileAdder::Statements
{
    explicit Statements (SQLiteConnection& c)
        : insert (c, "INSERT OR IGNORE INTO data (name,path,type,quality,size) VALUES (?,?,?,0,?)"),
          select (c, "SELECT id,quality,type FROM data WHERE path=?"),
          revive (c, "UPDATE data SET deleted=0 WHERE id=? AND deleted<>0"),
          link (c, "INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)")
    {
    }

    bool isValid() const { return insert.isValid() && select.isValid() && revive.isValid() && link.isValid(); }

    SQLitePrepared insert, select, revive, link;
};

FileAdder::FileAdder (const juce::File& file, int busyTimeout, ProgressReport progressReport, StopCheck check, StepHook hook)
    : databaseFile (file),
      busyTimeoutMs (busyTimeout),
      report (std::move (progressReport)),
      stopCheck (std::move (check)),
      stepHook (std::move (hook))
{
}

FileAdder::~FileAdder()
{
    closeConnection();
}

void FileAdder::closeConnection()
{
    // The statements go before their connection.
    statements.reset();
    connection.close();
}

void FileAdder::reached (Step step) const
{
    if (stepHook != nullptr)
        stepHook (step, chunkIndex);
}

bool FileAdder::walk (const juce::StringArray& paths, std::vector<std::string>& found)
{
    FileTreeWalker walker (stopCheck);

    // Paths are walked from the last to the first; relative paths are skipped without error, and a
    // failed walk ends the whole call.
    for (int i = paths.size(); --i >= 0;)
        if (juce::File::isAbsolutePath (paths[i]) && ! walker.walk (paths[i].toStdString(), found))
            return false;

    return true;
}

juce::Array<FileEntry> FileAdder::collect (const juce::StringArray& paths)
{
    std::vector<std::string> found;
    juce::Array<FileEntry> entries;

    if (! walk (paths, found))
        return entries;

    for (const auto& path : found)
    {
        // A stop returns the entries gathered so far rather than an empty array.
        if (shouldStop())
            break;

        if (const auto type = fileCheck.typeOf (path); type.isNotEmpty())
            entries.add ({ fileNameOf (path), type, juce::String::fromUTF8 (path.c_str()) });
    }

    return entries;
}

bool FileAdder::addAll (const juce::StringArray& paths, const juce::Array<int>& tagIds,
                        juce::Array<AddedFile>& added, Times& times)
{
    times = {};
    // `linkTicks` is a member because `linkRow` adds to it inside each `writeChunk`, which lets
    // the link time be taken out of the insert time below.
    linkTicks = 0;
    juce::int64 checkTicks = 0, writeTicks = 0;

    const auto walkStart = juce::Time::getHighResolutionTicks();
    std::vector<std::string> found;
    const auto walked = walk (paths, found);
    times.walk = millisecondsOf (juce::Time::getHighResolutionTicks() - walkStart);

    if (! walked)
        return false;

    reached (Step::walked);

    if (countReport != nullptr)
        countReport (0, (int) found.size());

    juce::Array<FileEntry> chunk;
    chunk.ensureStorageAllocated (rowsPerChunk);
    bool stored = true;
    // Declared after `found` and `chunk`, so it is destroyed first on return, joining the helpers
    // before the paths they read go away.
    CheckAhead ahead (fileCheck, found, stopCheck);

    for (size_t i = 0; i < found.size() && stored; ++i)
    {
        if (ahead.startsBlock (i))
        {
            // Only the time spent waiting for the checks counts: the rest overlaps the writes.
            const auto waitStart = juce::Time::getHighResolutionTicks();
            // A stop request ends the add even when the block's check has already finished.
            stored = ahead.waitFor (i) && ! shouldStop();
            checkTicks += juce::Time::getHighResolutionTicks() - waitStart;

            if (! stored)
                break;
        }

        const auto& type = ahead.typeAt (i);

        if (type.isNotEmpty())
            chunk.add ({ fileNameOf (found[i]), type, juce::String::fromUTF8 (found[i].c_str()) });

        const auto last = i + 1 == found.size();
        // A chunk is written at 2000 typed files or at the last file: 4500 typed files give chunks
        // of 2000, 2000 and 500, even when the very last file has no type.
        if (chunk.size() == rowsPerChunk || (last && ! chunk.isEmpty()))
        {
            const auto writeStart = juce::Time::getHighResolutionTicks();
            times.found += chunk.size();
            stored = writeChunk (chunk.begin(), chunk.size(), tagIds, added);
            writeTicks += juce::Time::getHighResolutionTicks() - writeStart;
            chunk.clearQuick();
        }

        // Progress goes out every 256 files and at the end: 600 files report 256/600, 512/600 and
        // 1.0.
        if (last || (i + 1) % reportStep == 0)
        {
            if (report != nullptr)
                report ((double) (i + 1) / (double) found.size());
            if (countReport != nullptr)
                countReport ((int) i + 1, (int) found.size());
        }
    }

    times.detect = millisecondsOf (checkTicks);
    times.link = millisecondsOf (linkTicks);
    times.insert = millisecondsOf (writeTicks - linkTicks);
    return stored;
}

bool FileAdder::write (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds, juce::Array<AddedFile>& added)
{
    // 4500 entries are written as 2000, 2000 and 500, reporting about 0.444, 0.889 and 1.0.
    for (int start = 0; start < entries.size(); start += rowsPerChunk)
    {
        const auto count = juce::jmin (rowsPerChunk, entries.size() - start);
        if (! writeChunk (entries.begin() + start, count, tagIds, added))
            return false;

        if (report != nullptr)
            report ((double) (start + count) / (double) entries.size());
    }

    return true;
}

bool FileAdder::link (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds)
{
    // Nothing to link returns success without opening a connection.
    if (fileIds.isEmpty() || tagIds.isEmpty())
        return true;

    if (! openWriter())
        return false;

    for (int start = 0; start < fileIds.size(); start += rowsPerChunk)
    {
        SQLiteTransaction transaction (connection);
        if (! transaction.isActive())
            return false;

        // A stop seen every 64 files, or any failed link, returns before the commit, so only
        // earlier chunks stay.
        for (int i = start; i < juce::jmin (start + rowsPerChunk, fileIds.size()); ++i)
            if (((i - start) % rowsBetweenStopChecks == 0 && shouldStop()) || ! linkRow (fileIds.getUnchecked (i), tagIds))
                return false;

        if (! transaction.commit())
            return false;
    }

    return true;
}

bool FileAdder::openWriter()
{
    // Non-null statements mark an open writer, reused by every later chunk of this adder.
    if (statements != nullptr)
        return true;

    if (! connection.open (databaseFile, busyTimeoutMs, SQLiteConnection::Use::byOneThread, SQLiteConnection::Missing::fail))
        return false;

    // Waits for other connections in short steps, giving up at once when the add is stopped.
    sqlite3_busy_handler (connection.get(), &FileAdder::busyHandler, this);
    // Commits of this connection wait for the disk only at checkpoints: a chunk that a power
    // cut takes away is simply added again, and the file stays consistent either way.
    connection.exec ("PRAGMA synchronous=NORMAL");

    statements = std::make_unique<Statements> (connection);
    if (statements->isValid())
        return true;

    // The teardown runs in the same order as `closeConnection`, and a later call tries to open
    // again.
    statements.reset();
    connection.close();
    return false;
}

// SQLite counts `attempt` from 0 within one busy wait, so the first call records when the wait
// began. Returning 0 gives up, and the statement then fails as busy; with a 3000 ms timeout, the
// handler gives up on the first call at least 3000 ms after attempt 0.
int FileAdder::busyHandler (void* context, int attempt)
{
    auto& adder = *static_cast<FileAdder*> (context);
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (attempt == 0)
        adder.busySince = now;

    if (adder.shouldStop() || now - adder.busySince >= adder.busyTimeoutMs)
        return 0;

    sqlite3_sleep (2);
    return 1;
}

bool FileAdder::linkRow (int fileId, const juce::Array<int>& tagIds)
{
    const auto start = juce::Time::getHighResolutionTicks();
    auto& link = statements->link;
    // The file id is bound once; only the tag changes between steps.
    link.bindInt (1, fileId);

    // A link that exists already is expected and left as it is.
    for (int t = tagIds.size(); --t >= 0;)
    {
        link.bindInt (2, tagIds.getUnchecked (t));
        const auto result = link.step();
        // The reset comes before the result check so the statement can be reused after a failure;
        // a failed row adds no time to `linkTicks`.
        link.reset();

        if (result != SQLITE_DONE)
            return false;
    }

    linkTicks += juce::Time::getHighResolutionTicks() - start;
    return true;
}

bool FileAdder::writeChunk (const FileEntry* entries, int numEntries, const juce::Array<int>& tagIds,
                            juce::Array<AddedFile>& added)
{
    if (shouldStop() || ! openWriter())
        return false;

    SQLiteTransaction transaction (connection);
    if (! transaction.isActive())
        return false;

    reached (Step::chunkBegun);

    auto& s = *statements;
    juce::Array<AddedFile> rows;
    rows.ensureStorageAllocated (numEntries);

    // Entries are written from the last to the first, as the walk gathered them.
    for (int i = numEntries; --i >= 0;)
    {
        // Returning here leaves the transaction uncommitted, and none of the chunk's rows reach
        // `added`.
        if (i % rowsBetweenStopChecks == 0 && shouldStop())
            return false;

        const auto& entry = entries[i];
        AddedFile row { 0, entry.type, 0.0 };

        s.insert.bindText (1, entry.name);
        s.insert.bindText (2, entry.path);
        s.insert.bindText (3, entry.type);
        // The size lets a file that was moved be recognised where it went.
        s.insert.bindInt (4, juce::File (entry.path).getSize());
        const auto inserted = s.insert.step();
        s.insert.reset();

        if (inserted != SQLITE_DONE)
            return false;

        // No changed rows means the insert was ignored, so the path is already in the table.
        if (sqlite3_changes (connection.get()) > 0)
        {
            row.id = (int) connection.getLastInsertRowId();
        }
        else
        {
            // A known path: the row keeps its name, type and rating and is present again.
            s.select.bindText (1, entry.path);
            const auto selected = s.select.step();
            if (selected == SQLITE_ROW)
                row = { s.select.getInt (0), s.select.getText (2), s.select.isNull (1) ? 0.0 : s.select.getDouble (1) };
            s.select.reset();

            if (selected != SQLITE_ROW)
                return false;

            s.revive.bindInt (1, row.id);
            // A row that is not deleted matches nothing here, yet still finishes with
            // `SQLITE_DONE`.
            const auto revived = s.revive.step();
            s.revive.reset();

            if (revived != SQLITE_DONE)
                return false;
        }

        if (! linkRow (row.id, tagIds))
            return false;

        // One result per row, however many entries named it.
        if (addedIds.count (row.id) == 0)
            rows.add (row);
    }

    reached (Step::chunkWritten);

    // A stop seen after all rows are written still drops the whole chunk.
    if (shouldStop() || ! transaction.commit())
        return false;

    for (const auto& row : rows)
        if (addedIds.insert (row.id).second)
            added.add (row);

    reached (Step::chunkCommitted);
    // `chunkIndex` counts committed chunks, which is the number `reached` passes to the step hook.
    ++chunkIndex;
    return true;
}
