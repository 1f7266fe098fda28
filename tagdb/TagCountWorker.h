#pragma once

#include "SQLiteConnection.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Runs the tag count passes of one library on a thread and a connection of its own, so that
// the message thread never waits for one. Requests never queue: a request that arrives while
// a pass runs waits in one slot, replacing any request already there, and runs once the pass
// ends; when it asks for other counts (another filter) than the running pass, that pass is
// interrupted at once, since its answer would be thrown away. Each finished pass leaves its
// outcome in a slot and says so through onOutcome, on the counting thread.
class TagCountWorker : private juce::Thread
{
public:
    struct Request
    {
        juce::File file;
        juce::String namePattern;
        // The totals count the files of totalsConditions (always filled in); they are counted
        // only when asked, in the same pass (and so from the same state) as the filtered counts.
        bool withTotals = false;
        juce::String totalsConditions, filteredConditions;
        juce::Array<int> tags;
        // Increases with every request of the owner; an outcome answers every request up to its own.
        int sequence = 0;

        // True when both ask for the same counts: only the state of the data may differ.
        bool countsTheSameAs (const Request& other) const;
    };

    struct Outcome
    {
        Request request;
        // False when a statement failed; the tables are then empty.
        bool counted = false;
        juce::HashMap<int, int> totals, filtered;
    };

    explicit TagCountWorker (std::function<void()> onOutcome);
    // Stops at once: a running pass is interrupted.
    ~TagCountWorker() override;

    void request (const Request& request);
    // The latest outcome, once; null when none came since the last call.
    std::unique_ptr<Outcome> takeOutcome();
    // True while a request waits or a pass runs.
    bool isBusy() const;
    // Closes the kept connection: now when idle, otherwise as soon as the running pass (which
    // is interrupted) ends. The next pass opens the file anew. Does not wait.
    void releaseConnection();
    // Interrupts a running pass and ends the thread; later requests are dropped.
    void stop();

private:
    void run() override;
    std::unique_ptr<Outcome> count (const Request& request);
    bool connect (const juce::File& file);
    static int progress (void* context);
    static int busy (void* context, int attempts);

    std::function<void()> onOutcome;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> pending, running;
    std::unique_ptr<Outcome> outcome;
    bool stopping = false, releaseAsked = false;
    // Read by the progress handler while a pass runs.
    std::atomic<bool> cancelPass { false };

    // Used by the counting thread only.
    std::unique_ptr<SQLiteConnection> connection;
    juce::File connectedFile;
    juce::uint64 connectedIdentity = 0;

    JUCE_DECLARE_NON_COPYABLE (TagCountWorker)
};
