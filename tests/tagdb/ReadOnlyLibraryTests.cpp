/*
 * Builds a library of two files that share tag 1, then opens it once with its folder
 * write-protected and once with the file itself protected. Each time the library must stay on that
 * file and report itself read-only with a reason. It must list both files and all tags, and refuse
 * rating, tagging and tag creation, leaving the rows as they were.
 */
#include "LibraryFixture.h"
#include "tagdb/TaggedItem.h"

using namespace corvane::test;

// A library on a read-only disk shows all it holds and refuses every edit, saying why.
TEST_F (LibraryTest, ALibraryThatCannotBeWrittenOpensReadOnly)
{
    const auto folder = temp / "shelf";
    const auto file = folder.getChildFile ("library.db");
    folder.createDirectory();

    {
        auto writable = makeLibrary (file);
        writable->addFiles ({ writeWav (temp / "a.wav").getFullPathName(), writeWav (temp / "b.wav").getFullPathName() }, { 1 });
        // Writes are queued, so the test waits until both rows and links have reached the file
        // before protecting it.
        ASSERT_TRUE (pumpUntil ([&] { return ! writable->hasPendingWrites(); }, 10000));
    }

    for (const auto& target : { folder, file })
    {
        WriteProtection protection (target);
        if (! protection.holds())
            GTEST_SKIP() << "write access cannot be taken here";

        library = makeLibrary (file);
        EXPECT_EQ (library->getDatabase().getDatabaseFile(), file) << target.getFileName();
        EXPECT_TRUE (library->isReadOnly()) << target.getFileName();
        EXPECT_TRUE (library->getReadOnlyReason().isNotEmpty());

        auto& results = library->getResults();
        results.restartSearch();
        ASSERT_TRUE (pumpUntil ([&] { return results.isSearchComplete(); }, 10000)) << target.getFileName();
        EXPECT_EQ (results.getNumRows(), 2);
        EXPECT_EQ (results.getItem (0)->getTags(), juce::Array<int> ({ 1 }));
        EXPECT_EQ (library->getTags().size(), 151);

        results.selectAll();
        EXPECT_FALSE (library->setQuality (results.getSelectedItems(), 0.5));
        EXPECT_EQ (results.getItem (0)->getQuality(), 0.0);
        EXPECT_FALSE (library->getTags().findTag (2)->toggleOnSelection());
        EXPECT_EQ (results.getItem (0)->getTags(), juce::Array<int> ({ 1 }));
        EXPECT_FALSE (library->createTags ("new", 0, 0));

        // The rating control goes back to the rating the file holds.
        results.selectRow (0, {});
        ASSERT_TRUE (pumpUntil ([&] { return results.getCurrentItem() != nullptr; }));
        // A refused rating change is undone: the control falls back to the 0.0 the file holds.
        library->getRating().setValue (nullptr, {}, true, 0.9);
        EXPECT_TRUE (pumpUntil ([&] { return library->getRating().getValue() == 0.0; }, 10000));
        EXPECT_EQ (results.getItem (0)->getQuality(), 0.0);
        library.reset();
    }

    // Both links written before protection are still there after both passes.
    EXPECT_EQ (RawDatabase (file).count ("SELECT count(*) FROM tags_files"), 2);
}
