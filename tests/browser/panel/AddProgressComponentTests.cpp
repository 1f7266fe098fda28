#include "../../tagdb/LibraryFixture.h"
#include "browser/panel/AddProgressComponent.h"

#include <condition_variable>
#include <mutex>

using namespace corvane::test;

// A bulk add shows its count and a bar that moves while it runs; "cancel" stops it, keeps the
// chunks it stored (and lists them), and the component goes away.
TEST_F (LibraryTest, AddProgressCountsUpAndCancelKeepsWhatWasAdded)
{
    constexpr int numFiles = FileAdder::rowsPerChunk + 500;
    for (int i = 0; i < numFiles; ++i)
        writeSmallWav (temp / ("bulk/d" + juce::String (i / 100) + "/f" + juce::String (i) + ".wav"));

    // The add waits after its first chunk is stored until the test lets it go on.
    std::mutex mutex;
    std::condition_variable wake;
    bool held = false, released = false;
    library->setAddStepHook ([&] (FileAdder::Step step, int chunk)
    {
        if (step != FileAdder::Step::chunkCommitted || chunk != 0)
            return;
        std::unique_lock<std::mutex> lock (mutex);
        held = true;
        wake.wait (lock, [&] { return released; });
    });
    auto release = [&]
    {
        const std::lock_guard<std::mutex> lock (mutex);
        released = true;
        wake.notify_all();
    };
    // Never leaves the add waiting, whatever fails below.
    const std::unique_ptr<void, std::function<void (void*)>> releaseAtEnd (&released, [&] (void*) { release(); });

    AddProgressComponent progress (*library);
    EXPECT_FALSE (progress.isVisible());

    bool outcome = true, done = false;
    ASSERT_TRUE (library->addFilesInBackground ({ (temp / "bulk").getFullPathName() }, {}, [&] (bool stored)
    {
        outcome = stored;
        done = true;
    }));
    EXPECT_TRUE (progress.isVisible());

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const auto adding = "adding " + juce::String (numFiles) + " files" + ellipsis;
    const bool sawCount = pumpUntil ([&]
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return held && progress.getText() == adding && progress.getShownProgress() > 0.0;
    }, 20000);
    EXPECT_TRUE (sawCount) << progress.getText() << " " << progress.getShownProgress();
    EXPECT_LT (progress.getShownProgress(), 1.0);

    auto* cancel = dynamic_cast<juce::Button*> (progress.getChildComponent (2));
    ASSERT_NE (cancel, nullptr);
    EXPECT_EQ (cancel->getButtonText(), "cancel");
    cancel->triggerClick();
    drainMessages (1);
    release();

    EXPECT_TRUE (pumpUntil ([&] { return done; }, 20000));
    EXPECT_FALSE (outcome);
    EXPECT_FALSE (library->isAddingInBackground());
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data"), FileAdder::rowsPerChunk);
    EXPECT_EQ (library->getResults().getNumRows(), FileAdder::rowsPerChunk);
    EXPECT_FALSE (progress.isVisible());
}
