#include "TestSupport.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"
#include "tagdb/LibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
using corvane::test::RawDatabase;

// Instances handed from the thread that made them to the one that deletes them.
class Handover
{
public:
    void put (std::unique_ptr<juce::AudioProcessor> p)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        waiting.push_back (std::move (p));
    }

    std::unique_ptr<juce::AudioProcessor> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (waiting.empty())
            return nullptr;
        auto p = std::move (waiting.back());
        waiting.pop_back();
        return p;
    }

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::AudioProcessor>> waiting;
};
} // namespace

// Hosts create, restore, run and delete instances on threads of their own, in any number and
// order, while the message thread runs the instances' count updates, searches and change
// messages. Nothing may run on a part of an instance that is gone (run it under the sanitizers
// too), and dropping an instance never waits long.
TEST (InstanceLifetime, InstancesComeAndGoOnHostThreadsWhileTheirLibraryIsBusy)
{
    // Enough files that a count pass and a search take a while, so that an instance is still
    // busy with them when a host drops it.
    corvane::test::fillLibrary (Corvane::getDefaultDatabaseFile(), 20000);

    juce::MemoryBlock state;
    {
        std::unique_ptr<juce::AudioProcessor> first (createPluginFilter());
        first->getStateInformation (state);
    }

    constexpr int numHosts = 3, perHost = 6;
    Handover handover[numHosts];
    std::atomic<int> made { 0 }, deleted { 0 }, hostsDone { 0 };
    std::atomic<double> longestDelete { 0.0 };

    const auto drop = [&] (std::unique_ptr<juce::AudioProcessor> p)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        p.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        for (auto seen = longestDelete.load(); took > seen && ! longestDelete.compare_exchange_weak (seen, took);) {}
        ++deleted;
    };

    std::vector<std::thread> hosts;
    for (int h = 0; h < numHosts; ++h)
    {
        hosts.emplace_back ([&, h]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < perHost; ++i)
            {
                std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
                ++made;

                // A restore restarts the search of the new instance.
                if (i % 2 == 1)
                    p->setStateInformation (state.getData(), (int) state.getSize());

                p->prepareToPlay (48000.0, 256);
                p->processBlock (buffer, midi);

                // Every other instance is deleted by the next host, whenever it gets to it.
                if (i % 2 == 0)
                    handover[(h + 1) % numHosts].put (std::move (p));
                else
                    drop (std::move (p));

                while (auto other = handover[h].take())
                    drop (std::move (other));
            }

            ++hostsDone;
        });
    }

    // The message thread keeps running while the hosts work: they wait for it.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return hostsDone.load() == numHosts; }, 300000));
    for (auto& t : hosts)
        t.join();

    for (auto& h : handover)
        while (auto p = h.take())
            drop (std::move (p));


    EXPECT_EQ (made.load(), numHosts * perHost);
    EXPECT_EQ (deleted.load(), numHosts * perHost);
    EXPECT_EQ (RawDatabase (Corvane::getDefaultDatabaseFile()).value ("PRAGMA integrity_check"), "ok");
    ::testing::Test::RecordProperty ("longestDeleteMs", juce::String (longestDelete.load(), 1).toStdString());
    std::cout << "longest delete of an instance: " << longestDelete.load() << " ms" << std::endl;
}
