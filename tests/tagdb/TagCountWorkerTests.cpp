#include "LibraryFixture.h"
#include "tagdb/SearchQuery.h"
#include "tagdb/TagCountWorker.h"

#include <map>

namespace corvane::test
{
namespace
{
std::map<int, int> mapOf (const juce::HashMap<int, int>& counts)
{
    std::map<int, int> result;
    for (juce::HashMap<int, int>::Iterator i (counts); i.next();)
        result[i.getKey()] = i.getValue();
    return result;
}

// The answer of the plain count statement, NULL (files without tags) as tag 0.
std::map<int, int> expectedCounts (const juce::File& file, const juce::Array<int>& tags, const juce::String& filter,
                                   const juce::String& pattern)
{
    std::map<int, int> result;
    for (auto& row : RawDatabase (file).rows (buildCountQuery (tags, filter), pattern))
        result[row.upToFirstOccurrenceOf ("|", false, false).getIntValue()] = row.fromFirstOccurrenceOf ("|", false, false).getIntValue();
    return result;
}

class TagCountWorkerTest : public LibraryTest
{
protected:
    TagCountWorkerTest() { fillLibrary (dbFile, 60000); }

    TagCountWorker::Request request (const juce::String& filter, juce::Array<int> tags, int sequence)
    {
        TagCountWorker::Request r;
        r.file = dbFile;
        r.withTotals = true;
        r.totalsConditions = conditionsOf (" AND deleted = 0 ORDER BY id DESC");
        r.filteredConditions = conditionsOf (filter);
        r.tags = tags;
        r.sequence = sequence;
        return r;
    }
};
} // namespace

// Requests never queue: those that arrive during a pass wait in one slot, so a burst costs at
// most one pass more, and the last answer is the latest request's, counted from the file.
TEST_F (TagCountWorkerTest, ABurstOfRequestsCostsAtMostOneMorePassAndEndsWithTheLatest)
{
    const struct
    {
        const char* name;
        juce::String laterFilter;
    } cases[] = {
        { "same counts, newer data", " AND deleted = 0 ORDER BY id DESC" },
        // The running pass is interrupted: its answer would be dropped anyway.
        { "another filter", " AND deleted = 0 AND id % 2 = 0 ORDER BY id DESC" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::atomic<int> outcomes { 0 };
        TagCountWorker worker ([&] { ++outcomes; });

        worker.request (request (" AND deleted = 0 ORDER BY id DESC", {}, 1));
        for (int sequence = 2; sequence <= 6; ++sequence)
            worker.request (request (c.laterFilter, { 3 }, sequence));

        std::unique_ptr<TagCountWorker::Outcome> last;
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    if (auto o = worker.takeOutcome())
                                        last = std::move (o);
                                    return ! worker.isBusy() && last != nullptr && last->request.sequence == 6;
                                },
                                30000));

        EXPECT_LE (outcomes.load(), 2);
        ASSERT_TRUE (last->counted);
        EXPECT_EQ (mapOf (last->filtered), expectedCounts (dbFile, { 3 }, c.laterFilter, {}));
        EXPECT_EQ (mapOf (last->totals), expectedCounts (dbFile, {}, " AND deleted = 0 ORDER BY id DESC", {}));
    }
}

// A pass on a file that is gone fails without making the file again; stopping mid-pass ends it.
TEST_F (TagCountWorkerTest, AMissingFileIsNotMadeAndStoppingEndsARunningPass)
{
    {
        TagCountWorker worker ([] {});
        auto missing = request (" AND deleted = 0 ORDER BY id DESC", {}, 1);
        missing.file = temp / "gone.db";
        worker.request (missing);
        std::unique_ptr<TagCountWorker::Outcome> outcome;
        ASSERT_TRUE (pumpUntil ([&] { return (outcome = worker.takeOutcome()) != nullptr; }, 10000));
        EXPECT_FALSE (outcome->counted);
        EXPECT_FALSE ((temp / "gone.db").exists());
    }

    TagCountWorker worker ([] {});
    worker.request (request (" AND deleted = 0 ORDER BY id DESC", {}, 1));
    worker.stop();
    EXPECT_FALSE (worker.isBusy());
    worker.request (request (" AND deleted = 0 ORDER BY id DESC", {}, 2));
    EXPECT_FALSE (worker.isBusy());
}

// The library's counts change only on the message thread, both tables in one step: every
// announced state is consistent (no tag has more filtered files than files in all), and
// after a burst of filter and data changes the counts are those of the final state.
TEST_F (TagCountWorkerTest, LibraryCountsAreConsistentAtEveryAnnouncementAndEndAtTheFinalState)
{
    library.reset();
    library = makeLibrary (dbFile);
    auto& grid = library->getGrid();

    int announcements = 0, contradictions = 0;
    struct Listener : juce::ChangeListener
    {
        std::function<void()> call;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { call(); }
    } listener;
    listener.call = [&]
    {
        ++announcements;
        for (juce::HashMap<int, int>::Iterator i (grid.getFilteredCounts()); i.next();)
            if (i.getValue() > grid.getTotalCounts()[i.getKey()])
                ++contradictions;
    };
    grid.getFilteredCounts().addChangeListener (&listener);

    const auto idle = [&]
    {
        return ! library->hasPendingWrites() && ! grid.isCountUpdatePending() && ! library->getResults().isThreadRunning();
    };
    // A write stored after the interface wait asks for new counts only when its answer arrives.
    const auto settle = [&]
    {
        for (int round = 0; round < 10; ++round)
            if (pumpUntil (idle, 30000) && drainMessages() && idle())
                return true;
        return false;
    };
    ASSERT_TRUE (settle());

    const auto firstIds = RawDatabase (dbFile).rows ("SELECT id FROM data ORDER BY id LIMIT 40");
    juce::Array<int> ids;
    for (auto& id : firstIds)
        ids.add (id.getIntValue());

    juce::Random random (7);
    for (int round = 0; round < 12; ++round)
    {
        switch (random.nextInt (4))
        {
            case 0: library->getNameFilter().setName (juce::String (random.nextInt (9))); break;
            case 1: grid.getCheckedTags().addToSelection (1 + random.nextInt (7)); break;
            case 2: grid.getCheckedTags().deselectAll(); break;
            default: library->removeTagFromFiles (ids, 1 + random.nextInt (7)); break;
        }

        if (round % 3 == 0)
        {
            ASSERT_TRUE (drainMessages (1));
        }
    }

    ASSERT_TRUE (settle());
    grid.getFilteredCounts().removeChangeListener (&listener);

    EXPECT_GT (announcements, 0);
    EXPECT_EQ (contradictions, 0);
    const auto tags = grid.getCheckedTags().getItemArray();
    EXPECT_EQ (mapOf (grid.getFilteredCounts()), expectedCounts (dbFile, tags, library->buildFilter (true), library->getNamePattern()));
    EXPECT_EQ (mapOf (grid.getTotalCounts()), expectedCounts (dbFile, {}, library->buildFilter (false), {}));

    // Closing while a pass runs interrupts it.
    grid.requestCountUpdate (true);
    ASSERT_TRUE (pumpUntil ([&] { return grid.isCountUpdatePending() && ! library->getResults().isThreadRunning(); }, 10000));
    library.reset();
}
} // namespace corvane::test
