#pragma once

#include "SQLiteConnection.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The one thread that writes a library file for the user interface. Writes run in order, each
// in one transaction on the connection it came with; a write that meets another connection's
// lock is rolled back and tried again until its patience runs out, so the message thread
// never waits out a lock. Jobs hold no reference to the library that made them: a write the
// user made still completes after the library has gone. The thread starts with the first
// write. Writers live in LibraryWriterPool.
class LibraryWriter
{
public:
    using Work = std::function<void (SQLiteConnection&)>;

    // One write and its outcome. The submitter waits on it briefly; if it stops waiting first,
    // it leaves a callback that the writer calls with the outcome once there is one.
    class Job
    {
    public:
        // Answers true and fills stored when the write has ended; otherwise the callback will
        // be called (on the writer thread) when it does.
        bool finishedOrLater (bool& stored, std::function<void (bool)> whenDone);
        bool waitUntilFinished (int timeoutMs);

    private:
        friend class LibraryWriter;
        void finish (bool stored);

        Work work;
        std::shared_ptr<SQLiteConnection> connection;
        juce::uint32 deadline = 0;
        std::mutex mutex;
        std::condition_variable finishedSignal;
        bool finished = false, succeeded = false;
        std::function<void (bool)> onLateFinish;
    };

    // While one lives on a thread, that thread never waits for a write it submits: it holds a
    // lock that others must not wait for (the frame's edit lock during undo and redo), so the
    // outcome is applied later, as for a slow write.
    class NoWaitScope
    {
    public:
        NoWaitScope() noexcept;
        ~NoWaitScope();
        static bool isActiveOnThisThread() noexcept;

        JUCE_DECLARE_NON_COPYABLE (NoWaitScope)
    };

    LibraryWriter();
    ~LibraryWriter();

    std::shared_ptr<Job> submit (std::shared_ptr<SQLiteConnection> connection, Work work, int patienceMs);
    // True while a write is queued or running.
    bool isBusy() const;
    // Finishes what is queued (waiting for locks for at most shutdownPatienceMs in all; a
    // write still locked out then is refused) and ends the thread.
    void finishAndStop();

    static constexpr int shutdownPatienceMs = 1000;
    static constexpr int retryPauseMs = 3;

private:
    void run();
    bool runJob (Job& job);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queue;
    int running = 0;
    bool stopping = false;
    juce::uint32 stopDeadline = 0;
    // Made by the first submit, under the mutex; never replaced.
    std::unique_ptr<juce::Thread> thread;

    JUCE_DECLARE_NON_COPYABLE (LibraryWriter)
};
