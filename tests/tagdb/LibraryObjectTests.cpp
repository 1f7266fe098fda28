/*
 * Drives a whole library object through its parameters, selection and saved state, checking
 * searches, tag counts, ratings, previews and delayed start-up. Each test starts from three
 * imported WAV files, with a fake preview registered as the WAV type's handler. settle waits until
 * the search thread and the grid's count update are both idle before any check. Ratings are
 * written straight into the database file, and a new search loads them into the items. Stored
 * values are read back through separate connections in the same way.
 */
#include "LibraryFixture.h"
#include "tagdb/TaggedItem.h"
#include "tagdb/TaggedFLACFile.h"
#include "tagdb/TaggedWAVFile.h"
#include "framework/parameters/Translate.h"

#include <functional>

namespace corvane::test
{
namespace
{
// Stands in for the preview player: keeps every item it is handed.
class FakePreview : public TaggedItemHandler
{
public:
    bool handleTaggedItem (TaggedItem* item, bool) override
    {
        // The OwnedArray takes ownership of each item, and returning true reports the item as
        // handled.
        items.add (item);
        return true;
    }
    bool canHandleTaggedItem (const TaggedItem&) override { return true; }

    juce::OwnedArray<TaggedItem> items;
};

class LibraryObjectTest : public LibraryTest
{
protected:
    LibraryObjectTest()
    {
        // Registered as the WAV type's handler, so any preview a click starts arrives in
        // preview.items.
        library->registerFileType (new TaggedWAVFile(), &preview);
        for (int i = 0; i < 3; ++i)
            library->addFiles ({ writeWav (temp / ("f" + juce::String (i) + ".wav")).getFullPathName() }, {});
        // Waits for the imports' search, so every test begins with three rows in place.
        settle();
    }

    Results& results() { return library->getResults(); }

    // Lets the search finish and every message it and the counts sent arrive.
    void settle()
    {
        // Idle only when no search thread runs and no count update is pending.
        const auto busy = [this] { return results().isThreadRunning() || library->getGrid().isCountUpdatePending(); };

        // Handling a message may start new work, so busy is checked again after each drain. The
        // loop gives up after 50 rounds.
        for (int round = 0; round < 50; ++round)
        {
            // An ASSERT in a helper returns only from settle. The test goes on with the failure
            // recorded.
            ASSERT_TRUE (pumpUntil ([&] { return ! busy(); }, 10000));
            ASSERT_TRUE (drainMessages());
            if (! busy())
                return;
        }

        FAIL() << "the library never settled";
    }

    // Stores ratings by row and searches again, so that the items carry them.
    void rateRows (std::initializer_list<double> ratings)
    {
        // Searches first, so the rows and their ids exist before they are rated.
        results().restartSearch();
        settle();
        int row = 0;
        // The i-th rating goes to row i; { 0.8, 0.4 } stores 0.8 for row 0 and 0.4 for row 1.
        for (auto rating : ratings)
            RawDatabase (dbFile).exec ("UPDATE data SET quality=" + juce::String (rating) + " WHERE id="
                                       + juce::String (results().getItem (row++)->getId()));
        // Items keep the rating they were read with, so only a new search shows the stored values.
        results().restartSearch();
        settle();
    }

    double storedRating (int row)
    {
        // Reads the database rather than the item, so it shows what the library actually wrote.
        return RawDatabase (dbFile).value ("SELECT quality FROM data WHERE id=" + juce::String (results().getItem (row)->getId())).getDoubleValue();
    }

    FakePreview preview;
};
} // namespace

// The totals count the files of the enabled types: only a type change recounts them.
TEST_F (LibraryObjectTest, EachFilterChangeRestartsOnceAndRefreshesTheCountsItChanges)
{
    auto& grid = library->getGrid();
    auto* wav = library->getTypeFilter ("WAV file");
    ASSERT_NE (wav, nullptr);

    // Each change lists how many totals updates it must cause. Only the type filter changes which
    // files the totals count.
    const struct
    {
        const char* name;
        std::function<void()> change;
        int totalsUpdates;
    } changes[] = {
        { "search text", [&] { library->getNameFilter().setName ("f1"); }, 0 },
        { "type filter", [&] { wav->getParameter().setValue (nullptr, {}, true, 1.0); }, 1 },
        { "random", [&] { library->getRandom().setValue (nullptr, {}, true, 1.0); }, 0 },
        { "quality filter", [&] { grid.getQualityFilter().setValue (nullptr, {}, true, 0.5); }, 0 },
        { "unrated switch", [&] { grid.getUnratedSwitch().setValue (nullptr, {}, true, 1.0); }, 0 },
        { "checked tags", [&] { grid.getCheckedTags().addToSelection (1); }, 0 },
    };

    for (auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        // Settles before reading the counters, so work left from the previous change is not
        // charged to this one.
        settle();
        const auto searches = results().getSearchCount();
        const auto filtered = grid.getFilteredUpdateCount();
        const auto totals = grid.getTotalsUpdateCount();

        c.change();
        settle();

        // Each change must cause exactly one search and one filtered-count update, never a doubled
        // restart.
        EXPECT_EQ (results().getSearchCount(), searches + 1);
        EXPECT_EQ (grid.getFilteredUpdateCount(), filtered + 1);
        EXPECT_EQ (grid.getTotalsUpdateCount(), totals + c.totalsUpdates);
    }
}

// No tag reads more filtered files than files in all: switching a type back on after the data
// changed recounts the totals with it.
TEST_F (LibraryObjectTest, TotalsFollowTheTypeFilterSoNoTagReadsMoreFilteredThanTotal)
{
    library->registerFileType (new TaggedFLACFile(), &preview);
    auto& grid = library->getGrid();
    // Two FLAC rows exist only in the database, beside the three WAV files; both get tag 5 below.
    RawDatabase (dbFile).exec ("INSERT INTO data (name,path,type,quality) VALUES "
                               "('a','/t/a.flac','FLAC file',0),('b','/t/b.flac','FLAC file',0)");
    const auto flacIds = RawDatabase (dbFile).rows ("SELECT id FROM data WHERE type='FLAC file'");
    ASSERT_EQ (flacIds.size(), 2);
    RawDatabase (dbFile).exec ("INSERT INTO tags_files (file,tag) VALUES (" + flacIds[0] + ",5),(" + flacIds[1] + ",5)");

    // Turns every type on, then FLAC off, so that the next data change is counted while FLAC files
    // are excluded.
    for (auto* filter : library->getTypeFilters())
        filter->getParameter().setValue (nullptr, {}, true, 1.0);
    settle();
    auto* flac = library->getTypeFilter ("FLAC file");
    ASSERT_NE (flac, nullptr);
    flac->getParameter().setValue (nullptr, {}, true, 0.0);
    settle();

    // A WAV file gets the tag: a data change, counted with FLAC off.
    const auto wavId = results().getItem (0)->getId();
    ASSERT_TRUE (library->addTagToFiles ({ wavId }, 5));
    settle();

    flac->getParameter().setValue (nullptr, {}, true, 1.0);
    settle();

    // Both FLAC rows and the one WAV row carry tag 5, so the filtered count is 3 and the total is
    // 3 once FLAC is back on.
    EXPECT_EQ (grid.getFilteredCounts()[5], 3);
    EXPECT_EQ (grid.getTotalCounts()[5], 3);
    for (juce::HashMap<int, int>::Iterator i (grid.getFilteredCounts()); i.next();)
        EXPECT_LE (i.getValue(), grid.getTotalCounts()[i.getKey()]) << "tag " << i.getKey();
}

TEST_F (LibraryObjectTest, ListenOffLeavesRatingAndPreviewAlone)
{
    rateRows ({ 0.8 });
    library->getListen().setValue (nullptr, {}, true, 0.0);

    // With listen off, a plain click neither loads row 0's rating into the rating parameter nor
    // hands anything to the preview.
    results().selectRow (0, {});
    settle();

    EXPECT_EQ (library->getRating().getValue(), 0.0);
    EXPECT_TRUE (preview.items.isEmpty());
}

TEST_F (LibraryObjectTest, ClickPreviewsACopyAndAltShowsTheRatingOnly)
{
    rateRows ({ 0.8, 0.4 });

    // An Alt click shows the row's stored rating but starts no preview.
    results().selectRow (0, juce::ModifierKeys::altModifier);
    settle();

    EXPECT_DOUBLE_EQ (library->getRating().getValue(), 0.8);
    EXPECT_TRUE (preview.items.isEmpty());

    results().selectRow (1, {});
    settle();
    EXPECT_DOUBLE_EQ (library->getRating().getValue(), 0.4);
    ASSERT_EQ (preview.items.size(), 1);
    // The preview gets a separate copy, with the same id as the row, which the fake then owns.
    EXPECT_NE (preview.items[0], results().getItem (1));
    EXPECT_EQ (preview.items[0]->getId(), results().getItem (1)->getId());

    // Rows that arrive afterwards do not preview the clicked row again.
    results().add (new TaggedItem (library.get(), 4711, "WAV file", 0.0), false);
    settle();
    EXPECT_EQ (preview.items.size(), 1);
}

TEST_F (LibraryObjectTest, ExtendingTheSelectionWritesTheShownRatingToEverySelectedRow)
{
    rateRows ({ 0.2, 0.8, 0.2 });

    results().selectRow (0, {});
    settle();
    // A Command click adds row 1, and the shown rating, row 1's 0.8, is stored for rows 0 and 1
    // while row 2 keeps 0.2.
    results().selectRow (1, juce::ModifierKeys::commandModifier);
    settle();
    EXPECT_DOUBLE_EQ (storedRating (0), 0.8);
    EXPECT_DOUBLE_EQ (storedRating (1), 0.8);
    EXPECT_DOUBLE_EQ (storedRating (2), 0.2);

    // A Shift click extends the selection over all three rows and stores row 2's 0.2 for each of
    // them.
    results().selectRow (2, juce::ModifierKeys::shiftModifier);
    settle();
    for (int row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ (storedRating (row), 0.2);
}

TEST_F (LibraryObjectTest, SavedStateKeepsGridListenAndRandomButNotRatingOrSearchText)
{
    auto& grid = library->getGrid();
    grid.getRowsParameter().setValue (nullptr, {}, true, 30.0);
    grid.getColsParameter().setValue (nullptr, {}, true, 3.0);
    library->getListen().setValue (nullptr, {}, true, 0.0);
    library->getRandom().setValue (nullptr, {}, true, 1.0);
    library->getRating().setValue (nullptr, {}, true, 0.6);
    library->getNameFilter().setName ("f2");
    settle();

    juce::XmlElement parent ("state");
    // The library adds one child element named corvane to the parent.
    library->saveToXml (parent, XmlAble::stateMode);
    auto* element = parent.getChildByName ("corvane");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "corvane");
    EXPECT_EQ (element->getStringAttribute ("id"), library->getId().toString());
    juce::StringArray names;
    for (auto* child : element->getChildIterator())
        names.add (child->getStringAttribute ("name"));
    // Only these five named parameters are saved; rating and search text are left out.
    EXPECT_EQ (names, juce::StringArray ({ "rows", "cols", "vol", "listen", "random" }));

    // A second library on another file loads the state, so its values can come only from the XML.
    auto other = makeLibrary (temp / "other.db");
    const auto searches = other->getResults().getSearchCount();
    other->loadFromXml (parent, XmlAble::stateMode, nullptr);

    EXPECT_EQ (other->getGrid().getRows(), 30);
    EXPECT_EQ (other->getGrid().getCols(), 3);
    // The column lists reach three only after messages run, hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return other->getGrid().getColumnLists().size() == 3; }));
    EXPECT_FALSE (other->getListen().getValue() != 0.0);
    EXPECT_TRUE (other->getRandom().getValue() != 0.0);
    EXPECT_EQ (other->getRating().getValue(), 0.0);
    EXPECT_TRUE (other->getNameFilter().getName().isEmpty());
    EXPECT_EQ (other->getId(), library->getId());
    // Loading the state must also start a new search.
    EXPECT_GT (other->getResults().getSearchCount(), searches);
}

TEST_F (LibraryObjectTest, LabelsPropertiesAndUndoBehaviour)
{
    auto& labels = Translate::getInstance();
    EXPECT_EQ (library->getRating().getDisplayName(), labels.translate ("Corvane", "quality"));
    EXPECT_EQ (library->getListen().getDisplayName(), labels.translate ("Corvane", "autoListen"));
    EXPECT_EQ (library->getGrid().getUnratedSwitch().getDisplayName(), labels.translate ("Corvane", "zero"));
    EXPECT_FALSE (library->getRandom().isUndoable());
    EXPECT_TRUE (library->getListen().isUndoable());

    juce::OwnedArray<juce::PropertyComponent> properties;
    properties.addArray (library->getProperties());
    ASSERT_EQ (properties.size(), 2);
}

TEST_F (LibraryObjectTest, OpeningRemovesOrphanLinksWithoutWaitingForThem)
{
    // A tag link whose file has no data row.
    RawDatabase (dbFile).exec ("INSERT INTO tags_files (file,tag) VALUES (99999,1)");
    library.reset();
    library = makeLibrary (dbFile);
    // The cleanup runs as a background write, so the test waits for pending writes to end rather
    // than for the cleanup itself.
    ASSERT_TRUE (pumpUntil ([this] { return ! library->hasPendingWrites(); }, 10000));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE file=99999"), 0);
}

int countThreadsOfThisProcess()
{
    // On Linux, each thread of the process appears as a folder under /proc/self/task.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// Hosts call a new instance's audio functions right after making it: a fresh library starts
// no thread and no query until a moment later, then searches, counts and sweeps on its own.
TEST_F (LibraryObjectTest, AFreshLibraryStartsItsWorkAMomentLater)
{
    RawDatabase (dbFile).exec ("INSERT INTO tags_files (file,tag) VALUES (99999,1)");
    library.reset();

    const auto threadsBefore = countThreadsOfThisProcess();
    auto fresh = std::make_unique<Corvane> (dbFile, tagsFile);
    // Turns the change reload off so it adds no work during the checks. startBackgroundWork is not
    // called, so the library keeps its own start delay.
    fresh->setChangeWatchInterval (0);

    // Construction started no thread: the thread count has not grown.
    EXPECT_LE (countThreadsOfThisProcess(), threadsBefore);
    EXPECT_FALSE (fresh->getResults().isThreadRunning());
    EXPECT_FALSE (fresh->getResults().isSearchComplete());
    // The orphan link is still there, because the sweep has not run yet.
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE file=99999"), 1);

    // Only pumped messages let the delayed start run its search and its sweep.
    ASSERT_TRUE (pumpUntil ([&] { return ! fresh->hasPendingWrites() && fresh->getResults().isSearchComplete(); }, 10000));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE file=99999"), 0);
}
} // namespace corvane::test
