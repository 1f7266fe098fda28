/*
 * Runs submitted writes one at a time on a thread made by the first submit. submit queues a Job
 * under the writer's mutex and wakes run, which pops jobs in order and hands each to runJob.
 * runJob retries a busy or locked write with short pauses until the job's deadline, which is cut
 * to the stop deadline once finishAndStop was called. Job::finish stores the outcome under the
 * job's own mutex, wakes waiters, then calls any callback left by finishedOrLater. NoWaitScope is
 * a per-thread counter that callers consult.
 */
#include "LibraryWriter.h"

#include "SQLLiteDB.h"

#include <sqlite3.h>

namespace
{
bool meansBusy (int result)
{
    // Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT, for
    // example, masks to SQLITE_BUSY and is retried.
    const auto primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

class WriterThread : public juce::Thread
{
public:
    WriterThread (std::function<void()> body) : juce::Thread ("corvanelibrarywriter"), work (std::move (body)) {}
    void run() override { work(); }

private:
    std::function<void()> work;
};
// A depth rather than a flag, so nested scopes on one thread keep it active until the outermost
// one ends.
thread_local int noWaitDepth = 0;
} // namespace

LibraryWriter::NoWaitScope::NoWaitScope() noexcept { ++noWaitDepth; }
LibraryWriter::NoWaitScope::~NoWaitScope() { --noWaitDepth; }
bool LibraryWriter::NoWaitScope::isActiveOnThisThread() noexcept { return noWaitDepth > 0; }

bool LibraryWriter::Job::finishedOrLater (bool& stored, std::function<void (bool)> whenDone)
{
    const std::lock_guard<std::mutex> guard (mutex);

    // Checked under the mutex that finish takes, so either the outcome is returned here or the
    // callback is stored before finish moves it out; it cannot fall between the two.
    if (finished)
    {
        stored = succeeded;
        return true;
    }

    onLateFinish = std::move (whenDone);
    return false;
}

bool LibraryWriter::Job::waitUntilFinished (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (mutex);

    // A negative timeout waits without limit.
    if (timeoutMs < 0)
    {
        finishedSignal.wait (guard, [this] { return finished; });
        return true;
    }

    return finishedSignal.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return finished; });
}

void LibraryWriter::Job::finish (bool stored)
{
    std::function<void (bool)> late;
    // A finished job keeps no connection open: a file replaced under the library must not be
    // read through the old one's WAL index.
    std::shared_ptr<SQLiteConnection> used;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        finished = true;
        succeeded = stored;
        late = std::move (onLateFinish);
        work = nullptr;
        // Moved into a local so that the last reference is released when this function returns,
        // outside the job's lock.
        used = std::move (connection);
    }

    finishedSignal.notify_all();

    // Runs on the thread that calls finish: the writer thread, or the submitter's own thread when
    // submit refuses a job during a stop.
    if (late)
        late (stored);
}

LibraryWriter::LibraryWriter() = default;

LibraryWriter::~LibraryWriter()
{
    finishAndStop();
}

std::shared_ptr<LibraryWriter::Job> LibraryWriter::submit (std::shared_ptr<SQLiteConnection> connection, Work work, int patienceMs)
{
    auto job = std::make_shared<Job>();
    job->work = std::move (work);
    job->connection = std::move (connection);
    // Patience below zero counts as zero. With the counter at 10000 and patience 500, the deadline
    // is 10500.
    job->deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, patienceMs);

    {
        const std::lock_guard<std::mutex> guard (mutex);

        // Once stopping, a job fails at once and never reaches the queue.
        if (stopping)
        {
            job->finish (false);
            return job;
        }

        queue.push_back (job);

        // Started with the first write, so that opening a library runs no thread of its own.
        if (thread == nullptr)
        {
            thread = std::make_unique<WriterThread> ([this] { run(); });
            thread->startThread();
        }
    }

    wake.notify_one();
    return job;
}

bool LibraryWriter::isBusy() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    // running counts a job that has left the queue but not yet finished, so there is no gap in
    // which a write in progress looks idle.
    return running > 0 || ! queue.empty();
}

void LibraryWriter::finishAndStop()
{
    juce::Thread* started = nullptr;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Only the first call sets the stop deadline, so repeated calls do not lengthen the time
        // the queued writes get.
        if (! stopping)
            stopDeadline = juce::Time::getMillisecondCounter() + (juce::uint32) shutdownPatienceMs;
        stopping = true;
        started = thread.get();
    }

    wake.notify_all();

    if (started != nullptr)
        started->stopThread (-1);
}

void LibraryWriter::run()
{
    for (;;)
    {
        std::shared_ptr<Job> job;

        {
            std::unique_lock<std::mutex> guard (mutex);
            wake.wait (guard, [this] { return stopping || ! queue.empty(); });

            // The queue is empty here only when stopping is set; with jobs left, run keeps going
            // even while stopping.
            if (queue.empty())
                return;

            job = queue.front();
            queue.pop_front();
            ++running;
        }

        // finish runs without the writer's mutex, so a late callback that submits again does not
        // deadlock.
        job->finish (runJob (*job));

        const std::lock_guard<std::mutex> guard (mutex);
        --running;
    }
}

bool LibraryWriter::runJob (Job& job)
{
    if (job.connection == nullptr || ! job.connection->isOpen() || job.work == nullptr)
        return false;

    for (;;)
    {
        // A connection to a file replaced under the library writes to nothing the library reads.
        if (job.connection->isRetired())
            return false;

        // On a busy or locked result the whole work function runs again from the start in a new
        // attempt.
        const auto result = SQLLiteDB::writeOn (*job.connection, job.work);

        if (result == SQLITE_OK)
            return true;

        if (! meansBusy (result))
            return false;

        auto deadline = job.deadline;
        {
            const std::lock_guard<std::mutex> guard (mutex);
            if (stopping)
                deadline = juce::jmin (deadline, stopDeadline);
        }

        // With a job deadline of 10500 and a stop deadline of 10200, a stopping writer gives up at
        // 10200.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (retryPauseMs);
    }
}
