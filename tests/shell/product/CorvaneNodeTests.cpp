/*
 * Tests that a frame made by createPluginFilter keeps its library product's settings in its own
 * XML state, brings them back in another instance, and turns the player's preview, or silence,
 * into the host's buffer. makeFrame and productOf cast the new processor and its product to their
 * concrete types so the tests can reach the grid, player and database. HostRig drives
 * prepareToPlay and processBlock the way a host would, and it dispatches pending messages after
 * each block so that message-thread work can reach the audio side. Tests that play a file poll
 * with blocksUntil, because the first non-zero output can take several blocks to appear.
 */
#include "TestSupport.h"
#include "framework/product/Preset.h"
#include "preview/PreviewTestSupport.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<QwelStudioFrame> makeFrame()
{
    // Takes ownership of a new plugin instance as the concrete frame type, so tests can call its
    // state and product methods directly.
    return std::unique_ptr<QwelStudioFrame> (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
}

CorvaneProduct& productOf (QwelStudioFrame& frame)
{
    // Dereferences the cast without a check, so every test here relies on the frame's product
    // being a CorvaneProduct.
    return *dynamic_cast<CorvaneProduct*> (frame.getProduct());
}
} // namespace

// The library's settings are written straight into the frame's root element and come back
// in another instance.
TEST (CorvaneNode, LibrarySettingsTravelInTheFramesState)
{
    auto frame = makeFrame();
    auto& library = productOf (*frame);
    // Rows, listen and volume are each set through their parameter, so each of them must show up
    // in the saved XML and be applied again by the restore.
    library.getGrid().getRowsParameter().setValue (nullptr, {}, true, 25.0);
    library.getListen().setValue (nullptr, {}, true, 0.0);
    library.getPlayer().getVolume().setValue (nullptr, {}, true, -20.0);

    const auto state = frame->createStateXml();
    ASSERT_NE (state, nullptr);
    // There is no separate "corvane" child. The settings are parameter elements directly under the
    // root, and each one is found by its name attribute.
    EXPECT_EQ (state->getChildByName ("corvane"), nullptr);
    auto* rows = state->getChildByAttribute ("name", "rows");
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getDoubleAttribute ("value"), 25.0);

    auto other = makeFrame();
    // A fresh instance restored from the first one's XML must end up with all three values.
    other->restoreStateFromXml (*state);
    EXPECT_EQ (productOf (*other).getGrid().getRows(), 25);
    EXPECT_EQ (productOf (*other).getListen().getValue(), 0.0);
    EXPECT_EQ (productOf (*other).getPlayer().getVolume().getValue(), -20.0);
    // The volume is saved under the name "vol", not under the accessor's name.
    EXPECT_EQ (state->getChildByAttribute ("name", "vol")->getDoubleAttribute ("value"), -20.0);
    // The restored instance's database file lies under the test home folder.
    EXPECT_TRUE (productOf (*other).getDatabase().getDatabaseFile().isAChildOf (corvane::test::testHome()));
}

namespace
{
using corvane::test::writeAudioFile;

// Runs blocks through the frame as a host would, letting the message thread run in between.
struct HostRig
{
    // announcedBlockSize is the size prepareToPlay is told, and blockSize is the size of the
    // buffer actually handed to processBlock. Keeping them apart lets a test send blocks longer
    // than announced.
    HostRig (QwelStudioFrame& f, int numChannels, int blockSize = 64, int announcedBlockSize = 64)
        : frame (f), buffer (numChannels, blockSize)
    {
        frame.prepareToPlay (48000.0, announcedBlockSize);
    }

    void block()
    {
        // Whatever the host left in its buffer must not reach the output.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.75f, buffer.getNumSamples());
        // The 0.75 fill is overwritten here, so any sample the frame leaves alone shows up as
        // non-zero in the checks.
        frame.processBlock (buffer, midi);
        // Runs the messages posted during the block before the next block starts.
        corvane::test::dispatchPendingMessages();
    }

    // Runs blocks for up to 5000 ms of wall time, testing the condition after each block and
    // sleeping 1 ms between them. Answers false if the condition never held in that time.
    bool blocksUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            block();
            if (condition())
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    QwelStudioFrame& frame;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace

TEST (CorvaneNode, WithoutAPreviewEveryBlockIsExactSilence)
{
    auto frame = makeFrame();
    HostRig host (*frame, 2);
    for (int i = 0; i < 20; ++i)
    {
        host.block();
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 64; ++s)
                ASSERT_EQ (host.buffer.getSample (c, s), 0.0f);
    }
}

TEST (CorvaneNode, ThePreviewReachesTheHostAndAOneChannelHostGetsTheLeft)
{
    corvane::test::TempFolder temp;
    // A 4-second stereo file whose channels hold constant values; the checks below expect 0.1 on
    // the left and 0.2 on the right, each scaled by 0.501.
    const auto file = writeAudioFile (temp / "lr.wav", 48000.0, 2, 16, 48000 * 4, corvane::test::constantPerChannel());

    // The same check runs once with a stereo host and once with a one-channel host.
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        auto frame = makeFrame();
        auto& player = productOf (*frame).getPlayer();
        HostRig host (*frame, channels);
        player.setFile (file);
        player.start (0);

        // Waits until the block's last sample is non-zero. The extra block after that lies wholly
        // inside the playback, so sample 63 holds a steady value.
        ASSERT_TRUE (host.blocksUntil ([&] { return host.buffer.getSample (0, 63) != 0.0f; }));
        host.block();
        // A one-channel host's only channel must carry the left value, not the right one or a mix
        // of both.
        EXPECT_NEAR (host.buffer.getSample (0, 63), 0.1f * 0.501f, 1.0e-3);
        if (channels == 2)
        {
            EXPECT_NEAR (host.buffer.getSample (1, 63), 0.2f * 0.501f, 1.0e-3);
        }
    }
}

TEST (CorvaneNode, PrepareToPlayHandsRateAndBlockSizeToThePlayer)
{
    auto frame = makeFrame();
    // 96000 and 256 are not the values HostRig uses, so these checks can only pass if they reach
    // the player from prepareToPlay.
    frame->prepareToPlay (96000.0, 256);
    EXPECT_EQ (productOf (*frame).getPlayer().getSampleRate(), 96000.0);
    EXPECT_EQ (productOf (*frame).getPlayer().getBlockSize(), 256);
}

TEST (CorvaneProduct, APresetCarriesAndRestoresNoLibraryState)
{
    auto frame = makeFrame();
    auto& product = productOf (*frame);
    product.getGrid().getRowsParameter().setValue (nullptr, {}, true, 10.0);
    product.getPlayer().getVolume().setValue (nullptr, {}, true, -20.0);

    // A preset made from changed settings has no child elements, so it carries none of the
    // library's state.
    std::unique_ptr<Preset> preset (product.createPreset());
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getNumChildElements(), 0);

    product.getGrid().getRowsParameter().setValue (nullptr, {}, true, 25.0);
    product.getPlayer().getVolume().setValue (nullptr, {}, true, -3.0);
    // Loading that empty preset must leave the values set just before it in place: rows stay 25
    // and volume stays -3.
    product.presetLoaded (nullptr, *preset, nullptr);
    EXPECT_EQ (product.getGrid().getRows(), 25);
    EXPECT_EQ (product.getPlayer().getVolume().getValue(), -3.0);
}

TEST (CorvaneProduct, SettingsShowTheGlobalSectionThenTheLibrarys)
{
    auto frame = makeFrame();
    juce::PropertyPanel panel;
    productOf (*frame).addPropertiesTo (panel);
    // The section order matters: the global settings come first, then the library's own section.
    EXPECT_EQ (panel.getSectionNames(), juce::StringArray ({ "global settings", "Corvane" }));
}

TEST (CorvaneNode, BlocksLongerThanAnnouncedKeepThePitch)
{
    corvane::test::TempFolder temp;
    // The file is a 1000 Hz sine at 44100 Hz, while the host below runs at 48000 Hz.
    const auto file = writeAudioFile (temp / "sine.wav", 44100.0, 2, 16, 44100 * 3, corvane::test::sine (1000.0, 44100.0));
    auto frame = makeFrame();
    auto& player = productOf (*frame).getPlayer();
    // Blocks of 4096 samples against an announced 64, so each block is far longer than the player
    // was prepared for.
    HostRig host (*frame, 2, 4096, 64);
    player.setFile (file);
    player.start (0);

    ASSERT_TRUE (host.blocksUntil ([&] { return host.buffer.getSample (0, 4095) != 0.0f; }));
    // Six blocks of 4096 give 24576 left-channel samples, about half a second at 48 kHz, to
    // measure.
    std::vector<float> left;
    for (int i = 0; i < 6; ++i)
    {
        // About half the block's duration, as a host running in real time leaves the reader.
        juce::Thread::sleep (40);
        host.block();
        left.insert (left.end(), host.buffer.getReadPointer (0), host.buffer.getReadPointer (0) + 4096);
    }
    // The frequency is measured at the host's 48 kHz rate and must be within 2 Hz of 1000. A
    // result far off would mean the file played at the wrong rate through these long blocks.
    EXPECT_NEAR (corvane::test::measureFrequency (left, 0, (int) left.size(), 48000.0), 1000.0, 2.0);
}
