#include "PreviewTestSupport.h"
#include "tagdb/LibraryFixture.h"
#include "tagdb/TaggedItem.h"

namespace corvane::test
{
// The library's own preview goes to its player: a click with listen on plays the row, Alt
// does not, and the item's stop reaches the voice.
TEST_F (LibraryTest, ARowPreviewPlaysThroughTheLibrarysPlayer)
{
    library->registerFileTypes();
    for (auto name : { "a.wav", "b.wav" })
        ASSERT_TRUE (library->addFiles ({ writeAudioFile (temp / name, 48000.0, 2, 16, 48000, constant (0.5f)).getFullPathName() }, {}));
    auto& results = library->getResults();
    auto& player = library->getPlayer();
    ASSERT_EQ (library->getPreviewHandler(), &player);
    results.restartSearch();
    ASSERT_TRUE (pumpUntil ([&] { return ! results.isThreadRunning() && results.getNumRows() == 2; }, 10000));

    PlayerRig rig (player);
    player.stop();
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player.isPlaying(); }));

    results.selectRow (0, juce::ModifierKeys::altModifier);
    pumpUntil ([] { return false; }, 50);
    EXPECT_FALSE (player.isPlaying());

    results.selectRow (1, {});
    ASSERT_TRUE (pumpUntil ([&] { return player.isPlaying(); }));
    const auto file = results.getItem (1)->getFile();
    EXPECT_EQ (player.getFile(), file);
    ASSERT_TRUE (rig.renderUntilHeard());

    results.getItem (0)->stopPreview();
    ASSERT_TRUE (rig.renderUntil ([&] { return ! player.isPlaying(); }));

    // A row whose file went missing is not offered to the voice.
    file.deleteFile();
    library->previewItem (*results.getItem (1), {});
    EXPECT_FALSE (player.isPlaying());
}
} // namespace corvane::test
