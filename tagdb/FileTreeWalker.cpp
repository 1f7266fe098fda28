/*
 * Collects the regular files at or below a path into a list. walk resolves the starting path and
 * hands folders to walkFolder, which recurses through the entries and resolves each link as it
 * meets it. The sets of visited folders and found files belong to the walker, so one walker used
 * over several paths still adds each file once and lists each folder once across all of them.
 */
#include "FileTreeWalker.h"

#include <filesystem>

namespace fs = std::filesystem;

FileTreeWalker::FileTreeWalker (StopCheck check)
    : stopCheck (std::move (check))
{
}

bool FileTreeWalker::walk (const std::string& path, std::vector<std::string>& found)
{
    if (shouldStop())
        return false;

    std::error_code error;
    // A path that cannot be resolved, such as a missing file or a broken link, answers true: it is
    // skipped and is no reason to stop the walk of other paths.
    const auto real = fs::canonical (path, error);
    if (error)
        return true;

    const auto type = fs::status (real, error).type();
    if (error)
        return true;

    if (type == fs::file_type::directory)
        return walkFolder (real.string(), found);

    if (type == fs::file_type::regular)
        addFile (real.string(), found);

    return true;
}

bool FileTreeWalker::walkFolder (const std::string& realFolder, std::vector<std::string>& found)
{
    // A folder already in the set answers true without being listed again. This ends link loops,
    // since a loop leads back to a real path already walked.
    if (! visitedFolders.insert (realFolder).second)
        return true;

    std::error_code error;
    const fs::directory_iterator end;

    // The entry's type comes with the folder listing: plain files and folders cost no stat.
    for (fs::directory_iterator i (realFolder, fs::directory_options::skip_permission_denied, error);
         ! error && i != end; i.increment (error))
    {
        if (shouldStop())
            return false;

        const auto& entry = *i;
        std::error_code entryError;

        if (entry.is_symlink (entryError))
        {
            // The link's target under its real path, which meets any other way to it.
            const auto target = fs::canonical (entry.path(), entryError);
            if (entryError)
                continue;

            const auto type = fs::status (target, entryError).type();
            if (entryError)
                continue;

            if (type == fs::file_type::directory)
            {
                // A stop inside a nested folder returns false through every level, so the whole
                // walk ends at once.
                if (! walkFolder (target.string(), found))
                    return false;
            }
            else if (type == fs::file_type::regular)
            {
                addFile (target.string(), found);
            }
        }
        else if (entry.is_directory (entryError))
        {
            if (! walkFolder (entry.path().string(), found))
                return false;
        }
        else if (! entryError && entry.is_regular_file (entryError))
        {
            // Reached only when is_directory raised no error, so an entry whose type could not be
            // read is passed over.
            addFile (entry.path().string(), found);
        }
    }

    return true;
}

void FileTreeWalker::addFile (std::string realPath, std::vector<std::string>& found)
{
    // The set of found files decides, so a file reached through a link and also directly is added
    // only once.
    if (foundFiles.insert (realPath).second)
        found.push_back (std::move (realPath));
}
