#pragma once

#include "tagdb/AudioFileCheck.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

// Finds where the library's missing files went. On its own thread it reads the library's rows
// on a connection of its own, walks the given folders (and their subfolders when asked) and
// matches every row whose file is missing against the audio files found there by file name
// and, when the row knows it, size. A row with exactly one candidate that no other missing row
// also claims is relinked; one with several is left alone. Audio files found that no row holds
// are offered to be added. The outcome reaches the message thread unless the search was
// stopped or deleted first.
class MovedFileSearch : private juce::Thread
{
public:
    struct Relink
    {
        int id = 0;
        juce::String from, to;
    };

    struct Matches
    {
        juce::Array<Relink> relinks;
        // Missing rows with more than one possible file (paths as stored).
        juce::StringArray ambiguous;
        // Rows whose file is missing, matched or not.
        int missing = 0;
        // Audio files below the folders that the library does not hold.
        juce::StringArray newFiles;
        // Entries of the list that are not folders here (a missing file offered, say).
        int skippedEntries = 0;
        // False when the library could not be read; nothing else is filled then.
        bool libraryRead = true;

        int unmatched() const noexcept { return missing - relinks.size() - ambiguous.size(); }
    };

    using Finished = std::function<void (const Matches&)>;

    MovedFileSearch (const juce::File& databaseFile, const juce::StringArray& folders, bool includeSubfolders, Finished finished);
    // Stops the search (it looks for the request at every row and every folder entry) and waits
    // for its thread.
    ~MovedFileSearch() override;

    void start() { startThread(); }
    bool isSearching() const { return isThreadRunning(); }

private:
    void run() override;
    bool collect (std::vector<std::string>& found, int& skipped);

    juce::File databaseFile;
    juce::StringArray folders;
    bool includeSubfolders;
    Finished finished;
    AudioFileCheck check;
    // Cleared when the search goes, so a result already on its way is dropped.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE (MovedFileSearch)
};
