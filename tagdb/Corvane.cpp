/*
 * Keeps a tag library in a SQLite file. The constructor opens the given file or falls back to the
 * default, ensures the four tables, loads the tags and starts the first search and count on a
 * short timer. Filter, rating and selection changes arrive through change and parameter callbacks
 * and restart the search and the grid's counts. Writes go through runWrite, which submits work to
 * a per-file writer on this library's own connection and applies the outcome on the message thread
 * only while self still resolves. Bulk adds run either inline through FileAdder or one at a time
 * on a BackgroundFileAdder, with later requests queued in waitingAdds. A change watcher on the
 * write connection notices outside edits and triggers a reload that restores the selection.
 */
#include "Corvane.h"
#include "framework/folders/DataFolders.h"

#include "BackgroundFileAdder.h"
#include "DefaultTagNames.h"
#include "FileAdder.h"
#include "LibraryWriterPool.h"
#include "SQLLiteStatement.h"
#include "SQLitePrepared.h"
#include "TaggedAIFFFile.h"
#include "TaggedCoreAudioFile.h"
#include "TaggedFLACFile.h"
#include "TaggedItem.h"
#include "TaggedWAVFile.h"
#include "framework/parameters/ParameterPropertyComp.h"
#include "framework/parameters/Translate.h"
#include "framework/plugins/PluginCatalogue.h"
#include "shell/processor/AudioFormatManagerEx.h"

#include <sqlite3.h>

#include <sstream>
#include <utility>

namespace
{
// Each check selects every column the code relies on, so a table lacking one fails to compile and
// ensureTable rebuilds it with the create statement.
struct TableSchema
{
    const char* check;
    const char* drop;
    const char* create;
};

// Rows are marked deleted rather than removed. path is unique, so a file has one row, and a row
// inserted without a rating holds quality -1.
const TableSchema dataTable { "SELECT id,name,path,type,date,size,deleted,quality FROM data", "DROP TABLE data",
                              "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE,quality NUMERIC default -1)" };
const TableSchema tagsTable { "SELECT sort,parent,name,id,col,deleted FROM tags", "DROP TABLE tags",
                              "CREATE TABLE tags (deleted Numeric default 0,  col Numeric, sort Numeric, parent NUMERIC, name TEXT, id INTEGER PRIMARY KEY)" };
const TableSchema linksTable { "select file,tag from tags_files", "drop table tags_files",
                               "CREATE TABLE tags_files (  file NUMERIC, tag NUMERIC , UNIQUE (file,tag))" };
const TableSchema pathsTable { "select id, path from paths", "drop table paths",
                               "CREATE TABLE paths ( path TEXT, id INTEGER PRIMARY KEY)" };

// Splits on every ';' and keeps empty pieces: "a;;b" gives "a", "" and "b". Text without ';' gives
// itself, and empty text gives one empty piece, which the inserts store as "unnamed".
juce::StringArray splitNames (const juce::String& text)
{
    juce::StringArray pieces;
    int start = 0;

    for (int i = text.indexOfChar (';'); i >= 0; i = text.indexOfChar (start, ';'))
    {
        pieces.add (text.substring (start, i));
        start = i + 1;
    }

    pieces.add (text.substring (start));
    return pieces;
}

// Stops itself before calling, so each start leads to one call; the call may start it again.
class OneShotTimer : public juce::Timer
{
public:
    explicit OneShotTimer (std::function<void()> function) : call (std::move (function)) {}

    void timerCallback() override
    {
        stopTimer();
        call();
    }

private:
    std::function<void()> call;
};

} // namespace

Corvane::Corvane (const juce::File& databaseFile, const juce::File& tagsFile)
    : SQLLiteDBClient (&database, false),
      defaultTagsFile (tagsFile)
{
    database.addClient (this);
    // self is what write callbacks capture and check with get() before they run on the message
    // thread.
    self = this;

    // Both format lists are made here, on the message thread, before any worker asks them.
    auto& formats = AudioFormatManagerEx::getInstance();
    // A manager that already holds formats is left as it is.
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    PluginCatalogue::getInstance();

    // A file that cannot serve as a library (not SQLite, not writable) leaves the library on
    // the default database, so that it stays usable.
    results.addChangeListener (this);

    // A missing file is not created here: existsAsFile short-circuits, and the default database is
    // opened instead, as it is when the file fails to open.
    const auto usable = databaseFile.existsAsFile() && openDatabase (databaseFile);
    if (! usable)
        openDatabase (getDefaultDatabaseFile());

    auto& labels = Translate::getInstance();
    rating.setDisplayName (labels.translate ("Corvane", "quality"));
    listen.setDisplayName (labels.translate ("Corvane", "autoListen"));
    random.setDisplayName (labels.translate ("Corvane", "random"));
    random.setUndoable (false);
    random.addListener (this);
    nameFilter.setName ("", false);

    listenToFilters (true);

    reloadTags();

    // Hosts hand a new instance straight to their audio thread: the first search and count,
    // with their thread and queries, and the sweep start a moment later, not meanwhile.
    firstSearch = std::make_unique<OneShotTimer> ([this] { startBackgroundWork(); });
    firstSearch->startTimer (backgroundWorkDelayMs);
}

// Runs once, from the timer or from readAttributes, whichever comes first; a later call only stops
// the timer.
void Corvane::startBackgroundWork()
{
    firstSearch->stopTimer();
    if (std::exchange (searchStarted, true))
        return;

    // A sweep left due by openDatabase goes to the writer before the first count and search.
    if (orphanSweepDue.exchange (false))
        removeOrphanLinks();

    grid.requestCountUpdate (true);
    filterChanged();
}

Corvane::~Corvane()
{
    // The timer and the deferred filter change stop first, so neither fires into a library whose
    // members are going.
    firstSearch->stopTimer();
    deferredFilterChange.cancel();
    listenToFilters (false);
    results.removeChangeListener (this);
    random.removeListener (this);
    for (auto* filter : typeFilters)
        filter->getParameter().removeListener (this);

    // Queued writes finish on the writer without this library; a running count is interrupted;
    // a running add is cancelled and
    // waited for only briefly (its committed chunks stay); links left without a row are swept
    // at the next open rather than waited for here.
    changeWatcher.watch (nullptr);
    grid.stopCounting();
    BackgroundFileAdder::finish (std::move (backgroundAdder), 100);
    results.stopSearch();
    // Clearing the master makes every weak reference to this library answer null, so callbacks
    // already queued by runWrite, addTag or a background add do nothing.
    masterReference.clear();
}

void Corvane::listenToFilters (bool shouldListen)
{
    // Every source here ends in changeListenerCallback, where each one except rating counts as a
    // filter change.
    juce::Array<juce::ChangeBroadcaster*> sources { &grid.getCheckedTags(), &grid.getQualityFilter(),
                                                    &grid.getUnratedSwitch(), &nameFilter, &rating };

    for (auto* source : sources)
    {
        if (shouldListen)
            source->addChangeListener (this);
        else
            source->removeChangeListener (this);
    }
}

void Corvane::filterChanged (bool typesChanged)
{
    results.restartSearch();
    grid.requestCountUpdate (typesChanged);
}

void Corvane::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &results)
    {
        grid.searchProgressed();

        // The selection saved by reloadAfterOutsideChange is restored once, when the search has
        // completed or its thread has stopped, not on each partial result.
        if (reselectPending && (results.isSearchComplete() || ! results.isThreadRunning()))
        {
            reselectPending = false;
            results.selectFileIds (reselectIds, reselectCurrentId);
        }

        selectionChanged();
    }
    else if (source == &rating)
        ratingEdited();
    else
        filterChanged();
}

// refusedRating holds the value the control was set back to after a refused write, and every call
// resets it to -1, so only the very next change equal to it is skipped. Example: stored 3, the
// user picks 5, the write is refused, refusedRating becomes 3 and the control returns to 3; that
// change arrives here and stores nothing.
void Corvane::ratingEdited()
{
    // The control set back to the stored rating after a refused write stores nothing.
    if (std::exchange (refusedRating, -1.0) == rating.getValue())
        return;

    // The new rating goes to every selected item. The callback acts only when the write was
    // refused and the current item shows a different rating.
    setQuality (results.getSelectedItems(), rating.getValue(), [this] (bool stored)
    {
        if (stored)
            return;

        if (auto* item = results.getCurrentItem(); item != nullptr && item->getQuality() != rating.getValue())
        {
            refusedRating = item->getQuality();
            rating.setValue (nullptr, {}, true, item->getQuality());
        }
    });
}

void Corvane::reloadAfterOutsideChange()
{
    // Connections to a file replaced under the library close before anything reads the new one.
    letGoOfReplacedFile();
    reloadTags();
    grid.requestCountUpdate (true);

    // A background add fills the list when it ends.
    if (isAddingInBackground())
        return;

    reselectIds = results.getSelectedIds();
    auto* current = results.getCurrentItem();
    reselectCurrentId = current != nullptr ? current->getId() : 0;
    // A reselect is due only when something was selected or current. The ids are applied in
    // changeListenerCallback once the restarted search ends.
    reselectPending = ! reselectIds.isEmpty() || reselectCurrentId > 0;
    results.restartSearch();
}

void Corvane::parameterChanged (Parameter* parameter)
{
    // Only a type filter marks the type list as changed; the random switch does not. Either way
    // the filter change runs later, through deferredFilterChange.
    if (parameter != &random)
        typeChangePending = true;

    deferredFilterChange.request();
}

// The selection count is compared with the last one handled. An unchanged count is taken as no new
// click and neither sets the rating nor previews.
void Corvane::selectionChanged()
{
    // Rows arriving from a search announce themselves like a click; only a click previews.
    if (results.getSelectionCount() == handledSelection)
        return;

    handledSelection = results.getSelectionCount();
    auto* item = results.getCurrentItem();
    if (item == nullptr || ! listen.isOn())
        return;

    // Shown without an undo entry; when it differs, the rating's change message then writes it
    // to every selected item.
    rating.setValue (nullptr, {}, true, item->getQuality());
    previewItem (*item, results.getLastClickModifiers());
}

void Corvane::previewItem (TaggedItem& item, juce::ModifierKeys modifiers)
{
    // Holding Alt suppresses the preview.
    if (modifiers.isAltDown())
        return;

    item.locate();

    // An item whose type has no registered filter is located but not previewed.
    auto* filter = getTypeFilter (item.getType());
    if (filter == nullptr)
        return;

    if (auto* handler = filter->getHandler())
    {
        // The handler gets a copy it owns only when it accepts it; a refused copy is freed by the
        // unique_ptr.
        auto copy = std::make_unique<TaggedItem> (item);
        if (handler->canHandleTaggedItem (*copy))
            handler->handleTaggedItem (copy.release(), true);
    }
}

// Every part starts with AND or ORDER BY, so the result extends an existing condition. With full
// false, the name and rating conditions and the random order are left out. Example: 'WAV' enabled,
// rating filter 3, unrated switch on, random off, no name: the result is the deleted test, type
// IN('WAV'), quality >=3 OR quality <= 0 OR quality IS NULL, then ORDER BY quality DESC.
juce::String Corvane::buildFilter (bool full)
{
    juce::String filter (" AND deleted = 0 ");

    const auto types = getEnabledTypes();
    if (! types.isEmpty())
        filter << " AND type IN(" << types.joinIntoString (",") << ")";

    const auto qualityFilter = grid.getQualityFilter().getValue();

    // ?1 is the LIKE pattern from getNamePattern; the backslash is its escape character.
    if (full && nameFilter.getName().isNotEmpty())
        filter << " AND name LIKE ?1 ESCAPE '\\'";

    // Unrated files are those without a positive rating: the bulk add stores 0, a row made
    // without a rating holds the column default -1, and old rows may hold NULL.
    if (full && qualityFilter > 0.0)
        filter << " AND (  quality >=" << formatRating (qualityFilter)
               << (grid.getUnratedSwitch().getValue() != 0.0 ? " OR quality <= 0 OR quality IS NULL" : "") << " )";

    // A nonzero rating filter sorts the best rated first even when full is false; otherwise the
    // highest id comes first.
    if (! full || random.getValue() == 0.0)
        filter << (qualityFilter != 0.0 ? " ORDER BY quality DESC" : " ORDER BY id DESC");
    else
        filter << " ORDER BY random()";

    return filter;
}

// Backslashes are doubled first, so the escapes added for % and _ are not doubled again: "5%_a"
// becomes "5\%\_a".
juce::String Corvane::escapeLike (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("%", "\\%").replace ("_", "\\_");
}

juce::String Corvane::getNamePattern() const
{
    // Wrapped in % so the name may appear anywhere: "kick" becomes "%kick%".
    return "%" + escapeLike (nameFilter.getName()) + "%";
}

std::unique_ptr<juce::XmlElement> Corvane::createXml()
{
    // Holds only the tag and the type; the saved parameters go in through writeAttributes.
    auto element = std::make_unique<juce::XmlElement> (getXmlTag());
    element->setAttribute ("type", getTypeName());
    return element;
}

juce::Array<Parameter*> Corvane::getSavedParameters()
{
    // The same list, in the same order, is written and read, so a parameter added here is both
    // saved and restored.
    return { &grid.getRowsParameter(), &grid.getColsParameter(), &getPreviewVolume(), &listen, &random };
}

void Corvane::writeAttributes (juce::XmlElement& element, int mode)
{
    for (auto* parameter : getSavedParameters())
        parameter->savePreset (element, mode);
}

void Corvane::readAttributes (const juce::XmlElement& element, int mode, QwelHistory* history)
{
    for (auto* parameter : getSavedParameters())
        parameter->loadPreset (element, mode, history);

    // A preset loaded before the timer fires starts the background work at once instead of waiting
    // for it.
    if (searchStarted)
        results.restartSearch();
    else
        startBackgroundWork();
}

juce::Array<juce::PropertyComponent*> Corvane::getProperties()
{
    return { new ParameterPropertyComp (&grid.getColsParameter()), new ParameterPropertyComp (&grid.getRowsParameter()) };
}

juce::File Corvane::getDefaultDatabaseFile()
{
    return DataFolders::userApplicationData()
        .getChildFile ("Qwel")
        .getChildFile ("Corvane")
        .getChildFile ("default.db");
}

juce::File Corvane::getDefaultTagsFile()
{
    return DataFolders::commonApplicationData()
        .getChildFile ("Qwel")
        .getChildFile ("Corvane")
        .getChildFile ("defaultTags.txt");
}

// A missing file is created first. Answers false when it cannot be created or set as the database.
// The database lock is held through the whole schema setup.
bool Corvane::openDatabase (const juce::File& file)
{
    if (! file.existsAsFile() && ! file.create())
        return false;

    if (! database.setDatabaseFile (file))
        return false;

    const juce::ScopedLock sl (database.getLock());

    // A read-only library is shown as it is.
    if (database.isReadOnly())
    {
        // A read-only file gets no table checks, no indexes and no sweep. Its tags still load, and
        // connectWriter still runs so the change watcher follows the file.
        reloadTags();
        connectWriter();
        return true;
    }

    ensureTable (dataTable.check, dataTable.drop, dataTable.create);

    // Default tags go in only when the tags table was just created, so a library whose tags were
    // all deleted is not refilled.
    if (ensureTable (tagsTable.check, tagsTable.drop, tagsTable.create))
    {
        fillDefaultTags();
        reloadTags();
    }

    ensureTable (linksTable.check, linksTable.drop, linksTable.create);
    // The search looks files up by tag; the table's own index serves lookups by file.
    query ("CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)");
    // A rating filter lists the best rated first: this index hands them over in that order
    // (equal ratings newest first), so the first rows show before the rest are found.
    query ("CREATE INDEX IF NOT EXISTS data_quality ON data (quality)");
    ensureTable (pathsTable.check, pathsTable.drop, pathsTable.create);
    connectWriter();
    // Swept a moment later or before the first write: opening starts no work on the writer.
    orphanSweepDue = true;
    return true;
}

void Corvane::connectWriter()
{
    // The old connection goes first: a file replaced under its path opens only once every
    // connection to the old file has closed.
    changeWatcher.watch (nullptr, 0);
    writeConnection.reset();

    // The writer retries a busy file itself; the connection barely waits, so that the change
    // watcher, which looks on the same connection from the message thread, is never held up.
    const auto file = database.getDatabaseFile();
    const auto identity = SQLiteConnection::identityOf (file);
    // A failed open leaves writeConnection null, which makes runWrite report every write as not
    // stored until the next connect.
    auto connection = std::make_shared<SQLiteConnection>();
    if (! connection->open (file, 2, SQLiteConnection::Use::byManyThreads, SQLiteConnection::Missing::fail))
        connection.reset();

    writeConnection = connection;
    // A file there that could not be opened (say, while the old file's connections were still
    // closing) is tried again before the next search.
    connectedFileIdentity = connection != nullptr ? identity : 0;
    // The writer is obtained per file from LibraryWriterPool, whether or not the connection
    // opened.
    writer = LibraryWriterPool::writerFor (file);
    changeWatcher.watch (connection, watchIntervalMs, file);
}

// Compares the identity of the file now at the path with the one the write connection opened. When
// they match nothing happens; otherwise the grid's count connection goes before the writer
// reconnects.
void Corvane::letGoOfReplacedFile()
{
    if (SQLiteConnection::identityOf (database.getDatabaseFile()) == connectedFileIdentity)
        return;

    grid.releaseCountConnection();
    connectWriter();
}

// Answers true when the watcher saw a new version and the library reloaded.
bool Corvane::checkForOutsideChanges()
{
    if (! changeWatcher.versionChanged())
        return false;

    reloadAfterOutsideChange();
    return true;
}

void Corvane::setChangeWatchInterval (int milliseconds)
{
    watchIntervalMs = milliseconds;
    changeWatcher.watch (writeConnection, milliseconds, database.getDatabaseFile());
}

// Runs work on the writer and hands the outcome to applied. On the message thread it waits at most
// interfaceWaitMs, on other threads without limit, and inside a NoWaitScope not at all. Answers
// the stored outcome when the job has ended, and true while it is still running.
bool Corvane::runWrite (LibraryWriter::Work work, std::function<void (bool)> applied)
{
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    // applied runs at once on the message thread. From another thread it is posted and runs only
    // while self still resolves.
    auto finish = [onMessageThread, target = self] (std::function<void (bool)> apply, bool stored)
    {
        if (apply == nullptr)
            return;

        if (onMessageThread)
            apply (stored);
        else
            juce::MessageManager::callAsync ([target, apply = std::move (apply), stored]
                                             {
                                                 if (target.get() != nullptr)
                                                     apply (stored);
                                             });
    };

    // With no writable file, writer or connection, applied learns false right away.
    if (database.isReadOnly() || writer == nullptr || writeConnection == nullptr)
    {
        finish (std::move (applied), false);
        return false;
    }

    // A due orphan sweep is submitted ahead of this write.
    if (orphanSweepDue.exchange (false))
        removeOrphanLinks();

    auto job = writer->submit (writeConnection, std::move (work), writePatienceMs);
    if (! LibraryWriter::NoWaitScope::isActiveOnThisThread())
        job->waitUntilFinished (onMessageThread ? interfaceWaitMs.load() : -1);

    // The outcome may arrive after the message thread stopped waiting: it is applied then, on
    // the message thread, while this library still exists.
    auto holder = std::make_shared<std::function<void (bool)>> (std::move (applied));
    bool stored = false;

    // finishedOrLater answers true, with stored filled, when the job has ended. Otherwise the
    // lambda receives the outcome later and posts applied to the message thread; holder lets
    // either path take the one callback.
    if (! job->finishedOrLater (stored, [holder, target = self] (bool outcome) mutable
                                {
                                    auto apply = std::move (holder);
                                    juce::MessageManager::callAsync ([target, apply = std::move (apply), outcome]
                                                                     {
                                                                         if (target.get() != nullptr && *apply != nullptr)
                                                                             (*apply) (outcome);
                                                                     });
                                }))
        return true;

    finish (std::move (*holder), stored);
    return stored;
}

bool Corvane::hasPendingWrites() const
{
    // A due sweep counts as pending even before it reaches the writer.
    return orphanSweepDue || (writer != nullptr && writer->isBusy());
}

// Answers true when the table was (re)created. Only a check that fails as plain SQL (a missing
// table or column) drops the table: a busy, locked or unreadable file never loses its rows.
bool Corvane::ensureTable (const juce::String& check, const juce::String& drop, const juce::String& create)
{
    // After a drop and create, the answer is whether the check compiles now, so a create that
    // failed answers false.
    if (database.statementCompiles (check) || database.getLastResultCode() != SQLITE_ERROR)
        return false;

    query (drop);
    query (create);
    return database.statementCompiles (check);
}

// Reads the names from the default tags file and inserts them in one transaction. Cell (column,
// sort) is names[sort + numPositions * column]. Every loop runs backwards, so a cell "a;b" inserts
// b before a, both with that column and sort.
bool Corvane::fillDefaultTags()
{
    const auto names = DefaultTagNames::read (defaultTagsFile);

    return database.writeInTransaction ([&] (SQLiteConnection& connection)
    {
        SQLitePrepared insert (connection, "INSERT INTO tags (name,col,deleted,sort) VALUES (?,?,0,?)");

        for (int column = DefaultTagNames::numColumns; --column >= 0;)
        {
            for (int sort = DefaultTagNames::numPositions; --sort >= 0;)
            {
                const auto pieces = splitNames (names[sort + DefaultTagNames::numPositions * column]);

                for (int i = pieces.size(); --i >= 0;)
                {
                    insert.bindText (1, pieces[i].isNotEmpty() ? pieces[i] : juce::String ("unnamed"));
                    insert.bindInt (2, column);
                    insert.bindInt (3, sort);
                    insert.step();
                    insert.reset();
                }
            }
        }
    });
}

// Unlike openDatabase, no tables are checked and no sweep is scheduled. The same file answers true
// without reconnecting.
bool Corvane::changeDatabaseFile (const juce::File& file)
{
    if (file == database.getDatabaseFile())
        return true;

    if (! database.setDatabaseFile (file))
        return false;

    reloadTags();
    connectWriter();
    return true;
}

// Adds on the calling thread and blocks until done; an empty tag list takes the grid's checked
// tags. The list is emptied first and then shows only the added rows.
bool Corvane::addFiles (const juce::StringArray& paths, juce::Array<int> tagIds)
{
    if (tagIds.isEmpty())
        tagIds = grid.getCheckedTags().getItemArray();

    if (orphanSweepDue.exchange (false))
        removeOrphanLinks();

    reportProgress (0.0);
    results.stopSearch();
    results.clear();

    juce::Array<AddedFile> added;
    AddFilesTimes times;
    FileAdder adder (database.getDatabaseFile(), database.getBusyTimeout(), [this] (double p) { reportProgress (p); }, {},
                     addStepHook);
    const auto succeeded = adder.addAll (paths, tagIds, added, times);

    showAddedFiles (added, tagIds, times);
    return succeeded;
}

// Runs one add at a time. While one runs, further requests wait in waitingAdds with their tag list
// as resolved now, and each call answers true at once.
bool Corvane::addFilesInBackground (const juce::StringArray& paths, juce::Array<int> tagIds,
                                    std::function<void (bool)> onDone)
{
    if (tagIds.isEmpty())
        tagIds = grid.getCheckedTags().getItemArray();

    if (backgroundAdder != nullptr)
    {
        waitingAdds.push_back ({ paths, tagIds, std::move (onDone) });
        return true;
    }

    if (orphanSweepDue.exchange (false))
        removeOrphanLinks();

    addCounts = std::make_shared<BackgroundFileAdder::Counts>();
    onBackgroundAddDone = std::move (onDone);

    juce::WeakReference<Corvane> self (this);
    // Runs on the message thread through the adder. It captures a weak library and the tag list,
    // so a library that is gone is left alone.
    auto finished = [self, tagIds] (juce::Array<AddedFile>& added, const AddFilesTimes& times, bool succeeded)
    {
        auto* library = self.get();
        if (library == nullptr)
            return;

        // Resetting the adder waits for its thread, which has already posted this call and is
        // ending.
        library->backgroundAdder.reset();
        library->showAddedFiles (added, tagIds, times);

        // onBackgroundAddDone is moved out before the call, so a new add started from it can set
        // its own.
        if (auto done = std::move (library->onBackgroundAddDone))
            done (succeeded);

        // onDone may have gone with the library, or started an add of its own.
        library = self.get();
        if (library != nullptr && library->backgroundAdder == nullptr && ! library->waitingAdds.empty())
        {
            auto next = std::move (library->waitingAdds.front());
            library->waitingAdds.pop_front();
            library->addFilesInBackground (next.paths, next.tagIds, std::move (next.onDone));
        }
    };

    backgroundAdder = std::make_unique<BackgroundFileAdder> (database.getDatabaseFile(), database.getBusyTimeout(), paths, tagIds,
                                                             addProgress, addCounts, addStepHook, std::move (finished));
    // Told once the add is under way, so that listeners find it running.
    reportProgress (0.0);
    backgroundAdder->startThread();
    return true;
}

void Corvane::cancelBackgroundAdd()
{
    // Waiting adds are taken out before any callback runs, so an onDone that queues a new add
    // keeps it; each dropped add is told false.
    auto dropped = std::exchange (waitingAdds, {});

    // The running add stops at its next check and still reports through finished.
    if (backgroundAdder != nullptr)
        backgroundAdder->cancel();

    for (auto& add : dropped)
        if (add.onDone)
            add.onDone (false);
}

void Corvane::showAddedFiles (const juce::Array<AddedFile>& added, const juce::Array<int>& tagIds, const AddFilesTimes& times)
{
    results.stopSearch();
    results.clear();

    // Each added row is shown with the tags given to the add, without a query.
    for (const auto& row : added)
    {
        auto* item = new TaggedItem (this, row.id, row.type, row.rating);
        item->getTags() = tagIds;
        results.add (item, true);
    }

    results.selectAll();
    grid.requestCountUpdate (true);
    // The add wrote on connections of its own: the list already shows what it wrote.
    changeWatcher.acceptCurrentVersion();

    lastAddTimes = times;
    // Listeners are told 1.0 before the shared value is set back to -1.
    reportProgress (1.0);
    *addProgress = -1.0;
}

void Corvane::collectFiles (const juce::File& file, juce::Array<FileEntry>& entries)
{
    // A FileAdder made for this call only walks the given path; its entries are appended.
    entries.addArray (FileAdder (database.getDatabaseFile(), database.getBusyTimeout()).collect ({ file.getFullPathName() }));
}

juce::Array<int> Corvane::insertFiles (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds)
{
    results.stopSearch();
    results.clear();

    // Rows only: their links are the next step's.
    juce::Array<AddedFile> added;
    // An empty tag list writes the rows without links; linkTags adds them later.
    FileAdder (database.getDatabaseFile(), database.getBusyTimeout()).write (entries, {}, added);

    juce::Array<int> ids;
    for (const auto& row : added)
    {
        auto* item = new TaggedItem (this, row.id, row.type, row.rating);
        item->getTags() = tagIds;
        results.add (item, true);
        ids.add (row.id);
    }

    changeWatcher.acceptCurrentVersion();
    return ids;
}

bool Corvane::linkTags (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds)
{
    return FileAdder (database.getDatabaseFile(), database.getBusyTimeout()).link (fileIds, tagIds);
}

bool Corvane::addFileWithTags (const juce::String& name, const juce::String& type, const juce::String& path,
                               const juce::Array<int>& tagIds, std::function<void (bool)> onDone)
{
    // Runs as one write. A path not yet listed gets a new row with the current time; a deleted row
    // is revived with its old links removed; a live row keeps its name and type. The given tags
    // are then linked, with duplicates ignored.
    return runWrite ([name, type, path, tagIds] (SQLiteConnection& connection)
    {
        SQLitePrepared select (connection, "SELECT id, deleted FROM data WHERE path = ?");
        select.bindText (1, path);
        juce::int64 fileId = 0;
        bool deleted = false;

        if (select.step() == SQLITE_ROW)
        {
            fileId = select.getInt64 (0);
            deleted = select.getInt (1) > 0;
        }

        if (fileId < 1)
        {
            SQLitePrepared insert (connection, "INSERT INTO data (name,path,type,date) VALUES (?,?,?, current_timestamp)");
            insert.bindText (1, name);
            insert.bindText (2, path);
            insert.bindText (3, type);
            if (insert.step() == SQLITE_DONE)
                fileId = connection.getLastInsertRowId();
        }
        else if (deleted)
        {
            // A deleted file that comes back starts afresh: new name and type, new links.
            SQLitePrepared unlink (connection, "DELETE FROM tags_files WHERE file=?");
            unlink.bindInt (1, fileId);
            unlink.step();

            SQLitePrepared revive (connection, "UPDATE data SET deleted=0 , type=? , name=? WHERE id=?");
            revive.bindText (1, type);
            revive.bindText (2, name);
            revive.bindInt (3, fileId);
            revive.step();
        }

        SQLitePrepared link (connection, "INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)");
        for (auto tagId : tagIds)
        {
            link.bindInt (1, fileId);
            link.bindInt (2, tagId);
            link.step();
            link.reset();
        }
    },
    [this, onDone = std::move (onDone)] (bool stored)
    {
        if (stored)
        {
            results.restartSearch();
            grid.requestCountUpdate (true);
        }

        if (onDone)
            onDone (stored);
    });
}

// A non-finite rating, or no items, fails at once, telling onDone false without touching the
// writer. The stored value is the rating's text: 3.14159265 is stored as 3.14159.
bool Corvane::setQuality (const juce::Array<TaggedItem*>& items, double newRating, std::function<void (bool)> onDone)
{
    if (! std::isfinite (newRating) || items.isEmpty())
    {
        if (onDone)
            onDone (false);
        return false;
    }

    // Stored as its text shows it: at most six significant digits.
    const auto value = formatRating (newRating).getDoubleValue();
    juce::Array<int> ids;
    std::vector<juce::WeakReference<TaggedItem>> shown;

    for (auto* item : items)
    {
        ids.add (item->getId());
        // Weak references let the callback skip items deleted while the write ran.
        shown.emplace_back (item);
    }

    return runWrite ([ids, value] (SQLiteConnection& connection)
    {
        SQLitePrepared update (connection, "UPDATE data SET quality=? WHERE id=?");

        for (auto fileId : ids)
        {
            update.bindDouble (1, value);
            update.bindInt (2, fileId);
            update.step();
            update.reset();
        }
    },
    [shown, newRating, onDone = std::move (onDone)] (bool stored)
    {
        // The items show what the library holds: a rating that could not be stored is not shown.
        if (stored)
            for (auto& item : shown)
                if (auto* live = item.get())
                    live->setQuality (newRating);

        if (onDone)
            onDone (stored);
    });
}

// sql must take the file id as its only placeholder; each id is bound and stepped within one
// write. An empty id list still submits a write that changes nothing.
bool Corvane::runForEachId (const juce::String& sql, const juce::Array<int>& fileIds, std::function<void (bool)> onDone)
{
    return runWrite ([sql, fileIds] (SQLiteConnection& connection)
    {
        SQLitePrepared statement (connection, sql);

        for (auto fileId : fileIds)
        {
            statement.bindInt (1, fileId);
            statement.step();
            statement.reset();
        }
    },
    std::move (onDone));
}

// Wraps onDone so that a stored write recounts the grid and, when relist is true, restarts the
// search; onDone learns the outcome either way.
std::function<void (bool)> Corvane::recountWhenStored (bool relist, std::function<void (bool)> onDone)
{
    return [this, relist, onDone = std::move (onDone)] (bool stored)
    {
        if (stored)
        {
            if (relist)
                results.restartSearch();
            grid.requestCountUpdate (true);
        }

        if (onDone)
            onDone (stored);
    };
}

// The tag id is written into the SQL text as a number; only the file id is bound.
bool Corvane::addTagToFiles (const juce::Array<int>& fileIds, int tagId, std::function<void (bool)> onDone)
{
    // A link the file has already is kept as it is.
    return runForEachId ("INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?," + juce::String (tagId) + ")", fileIds,
                         recountWhenStored (false, std::move (onDone)));
}

bool Corvane::removeTagFromFiles (const juce::Array<int>& fileIds, int tagId, std::function<void (bool)> onDone)
{
    return runForEachId ("DELETE FROM tags_files WHERE tag=" + juce::String (tagId) + " AND file=?", fileIds,
                         recountWhenStored (false, std::move (onDone)));
}

// Deleting or restoring changes which rows the search lists, so this call also relists.
bool Corvane::markDeleted (const juce::Array<int>& fileIds, bool deleted, std::function<void (bool)> onDone)
{
    return runForEachId (deleted ? "UPDATE data SET deleted=1 WHERE id=?" : "UPDATE data SET deleted=0 WHERE id=?", fileIds,
                         recountWhenStored (true, std::move (onDone)));
}

// Submits the sweep without waiting for it or learning whether it ran; nothing happens without a
// writable connection.
void Corvane::removeOrphanLinks()
{
    if (writer == nullptr || writeConnection == nullptr || database.isReadOnly())
        return;

    writer->submit (writeConnection, [] (SQLiteConnection& connection)
    {
        SQLitePrepared sweep (connection, "DELETE FROM tags_files WHERE tag NOT IN (SELECT id FROM tags) OR file NOT IN (SELECT id FROM data)");
        sweep.step();
    },
    writePatienceMs);
}

// Doubles single quotes: "it's" becomes "it''s".
juce::String Corvane::escapeQuotes (const juce::String& text)
{
    return text.replace ("'", "''");
}

// Uses the classic locale, so the decimal separator is always a point, with six significant
// digits: 2.5 gives "2.5", 1.0/3 gives "0.333333", 1234567 gives "1.23457e+06".
juce::String Corvane::formatRating (double rating)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out.precision (6);
    out << rating;
    return out.str();
}

// Non-empty text is stored at once. Empty text opens a modal dialog whose OK button (Return or
// Space) stores what was typed. onAdded runs only for a stored write.
void Corvane::addTag (const juce::String& text, int column, int sort, std::function<void()> onAdded)
{
    auto added = [onAdded] (bool stored)
    {
        if (stored && onAdded)
            onAdded();
    };

    if (text.isNotEmpty())
    {
        createTags (text, column, sort, added);
        return;
    }

    auto* window = new juce::AlertWindow ("add tag", "add multiple text by dividing texts with a \";\"",
                                          juce::MessageBoxIconType::QuestionIcon);
    window->addTextEditor ("text", {});
    window->addButton ("ok", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey));
    window->addButton ("cancel", 2, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::endKey));

    juce::WeakReference<Corvane> target (this);
    juce::Component::SafePointer<juce::AlertWindow> dialog (window);

    window->enterModalState (true, juce::ModalCallbackFunction::create ([target, dialog, column, sort, added] (int result)
                                                                        {
                                                                            // Cancel, a library that is gone, or a dialog
                                                                            // already deleted stores nothing.
                                                                            if (result != 1 || target == nullptr || dialog == nullptr)
                                                                                return;

                                                                            target->createTags (dialog->getTextEditorContents ("text"), column, sort, added);
                                                                        }),
                             true);
}

// As in fillDefaultTags, pieces are inserted last first; the tags are reloaded once stored.
bool Corvane::createTags (const juce::String& text, int column, int sort, std::function<void (bool)> onDone)
{
    const auto pieces = splitNames (text);

    return runWrite ([pieces, column, sort] (SQLiteConnection& connection)
    {
        SQLitePrepared insert (connection, "INSERT INTO tags (name,col,deleted,sort) VALUES (?,?,0,?)");

        for (int i = pieces.size(); --i >= 0;)
        {
            insert.bindText (1, pieces[i].isNotEmpty() ? pieces[i] : juce::String ("unnamed"));
            insert.bindInt (2, column);
            insert.bindInt (3, sort);
            insert.step();
            insert.reset();
        }
    },
    [this, onDone = std::move (onDone)] (bool stored)
    {
        if (stored)
            reloadTags();
        if (onDone)
            onDone (stored);
    });
}

// The query runs under the database lock, and rows are read from last to first, so loaded holds
// the tags in descending sort order.
void Corvane::reloadTags()
{
    juce::OwnedArray<Tag> loaded;

    {
        const juce::ScopedLock sl (database.getLock());
        query ("SELECT col,name,id,sort FROM tags WHERE deleted = 0 ORDER BY sort");

        // A file that cannot be read now keeps the tags on screen rather than emptying the grid.
        auto* rows = database.getResultSets().getFirst();
        if (rows == nullptr)
            return;

        for (int i = rows->size(); --i >= 0;)
        {
            const auto& row = *rows->getUnchecked (i);
            loaded.add (new Tag (this, row[2].getIntValue(), row[0].getIntValue(), row[1], row[3].getIntValue()));
        }
    }

    // The column lists point at the tags: they are rebuilt before the old tags go.
    tags.swapWith (loaded);
    grid.changeListenerCallback (&tags);
    loaded.clear();

    tags.sendChangeMessage();
}

// A null descriptor is ignored. A second descriptor with the same type name replaces the first in
// the map, while both stay in typeFilters with listeners.
void Corvane::registerFileType (TaggedItemTypeDescriptor* descriptor, TaggedItemHandler* handler)
{
    if (descriptor == nullptr)
        return;

    auto* filter = typeFilters.add (new TypeFilter (descriptor, handler));
    filter->getParameter().addListener (this);
    typeFilterMap.set (descriptor->getTypeName(), filter);
}

void Corvane::registerFileTypes()
{
    registerFileType (new TaggedFLACFile(), getPreviewHandler());
    registerFileType (new TaggedWAVFile(), getPreviewHandler());
    registerFileType (new TaggedAIFFFile(), getPreviewHandler());
    registerFileType (new TaggedCoreAudioFile(), getPreviewHandler());
}

juce::StringArray Corvane::getEnabledTypes() const
{
    juce::StringArray enabled;

    // Names are quoted for the SQL IN list; their order follows the hash map.
    for (juce::HashMap<juce::String, TypeFilter*>::Iterator i (typeFilterMap); i.next();)
        if (i.getValue()->isEnabled())
            enabled.add ("'" + i.getKey() + "'");

    return enabled;
}

// The first registered format that accepts the file names its type. When none does, the plug-in
// catalogue's name is used, which may be empty.
juce::String Corvane::detectType (const juce::File& file) const
{
    auto& formats = AudioFormatManagerEx::getInstance();

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        if (auto* format = formats.getKnownFormat (i); format != nullptr && format->canHandleFile (file))
            return format->getFormatName();

    return PluginCatalogue::getInstance().findFormatNameFor (file);
}

TypeFilter* Corvane::getTypeFilter (const juce::String& typeName) const
{
    return typeFilterMap[typeName];
}

// The shared value is written from any thread; listeners are called only on the message thread.
void Corvane::reportProgress (double progress)
{
    *addProgress = progress;

    if (juce::MessageManager::existsAndIsCurrentThread())
        progressListeners.call ([this, progress] (AddProgressListener& l) { l.addFilesProgressed (*this, progress); });
}
