/*
 * Keeps the tag grid's per-tag file counts in step with the library's filters, either counted here
 * on the message thread or handed to the counting worker. requestCountUpdate marks totals as due
 * and pokes the CountUpdater, whose async callback merges the requests into one startCountUpdate.
 * That call either reuses the counts a matching search gathered or sends a numbered request to the
 * worker. The worker's announcement reaches applyCountOutcome through a coalesced call, which
 * applies an outcome only when it is newer than the counts shown and still matches the current
 * filters. The sequence numbers and totalsWanted are shared by these paths and are touched on the
 * message thread.
 */
#include "TagGrit.h"

#include "Corvane.h"
#include "SearchQuery.h"
#include "framework/parameters/Translate.h"

#include <sqlite3.h>

TagGrit::CountUpdater::CountUpdater (TagGrit& g)
    : grid (g)
{
}

TagGrit::CountUpdater::~CountUpdater()
{
    // Drops a queued callback so that handleAsyncUpdate never reaches the grid once the updater is
    // being destroyed.
    cancelPendingUpdate();
}

void TagGrit::CountUpdater::request (bool withTotals)
{
    // Only set here and only cleared by the exchange in handleAsyncUpdate, so totals asked for by
    // any one of several merged requests survive until the single update runs.
    if (withTotals)
        totalsRequested = true;

    triggerAsyncUpdate();
}

void TagGrit::CountUpdater::handleAsyncUpdate()
{
    // Reading and clearing in one step means a request with totals that arrives after this line
    // sets the flag again and triggers another update, so it is never lost.
    const auto withTotals = totalsRequested.exchange (false);

    grid.startCountUpdate (withTotals);
}

TagGrit::TagGrit (Corvane& owner)
    : library (owner)
{
    auto& labels = Translate::getInstance();
    cols.setDisplayName (labels.translate ("Corvane", "cols"));
    rows.setDisplayName (labels.translate ("Corvane", "rows"));
    unrated.setDisplayName (labels.translate ("Corvane", "zero"));
    qualityFilter.setDisplayName (labels.translate ("Corvane", "qualityFilter"));

    unrated.addOption (new ParameterOption ("on", nullptr, nullptr, 1.0));
    unrated.addOption (new ParameterOption ("off", nullptr, nullptr, 0.0));

    // A change of cols, rows or the library's tag collection rebuilds the column lists through
    // changeListenerCallback.
    cols.addChangeListener (this);
    rows.addChangeListener (this);
    library.getTags().addChangeListener (this);
}

TagGrit::~TagGrit()
{
    // The worker is stopped before the coalesced call is cancelled, so no new announcement can
    // queue an applyCountOutcome after the cancel.
    worker.stop();
    outcomeArrived.cancel();
    library.getTags().removeChangeListener (this);
    rows.removeChangeListener (this);
    cols.removeChangeListener (this);
    masterReference.clear();
}

void TagGrit::requestCountUpdate (bool withTotals)
{
    // The stored data changed: a search started before this read the old data, so its counts
    // would contradict the totals counted now.
    if (withTotals && juce::MessageManager::existsAndIsCurrentThread())
        searchesBeforeDataChange = library.getResults().getSearchCount();

    // Off the message thread the search count is left alone and only the update is queued.
    countUpdater.request (withTotals);
}

void TagGrit::releaseCountConnection()
{
    // The message-thread connection closes now; the worker closes its own when idle, or after its
    // interrupted pass.
    countConnection.reset();
    worker.releaseConnection();
}

bool TagGrit::isCountUpdatePending() const
{
    // Pending covers each stage: an async update queued, a wait on a running search, a request
    // sent but not yet answered, or an outcome announced but not yet applied.
    return countUpdater.isUpdatePending() || filteredCountsPending || submittedSequence > answeredSequence
           || outcomeArrived.isPending();
}

TagCountWorker::Request TagGrit::describeCounts (bool withTotals)
{
    TagCountWorker::Request request;
    request.file = library.getDatabase().getDatabaseFile();
    request.namePattern = library.getNamePattern();
    request.withTotals = withTotals;
    request.totalsConditions = conditionsOf (library.buildFilter (false));
    request.filteredConditions = conditionsOf (library.buildFilter (true));
    request.tags = checkedTags.getItemArray();
    // Sorting makes the tag list independent of the order in which the set holds the checked tags.
    request.tags.sort();
    return request;
}

void TagGrit::startCountUpdate (bool withTotals)
{
    filteredCountsPending = false;
    // Every update takes a new number, so a later request always outranks an earlier one.
    const auto sequence = ++requestSequence;

    // Only the first request that carries totals sets totalsWantedSince; later ones leave it, so
    // an answer to any request from that one on can clear the flag.
    if (withTotals && ! totalsWanted)
    {
        totalsWanted = true;
        totalsWantedSince = sequence;
    }

    // The counts a search gathered serve only while no totals are due: totals and filtered
    // counts change together, from one state of the file, so that they never contradict.
    const auto filter = library.buildFilter (true);
    const auto tags = checkedTags.getItemArray();

    // Search counts serve only when no totals are due, the search started after the last data
    // change, and it searched the same filter, name pattern and tags. With
    // searchesBeforeDataChange at 3 and a search count of 3, the only search read the old data, so
    // the worker counts instead.
    if (auto& results = library.getResults(); ! totalsWanted && results.getSearchCount() > searchesBeforeDataChange
                                              && results.searchedFor (filter, library.getNamePattern(), tags))
    {
        if (results.copySearchCounts (filteredCounts))
        {
            appliedSequence = sequence;
            filteredCountsChanged();
            return;
        }

        // The search has not delivered its counts yet; searchProgressed resumes the update once it
        // ends.
        if (results.isThreadRunning())
        {
            filteredCountsPending = true;
            return;
        }
    }

    // totalsWanted rather than withTotals, so totals still due from an earlier request whose
    // answer was dropped are asked for again.
    auto request = describeCounts (totalsWanted);
    request.sequence = sequence;
    worker.request (request);
    submittedSequence = sequence;
}

void TagGrit::applyCountOutcome()
{
    auto outcome = worker.takeOutcome();
    if (outcome == nullptr)
        return;

    const auto& answered = outcome->request;
    // jmax keeps an older outcome from lowering answeredSequence.
    answeredSequence = juce::jmax (answeredSequence, answered.sequence);

    // A failed pass keeps the counts; one for an older state of the filters than the counts
    // shown, or for filters changed since (whose own request follows), is dropped whole.
    if (! outcome->counted || answered.sequence <= appliedSequence || ! answered.countsTheSameAs (describeCounts (false)))
        return;

    // When totals have been wanted since request 7, applying the totals of request 5 leaves
    // totalsWanted set, since 5 was asked before the request that wanted them anew.
    if (answered.withTotals)
    {
        totalCounts.swapWith (outcome->totals);
        ++totalsUpdates;
        if (answered.sequence >= totalsWantedSince)
            totalsWanted = false;
    }

    filteredCounts.swapWith (outcome->filtered);
    // Any outcome numbered at or below this one is dropped from now on.
    appliedSequence = answered.sequence;
    filteredCountsChanged();
}

void TagGrit::updateCounts (bool withTotals)
{
    filteredCountsPending = false;
    // Answers still on their way are older than these counts.
    appliedSequence = ++requestSequence;
    const auto filter = library.buildFilter (true);
    const auto tags = checkedTags.getItemArray();

    if (withTotals)
    {
        // After a change of the stored data both tables are counted again, in one pass.
        if (countSelections ({ { conditionsOf (library.buildFilter (false)), {}, &totalCounts },
                               { conditionsOf (filter), tags, &filteredCounts } }))
        {
            // Reached only when countSelections succeeded; a failure leaves both tables and
            // totalsWanted as they were.
            ++totalsUpdates;
            if (appliedSequence >= totalsWantedSince)
                totalsWanted = false;
            filteredCountsChanged();
        }

        // Search counts are never used here, since totals and filtered counts must come from one
        // pass.
        return;
    }

    // Without totals, a search for the same filter, name pattern and tags supplies the counts, or
    // the update waits while its thread runs.
    if (auto& results = library.getResults(); results.searchedFor (filter, library.getNamePattern(), tags))
    {
        if (results.copySearchCounts (filteredCounts))
        {
            filteredCountsChanged();
            return;
        }

        if (results.isThreadRunning())
        {
            filteredCountsPending = true;
            return;
        }
    }

    // Otherwise the filtered counts are counted at once on the message thread's kept connection.
    updateCounts (filteredCounts, tags, filter);
    filteredCountsChanged();
}

void TagGrit::searchProgressed()
{
    auto& results = library.getResults();

    // The wait ends when the search completes or its thread stops without completing;
    // startCountUpdate then copies the search counts or asks the worker.
    if (filteredCountsPending && (results.isSearchComplete() || ! results.isThreadRunning()))
        startCountUpdate (false);
}

void TagGrit::filteredCountsChanged()
{
    ++filteredUpdates;
    filteredCounts.sendChangeMessage();
}

void TagGrit::updateCounts (TagCounts& counts, const juce::Array<int>& tags, const juce::String& filter)
{
    countSelections ({ { conditionsOf (filter), tags, &counts } });
}

bool TagGrit::countSelections (const std::vector<TagCounter::Selection>& selections)
{
    // A failed count leaves the previous counts.
    auto* connection = getCountConnection();
    // A connection that could not be opened fails the count the same way a failed statement does.
    return connection != nullptr && TagCounter::count (*connection, library.getNamePattern(), selections);
}

SQLiteConnection* TagGrit::getCountConnection()
{
    // A library moved to another file, or a file replaced under it, is opened anew.
    const auto file = library.getDatabase().getDatabaseFile();
    const auto identity = SQLiteConnection::identityOf (file);

    if (countConnection == nullptr || file != countedFile || identity != countedFileIdentity)
    {
        // The old connection is closed before the new one opens.
        countConnection.reset();
        countConnection = library.getDatabase().openConnection (SQLiteConnection::Use::byOneThread);
        countedFile = file;
        countedFileIdentity = identity;
    }

    return countConnection.get();
}

juce::Array<int> TagGrit::orderByRarity (juce::Array<int> tags) const
{
    // Ascending by total, ties by id; JUCE's HashMap gives 0 for an absent tag, so uncounted tags
    // come first. Totals {4:10, 9:2, 5:2} order the tags 5, 9, 4.
    std::stable_sort (tags.begin(), tags.end(), [this] (int a, int b)
                      {
                          const auto countA = totalCounts[a], countB = totalCounts[b];
                          return countA != countB ? countA < countB : a < b;
                      });
    return tags;
}

int TagGrit::getRows() const
{
    return juce::roundToInt (rows.getValue());
}

int TagGrit::getCols() const
{
    return juce::roundToInt (cols.getValue());
}

void TagGrit::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The lists are rebuilt from scratch, one per column, each filled with its own column index.
    columnLists.clear();

    for (int column = 0; column < getCols(); ++column)
        columnLists.add (new TagList (*this, column))->fill (column);

    sendChangeMessage();
}
