#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The tag ids of files a search has read, kept for the next search while the stored data
// stays as it was: typing in the search box lists mostly the same files again, and reading
// their links costs more than finding them. The cache belongs to one connection; its version is
// the data version of that connection's read transaction (SQLITE_FCNTL_DATA_VERSION), which
// changes with every commit to the file by any connection, so cached links never outlive a
// change of the file.
class FileTagCache
{
public:
    // Forgets every file unless the version is the one the cache holds.
    void useVersion (juce::int64 version);
    void clear();
    bool isEmpty() const noexcept { return entries.empty(); }

    // Appends the file's cached tag ids (ascending); false when the file is not cached.
    bool find (int fileId, std::vector<int>& tags);

    // Files read by one search, to be added once it has read them all.
    class Additions
    {
    public:
        void add (int fileId, const int* tags, size_t numTags);
        bool isEmpty() const noexcept { return entries.empty(); }

    private:
        friend class FileTagCache;
        struct Entry
        {
            int id, firstTag, numTags;
        };
        std::vector<Entry> entries;
        std::vector<int> tags;
    };

    // Adds files read under the cache's version; a file cached already keeps its entry. A
    // library too large to keep is not cached beyond maxFiles.
    void add (const Additions& additions);

    static constexpr size_t maxFiles = 2000000;

private:
    using Entry = Additions::Entry;

    // Sorted by id.
    std::vector<Entry> entries;
    std::vector<int> tags;
    juce::int64 version = -1;
    size_t lastFound = 0;
};
