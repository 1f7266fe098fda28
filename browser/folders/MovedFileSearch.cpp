/*
 * Finds the files of missing library rows on a worker thread. run reads every row through its own
 * SQLite connection, keeps each stored path in held, and keeps the rows whose absolute path names
 * no existing file. collect then lists the files under the chosen folders. Found files that no row
 * holds and that pass the audio check are matched to missing rows by file name, and by size when
 * the row has one; a count of claims per file decides between relink and ambiguous. The result
 * reaches the message thread through callAsync, guarded by the shared alive flag that the
 * destructor clears before it joins the thread.
 */
#include "MovedFileSearch.h"

#include "tagdb/FileTreeWalker.h"
#include "tagdb/SQLitePrepared.h"

#include <sqlite3.h>

#include <unordered_map>
#include <unordered_set>

namespace
{
// One missing row; candidates gathers every found path whose name, and size when known, agrees
// with the row.
struct MissingRow
{
    int id = 0;
    juce::String path;
    juce::int64 size = -1; // unknown for rows added before sizes were kept
    std::vector<std::string> candidates;
};

// The read loop checks for a stop only at rows 256, 512 and so on, not at every step.
constexpr int rowsBetweenStopChecks = 256;
constexpr int readBusyTimeoutMs = 2000;
} // namespace

MovedFileSearch::MovedFileSearch (const juce::File& file, const juce::StringArray& folderPaths, bool subfolders, Finished whenFinished)
    : juce::Thread ("corvanemovedfiles"),
      databaseFile (file),
      folders (folderPaths),
      includeSubfolders (subfolders),
      finished (std::move (whenFinished))
{
}

MovedFileSearch::~MovedFileSearch()
{
    *alive = false;
    // Clearing alive first drops a result already queued by callAsync; stopThread (-1) then waits
    // for run to return, with no time limit.
    stopThread (-1);
}

bool MovedFileSearch::collect (std::vector<std::string>& found, int& skipped)
{
    FileTreeWalker walker ([this] { return threadShouldExit(); });
    // seen keeps a file listed once when the same flat folder appears twice; the subfolder walk
    // appends to found on its own.
    std::unordered_set<std::string> seen;

    for (const auto& path : folders)
    {
        // A relative entry, or one that is not a directory here, is counted as skipped and does
        // not fail the search.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).isDirectory())
        {
            ++skipped;
            continue;
        }

        if (includeSubfolders)
        {
            // A false return from the walker makes collect return false, and run then posts no
            // result.
            if (! walker.walk (path.toStdString(), found))
                return false;
            continue;
        }

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (path), false, "*", juce::File::findFiles))
        {
            if (threadShouldExit())
                return false;

            auto full = entry.getFile().getFullPathName().toStdString();
            if (seen.insert (full).second)
                found.push_back (std::move (full));
        }
    }

    return true;
}

void MovedFileSearch::run()
{
    Matches matches;
    std::vector<MissingRow> missing;
    std::unordered_set<std::string> held;

    {
        SQLiteConnection connection;
        if (! connection.open (databaseFile, readBusyTimeoutMs, SQLiteConnection::Use::byOneThread, SQLiteConnection::Missing::fail))
        {
            // Without a connection only this flag is reported; no matching takes place.
            matches.libraryRead = false;
        }
        else
        {
            SQLitePrepared select (connection, "SELECT id,path,size,deleted FROM data");
            int result = SQLITE_ERROR, rows = 0;

            // Any step result other than SQLITE_ROW ends the loop; only SQLITE_DONE counts as a
            // full read, so an error partway through marks the library unread.
            while (select.isValid() && (result = select.step()) == SQLITE_ROW)
            {
                if (++rows % rowsBetweenStopChecks == 0 && threadShouldExit())
                    return;

                const auto path = select.getText (1);
                // Every row's path goes into held, including deleted ones, so a file that any row
                // names is never offered as new.
                held.insert (path.toStdString());

                // A deleted row is not shown; its file is not looked for.
                if (select.getInt (3) != 0 || ! juce::File::isAbsolutePath (path) || juce::File (path).existsAsFile())
                    continue;

                // A NULL size becomes -1, which later matches a file of any size.
                missing.push_back ({ select.getInt (0), path, select.isNull (2) ? -1 : select.getInt64 (2), {} });
            }

            matches.libraryRead = result == SQLITE_DONE;
        }
    }

    if (matches.libraryRead)
    {
        std::vector<std::string> found;
        if (! collect (found, matches.skippedEntries))
            return;

        // Matched by the file name of the stored path: the name column follows renames.
        std::unordered_map<juce::String, std::vector<size_t>> missingByName;
        // Missing rows that share a stored file name share one index list, so one found file can
        // be claimed by several rows.
        for (size_t i = 0; i < missing.size(); ++i)
            missingByName[juce::File (missing[i].path).getFileName()].push_back (i);

        std::unordered_map<std::string, int> claims;

        for (const auto& path : found)
        {
            if (threadShouldExit())
                return;

            // Files already held by a row, and files the audio check does not accept, are neither
            // candidates nor new.
            if (held.count (path) != 0 || check.formatForName (path) == nullptr)
                continue;

            const juce::File file (juce::String::fromUTF8 (path.c_str()));
            bool candidate = false;

            if (auto named = missingByName.find (file.getFileName()); named != missingByName.end())
            {
                const auto size = file.getSize();

                for (auto index : named->second)
                {
                    auto& row = missing[index];
                    if (row.size < 0 || row.size == size)
                    {
                        row.candidates.push_back (path);
                        ++claims[path];
                        candidate = true;
                    }
                }
            }

            if (! candidate)
                matches.newFiles.add (file.getFullPathName());
        }

        matches.missing = (int) missing.size();

        for (const auto& row : missing)
        {
            // A row is relinked only when it has one candidate that no other row claims. For
            // example, rows A and B both store x.wav with no known size; one found x.wav gives
            // each of them one candidate but gives the file a claim count of 2, so both rows go to
            // ambiguous.
            if (row.candidates.size() == 1 && claims[row.candidates.front()] == 1)
                matches.relinks.add ({ row.id, row.path, juce::String::fromUTF8 (row.candidates.front().c_str()) });
            else if (! row.candidates.empty())
                matches.ambiguous.add (row.path);
        }
    }

    // A stop requested after matching still suppresses the result.
    if (threadShouldExit())
        return;

    juce::MessageManager::callAsync ([flag = alive, whenFinished = finished, result = std::move (matches)]
                                     {
                                         if (*flag && whenFinished != nullptr)
                                             whenFinished (result);
                                     });
}
