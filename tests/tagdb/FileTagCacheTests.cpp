#include "tagdb/FileTagCache.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
// The cached tags of a file, or {-1} when it is not cached.
std::vector<int> tagsOf (FileTagCache& cache, int id)
{
    std::vector<int> tags;
    return cache.find (id, tags) ? tags : std::vector<int> { -1 };
}

void addAll (FileTagCache& cache, const std::vector<std::pair<int, std::vector<int>>>& files)
{
    FileTagCache::Additions additions;
    for (auto& [id, tags] : files)
        additions.add (id, tags.data(), tags.size());
    cache.add (additions);
}
} // namespace

// Searches add files newest first, in any order after a sort by rating, and again files that
// an earlier search read: every file keeps the tags first read for it under one version.
TEST (FileTagCache, MergesSearchesAndForgetsOnAnotherVersion)
{
    FileTagCache cache;
    cache.useVersion (7);
    EXPECT_EQ (tagsOf (cache, 1), std::vector<int> { -1 });

    addAll (cache, { { 9, { 1, 2 } }, { 5, {} }, { 1, { 7 } } });
    addAll (cache, { { 6, { 4 } }, { 12, { 3 } }, { 9, { 99 } }, { 2, { 8, 9 } }, { 6, { 98 } } });

    const std::vector<std::pair<int, std::vector<int>>> expected {
        { 1, { 7 } }, { 2, { 8, 9 } }, { 3, { -1 } }, { 5, {} }, { 6, { 4 } }, { 9, { 1, 2 } }, { 12, { 3 } }, { 13, { -1 } }
    };
    for (auto& [id, tags] : expected)
        EXPECT_EQ (tagsOf (cache, id), tags) << "file " << id;

    // Found tags are appended to what the caller holds.
    std::vector<int> held { 42 };
    ASSERT_TRUE (cache.find (2, held));
    EXPECT_EQ (held, (std::vector<int> { 42, 8, 9 }));

    cache.useVersion (7);
    EXPECT_EQ (tagsOf (cache, 9), (std::vector<int> { 1, 2 }));
    cache.useVersion (8);
    EXPECT_TRUE (cache.isEmpty());
    EXPECT_EQ (tagsOf (cache, 9), std::vector<int> { -1 });
}
} // namespace corvane::test
