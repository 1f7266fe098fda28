#include "OverviewTestSupport.h"
#include "preview/AudioDataOverviewImage.h"
#include "preview/PeakFile.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
constexpr float quantum = 2.0e-3f;

struct OverviewImageTest : public ::testing::Test
{
    // Sets the source and waits for the peaks; false when they did not come in time.
    bool peaksOf (const juce::File& file, AudioDataOverviewImage& target)
    {
        target.setSource (file);
        return pumpUntil ([&] { return target.isComplete(); }, 20000);
    }

    static int framesOf (const juce::File& peakFile)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (peakFile), true));
        return reader != nullptr ? (int) reader->lengthInSamples : -1;
    }

    // Counts pixels of a colour close to the given one in the drawing of a channel.
    static int pixelsLike (const AudioDataOverviewImage& source, int channel, juce::Colour colour, int w = 200, int h = 40)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (image);
            source.drawChannel (g, 0, 0, w, h, 0.0, 1.0, channel);
        }
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getAlpha() > 0 && std::abs (p.getRed() - colour.getRed()) < 12 && std::abs (p.getGreen() - colour.getGreen()) < 12
                    && std::abs (p.getBlue() - colour.getBlue()) < 12)
                    ++n;
            }
        return n;
    }

    TempFolder temp;
    std::unique_ptr<AudioDataOverviewImage> overview = std::make_unique<AudioDataOverviewImage>();
};

const auto percentBlue = juce::Colour (108, 150, 196);
} // namespace

// Ten seconds of stereo at 44.1 kHz: 1723 blocks, the last one 168 samples long. The peaks are
// each block's own extremes (the short last block is not padded with silence) and land in a
// peak file beside the audio that a restarted product reads instead of the audio.
TEST_F (OverviewImageTest, ComputesBlockPeaksStoresThemAndReadsThemBackAfterARestart)
{
    const auto file = writeWav (temp / "ten.wav", 2, 441000, [] (int c, int frame)
                                { return c == 0 ? 0.1f : (frame == 1000 ? -0.9f : (frame == 440900 ? 0.8f : 0.2f)); });
    const auto computedBefore = AudioDataOverviewImage::getNumComputed();

    ASSERT_TRUE (peaksOf (file, *overview));
    EXPECT_EQ (overview->getNumChannels(), 2);
    EXPECT_EQ (overview->getPeakLength(), 3446);
    EXPECT_EQ (overview->getPeakCount(), 3446);
    EXPECT_FALSE (overview->wasLoadedFromFile());
    EXPECT_EQ (AudioDataOverviewImage::getNumComputed(), computedBefore + 1);

    EXPECT_NEAR (overview->getPeak (0, 3444), 0.1f, quantum);
    EXPECT_NEAR (overview->getPeak (0, 3445), 0.1f, quantum);
    EXPECT_NEAR (overview->getPeak (1, 6), -0.9f, quantum);  // block 3 holds frame 1000
    EXPECT_NEAR (overview->getPeak (1, 7), 0.2f, quantum);
    EXPECT_NEAR (overview->getPeak (1, 3444), 0.2f, quantum);
    EXPECT_NEAR (overview->getPeak (1, 3445), 0.8f, quantum);

    const auto peakFile = temp / "ten.wpk";
    ASSERT_TRUE (pumpUntil ([&] { return peakFile.existsAsFile(); }, 5000));
    EXPECT_EQ (framesOf (peakFile), 3446);

    // The thread finishes the file before it is gone: nothing else is left in the folder.
    overview.reset();
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 2);
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);

    overview = std::make_unique<AudioDataOverviewImage>();
    ASSERT_TRUE (peaksOf (file, *overview));
    EXPECT_TRUE (overview->wasLoadedFromFile());
    EXPECT_EQ (AudioDataOverviewImage::getNumComputed(), computedBefore + 1);
    EXPECT_EQ (overview->getProcessed(), overview->getSourceLength());
    EXPECT_NEAR (overview->getPeak (1, 6), -0.9f, quantum);
    EXPECT_EQ (pixelsLike (*overview, 1, percentBlue), 0);
}

// A short sound's peaks are complete when setSource returns, without a trip through the thread,
// and its peak file is still written.
TEST_F (OverviewImageTest, AShortSoundIsCompleteAtOnceAndItsPeakFileFollows)
{
    const auto shot = writeWav (temp / "shot.wav", 2, 22050, constantPerChannel());
    overview->setSource (shot);
    EXPECT_TRUE (overview->isComplete());
    EXPECT_NEAR (overview->getPeak (1, 1), 0.2f, quantum);
    EXPECT_TRUE (pumpUntil ([&] { return (temp / "shot.wpk").existsAsFile(); }, 5000));
}

// Files are read through a buffer that readers seek in and refill. Every lossless format and
// sample type gives the peaks of the same audio written as 16-bit WAV.
TEST_F (OverviewImageTest, EveryLosslessFormatGivesThePeaksOfItsAudio)
{
    constexpr int frames = 50000; // several refills of the buffer, and a short last block
    const auto wave = [] (int c, int frame)
    { return (c == 0 ? 0.8f : -0.5f) * (float) std::sin (frame * 0.013) * (float) ((frame / 700) % 5) / 4.0f; };

    ASSERT_TRUE (peaksOf (writeAudioFile (temp / "reference.wav", 44100.0, 2, 16, frames, wave), *overview));
    const int length = overview->getPeakLength();
    ASSERT_EQ (length, 2 * 196);
    std::vector<float> expected;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            expected.push_back (overview->getPeak (c, i));

    for (const auto& [name, bits] : { std::pair { "a.aiff", 16 }, { "a.flac", 16 }, { "b.wav", 24 }, { "c.wav", 32 } })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (peaksOf (writeAudioFile (temp / name, 44100.0, 2, bits, frames, wave), *overview));
        ASSERT_EQ (overview->getPeakLength(), length);
        int differing = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                differing += std::abs (overview->getPeak (c, i) - expected[(size_t) (c * length + i)]) > quantum ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

// A peak file is trusted only when it is whole, of the right size, and not older than the audio.
TEST_F (OverviewImageTest, PeakFilesThatDoNotFitOrAreStaleAreComputedAgain)
{
    const auto file = writeWav (temp / "a.wav", 1, 44100, constant (0.5f));
    const auto peakFile = temp / "a.wpk";
    ASSERT_TRUE (peaksOf (file, *overview));
    ASSERT_TRUE (pumpUntil ([&] { return peakFile.existsAsFile(); }, 5000));
    juce::MemoryBlock whole;
    ASSERT_TRUE (peakFile.loadFileAsData (whole));

    struct Case
    {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        { "cut short", [&] { peakFile.replaceWithData (whole.getData(), whole.getSize() / 2); } },
        { "cut by its last frames", [&] { peakFile.replaceWithData (whole.getData(), whole.getSize() - 4); } },
        { "of another length", [&] { writeWav (peakFile, 1, 100, constant (0.5f)); } },
        { "not a WAV", [&] { peakFile.replaceWithText ("junk"); } },
        { "older than the audio", [&] {
              writeWav (file, 1, 44100, constant (-0.25f));
              peakFile.setLastModificationTime (file.getLastModificationTime() - juce::RelativeTime::seconds (10));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.spoil();
        const auto before = AudioDataOverviewImage::getNumComputed();
        overview = std::make_unique<AudioDataOverviewImage>();
        ASSERT_TRUE (peaksOf (file, *overview));
        EXPECT_FALSE (overview->wasLoadedFromFile());
        EXPECT_EQ (AudioDataOverviewImage::getNumComputed(), before + 1);
        const float expected = juce::String (c.what).startsWith ("older") ? -0.25f : 0.5f;
        EXPECT_NEAR (overview->getPeak (0, 1), expected, quantum);
        overview.reset();
        EXPECT_EQ (framesOf (peakFile), 2 * 173);
    }
}

// A peak file carries the mark of the audio it was made from. Two files that share a peak file
// name (a.wav and a.aiff) do not show each other's peaks, nor does a version of the audio saved
// within the second the peak file was written, which file times in seconds cannot tell apart.
// A peak file without a mark, as written before marks were, is still read.
TEST_F (OverviewImageTest, PeakFilesOfOtherAudioAreNotTakenAndUnmarkedOnesStillAre)
{
    const auto wav = writeWav (temp / "a.wav", 1, 44100, constant (0.5f));
    const auto peakFile = temp / "a.wpk";
    ASSERT_TRUE (peaksOf (wav, *overview));
    ASSERT_TRUE (pumpUntil ([&] { return peakFile.existsAsFile(); }, 5000));
    overview.reset();

    // Saved again with the same size in the second the peak file was written, a little before it.
    writeWav (wav, 1, 44100, constant (0.75f));
    const auto second = modifiedSeconds (peakFile);
    ASSERT_TRUE (setModifiedNs (wav, second, 200000000));
    ASSERT_TRUE (setModifiedNs (peakFile, second, 500000000));
    overview = std::make_unique<AudioDataOverviewImage>();
    ASSERT_TRUE (peaksOf (wav, *overview));
    EXPECT_FALSE (overview->wasLoadedFromFile());
    EXPECT_NEAR (overview->getPeak (0, 1), 0.75f, quantum);
    overview.reset();

    // Same length, same peak file name, other samples; the peak file is not older than it.
    const auto aiff = writeAudioFile (temp / "a.aiff", 44100.0, 1, 16, 44100, constant (-0.25f));
    peakFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    overview = std::make_unique<AudioDataOverviewImage>();
    ASSERT_TRUE (peaksOf (aiff, *overview));
    EXPECT_FALSE (overview->wasLoadedFromFile());
    EXPECT_NEAR (overview->getPeak (0, 0), -0.25f, quantum);
    overview.reset();

    // A peak file marked for this very version is read, and so is one without any mark.
    juce::AudioBuffer<float> peaks (1, 2 * 173);
    ASSERT_TRUE (PeakFile::load (aiff, peaks));
    EXPECT_NEAR (peaks.getSample (0, 0), -0.25f, quantum);

    writeWav (peakFile, 1, 2 * 173, constant (0.125f));
    overview = std::make_unique<AudioDataOverviewImage>();
    ASSERT_TRUE (peaksOf (aiff, *overview));
    EXPECT_TRUE (overview->wasLoadedFromFile());
    EXPECT_NEAR (overview->getPeak (0, 1), 0.125f, quantum);
}

// Only the channels the player plays are computed and drawn, read without stepping outside
// any buffer whatever the file holds.
TEST_F (OverviewImageTest, FilesOfAnyChannelCountGiveTheFirstTwoChannels)
{
    for (const int channels : { 1, 2, 6, 8 })
    {
        SCOPED_TRACE (channels);
        const auto file = writeWav (temp / ("c" + juce::String (channels) + ".wav"), channels, 3000, constantPerChannel());
        overview = std::make_unique<AudioDataOverviewImage>();
        ASSERT_TRUE (peaksOf (file, *overview));
        EXPECT_EQ (overview->getNumChannels(), juce::jmin (channels, 2));
        EXPECT_EQ (overview->getPeakLength(), 24);
        for (int c = 0; c < overview->getNumChannels(); ++c)
            EXPECT_NEAR (overview->getPeak (c, 23), 0.1f * (float) (c + 1), quantum);
        EXPECT_GT (pixelsLike (*overview, overview->getNumChannels() - 1, juce::Colours::white), 0);
    }
}

// Files that hold nothing readable draw "no peak data" and crash nothing; a file cut off
// in its data reads as silence where it ends.
TEST_F (OverviewImageTest, EmptyJunkAndTruncatedFilesCrashNothing)
{
    const auto empty = writeWav (temp / "empty.wav", 2, 0, constant (0.5f));
    const auto junk = temp / "junk.wav";
    junk.replaceWithText ("RIFF but not really");

    for (const auto& file : { empty, junk, temp / "missing.wav" })
    {
        SCOPED_TRACE (file.getFileName());
        overview->setSource (file);
        EXPECT_EQ (overview->getNumChannels(), 0);
        EXPECT_FALSE (overview->isComplete());
        EXPECT_GT (pixelsLike (*overview, 0, juce::Colours::white), 0); // the words
    }

    const auto whole = writeWav (temp / "whole.wav", 2, 10000, constant (0.5f));
    juce::MemoryBlock data;
    whole.loadFileAsData (data);
    const auto cut = temp / "cut.wav";
    cut.replaceWithData (data.getData(), data.getSize() / 2);
    ASSERT_TRUE (peaksOf (cut, *overview));
    EXPECT_EQ (overview->getPeakLength(), 2 * 40);
    EXPECT_NEAR (overview->getPeak (0, 1), 0.5f, quantum);
    EXPECT_NEAR (overview->getPeak (0, 79), 0.0f, quantum);
}

// While the peaks are computed each strip shows how far they are, the computed part is drawn
// and the rest is not. A new source does not wait for a read that hangs: it is abandoned.
TEST_F (OverviewImageTest, ShowsThePercentageAndAbandonsAStalledReadWithoutWaiting)
{
    auto gate = std::make_shared<ReadGate>();
    gate->holdFrom = 22050;
    overview->setReaderFactory (gatedReaders (gate));
    const auto slow = writeWav (temp / "slow.wav", 2, 44100, constant (0.5f));
    const auto other = writeWav (temp / "other.wav", 2, 4410, constant (0.25f));

    overview->setSource (slow);
    ASSERT_TRUE (pumpUntil ([&] { return gate->reached.load(); }, 5000));
    EXPECT_GT (overview->getProcessed(), 0);
    EXPECT_LT (overview->getProcessed(), 44100);
    EXPECT_EQ (overview->getPeakCount(), overview->getProcessed() / 256 * 2);
    EXPECT_FALSE (overview->isComplete());

    // The percentage, in the accent blue at half alpha.
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        overview->drawChannel (g, 0, 0, 200, 40, 0.0, 1.0, 0);
        int blue = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getBlue() > p.getRed() + 30)
                    ++blue;
        EXPECT_GT (blue, 20);
        // Computed at the left; the part not yet read shows nothing of the last computed level.
        EXPECT_GT (image.getPixelAt (10, 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (190, 12).getAlpha(), 0);
    }

    const auto asked = juce::Time::getMillisecondCounterHiRes();
    overview->setReaderFactory ({});
    overview->setSource (other);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - asked, 1000.0);
    EXPECT_EQ (overview->getSource(), other);

    // The stalled read ends and its peaks are dropped: neither written nor shown.
    gate->release();
    ASSERT_TRUE (pumpUntil ([&] { return overview->isComplete(); }, 5000));
    EXPECT_NEAR (overview->getPeak (0, 1), 0.25f, quantum);
    overview.reset();
    EXPECT_FALSE ((temp / "slow.wpk").existsAsFile());
}

// A file rewritten while its peaks are computed: no crash, no peak file for a version that
// no longer exists, and the next look computes the new one.
TEST_F (OverviewImageTest, AFileChangedWhileItIsReadIsNotStoredAndIsComputedAgain)
{
    auto gate = std::make_shared<ReadGate>();
    gate->holdFrom = 10000;
    overview->setReaderFactory (gatedReaders (gate));
    const auto file = writeWav (temp / "moving.wav", 2, 44100, constant (0.5f));

    overview->setSource (file);
    ASSERT_TRUE (pumpUntil ([&] { return gate->reached.load(); }, 5000));
    writeWav (file, 1, 8000, constant (-0.5f));
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2));
    gate->release();
    ASSERT_TRUE (pumpUntil ([&] { return overview->isComplete(); }, 5000));
    juce::Thread::sleep (50);
    overview->setReaderFactory ({});
    EXPECT_FALSE ((temp / "moving.wpk").existsAsFile());

    overview->setSource (file);
    ASSERT_TRUE (pumpUntil ([&] { return overview->isComplete(); }, 5000));
    EXPECT_EQ (overview->getNumChannels(), 1);
    EXPECT_EQ (overview->getPeakLength(), 2 * 32);
    EXPECT_NEAR (overview->getPeak (0, 0), -0.5f, quantum);
}

// Where the audio's folder cannot be written, the peaks go to the cache of the user's data
// (redirected here below the test home) and are found there the next time.
TEST_F (OverviewImageTest, AReadOnlyFolderKeepsWorkingThroughTheCache)
{
    const auto folder = temp / "shelf";
    const auto file = writeWav (folder.getChildFile ("locked.wav"), 2, 30000, constant (0.5f));
    WriteProtection protection (folder);
    if (! protection.holds())
        GTEST_SKIP() << "write access cannot be taken here";

    ASSERT_TRUE (PeakFile::cacheFolder().isAChildOf (testHome()));
    ASSERT_TRUE (peaksOf (file, *overview));
    const auto cached = PeakFile::inCache (file);
    ASSERT_TRUE (pumpUntil ([&] { return cached.existsAsFile(); }, 5000));
    EXPECT_FALSE (folder.getChildFile ("locked.wpk").existsAsFile());
    EXPECT_EQ (framesOf (cached), 2 * 118);

    const auto before = AudioDataOverviewImage::getNumComputed();
    overview = std::make_unique<AudioDataOverviewImage>();
    ASSERT_TRUE (peaksOf (file, *overview));
    EXPECT_TRUE (overview->wasLoadedFromFile());
    EXPECT_EQ (AudioDataOverviewImage::getNumComputed(), before);
}
} // namespace corvane::test

namespace corvane::test
{
// The overview is a named resource of the process-wide registry while it exists, and tells
// those who hold it when it goes.
TEST (OverviewImageResource, IsRegisteredByNameAndAnnouncesItsEnd)
{
    struct Watcher : public ClassMessageBroadcaster::Listener
    {
        void broadcasterDeleted (ClassMessageBroadcaster* source) override { gone.add (source); }
        juce::Array<ClassMessageBroadcaster*> gone;
    } watcher;

    const auto registry = ResourceManager::getInstance();
    const auto before = registry->getNumResources();
    auto overview = std::make_unique<AudioDataOverviewImage>();
    EXPECT_EQ (registry->getNumResources(), before + 1);
    EXPECT_TRUE (registry->getResourceNames().contains ("Overview Image"));

    overview->addClassListener (&watcher);
    ClassMessageBroadcaster* asBroadcaster = overview.get();
    overview.reset();
    EXPECT_EQ (watcher.gone, juce::Array<ClassMessageBroadcaster*> (asBroadcaster));
    EXPECT_EQ (registry->getNumResources(), before);
}
} // namespace corvane::test
