#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// Gathers the regular files below dropped or chosen paths, each under its real path (links
// resolved) and once, however many ways lead to it: a folder reached through a link, a file
// given twice. Broken links, links that loop and anything that is not a regular file or a
// folder (pipes, devices, sockets) are passed over without being opened. Looks for a stop
// request at every entry, so that a cancelled add ends within one entry.
class FileTreeWalker
{
public:
    using StopCheck = std::function<bool()>;

    explicit FileTreeWalker (StopCheck shouldStop = {});

    // Adds the files found at or below the path (files of a folder at any depth, hidden ones
    // included) to found; answers false when stopped.
    bool walk (const std::string& path, std::vector<std::string>& found);

private:
    bool walkFolder (const std::string& realFolder, std::vector<std::string>& found);
    void addFile (std::string realPath, std::vector<std::string>& found);
    bool shouldStop() const { return stopCheck != nullptr && stopCheck(); }

    StopCheck stopCheck;
    std::unordered_set<std::string> visitedFolders, foundFiles;
};
