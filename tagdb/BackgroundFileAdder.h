#pragma once

#include "FileAdder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

class Corvane;

// Runs a bulk add on its own thread, so that the host's window stays responsive and can show
// the library's progress; hands the added files to the library on the message thread. Holds
// no reference to the library that it could outlive: a library that goes away cancels it and
// waits only briefly (see finish), and a thread still busy then ends on its own.
class BackgroundFileAdder : public juce::Thread
{
public:
    // How far an add has come, read by the interface on a timer from any thread. The total is
    // -1 until the walk has found every file.
    struct Counts
    {
        std::atomic<int> done { 0 }, total { -1 };
        std::atomic<bool> cancelled { false };
    };

    using Finished = std::function<void (juce::Array<AddedFile>& added, const FileAdder::Times& times, bool succeeded)>;

    // Made on the message thread; finished is called there when the add ends uncancelled.
    BackgroundFileAdder (const juce::File& databaseFile, int busyTimeoutMs, const juce::StringArray& paths,
                         const juce::Array<int>& tagIds, std::shared_ptr<std::atomic<double>> progress,
                         std::shared_ptr<Counts> counts, FileAdder::StepHook hook, Finished finished);
    ~BackgroundFileAdder() override;

    void run() override;

    // Stops the add at its next check; what it committed stays, and finished still learns of
    // it (as not succeeded), so the library shows the files added so far.
    void cancel() noexcept { counts->cancelled = true; }

    // Cancels the add and waits up to timeoutMs for it to end; one that has not ended by then
    // is kept until it does (at the latest until shutdown). What it committed stays.
    static void finish (std::unique_ptr<BackgroundFileAdder> adder, int timeoutMs);

private:
    juce::StringArray paths;
    juce::Array<int> tagIds;
    std::shared_ptr<std::atomic<double>> progress;
    std::shared_ptr<Counts> counts;
    FileAdder adder;
    Finished finished;

    JUCE_DECLARE_NON_COPYABLE (BackgroundFileAdder)
};
