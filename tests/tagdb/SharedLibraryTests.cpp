/*
 * Tests two plug-in instances sharing one library file, checking that edits from either one, or
 * from a raw connection, are neither lost nor undone. The first test runs concurrent adds, tagging
 * and reads and then counts rows. The second has a stale instance edit tags and a file that the
 * other instance has already changed. The third runs seeded random interface edits while a third
 * connection holds the write lock and triggers refuse some writes. Helpers render each instance's
 * view and the stored rows as matching "id|…" lines, so shown and stored state can be compared as
 * strings.
 */
#include "LibraryFixture.h"
#include "tagdb/TaggedItem.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace corvane::test;

// Two plug-in instances on one library file: one adds a folder while the other tags and rates
// its files and a reader keeps searching. Nothing either writes may be lost.
TEST_F (LibraryTest, TwoLibrariesOnOneFileLoseNothingWhileWritingAndReading)
{
    // A second instance opened on the fixture's database file, so both libraries write the same
    // file through separate objects.
    auto other = makeLibrary (dbFile);

    juce::StringArray otherPaths;
    for (int i = 0; i < 40; ++i)
        otherPaths.add (writeWav (temp / ("other/o" + juce::String (i) + ".wav")).getFullPathName());
    ASSERT_TRUE (other->addFiles (otherPaths, {}));
    // The ids selected after the add are the files the writer thread tags below.
    const auto otherIds = other->getResults().getSelectedIds();

    // i / 100 spreads the 3000 files over 30 subfolders d0 to d29, 100 files each.
    for (int i = 0; i < 3000; ++i)
        writeSmallWav (temp / ("bulk/d" + juce::String (i / 100) + "/f" + juce::String (i) + ".wav"));

    // Only the reader waits on done; the writer stops by itself after 30 rounds.
    std::atomic<bool> done { false };
    std::atomic<int> failedWrites { 0 }, failedReads { 0 }, reads { 0 };

    std::thread writer ([&]
    {
        for (int round = 0; round < 30; ++round)
        {
            // Each round links a new tag, 100 to 129, to all 40 files, so 40 * 30 = 1200 links are
            // expected at the end.
            if (! other->addTagToFiles (otherIds, 100 + round))
                ++failedWrites;
            juce::Thread::sleep (2);
        }
    });

    std::thread reader ([&]
    {
        // The reader uses its own raw connection, so its queries compete for the file with both
        // libraries.
        RawDatabase db (dbFile);
        while (! done)
        {
            // A successful count(*) always returns one row, so an empty result can only mean the
            // query itself failed.
            if (db.rows ("SELECT count(*) FROM data JOIN tags_files ON tags_files.file = data.id").isEmpty())
                ++failedReads;
            ++reads;
        }
    });

    bool added = true;
    // The same folder is added three times with tags 1, 2 and 3. The call sits before && so every
    // add runs even after an earlier one fails, while a single false is still kept in added.
    for (int i = 0; i < 3; ++i)
        added = library->addFiles ({ (temp / "bulk").getFullPathName() }, { 1 + i }) && added;

    writer.join();
    // done is set only after the writer finishes, so the reader keeps reading through all the adds
    // and writes.
    done = true;
    reader.join();

    EXPECT_TRUE (added);
    EXPECT_EQ (failedWrites.load(), 0);
    EXPECT_EQ (failedReads.load(), 0);
    EXPECT_GT (reads.load(), 0);

    RawDatabase db (dbFile);
    // Re-adding the folder must not duplicate rows: 3000 bulk files plus 40 others gives 3040.
    EXPECT_EQ (db.count ("SELECT count(*) FROM data"), 3040);
    // Every bulk file carries tags 1, 2 and 3: 3000 * 3 = 9000 links.
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE tag BETWEEN 1 AND 3"), 9000);
    EXPECT_EQ (db.count ("SELECT count(*) FROM tags_files WHERE tag >= 100"), 40 * 30);
}

namespace juce
{
// Declared here so the test can dispatch queued messages itself.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Delivers every waiting message until neither library has a write left: a click's rating
// message, for one, writes the shown rating to the selected files only when it is delivered.
bool settleWrites (Corvane& first, Corvane& second)
{
    // Dispatches messages until none is left.
    auto drain = [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} };

    // A delivered message can queue new writes. Pending writes are therefore checked after one
    // drain, and again after a second drain, before the helper reports settled. It gives up after
    // 30000 ms.
    return pumpUntil ([&]
    {
        drain();
        if (first.hasPendingWrites() || second.hasPendingWrites())
            return false;
        drain();
        return ! first.hasPendingWrites() && ! second.hasPendingWrites();
    }, 30000);
}

// Returns the first tag at this column and sort position, or nullptr if none is there.
Tag* tagAt (Corvane& library, int column, int sort)
{
    for (auto* tag : library.getTags())
        if (tag->getColumn() == column && tag->getSort() == sort)
            return tag;
    return nullptr;
}

// The tags as a library shows them, one "id|name|col|sort" line each, sorted.
juce::StringArray shownTags (Corvane& library)
{
    juce::StringArray lines;
    for (auto* tag : library.getTags())
        lines.add (juce::String (tag->getId()) + "|" + tag->getName() + "|" + juce::String (tag->getColumn()) + "|"
                   + juce::String (tag->getSort()));
    lines.sort (false);
    return lines;
}

// The listed files as a library shows them, one "id|rating|tag,tag" line each, sorted.
juce::StringArray shownFiles (Corvane& library)
{
    juce::StringArray lines;
    auto& results = library.getResults();
    for (int row = 0; row < results.getNumRows(); ++row)
    {
        auto* item = results.getItem (row);
        auto tags = item->getTags();
        // Zero entries are dropped, so only real tag links are listed and compared with the
        // tags_files rows.
        tags.removeAllInstancesOf (0);
        tags.sort();
        juce::StringArray tagTexts;
        for (auto tag : tags)
            tagTexts.add (juce::String (tag));
        // Same "id|rating|tags" format as storedFiles, so the two lists can be compared as joined
        // text.
        lines.add (juce::String (item->getId()) + "|" + juce::String (item->getQuality()) + "|" + tagTexts.joinIntoString (","));
    }
    lines.sort (false);
    return lines;
}

juce::StringArray storedTags (const juce::File& file)
{
    // Only tags not marked deleted are listed; the "|"-joined row text lines up with shownTags.
    auto lines = RawDatabase (file).rows ("SELECT id, name, col, sort FROM tags WHERE deleted = 0");
    lines.sort (false);
    return lines;
}

juce::StringArray storedFiles (const juce::File& file)
{
    RawDatabase db (file);
    juce::StringArray lines;
    for (const auto& row : db.rows ("SELECT id, quality FROM data WHERE deleted = 0"))
    {
        const auto id = row.upToFirstOccurrenceOf ("|", false, false);
        // Negative stored qualities are clamped to 0 before comparing. group_concat over the
        // ordered subquery yields the file's tags as a sorted comma list.
        const auto quality = row.fromFirstOccurrenceOf ("|", false, false).getDoubleValue();
        lines.add (id + "|" + juce::String (juce::jmax (0.0, quality)) + "|"
                   + db.rows ("SELECT group_concat(tag) FROM (SELECT tag FROM tags_files WHERE file = " + id + " ORDER BY tag)")[0]);
    }
    lines.sort (false);
    return lines;
}

// Reloads and waits until the list is complete again.
bool reloadFully (Corvane& library)
{
    library.reloadAfterOutsideChange();
    // A reload is only done once the search that refills the results list completes; the wait
    // stops after 10000 ms.
    return pumpUntil ([&] { return library.getResults().isSearchComplete(); }, 10000);
}
} // namespace

// An instance that has not seen another's edit writes only what its own edit changes, so the
// other's edit stays; and each instance soon shows the other's edits, selection kept.
TEST_F (LibraryTest, AnOutOfDateInstanceNeverUndoesAnotherInstancesEdit)
{
    const auto file = writeWav (temp / "loop.wav");
    // The file is added to the first library with tag 1. The other instance then reloads so it
    // holds this state before either edit.
    ASSERT_TRUE (library->addFiles ({ file.getFullPathName() }, { 1 }));
    const auto fileId = idOf (file);
    auto other = makeLibrary (dbFile);
    ASSERT_TRUE (reloadFully (*other));
    other->getResults().selectAll();
    // Change watching is on for both instances, so each picks up edits written by the other.
    for (auto* instance : { library.get(), other.get() })
        instance->setChangeWatchInterval (LibraryChangeWatcher::defaultIntervalMs);

    const auto drumsId = tagAt (*library, 0, 0)->getId();
    const auto placedId = tagAt (*library, 1, 2)->getId();
    // The first library swaps the tags at (0,0) and (1,2). The other instance, not yet reloaded,
    // then renames what it still shows at (0,0), which is drumsId.
    ASSERT_TRUE (Tag::flipWithUndo (*tagAt (*library, 0, 0), *tagAt (*library, 1, 2), nullptr));
    ASSERT_TRUE (Tag::renameWithUndo (*tagAt (*other, 0, 0), "kick", nullptr));

    const auto moved = temp / "moved/loop.wav";
    moved.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.moveFileTo (moved));
    // The file is moved on disk and only the first library learns the new path. The other
    // instance's stale item is then renamed.
    library->getResults().getItem (0)->receiveFile (moved);
    auto* stale = other->getResults().getItem (0);
    TaggedItem renamed (*stale);
    renamed.setName ("kick loop");
    ASSERT_TRUE (TaggedItem::UndoableChangeAction (*stale, renamed).perform());

    RawDatabase db (dbFile);
    // drumsId keeps the other instance's new name but the first library's position. The rename
    // wrote the name only, not its stale col and sort.
    EXPECT_EQ (db.value ("SELECT name, col, sort FROM tags WHERE id = " + juce::String (drumsId)), "kick|1|2");
    EXPECT_EQ (db.value ("SELECT col, sort FROM tags WHERE id = " + juce::String (placedId)), "0|0");
    // The stale rename must not write the old path back over the moved one.
    EXPECT_EQ (db.value ("SELECT name, path FROM data"), "kick loop|" + moved.getFullPathName());

    for (auto* instance : { library.get(), other.get() })
    {
        EXPECT_TRUE (pumpUntil ([&]
        {
            auto* item = instance->getResults().getItem (0);
            if (item != nullptr)
                item->prepare();
            return tagAt (*instance, 0, 0)->getId() == placedId && tagAt (*instance, 1, 2)->getName() == "kick"
                   && item != nullptr && item->getName() == "kick loop" && item->getFile() == moved;
        }, 10000));
    }

    // The other instance must still select the same file after taking in the outside changes.
    EXPECT_TRUE (pumpUntil ([&] { return other->getResults().getSelectedIds() == juce::Array<int> ({ fileId }); }, 10000));
}

// Two instances edit one file at random through the paths of the user interface, while another
// connection takes and releases the write lock and triggers refuse some writes. In the end the
// file and both instances agree, and exactly the refused writes were answered false.
TEST_F (LibraryTest, RandomEditsOfTwoInstancesAgainstLocksAndRefusalsEndInAgreement)
{
    juce::StringArray paths;
    for (int i = 0; i < 6; ++i)
        paths.add (writeWav (temp / ("r" + juce::String (i) + ".wav")).getFullPathName());
    ASSERT_TRUE (library->addFiles (paths, { 1 }));
    auto other = makeLibrary (dbFile);

    {
        RawDatabase db (dbFile);
        // Stored writes are refused in three cases: a rating of exactly 0.5, a tag name starting
        // with "no", and any new link to tag 3.
        ASSERT_TRUE (db.exec ("CREATE TRIGGER refuse_rating BEFORE UPDATE OF quality ON data WHEN NEW.quality = 0.5 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                              "CREATE TRIGGER refuse_name BEFORE UPDATE OF name ON tags WHEN NEW.name LIKE 'no%' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                              "CREATE TRIGGER refuse_link BEFORE INSERT ON tags_files WHEN NEW.tag = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }

    Corvane* instances[] { library.get(), other.get() };
    for (auto* instance : instances)
    {
        instance->setInterfaceWait (Corvane::defaultInterfaceWaitMs);
        instance->setChangeWatchInterval (LibraryChangeWatcher::defaultIntervalMs);
        ASSERT_TRUE (reloadFully (*instance));
    }

    std::atomic<bool> done { false };
    // Repeatedly takes the write lock for 0 to 39 ms, rolls back, then pauses 0 to 19 ms. The
    // fixed seed 7 keeps its pattern repeatable.
    std::thread locker ([&]
    {
        RawDatabase db (dbFile);
        juce::Random random (7);
        while (! done)
        {
            if (db.exec ("BEGIN IMMEDIATE"))
            {
                juce::Thread::sleep (random.nextInt (40));
                db.exec ("ROLLBACK");
            }
            juce::Thread::sleep (random.nextInt (20));
        }
    });

    // One record per edit: what outcome is expected and what the callback reported, if it has been
    // called.
    struct Answer
    {
        juce::String edit;
        bool shouldBeStored, given = false, stored = false;
    };
    std::vector<std::shared_ptr<Answer>> answers;
    auto expect = [&] (const juce::String& edit, bool shouldBeStored)
    {
        auto answer = std::make_shared<Answer> (Answer { edit, shouldBeStored });
        answers.push_back (answer);
        // The callback holds the shared_ptr, so the record stays alive however late the answer
        // arrives.
        return [answer] (bool stored) { answer->given = true; answer->stored = stored; };
    };

    const auto seed = juce::Random::getSystemRandom().nextInt64();
    // The seed is traced so a failing run can be repeated.
    SCOPED_TRACE ("seed " + juce::String (seed));
    juce::Random random (seed);
    const double ratings[] { 0.1, 0.5, 0.9 };

    for (int step = 0; step < 150; ++step)
    {
        // Each step picks one instance at random and one of six actions; action 5 only delivers
        // messages for up to 29 ms.
        auto& instance = *instances[random.nextInt (2)];
        auto& results = instance.getResults();
        const auto numRows = results.getNumRows();

        switch (random.nextInt (6))
        {
            case 0:
                if (numRows > 0)
                    results.selectRow (random.nextInt (numRows), random.nextBool() ? juce::ModifierKeys::commandModifier : juce::ModifierKeys());
                break;

            case 1:
                if (auto items = results.getSelectedItems(); ! items.isEmpty())
                {
                    const auto rating = ratings[random.nextInt (3)];
                    const auto answer = expect ("rating " + juce::String (rating), rating != 0.5);
                    // An immediate false is accepted only for the refused rating 0.5; other
                    // outcomes arrive through the callback.
                    if (! instance.setQuality (items, rating, answer))
                    {
                        EXPECT_EQ (rating, 0.5);
                    }
                }
                break;

            case 2:
                if (! results.getSelectedItems().isEmpty())
                {
                    auto* tag = instance.getTags().findTag (1 + random.nextInt (4));
                    // Halfway through a flip one id may show on both tags for a moment.
                    if (tag == nullptr)
                        break;
                    const auto adding = tag->getCheckState() != "checked";
                    const auto tagId = tag->getId();
                    // Only adding tag 3 is expected to fail; removing it stays allowed.
                    tag->toggleOnSelection (expect ("toggle " + juce::String (tagId), ! (adding && tagId == 3)));
                }
                break;

            case 3:
            {
                auto* tag = instance.getTags().findTag (1 + random.nextInt (4));
                if (tag == nullptr)
                    break;
                const auto name = (random.nextBool() ? "no " : "ok ") + juce::String (step);
                if (! Tag::renameWithUndo (*tag, name, nullptr))
                {
                    // Renames fail only for names the refuse_name trigger rejects.
                    EXPECT_TRUE (name.startsWith ("no"));
                }
                break;
            }

            case 4:
            {
                auto& tags = instance.getTags();
                auto* first = tags.findTag (1 + random.nextInt (4));
                auto* second = tags.findTag (1 + random.nextInt (4));
                if (first != nullptr && second != nullptr)
                    Tag::flipWithUndo (*first, *second, nullptr);
                break;
            }

            default:
                pumpUntil ([] { return false; }, random.nextInt (30));
                break;
        }
    }

    done = true;
    locker.join();

    ASSERT_TRUE (settleWrites (*library, *other));
    // Every recorded edit must have been answered before the answers are compared.
    ASSERT_TRUE (pumpUntil ([&] { return std::all_of (answers.begin(), answers.end(), [] (auto& a) { return a->given; }); }, 10000));

    for (const auto& answer : answers)
        EXPECT_EQ (answer->stored, answer->shouldBeStored) << answer->edit;

    const auto tagsInFile = storedTags (dbFile);
    const auto filesInFile = storedFiles (dbFile);
    // Tag lines read "id|name|…", so "|no " finds any refused name that was stored.
    EXPECT_FALSE (tagsInFile.joinIntoString ("\n").contains ("|no "));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = 3"), 0);

    for (auto* instance : instances)
    {
        ASSERT_TRUE (reloadFully (*instance));
        // After a full reload, each instance must show exactly the tags and files stored in the
        // file.
        EXPECT_EQ (shownTags (*instance).joinIntoString ("\n"), tagsInFile.joinIntoString ("\n"));
        EXPECT_EQ (shownFiles (*instance).joinIntoString ("\n"), filesInFile.joinIntoString ("\n"));
    }
}
