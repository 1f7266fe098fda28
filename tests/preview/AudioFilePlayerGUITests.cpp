#include "OverviewTestSupport.h"
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "preview/AudioFilePlayer.h"
#include "preview/AudioFilePlayerGUI.h"
#include "preview/AudioFilePlayerGUIOverview.h"
#include "shell/processor/AudioFormatManagerEx.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
struct Editor : public juce::Component, public AudioDragAndDropContainer
{
};

// The strip in a window of its own, 300 by 54, as it sits at the bottom of the panel.
struct StripTest : public ::testing::Test
{
    StripTest()
    {
        // Away from the screen's corner, where a headless pointer rests and would hover.
        editor.setBounds (120, 120, 300, 54);
        editor.addAndMakeVisible (strip);
        strip.setBounds (editor.getLocalBounds());
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    ~StripTest() override
    {
        if (editor.isDragAndDropActive())
            WindowMouse (editor).send ({ 10, 10 }, {});
        pumpUntil ([this] { return ! editor.isDragAndDropActive(); });
    }

    // Plays the file through the strip's own follow-up, until its peaks are shown.
    void show (const juce::File& file)
    {
        player.setFile (file);
        ASSERT_TRUE (pumpUntil ([&] { return player.getOverview().getSource() == file && player.getOverview().isComplete() && ! strip.getOverview().isTimerRunning(); }, 10000));
        drainMessages();
    }

    // Whether the overview image has something drawn at a row of its middle column.
    bool drawnAt (int row) { return strip.getOverview().getImage().getPixelAt (150, row).getAlpha() > 0; }

    TempFolder temp;
    PlinthLook::Ptr look = PlinthLook::getInstance();
    AudioFilePlayer player;
    Editor editor;
    AudioFilePlayerGUI strip { player };
};
} // namespace

// Right-click plays from where it points, a left click from the start, a drag stops the
// preview and carries the file out; the play button starts and stops, and follows the player.
TEST_F (StripTest, ClicksSeekRestartAndStopAndADragCarriesTheFileOut)
{
    const auto file = writeWav (temp / "ten.wav", 2, 441000, sine (440.0, 44100.0));
    show (file);
    PlayerRig rig (player);
    WindowMouse mouse (editor);
    EXPECT_EQ (strip.getOverview().getBounds(), juce::Rectangle<int> (0, 18, 300, 36));
    EXPECT_EQ (strip.getPlayButton().getBounds(), juce::Rectangle<int> (0, 0, 150, 18));

    mouse.click ({ 150, 36 }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (player.isPlaying());
    EXPECT_NEAR (player.getPosition(), 220500, 441000 / 300);
    ASSERT_TRUE (rig.renderUntilHeard());
    EXPECT_GT (player.getPosition(), 220500);

    mouse.click ({ 150, 36 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (player.getPosition(), 0);
    ASSERT_TRUE (pumpUntil ([&] { return strip.getPlayButton().getToggleState(); }));

    // The play button acts at the press, from what it shows.
    mouse.send ({ 40, 9 }, juce::ModifierKeys::leftButtonModifier);
    mouse.send ({ 40, 9 }, {});
    // Until the older voice that the left click stopped has faded too.
    ASSERT_TRUE (rig.renderUntil ([&] { return ! strip.getPlayButton().getToggleState(); }));
    EXPECT_FALSE (player.isPlaying());
    mouse.send ({ 40, 9 }, juce::ModifierKeys::leftButtonModifier);
    mouse.send ({ 40, 9 }, {});
    EXPECT_TRUE (player.isPlaying());

    mouse.send ({ 100, 36 }, {});
    mouse.send ({ 100, 36 }, juce::ModifierKeys::leftButtonModifier);
    for (int x = 110; x <= 200; x += 10)
        mouse.send ({ x, 36 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (editor.isDragAndDropActive());
    EXPECT_EQ (TroveTreeItemDragAndDropComponent::getInstance()->getFiles(), juce::StringArray (file.getFullPathName()));
    EXPECT_TRUE (rig.renderUntil ([&] { return ! player.isPlaying(); }));
    mouse.send ({ 200, 36 }, {});
    EXPECT_FALSE (player.isPlaying());
}

// A file chosen in a file chooser plays at once; a missing one shows nothing.
TEST_F (StripTest, ASelectedFileOfAChooserPlays)
{
    const auto file = writeWav (temp / "chosen.wav", 1, 4410, constant (0.5f));
    strip.selectedFileChanged (file);
    EXPECT_EQ (player.getFile(), file);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (player.getLength(), 4410);

    strip.selectedFileChanged (temp / "gone.wav");
    EXPECT_EQ (player.getLength(), 0);
    EXPECT_FALSE (editor.createComponentSnapshot (strip.getOverview().getBounds()).isNull());
}

// A mono file fills the overview's height; a stereo file shows two strips of equal height.
TEST_F (StripTest, MonoFillsTheHeightAndStereoShowsTwoEqualStrips)
{
    show (writeWav (temp / "mono.wav", 1, 44100, sine (1000.0, 44100.0, 0.9f)));
    EXPECT_TRUE (drawnAt (3));
    EXPECT_TRUE (drawnAt (32));

    // Left loud, right soft: each half shows its own channel's swing about its own centre.
    show (writeWav (temp / "stereo.wav", 2, 44100, [] (int c, int frame)
                    { return (c == 0 ? 0.9f : 0.3f) * (float) std::sin (0.3 * frame); }));
    EXPECT_TRUE (drawnAt (2));
    EXPECT_TRUE (drawnAt (16));
    EXPECT_TRUE (drawnAt (27));
    EXPECT_FALSE (drawnAt (20));
    EXPECT_FALSE (drawnAt (34));
}

// The player's length comes from what it found when the file was set or started, not from
// opening the file for every paint.
TEST_F (StripTest, PaintingDoesNotOpenTheFile)
{
    const auto file = writeWav (temp / "painted.wav", 2, 44100, constant (0.5f));
    std::atomic<int> opened { 0 };
    player.setReaderFactory ([&] (const juce::File& f) -> juce::AudioFormatReader*
                             {
                                 ++opened;
                                 return AudioFormatManagerEx::getInstance().createReaderFor (f);
                             });
    show (file);
    player.start (0);
    const auto before = opened.load();
    for (int i = 0; i < 20; ++i)
        editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (opened.load(), before);
    EXPECT_EQ (player.getLength(), 44100);
}

// Pictures of the strip for a person to look at: mono and stereo, while the peaks are computed
// and after, and with the play position at two moments. Written to CORVANE_SHOTS_DIR, or to
// "shots" in the build folder.
TEST_F (StripTest, Pictures)
{
    auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("CORVANE_SHOTS_DIR", CORVANE_BUILD_DIR "/shots"));
    folder.createDirectory();
    const auto shoot = [&] (const juce::String& name)
    {
        // Lets the play button follow the player first.
        pumpUntil ([] { return false; }, 150);
        strip.getOverview().repaint();
        juce::Image picture (juce::Image::RGB, 600, 108, true);
        juce::Graphics g (picture);
        g.fillAll (Palette::panelGrey);
        g.drawImageAt (editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f), 0, 0);
        juce::FileOutputStream out (folder.getChildFile ("preview-strip-" + name + ".png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return picture;
    };
    const auto accentColumns = [] (const juce::Image& picture)
    {
        juce::Array<int> xs;
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, 90) == Palette::accentBlue)
                xs.add (x);
        return xs;
    };

    auto gate = std::make_shared<ReadGate>();
    gate->holdFrom = 44100 * 4;
    player.getOverview().setReaderFactory (gatedReaders (gate));
    const auto mono = writeWav (temp / "mono.wav", 1, 44100 * 10, [] (int, int f)
                                { return (float) (std::sin (f * 0.05) * (0.2 + 0.7 * std::abs (std::sin (f * 0.0002)))); });
    const auto stereo = writeWav (temp / "stereo.wav", 2, 44100 * 10, [] (int c, int f)
                                  { return (float) (std::sin (f * (c == 0 ? 0.05 : 0.03)) * (c == 0 ? 0.8 * std::exp (-(f % 88200) / 20000.0) : 0.4)); });

    for (const auto& file : { mono, stereo })
    {
        const auto name = file.getFileNameWithoutExtension();
        gate->open = false;
        gate->reached = false;
        gate->opened.reset();
        player.setFile (file);
        ASSERT_TRUE (pumpUntil ([&] { return gate->reached.load() && strip.getOverview().getImage().isValid(); }, 5000));
        shoot (name + "-computing");
        gate->release();
        ASSERT_TRUE (pumpUntil ([&] { return player.getOverview().isComplete(); }, 10000));
        shoot (name + "-done");
    }

    PlayerRig rig (player, 512, 44100.0);
    player.start (44100 * 2);
    rig.renderFrames (44100 / 2);
    const auto early = accentColumns (shoot ("stereo-playing-1"));
    EXPECT_TRUE (strip.getPlayButton().getToggleState());
    rig.renderFrames (44100 * 2);
    const auto later = accentColumns (shoot ("stereo-playing-2"));
    ASSERT_FALSE (early.isEmpty());
    ASSERT_FALSE (later.isEmpty());
    EXPECT_LE (early.size(), 2);
    EXPECT_GT (later[0], early[0] + 80);
}
} // namespace corvane::test
