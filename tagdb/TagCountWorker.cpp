#include "TagCountWorker.h"

#include "TagCounter.h"

#include <sqlite3.h>

#include <vector>

namespace
{
// Virtual machine steps between two looks at the cancel flag: well under a millisecond.
constexpr int stepsPerCheck = 1000;
constexpr int busyPauseMs = 2;
constexpr int busyAttempts = 2500;
} // namespace

bool TagCountWorker::Request::countsTheSameAs (const Request& other) const
{
    return file == other.file && namePattern == other.namePattern && filteredConditions == other.filteredConditions
           && tags == other.tags && totalsConditions == other.totalsConditions;
}

TagCountWorker::TagCountWorker (std::function<void()> onOutcomeReady)
    : juce::Thread ("corvanetagcounts"),
      onOutcome (std::move (onOutcomeReady))
{
}

TagCountWorker::~TagCountWorker()
{
    stop();
}

void TagCountWorker::request (const Request& newRequest)
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        if (stopping)
            return;

        auto merged = newRequest;
        // Totals asked for earlier are never dropped by a later request that did not ask.
        if (pending.has_value())
            merged.withTotals = merged.withTotals || pending->withTotals;

        if (running.has_value() && ! running->countsTheSameAs (merged))
        {
            merged.withTotals = merged.withTotals || running->withTotals;
            cancelPass = true;
        }

        pending = std::move (merged);

        // Started with the first request, so that a new library runs no thread of its own yet.
        if (! isThreadRunning())
            startThread();
    }

    wake.notify_all();
}

std::unique_ptr<TagCountWorker::Outcome> TagCountWorker::takeOutcome()
{
    const std::lock_guard<std::mutex> guard (mutex);
    return std::move (outcome);
}

bool TagCountWorker::isBusy() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return pending.has_value() || running.has_value();
}

void TagCountWorker::releaseConnection()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        releaseAsked = true;
        if (running.has_value())
            cancelPass = true;
    }

    wake.notify_all();
}

void TagCountWorker::stop()
{
    {
        const std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
        cancelPass = true;
        pending.reset();
    }

    signalThreadShouldExit();
    wake.notify_all();
    // The progress handler ends a running step within a fraction of a millisecond.
    waitForThreadToExit (-1);
}

void TagCountWorker::run()
{
    for (;;)
    {
        Request job;

        {
            std::unique_lock<std::mutex> guard (mutex);
            wake.wait (guard, [this] { return stopping || releaseAsked || pending.has_value(); });

            if (stopping)
                break;

            if (std::exchange (releaseAsked, false))
            {
                connection.reset();
                // A pass cancelled for the release is run again on a fresh connection.
                if (! pending.has_value())
                    continue;
            }

            job = std::move (*pending);
            pending.reset();
            running = job;
            cancelPass = false;
        }

        auto result = count (job);

        {
            const std::lock_guard<std::mutex> guard (mutex);
            running.reset();

            if (result == nullptr)
            {
                // Cancelled: by a request for other counts, which now waits in the slot, by a
                // release (the pass runs again), or by the stop.
                if (! pending.has_value() && ! stopping)
                    pending = std::move (job);
                continue;
            }

            outcome = std::move (result);
        }

        if (onOutcome != nullptr)
            onOutcome();
    }

    connection.reset();
}

std::unique_ptr<TagCountWorker::Outcome> TagCountWorker::count (const Request& job)
{
    auto result = std::make_unique<Outcome>();
    result->request = job;

    if (! connect (job.file))
        return threadShouldExit() || cancelPass ? nullptr : std::move (result);

    std::vector<TagCounter::Selection> selections;
    if (job.withTotals)
        selections.push_back ({ job.totalsConditions, {}, &result->totals });
    selections.push_back ({ job.filteredConditions, job.tags, &result->filtered });

    result->counted = TagCounter::count (*connection, job.namePattern, selections);

    if (! result->counted && (cancelPass || threadShouldExit()))
        return nullptr;

    return result;
}

bool TagCountWorker::connect (const juce::File& file)
{
    // A library moved to another file, or a file replaced under it, is opened anew.
    const auto identity = SQLiteConnection::identityOf (file);

    if (connection != nullptr && file == connectedFile && identity == connectedIdentity)
        return true;

    connection.reset();
    auto opened = std::make_unique<SQLiteConnection>();

    // A file deleted under the library is not made again by counting it.
    if (! opened->open (file, 0, SQLiteConnection::Use::byOneThread, SQLiteConnection::Missing::fail))
        return false;

    sqlite3_progress_handler (opened->get(), stepsPerCheck, progress, this);
    sqlite3_busy_handler (opened->get(), busy, this);
    connection = std::move (opened);
    connectedFile = file;
    connectedIdentity = identity;
    return true;
}

int TagCountWorker::progress (void* context)
{
    auto* worker = static_cast<TagCountWorker*> (context);
    return worker->cancelPass || worker->threadShouldExit() ? 1 : 0;
}

int TagCountWorker::busy (void* context, int attempts)
{
    // Another connection's lock (a checkpoint, a log being recovered) is waited out in short
    // naps, and not at all once the pass is cancelled.
    if (progress (context) != 0 || attempts >= busyAttempts)
        return 0;

    juce::Thread::sleep (busyPauseMs);
    return 1;
}
