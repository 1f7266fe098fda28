#include "BackgroundFileAdder.h"

namespace
{
// Adds whose library went before they could end; each is deleted once its thread is done.
class UnfinishedAdds : public juce::DeletedAtShutdown
{
public:
    static UnfinishedAdds& getInstance()
    {
        const juce::ScopedLock sl (instanceLock());
        if (instance == nullptr)
            instance = new UnfinishedAdds();
        return *instance;
    }

    ~UnfinishedAdds() override
    {
        // At shutdown every add still running is waited for: nothing may run on after it.
        for (auto* adder : adders)
            adder->stopThread (-1);

        const juce::ScopedLock sl (instanceLock());
        instance = nullptr;
    }

    void keep (std::unique_ptr<BackgroundFileAdder> adder)
    {
        const juce::ScopedLock sl (lock);

        for (int i = adders.size(); --i >= 0;)
            if (! adders.getUnchecked (i)->isThreadRunning())
                adders.remove (i);

        adders.add (adder.release());
    }

private:
    UnfinishedAdds() = default;

    static juce::CriticalSection& instanceLock()
    {
        static juce::CriticalSection l;
        return l;
    }

    static inline UnfinishedAdds* instance = nullptr;
    juce::CriticalSection lock;
    juce::OwnedArray<BackgroundFileAdder> adders;
};
} // namespace

BackgroundFileAdder::BackgroundFileAdder (const juce::File& databaseFile, int busyTimeoutMs, const juce::StringArray& pathsToAdd,
                                          const juce::Array<int>& tags, std::shared_ptr<std::atomic<double>> progressValue,
                                          std::shared_ptr<Counts> addCounts, FileAdder::StepHook hook, Finished whenFinished)
    : juce::Thread ("corvanefileadder"),
      paths (pathsToAdd),
      tagIds (tags),
      progress (std::move (progressValue)),
      counts (addCounts != nullptr ? std::move (addCounts) : std::make_shared<Counts>()),
      adder (databaseFile, busyTimeoutMs, [p = progress] (double value) { *p = value; },
             [this] { return threadShouldExit() || counts->cancelled; }, std::move (hook)),
      finished (std::move (whenFinished))
{
    adder.setCountReport ([c = counts] (int done, int total)
    {
        c->total = total;
        c->done = done;
    });
}

BackgroundFileAdder::~BackgroundFileAdder()
{
    // The add looks for the request at every entry of the walk and every few rows it writes,
    // and gives up waiting for another connection's lock as soon as it is made.
    stopThread (-1);
}

void BackgroundFileAdder::run()
{
    auto added = std::make_shared<juce::Array<AddedFile>>();
    FileAdder::Times times;
    const auto succeeded = adder.addAll (paths, tagIds, *added, times);
    adder.closeConnection();

    if (threadShouldExit())
        return;

    juce::MessageManager::callAsync ([whenFinished = finished, added, times, succeeded]
                                     { whenFinished (*added, times, succeeded); });
}

void BackgroundFileAdder::finish (std::unique_ptr<BackgroundFileAdder> adder, int timeoutMs)
{
    if (adder == nullptr)
        return;

    adder->signalThreadShouldExit();

    if (! adder->waitForThreadToExit (timeoutMs))
        UnfinishedAdds::getInstance().keep (std::move (adder));
}
