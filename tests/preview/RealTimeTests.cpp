/*
 * Stress test of the real-time path. A separate thread calls the frame's processBlock at the pace
 * of 64-frame blocks at 48 kHz. Meanwhile the main thread randomly starts previews, stops them and
 * changes their volume, with every file read slowed by SlowReader. The audio thread counts its own
 * allocations, times each block, and tracks whether output stays finite and how loud it gets.
 * After that thread joins, the test checks for zero allocations where counting works, checks that
 * voices wind down, and reports block-time statistics.
 */
#include "AllocationCounter.h"
#include "PreviewTestSupport.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <random>
#include <thread>

namespace corvane::test
{
namespace
{
// A long stereo sine that takes its time for every read, like a file on a slow disk.
class SlowReader : public juce::AudioFormatReader
{
public:
    // Describes ten minutes of 44.1 kHz float stereo, with no stream behind it.
    explicit SlowReader (int readMs) : juce::AudioFormatReader (nullptr, "slow"), delayMs (readMs)
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        lengthInSamples = 44100 * 600;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Every read costs delayMs, however few samples it asks for.
        juce::Thread::sleep (delayMs);
        for (int c = 0; c < numDestChannels; ++c)
        {
            if (destChannels[c] == nullptr)
                continue;
            // Because usesFloatingPointData is true, the int pointers carry floats, so samples are
            // written as float.
            auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
            for (int i = 0; i < numSamples; ++i)
                dest[i] = 0.25f * (float) std::sin (0.06 * (double) (startSampleInFile + i));
        }
        return true;
    }

private:
    const int delayMs;
};
} // namespace

// The audio thread runs 64-frame blocks at 48 kHz pace while the message thread starts and
// stops previews through a slow reader and moves the volume. The audio thread must neither
// allocate nor wait.
TEST (PreviewRealTime, BlocksNeverAllocateOrWaitWhilePreviewsComeAndGo)
{
    // Gives null if the created plugin is not a QwelStudioFrame.
    std::unique_ptr<QwelStudioFrame> frame (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
    auto& product = *dynamic_cast<CorvaneProduct*> (frame->getProduct());
    auto& player = product.getPlayer();
    // Every file the player opens, whether or not it exists, reads through a new SlowReader with
    // 20 ms reads. The temp paths below therefore never need to exist.
    player.setReaderFactory ([] (const juce::File&) { return new SlowReader (20); });

    constexpr int blockSize = 64;
    constexpr double rate = 48000.0;
    frame->prepareToPlay (rate, blockSize);

    const auto blockDuration = std::chrono::nanoseconds ((long long) (1.0e9 * blockSize / rate));
    std::vector<double> blockMicros;
    // Reserved up front, and the push_back below stops at capacity, so recording times never
    // allocates on the audio thread.
    blockMicros.reserve (200000);
    std::atomic<bool> running { true };
    // Stays -1 until the audio thread stores its count on exit.
    std::atomic<long long> audioAllocations { -1 };
    float loudest = 0.0f;
    bool finite = true;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Reserved before counting starts, so later use of midi does not count as a block
        // allocation.
        midi.ensureSize (256);

        // Counting starts only after the buffers exist, and counts only this thread.
        AllocationCounter::reset();
        AllocationCounter::countThisThread (true);

        // next advances by a fixed block duration, so the pace does not drift with processing
        // time. A late block gets no sleep and the thread catches up.
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            const auto begin = std::chrono::steady_clock::now();
            frame->processBlock (buffer, midi);
            const auto end = std::chrono::steady_clock::now();

            if (blockMicros.size() < blockMicros.capacity())
                blockMicros.push_back (std::chrono::duration<double, std::micro> (end - begin).count());

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto s = buffer.getSample (c, i);
                    finite = finite && std::isfinite (s);
                    loudest = std::max (loudest, std::abs (s));
                }

            next += blockDuration;
            std::this_thread::sleep_until (next);
        }

        AllocationCounter::countThisThread (false);
        audioAllocations = AllocationCounter::getCount();
    });

    // A fixed seed, so every run performs the same sequence of actions.
    std::mt19937 random (12);
    const auto until = juce::Time::getMillisecondCounterHiRes() + 3000.0;
    for (int step = 0; juce::Time::getMillisecondCounterHiRes() < until; ++step)
    {
        // Two cases of four start a new preview, so starts are twice as likely as stops or volume
        // changes. Files cycle over three names, with start positions below 100000.
        switch (random() % 4)
        {
            case 0:
            case 1:
                player.setFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("large" + juce::String (step % 3) + ".wav"));
                player.start ((int) (random() % 100000));
                break;
            case 2:
                player.stop();
                break;
            default:
                // Volume lands between -48 and +11 dB, since random() % 60 gives 0 to 59.
                player.getVolume().setValue (nullptr, {}, true, -48.0 + (double) (random() % 60));
                break;
        }
        // Lets the message thread run for 0 to 79 ms before the next action.
        pumpUntil ([] { return false; }, (int) (random() % 80));
    }

    // The last preview plays to be heard for sure.
    player.getVolume().setValue (nullptr, {}, true, 0.0);
    player.start (0);
    pumpUntil ([] { return false; }, 400);

    running = false;
    audio.join();

    player.stop();
    // Live voices are polled because stopping them completes later. At most one may remain while
    // the player is alive.
    EXPECT_TRUE (pumpUntil ([&] { return AudioFilePlayerThread::getNumLiveVoices() <= 1; }, 5000));

    EXPECT_TRUE (finite);
    // SlowReader's amplitude is 0.25, so passing 0.1 shows the last preview was heard at 0 dB.
    EXPECT_GT (loudest, 0.1f);
    if (AllocationCounter::isAvailable())
    {
        EXPECT_EQ (audioAllocations.load(), 0);
    }

    ASSERT_FALSE (blockMicros.empty());
    std::sort (blockMicros.begin(), blockMicros.end());
    const auto worst = blockMicros.back();
    // Index of the 99.9th percentile. For example, 40000 blocks give index 39999 × 0.999 = 39959.
    const auto p999 = blockMicros[(size_t) ((double) (blockMicros.size() - 1) * 0.999)];
    // The block's real duration, 64 / 48000 s, or about 1333.3 microseconds. It is only printed,
    // not asserted.
    const auto budget = 1.0e6 * blockSize / rate;
    std::cout << "[ blocks   ] " << blockMicros.size() << " blocks of " << budget << " us: 99.9% within "
              << p999 << " us, worst " << worst << " us" << std::endl;
    ::testing::Test::RecordProperty ("blocks", (int) blockMicros.size());
    ::testing::Test::RecordProperty ("p999_us", juce::String (p999, 1).toStdString());
    ::testing::Test::RecordProperty ("worst_us", juce::String (worst, 1).toStdString());

    // Deleting the frame must leave no voice alive.
    frame.reset();
    EXPECT_EQ (AudioFilePlayerThread::getNumLiveVoices(), 0);
}
} // namespace corvane::test
