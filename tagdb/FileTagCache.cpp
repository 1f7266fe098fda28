#include "FileTagCache.h"

#include <algorithm>

void FileTagCache::useVersion (juce::int64 newVersion)
{
    if (newVersion != version)
        clear();

    version = newVersion;
}

void FileTagCache::clear()
{
    // The storage goes too: a cache dropped after a change should not hold its memory.
    std::vector<Entry>().swap (entries);
    std::vector<int>().swap (tags);
    version = -1;
    lastFound = 0;
}

bool FileTagCache::find (int fileId, std::vector<int>& found)
{
    // Searches ask in id order, mostly newest first: the neighbours of the last file found are
    // tried before a search of the whole table.
    size_t at = entries.size();
    for (auto guess : { lastFound - 1, lastFound + 1, lastFound })
        if (guess < entries.size() && entries[guess].id == fileId)
            at = guess;

    if (at == entries.size())
    {
        const auto i = std::lower_bound (entries.begin(), entries.end(), fileId, [] (const Entry& e, int id) { return e.id < id; });
        if (i == entries.end() || i->id != fileId)
            return false;

        at = (size_t) (i - entries.begin());
    }

    lastFound = at;
    const auto& entry = entries[at];
    found.insert (found.end(), tags.begin() + entry.firstTag, tags.begin() + entry.firstTag + entry.numTags);
    return true;
}

void FileTagCache::Additions::add (int fileId, const int* fileTags, size_t numTags)
{
    entries.push_back ({ fileId, (int) tags.size(), (int) numTags });
    tags.insert (tags.end(), fileTags, fileTags + numTags);
}

void FileTagCache::add (const Additions& additions)
{
    if (additions.entries.empty() || entries.size() + additions.entries.size() > maxFiles)
        return;

    auto added = additions.entries;
    // Searches list the newest files first, so the files mostly come in reverse.
    if (std::is_sorted (added.rbegin(), added.rend(), [] (const Entry& a, const Entry& b) { return a.id < b.id; }))
        std::reverse (added.begin(), added.end());
    else
        std::stable_sort (added.begin(), added.end(), [] (const Entry& a, const Entry& b) { return a.id < b.id; });

    // One merge of two sorted lists; the tags are copied in the merged order.
    std::vector<Entry> merged;
    std::vector<int> mergedTags;
    merged.reserve (entries.size() + added.size());
    mergedTags.reserve (tags.size() + additions.tags.size());

    const auto take = [&] (const Entry& entry, const std::vector<int>& from)
    {
        if (! merged.empty() && merged.back().id == entry.id)
            return;

        merged.push_back ({ entry.id, (int) mergedTags.size(), entry.numTags });
        mergedTags.insert (mergedTags.end(), from.begin() + entry.firstTag, from.begin() + entry.firstTag + entry.numTags);
    };

    auto old = entries.begin();
    for (const auto& entry : added)
    {
        for (; old != entries.end() && old->id <= entry.id; ++old)
            take (*old, tags);

        take (entry, additions.tags);
    }

    for (; old != entries.end(); ++old)
        take (*old, tags);

    entries.swap (merged);
    lastFound = 0;
    tags.swap (mergedTags);
}
