/*
 * Exercises AudioFilePlayer through PlayerRig, which renders the player's output block by block
 * and keeps every channel's samples, and ChangeCounter, which tallies the change messages the
 * player broadcasts. Each test writes audio into a temporary folder, sets the file and starts it,
 * then renders until sound is heard or the player stops. Expected levels include the default
 * volume of -6 dB, a gain of about 0.501. The fixture destroys the player before it checks that no
 * voice or reading thread is still alive.
 */
#include "ChangeCounter.h"
#include "PreviewTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace corvane::test
{
namespace
{
class AudioFilePlayerTest : public ::testing::Test
{
protected:
    ~AudioFilePlayerTest() override
    {
        // The player goes first so that its voices and their threads are gone before the live
        // count is read.
        player.reset();
        // Every voice and its reading thread is gone with its player.
        EXPECT_EQ (AudioFilePlayerThread::getNumLiveVoices(), 0);
    }

    void play (const juce::File& file, int startSample = 0)
    {
        player->setFile (file);
        player->start (startSample);
    }

    // Only exact zeros count as silence, so even a faint fade tail after the given frame makes
    // this false.
    bool allSilent (const PlayerRig& rig, int from = 0)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < rig.getNumFrames(); ++i)
                if (rig.channel (c)[(size_t) i] != 0.0f)
                    return false;
        return true;
    }

    TempFolder temp;
    std::unique_ptr<AudioFilePlayer> player = std::make_unique<AudioFilePlayer>();
};
} // namespace

TEST_F (AudioFilePlayerTest, PlaysAFileFromTheHeadStartOnAndEndsWithIt)
{
    const auto file = writeAudioFile (temp / "short.wav", 48000.0, 2, 24, 4800, constantPerChannel());
    PlayerRig rig (*player);
    ChangeCounter changes (*player);

    // Change messages are coalesced: each step is delivered before the next.
    player->setFile (file);
    EXPECT_EQ (changes.settle(), 1);
    const auto requested = juce::Time::getMillisecondCounterHiRes();
    player->start (0);
    // settle returns the running total, so 2 means that start added exactly one message.
    EXPECT_EQ (changes.settle(), 2);
    EXPECT_TRUE (player->isPlaying());
    EXPECT_EQ (player->getLength(), 4800);
    EXPECT_EQ (player->getPosition(), 0);

    ASSERT_TRUE (rig.renderUntilHeard());
    // Sound comes no sooner than about 95 ms after the start request, which is the head start
    // before a voice is heard.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - requested, 95.0);
    // Channels hold 0.1 and 0.2, each scaled by the default -6 dB gain of 0.501.
    EXPECT_NEAR (rig.channel (0).back(), 0.1f * 0.501f, 1.0e-3);
    EXPECT_NEAR (rig.channel (1).back(), 0.2f * 0.501f, 1.0e-3);

    const auto heardAt = rig.getNumFrames();
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player->isPlaying(); }));
    // About the file's length is heard, then nothing.
    EXPECT_NEAR (rig.getNumFrames() - heardAt + 64, 4800, 128);
    rig.renderFrames (640);
    EXPECT_TRUE (allSilent (rig, rig.getNumFrames() - 640));
    // -1 is the position reported once nothing plays.
    EXPECT_EQ (player->getPosition(), -1);
    EXPECT_TRUE (pumpUntil ([&] { return player->getNumVoices() == 0 && AudioFilePlayerThread::getNumLiveVoices() == 0; }));
    // The new file, the start, and the end of the preview.
    EXPECT_EQ (changes.settle(), 3);
}

TEST_F (AudioFilePlayerTest, AnotherPreviewFadesTheOldVoiceWithinTenMilliseconds)
{
    const auto first = writeAudioFile (temp / "first.wav", 48000.0, 2, 16, 96000, constant (0.5f));
    const auto second = writeAudioFile (temp / "second.wav", 48000.0, 2, 16, 96000, constant (-0.25f));
    PlayerRig rig (*player);

    play (first);
    ASSERT_TRUE (rig.renderUntilHeard());
    rig.renderFrames (640);

    const auto requested = juce::Time::getMillisecondCounterHiRes();
    play (second);
    const auto switchedAt = rig.getNumFrames();
    rig.renderFrames (512);
    const auto renderedWhileBuffering = juce::Time::getMillisecondCounterHiRes() - requested;

    // The old voice falls linearly to nothing in 480 frames, 10 ms at 48 kHz.
    const auto& left = rig.channel (0);
    EXPECT_GT (left[(size_t) switchedAt], 0.2f);
    // Halfway through the linear fade the level is about 0.5 × 0.501 / 2 ≈ 0.125, below 0.14.
    EXPECT_LT (left[(size_t) switchedAt + 240], 0.14f);
    EXPECT_LT (std::abs (left[(size_t) switchedAt + 480]), 1.0e-5f);
    // Frame 500 must be silent only if the new voice could not have started yet. If rendering took
    // 90 ms or more, it may already be sounding there.
    if (renderedWhileBuffering < 90.0)
    {
        EXPECT_EQ (left[(size_t) switchedAt + 500], 0.0f);
    }

    // The second file is constant -0.25, so a negative sample means it is now heard.
    ASSERT_TRUE (rig.renderUntil ([&] { return rig.channel (0).back() < 0.0f; }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - requested, 95.0);
    EXPECT_NEAR (rig.channel (0).back(), -0.25f * 0.501f, 1.0e-3);
    EXPECT_TRUE (pumpUntil ([&] { return player->getNumVoices() == 1; }));
}

TEST_F (AudioFilePlayerTest, StopFadesOnlyAPlayingVoiceAndAnnouncesOnlyThat)
{
    ChangeCounter changes (*player);
    // Stopping with no voice sends no message.
    player->stop();
    EXPECT_EQ (changes.settle(), 0);

    const auto file = writeAudioFile (temp / "long.wav", 44100.0, 1, 16, 44100, constant (0.5f));
    PlayerRig rig (*player);
    player->setFile (file);
    EXPECT_EQ (changes.settle(), 1);
    player->start (0);
    EXPECT_EQ (changes.settle(), 2);

    ASSERT_TRUE (rig.renderUntilHeard());
    player->stop();
    EXPECT_EQ (changes.settle(), 3);
    // A second stop of a voice that is already fading announces nothing more.
    player->stop();
    EXPECT_EQ (changes.settle(), 3);
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player->isPlaying(); }));
    rig.renderFrames (64);
    EXPECT_EQ (rig.channel (0).back(), 0.0f);
    EXPECT_EQ (changes.settle(), 3);
}

TEST_F (AudioFilePlayerTest, AStopBeforeTheHeadStartEndsIsNeverHeard)
{
    const auto file = writeAudioFile (temp / "x.wav", 44100.0, 2, 16, 44100, constant (0.5f));
    PlayerRig rig (*player);
    play (file);
    player->stop();
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player->isPlaying(); }));
    // Waiting past the head start makes sure that a voice which wrongly survived the stop would be
    // heard in the frames that follow.
    juce::Thread::sleep (120);
    rig.renderFrames (6400);
    EXPECT_TRUE (allSilent (rig));
}

TEST_F (AudioFilePlayerTest, AStartAtOrBeyondTheEndIsSilentAndGoneAtOnce)
{
    const auto file = writeAudioFile (temp / "end.wav", 44100.0, 2, 16, 1000, constant (0.5f));
    for (int startSample : { 1000, 5000 })
    {
        SCOPED_TRACE (startSample);
        PlayerRig rig (*player);
        // Both a start exactly at the length and one far past it must leave no voice after a
        // single block.
        play (file, startSample);
        rig.renderBlock();
        EXPECT_FALSE (player->isPlaying());
        juce::Thread::sleep (120);
        rig.renderFrames (640);
        EXPECT_TRUE (allSilent (rig));
    }
}

TEST_F (AudioFilePlayerTest, KeepsThePitchWhateverTheRatesAndBlocks)
{
    // 1 kHz in every file; every host rate must hear 1 kHz.
    struct Case
    {
        double fileRate, hostRate;
        int blockSize, renderedBlock;
        bool startBeforePrepare;
    };
    // The second case starts before prepare; the last renders 2048-frame blocks after announcing
    // 64.
    const Case cases[] = {
        { 44100.0, 48000.0, 64, 64, false },
        { 44100.0, 48000.0, 64, 64, true },
        { 48000.0, 44100.0, 512, 512, false },
        { 8000.0, 96000.0, 128, 128, false },
        { 192000.0, 44100.0, 256, 256, false },
        { 44100.0, 48000.0, 64, 2048, false },   // blocks larger than announced
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileRate) + " in " + juce::String (c.hostRate) + " block " + juce::String (c.renderedBlock));
        const auto file = writeAudioFile (temp / ("sine" + juce::String ((int) c.fileRate) + ".wav"), c.fileRate, 2, 16,
                                          (int) c.fileRate * 2, sine (1000.0, c.fileRate));
        AudioFilePlayer fresh;
        fresh.setFile (file);
        if (c.startBeforePrepare)
            fresh.start (0);

        PlayerRig rig (fresh, c.renderedBlock, c.hostRate);
        fresh.prepare (c.blockSize, c.hostRate);
        if (! c.startBeforePrepare)
            fresh.start (0);

        ASSERT_TRUE (rig.renderUntilHeard());
        const auto from = rig.getNumFrames();
        rig.renderFrames ((int) c.hostRate / 2);
        // Half a second of output must measure 1 kHz within 2 Hz in both channels, whatever the
        // file and host rates.
        EXPECT_NEAR (measureFrequency (rig.channel (0), from, rig.getNumFrames(), c.hostRate), 1000.0, 2.0);
        EXPECT_NEAR (measureFrequency (rig.channel (1), from, rig.getNumFrames(), c.hostRate), 1000.0, 2.0);
    }
}

TEST_F (AudioFilePlayerTest, TheHostRateMayChangeWhileAVoicePlays)
{
    const auto file = writeAudioFile (temp / "sine.wav", 44100.0, 2, 16, 44100 * 4, sine (1000.0, 44100.0));
    PlayerRig rig (*player, 64, 48000.0);
    play (file);
    ASSERT_TRUE (rig.renderUntilHeard());

    // A second rig with a new rate and block size renders the same player. The measurement skips
    // the first 4800 frames, 50 ms at 96 kHz.
    PlayerRig faster (*player, 256, 96000.0);
    faster.renderFrames (48000);
    EXPECT_NEAR (measureFrequency (faster.channel (0), 4800, faster.getNumFrames(), 96000.0), 1000.0, 2.0);
}

TEST_F (AudioFilePlayerTest, VolumeScalesTheMixAndEachPlayerHasItsOwn)
{
    const auto file = writeAudioFile (temp / "dc.wav", 48000.0, 2, 32, 48000, constant (0.5f));
    AudioFilePlayer other;
    // -48 dB is a gain of 10^(-48/20) ≈ 0.00398, which is the value checked below.
    other.getVolume().setValue (nullptr, {}, true, -48.0);

    EXPECT_EQ (player->getVolume().getName(), "vol");
    EXPECT_EQ (player->getVolume().getValue(), -6.0);
    EXPECT_EQ (player->getVolume().getIconName(), "volume");

    PlayerRig rig (*player), otherRig (other);
    play (file);
    other.setFile (file);
    other.start (0);
    ASSERT_TRUE (rig.renderUntil ([&]
    {
        otherRig.renderBlock();
        return rig.getNumFrames() > 0 && rig.channel (0).back() != 0.0f && otherRig.channel (0).back() != 0.0f;
    }));

    EXPECT_NEAR (rig.channel (0).back() / 0.5f, 0.501f, 1.0e-3);
    EXPECT_NEAR (otherRig.channel (1).back() / 0.5f, 0.00398f, 1.0e-4);

    // At 0 dB the gain is 1, so the next block carries the file's 0.5 unchanged.
    player->getVolume().setValue (nullptr, {}, true, 0.0);
    rig.renderBlock();
    EXPECT_NEAR (rig.channel (0).back(), 0.5f, 1.0e-4);
}

TEST_F (AudioFilePlayerTest, FilesOfEveryShapePlayTheirFirstTwoChannels)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels, bits;
        float left, right, tolerance;
    };
    // Constant channels: channel c holds (c + 1) / 10.
    const Case cases[] = {
        { "eight.wav", 48000.0, 8, 16, 0.1f, 0.2f, 1.0e-3f },
        { "mono.wav", 48000.0, 1, 16, 0.1f, 0.1f, 1.0e-3f },
        { "u8.wav", 22050.0, 2, 8, 0.1f, 0.2f, 5.0e-3f },
        { "float.wav", 96000.0, 2, 32, 0.1f, 0.2f, 1.0e-3f },
        { "s24.aiff", 44100.0, 2, 24, 0.1f, 0.2f, 1.0e-3f },
        { "s16.flac", 8000.0, 2, 16, 0.1f, 0.2f, 1.0e-3f },
        { "s24.flac", 192000.0, 6, 24, 0.1f, 0.2f, 1.0e-3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeAudioFile (temp / c.name, c.rate, c.channels, c.bits, (int) c.rate, constantPerChannel());
        ASSERT_TRUE (file.existsAsFile());
        PlayerRig rig (*player);
        play (file);
        ASSERT_TRUE (rig.renderUntilHeard());
        rig.renderFrames (256);
        // Eight bits hold 0.1 only roughly.
        EXPECT_NEAR (rig.channel (0).back(), c.left * 0.501f, c.tolerance);
        EXPECT_NEAR (rig.channel (1).back(), c.right * 0.501f, c.tolerance);
        player->stop();
        rig.renderFrames (640);
    }
}

TEST_F (AudioFilePlayerTest, BrokenFilesPlayWhatCanBeReadOrNothing)
{
    const auto whole = writeAudioFile (temp / "whole.wav", 48000.0, 2, 16, 48000, constant (0.5f));
    const auto truncated = temp / "truncated.wav";
    {
        juce::MemoryBlock bytes;
        whole.loadFileAsData (bytes);
        truncated.replaceWithData (bytes.getData(), bytes.getSize() / 4);
    }
    const auto empty = writeAudioFile (temp / "empty.wav", 48000.0, 2, 16, 0, constant (0.5f));
    const auto junk = temp / "junk.wav";
    junk.replaceWithText ("not audio at all");
    const auto missing = temp / "missing.wav";

    // Each file is paired with whether sound is expected. The truncated file keeps the first
    // quarter of its bytes, so it holds a header and some samples.
    const std::pair<juce::File, bool> cases[] = { { truncated, true }, { empty, false }, { junk, false }, { missing, false } };
    for (const auto& [file, heard] : cases)
    {
        SCOPED_TRACE (file.getFileName());
        PlayerRig rig (*player);
        ChangeCounter changes (*player);
        play (file);
        // The result is ignored because files that never play are already stopped.
        rig.renderUntil ([&] { return ! player->isPlaying(); }, 3000);
        juce::Thread::sleep (120);
        rig.renderFrames (48000);
        EXPECT_FALSE (player->isPlaying());
        EXPECT_EQ (! allSilent (rig), heard);
        // A missing or junk file reports length 0. The empty WAV exists, so it skips these checks.
        if (! file.existsAsFile() || file == junk)
        {
            EXPECT_EQ (player->getLength(), 0);
            // No voice, so nothing to announce but the new file.
            EXPECT_EQ (changes.settle(), 1);
        }
    }

    // A file rewritten while it plays: no crash, whatever is read.
    const auto rewritten = writeAudioFile (temp / "rewritten.wav", 48000.0, 2, 16, 96000, constant (0.5f));
    PlayerRig rig (*player);
    play (rewritten);
    ASSERT_TRUE (rig.renderUntilHeard());
    rewritten.replaceWithText ("gone");
    rig.renderFrames (96000);
    rewritten.deleteFile();
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player->isPlaying(); }));
}

TEST_F (AudioFilePlayerTest, AHeldArrowKeyPlaysTheLastFileAndLeavesNothingBehind)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add (writeAudioFile (temp / ("f" + juce::String (i) + ".wav"), 44100.0, 2, 16, 44100 * 3, constant (0.1f * (float) (i + 1))));

    std::atomic<bool> running { true };
    juce::AudioBuffer<float> block (2, 64);
    player->prepare (64, 48000.0);
    std::atomic<float> lastSample { 0.0f };
    // Renders 64-frame blocks every 1333 µs, which is 64 / 48000 s, in step with real time from
    // its own thread while the message thread switches files.
    std::thread audio ([&]
    {
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            block.clear();
            player->render (block);
            lastSample = block.getSample (0, 63);
            next += std::chrono::microseconds (1333);
            std::this_thread::sleep_until (next);
        }
    });

    // 50 previews within two seconds.
    for (int i = 0; i < 50; ++i)
    {
        player->setFile (files[i % 5]);
        player->start (0);
        pumpUntil ([] { return false; }, 35);
    }
    // The last preview is index 49, which is file 49 % 5 = 4 at level 0.5, heard at 0.5 × 0.501.
    const float expected = 0.1f * (float) (49 % 5 + 1) * 0.501f;
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (lastSample - expected) < 1.0e-3f; }, 3000));
    // Of all fifty previews, only one voice may still be alive once the last one plays.
    EXPECT_TRUE (pumpUntil ([&] { return AudioFilePlayerThread::getNumLiveVoices() == 1; }, 3000));

    player->stop();
    // After the stop fades, no voice or thread may remain before the audio thread is joined.
    EXPECT_TRUE (pumpUntil ([&] { return AudioFilePlayerThread::getNumLiveVoices() == 0; }, 3000));
    running = false;
    audio.join();
}
} // namespace corvane::test
