/*
 * Runs one search at a time on its own thread and keeps its rows for the list box. restartSearch
 * stops any running search, clears the rows, copies the query, filter, name pattern and file into
 * members, and starts the thread. run connects, reusing the search connection while the file is
 * unchanged, and list steps the statement, takes each file's tags from the tag cache or the tag
 * reader, tallies counts and publishes rows in batches under itemLock. Rows are flat FoundFile
 * records over shared tag and type arrays, and a TaggedItem is made only when its row is asked
 * for.
 */
#include "Results.h"

#include "Corvane.h"
#include "FileTagReader.h"
#include "SQLitePrepared.h"
#include "SearchConnection.h"
#include "SearchQuery.h"
#include "TagTally.h"
#include "TaggedItem.h"
#include "browser/results/ResultListComponent.h"
#include "framework/object/ServiceLookup.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>

namespace
{
// A batch is published when it holds 256 rows, or when 5 ms have passed since the last publish;
// the time is checked every 16 rows.
constexpr size_t maxBatchSize = 256;
constexpr juce::uint32 maxBatchDelayMs = 5;
} // namespace

Results::Results (Corvane& owner)
    : juce::Thread ("corvaneresaultsthread"),
      library (owner)
{
}

Results::~Results()
{
    stopSearch();
    // Cleared only after the thread has stopped, so weak references read null from then on and no
    // search is left running.
    masterReference.clear();
}

void Results::stopSearch (int)
{
    // The progress and busy handlers of the search connection watch this flag, so even a long
    // step of SQLite ends within milliseconds and the wait below is short.
    signalThreadShouldExit();
    // -1 waits with no time limit.
    waitForThreadToExit (-1);
}

void Results::restartSearch()
{
    stopSearch();
    clear();
    library.letGoOfReplacedFile();

    searchTags.clearQuick();
    // A tag checked more than once is searched for once.
    for (auto id : library.getGrid().getCheckedTags().getItemArray())
        searchTags.addIfNotAlreadyThere (id);

    // Everything the thread needs is copied here, so that it reads no state of the library.
    const auto filter = library.buildFilter (true);
    searchFilter = filter;
    // The thread sorts searchTags itself; this copy is the message thread's.
    sortedSearchTags = searchTags;
    sortedSearchTags.sort();
    statement = buildItemQuery (library.getGrid().orderByRarity (searchTags), filter);
    namePattern = library.getNamePattern();
    databaseFile = library.getDatabase().getDatabaseFile();

    ++searchCount;
    startThread();
}

double Results::ratingOf (double stored, bool isNull) noexcept
{
    // A null or non-finite rating becomes 0, and any other rating is clamped: 1.7 gives 1.0, -0.2
    // gives 0.0.
    return isNull || ! std::isfinite (stored) ? 0.0 : juce::jlimit (0.0, 1.0, stored);
}

bool Results::connect()
{
    // Compared with the identity recorded at connect time, so a file replaced under the same path
    // gets a new connection.
    const auto identity = SQLiteConnection::identityOf (databaseFile);

    if (connection != nullptr && connection->get().isOpen() && ! connection->get().isRetired()
        && databaseFile == connectedFile && identity == connectedIdentity)
        return true;

    connection.reset();
    // The cached tags were read under the old connection's versions, so they go with it.
    tagCache.clear();

    auto opened = std::make_unique<SearchConnection> (*this);
    if (! opened->open (databaseFile))
        return false;

    connection = std::move (opened);
    connectedFile = databaseFile;
    connectedIdentity = identity;
    return true;
}

void Results::run()
{
    std::sort (searchTags.begin(), searchTags.end());
    // One message goes out before any row, and a second one if the connection fails, so listeners
    // hear of the search either way.
    sendChangeMessage();

    if (! connect())
    {
        sendChangeMessage();
        return;
    }

    FileTagCache::Additions readHere;
    const auto listed = list (connection->get(), readHere);

    // Whoever waits for this search's counts learns that they came, or that none come.
    if (threadShouldExit())
        return;

    sendChangeMessage();

    // Kept for the next search, unless that one is already waiting.
    if (listed && ! readHere.isEmpty() && ! threadShouldExit())
        tagCache.add (readHere);
}

bool Results::list (SQLiteConnection& db, FileTagCache::Additions& readHere)
{
    SQLitePrepared select (db, statement);
    if (! select.isValid())
        return false;

    // The statement takes the name pattern only when it was built with a parameter.
    if (select.getParameterCount() > 0)
        select.bindText (1, namePattern);

    FileTagReader tagReader (db, databaseFile, *this, listsNewestFirst (searchFilter));
    // Per tag, the files of this search that carry it: the filtered counts, for free.
    TagTally counts;
    std::vector<std::string> typeBytes;
    int lastType = -1;
    int stepResult = SQLITE_DONE;
    bool tagsRead = true;
    int rowsPublished = 0;
    bool mayCache = false, versionRead = false;
    // The first row shows at once; later rows go to the list in batches, which spares the
    // lock and the message of every single row without holding rows back for long.
    Batch batch;
    auto lastFlush = juce::Time::getMillisecondCounter();

    while (! threadShouldExit() && (stepResult = select.step()) == SQLITE_ROW)
    {
        // The rows and the links are read in the read transaction of the statement. Its data
        // version says whether the links cached by earlier searches still hold: it changes with
        // every commit of another connection, this instance's writes included.
        if (! std::exchange (versionRead, true))
        {
            unsigned int version = 0;
            // If the version cannot be read, caching is off for this whole search: nothing is
            // looked up and nothing is added.
            mayCache = sqlite3_file_control (db.get(), "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
            if (mayCache)
                tagCache.useVersion (version);
            else
                tagCache.clear();
        }

        FoundFile file;
        file.id = select.getInt (0);
        file.rating = ratingOf (select.getDouble (1), select.isNull (1));

        // Rows of one type share one text.
        int typeLength = 0;
        const auto* typeText = select.getUtf8 (2, typeLength);
        const std::string_view type (typeText, (size_t) typeLength);
        // Most rows have the type of the row before.
        if (lastType < 0 || typeBytes[(size_t) lastType] != type)
        {
            // typeBytes is searched from its end. With types a, b, c and a row of type a, i goes
            // 2, 1, 0 and stops at 0.
            lastType = -1;
            for (int i = (int) typeBytes.size(); --i >= 0 && lastType < 0;)
                if (typeBytes[(size_t) i] == type)
                    lastType = i;
        }

        file.type = lastType;

        if (file.type < 0)
        {
            // A new type takes the next index in typeBytes and its text goes to batch.types, so
            // typeBytes[i] and batch.types[i] name the same type.
            file.type = lastType = (int) typeBytes.size();
            typeBytes.emplace_back (type);
            batch.types.add (select.getText (2));
        }

        // An offset into batch.tags, which is cleared at every publish; publish moves it onto
        // foundTags.
        file.firstTag = (int) batch.tags.size();

        if (! (mayCache && tagCache.find (file.id, batch.tags)))
        {
            // A failed tag read ends the loop. list then answers false, so neither the counts nor
            // the rows still in the batch are published.
            if (! (tagsRead = tagReader.read (file.id, batch.tags)))
                break;

            if (mayCache)
                readHere.add (file.id, batch.tags.data() + file.firstTag, batch.tags.size() - (size_t) file.firstTag);
        }

        // A file without tags counts as tag 0.
        if (batch.tags.size() == (size_t) file.firstTag)
            batch.tags.push_back (0);

        // At least 1, because of the tag 0 placeholder.
        file.numTags = (int) batch.tags.size() - file.firstTag;

        for (auto i = (size_t) file.firstTag; i < batch.tags.size(); ++i)
            counts.add (batch.tags[i]);

        batch.files.push_back (file);

        // The clock is read every few rows only: a row takes well under a microsecond.
        if (batch.files.size() >= maxBatchSize || rowsPublished == 0
            || ((batch.files.size() & 15) == 0 && juce::Time::getMillisecondCounter() - lastFlush >= maxBatchDelayMs))
        {
            // rowsPublished is 0 until the first flush, so the first row goes out alone; after
            // that a batch goes out at 256 rows, or at a multiple of 16 rows once 5 ms have
            // passed.
            rowsPublished += (int) batch.files.size();
            publish (batch);
            lastFlush = juce::Time::getMillisecondCounter();
        }
    }

    // A stopped search, a failed tag read or a step error leaves searchCountsReady false, so
    // waiters see the counts as not come.
    if (threadShouldExit() || ! tagsRead || stepResult != SQLITE_DONE)
        return false;

    // The rows left after the last flush.
    publish (batch);

    {
        const juce::ScopedLock sl (itemLock);
        // Set under itemLock, the lock that copySearchCounts and isSearchComplete read under.
        counts.copyTo (searchCounts);
        searchCountsReady = true;
    }

    return true;
}

bool Results::copySearchCounts (juce::HashMap<int, int>& counts) const
{
    const juce::ScopedLock sl (itemLock);
    if (! searchCountsReady)
        return false;

    // The caller's map is cleared only once counts are ready; answering false leaves it untouched.
    counts.clear();
    for (juce::HashMap<int, int>::Iterator i (searchCounts); i.next();)
        counts.set (i.getKey(), i.getValue());

    return true;
}

bool Results::searchedFor (const juce::String& filter, const juce::String& pattern, juce::Array<int> tags) const
{
    tags.sort();
    // The name pattern matters only when the filter uses ?1. Tags are compared sorted, so tags 5,
    // 2 match a search for 2, 5.
    return filter == searchFilter && (! filter.contains ("?1") || pattern == namePattern) && tags == sortedSearchTags;
}

bool Results::isSearchComplete() const
{
    const juce::ScopedLock sl (itemLock);
    return searchCountsReady;
}

void Results::publish (Batch& batch)
{
    if (batch.files.empty())
        return;

    {
        const juce::ScopedLock sl (itemLock);

        // Type texts this search met since the last batch.
        for (auto i = batch.listedTypeOf.size(); i < (size_t) batch.types.size(); ++i)
        {
            const auto& type = batch.types[(int) i];
            auto index = foundTypes.indexOf (type);
            if (index < 0)
            {
                index = foundTypes.size();
                foundTypes.add (type);
            }
            batch.listedTypeOf.push_back (index);
        }

        // With 100 tags already in foundTags, a batch file whose firstTag is 3 gets firstTag 103.
        const auto tagBase = (int) foundTags.size();
        foundTags.insert (foundTags.end(), batch.tags.begin(), batch.tags.end());

        // Each file is copied, so the batch's records are left unchanged.
        for (auto file : batch.files)
        {
            file.firstTag += tagBase;
            file.type = batch.listedTypeOf[(size_t) file.type];
            found.push_back (file);
        }
    }

    // Types and listedTypeOf stay, so rows of the next batch can still use type indices from
    // earlier batches.
    batch.files.clear();
    batch.tags.clear();
    sendChangeMessage();
}

void Results::clearRows()
{
    items.clear();
    rowOfFile.clear();
    mappedRows = 0;
    // The storage goes too: a long list should not hold its memory while a short one shows.
    std::vector<FoundFile>().swap (found);
    std::vector<int>().swap (foundTags);
    foundTypes.clear();
}

void Results::clear()
{
    lastClickedRow = -1;
    selectedRows.clear();
    // selectedRows is empty by now, so this sets an empty selection before the rows go.
    bringSelectedItemsInLine();

    const juce::ScopedLock sl (itemLock);
    clearRows();
    searchCountsReady = false;
}

void Results::add (TaggedItem* item, bool select)
{
    if (item == nullptr)
        return;

    {
        const juce::ScopedLock sl (itemLock);
        const auto row = rowOf (item->getId());

        if (row >= 0)
        {
            // The selection is emptied before placeItem replaces the row's item, so it refers to
            // no item that the row gives up.
            selectedItems.setSelection ({});
            placeItem (row, item);
        }
        else
        {
            // Type texts are shared as in publish: an existing text keeps its index.
            auto type = foundTypes.indexOf (item->getType());
            if (type < 0)
            {
                type = foundTypes.size();
                foundTypes.add (item->getType());
            }

            const auto firstTag = (int) foundTags.size();
            for (auto tag : item->getTags())
                foundTags.push_back (tag);

            // The new file becomes the last row; rowOf maps it on its next call, since mappedRows
            // is now below found.size().
            found.push_back ({ item->getId(), type, firstTag, item->getTags().size(), item->getQuality() });
            placeItem ((int) found.size() - 1, item);
        }
    }

    if (select)
        selectedItems.addToSelection (item);

    sendChangeMessage();
}

void Results::selectAll()
{
    selectedRows.clear();

    // A half-open range: 5 rows select rows 0 to 4.
    if (const auto numRows = getNumRows(); numRows > 0)
        selectedRows.addRange ({ 0, numRows });

    ++selectionCount;
    lastClickModifiers = {};
    sendChangeMessage();
    bringSelectedItemsInLine();
}

TaggedItem* Results::itemAt (int row) const
{
    if (row < 0 || (size_t) row >= found.size())
        return nullptr;

    // items grows only as far as rows were asked for, so a row past its end reads null and gets an
    // item made here.
    if (auto* item = items[row])
        return item;

    const auto& file = found[(size_t) row];
    // Built from the row's record and its tag slice; the caller holds itemLock.
    auto* item = new TaggedItem (&library, file.id, foundTypes[file.type], file.rating);
    item->getTags().addArray (foundTags.data() + file.firstTag, file.numTags);
    placeItem (row, item);
    return item;
}

void Results::placeItem (int row, TaggedItem* item) const
{
    // The item array grows only as far as items were asked for.
    while (items.size() <= row)
        items.add (nullptr);

    items.set (row, item, true);
}

int Results::rowOf (int fileId) const
{
    // Each file comes as one row; should one come twice, its first row stays.
    for (; mappedRows < found.size(); ++mappedRows)
        if (! rowOfFile.contains (found[mappedRows].id))
            rowOfFile.set (found[mappedRows].id, (int) mappedRows);

    // An unknown id gives -1, which itemAt turns into null.
    return rowOfFile.contains (fileId) ? rowOfFile[fileId] : -1;
}

TaggedItem* Results::getItem (int row) const
{
    const juce::ScopedLock sl (itemLock);
    return itemAt (row);
}

TaggedItem* Results::findItem (int fileId) const
{
    const juce::ScopedLock sl (itemLock);
    return itemAt (rowOf (fileId));
}

int Results::getFileId (int row) const
{
    const juce::ScopedLock sl (itemLock);
    // A row outside the list gives file id 0.
    return row >= 0 && (size_t) row < found.size() ? found[(size_t) row].id : 0;
}

TaggedItem* Results::getCurrentItem() const
{
    return lastClickedRow >= 0 ? getItem (lastClickedRow) : nullptr;
}

juce::Array<TaggedItem*> Results::getSelectedItems() const
{
    juce::Array<TaggedItem*> result;
    const juce::ScopedLock sl (itemLock);

    // Walks from the last selected range to the first, so items come in that order.
    for (int i = selectedRows.size(); --i >= 0;)
        if (auto* item = itemAt (selectedRows[i]))
            result.add (item);

    return result;
}

juce::Array<int> Results::getSelectedIds() const
{
    juce::Array<int> ids;

    for (auto* item : getSelectedItems())
        ids.add (item->getId());

    return ids;
}

void Results::deleteSelected (const juce::Component* component)
{
    const auto ids = getSelectedIds();
    if (ids.isEmpty())
        return;

    beginTransaction ("delete tagged items", component);
    performUndoable (new TaggedItem::UndoableDeleteAction (ids, &library), component);
}

int Results::getNumRows()
{
    const juce::ScopedLock sl (itemLock);
    return (int) found.size();
}

juce::Component* Results::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // For a row outside the list, any component given is deleted and none is returned.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }

    // A component of the right kind is reused and pointed at the row; any other is replaced.
    if (auto* component = dynamic_cast<ResultListComponent*> (existing))
    {
        component->update (row);
        return component;
    }

    delete existing;
    return new ResultListComponent (*this, row);
}

void Results::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    selectRow (row, event.mods);
}

void Results::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected < 0)
    {
        selectedRows.clear();
        bringSelectedItemsInLine();
        return;
    }

    selectRow (lastRowSelected, juce::ModifierKeys::getCurrentModifiers());
}

void Results::selectRow (int row, juce::ModifierKeys modifiers)
{
    // A plain click replaces the selection.
    if (! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isCommandDown()))
        selectedRows.clear();

    // Shift after an earlier click adds the span between the two: rows 7 and 3 add rows 3 to 7.
    // Otherwise the row is toggled.
    if (modifiers.isShiftDown() && lastClickedRow >= 0)
        selectedRows.addRange ({ juce::jmin (row, lastClickedRow), juce::jmax (row, lastClickedRow) + 1 });
    else if (selectedRows.contains (row))
        selectedRows.removeRange ({ row, row + 1 });
    else
        selectedRows.addRange ({ row, row + 1 });

    ++selectionCount;
    lastClickModifiers = modifiers;
    sendChangeMessage();
    lastClickedRow = row;
    bringSelectedItemsInLine();
}

void Results::selectFileIds (const juce::Array<int>& ids, int currentId)
{
    juce::SparseSet<int> rows;
    int current = -1;

    {
        const juce::ScopedLock sl (itemLock);

        // Ids not in the list are skipped; a currentId not in the list leaves no current row.
        for (auto id : ids)
            if (const auto row = rowOf (id); row >= 0)
                rows.addRange ({ row, row + 1 });

        current = rowOf (currentId);
    }

    selectedRows = rows;
    lastClickedRow = current;
    sendChangeMessage();
    bringSelectedItemsInLine();
}

void Results::bringSelectedItemsInLine()
{
    juce::Array<TaggedItem*> selection;

    {
        const juce::ScopedLock sl (itemLock);
        selection.ensureStorageAllocated (selectedRows.size());

        // itemAt makes the items of selected rows that have none yet.
        for (int i = selectedRows.size(); --i >= 0;)
            if (auto* item = itemAt (selectedRows[i]))
                selection.add (item);
    }

    selectedItems.setSelection (selection);
}
