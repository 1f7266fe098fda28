/*
 * Checks the tag grid view against the library that the inherited fixture supplies, together with
 * its database file and temp folder. Each test builds a TagGritGUI over the library's grid inside
 * an Editor, which provides the undo history and the drag container. Tests reach cells through
 * rowAt and drive them either with synthesized mouse events from click or with real window input
 * through WindowMouse. Model changes reach the view through the message loop, so checks of labels,
 * icons, pixels, repaint areas or rows read back with RawDatabase follow a pumpUntil or
 * drainMessages.
 */
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "browser/tags/TagGritGUI.h"
#include "browser/tags/TagListComponent.h"
#include "browser/tags/TypeFilterListGUI.h"
#include "framework/object/HistorySource.h"
#include "framework/object/TaggedItemSource.h"
#include "shell/history/QwelHistory.h"
#include "tagdb/TaggedItem.h"
#include "tagdb/LibraryFixture.h"

using namespace corvane::test;

namespace
{
// S is the height of one grid row: the default grid of 15 rows is 15 * S high, and the type
// toggles are squares 2 * S wide.
constexpr int S = 18;

// An editor around the views: it offers the undo history and is the drag container.
struct Editor : public juce::Component, public AudioDragAndDropContainer, public HistorySource
{
    // Views that find this editor as their HistorySource record their undo steps in the member
    // history, where tests read getUndoDescription and canUndo.
    QwelHistory* getHistory() override { return &history; }
    QwelHistory history;
};

// Builds a single-click event on the main mouse source, with component as both event component and
// originator; the final flag reports a drag-like move whenever at differs from down.
juce::MouseEvent mouseEvent (juce::Component& component, juce::ModifierKeys mods, juce::Point<float> down, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, down, now, 1, down != at };
}

// Calls mouseDown and mouseUp directly, without a window; moved shifts only the release point to
// the right. For example, moved 0.6 presses at (10, 5) and releases at (10.6, 5).
void click (juce::Component& component, juce::ModifierKeys mods, float moved = 0.0f)
{
    const juce::Point<float> down (10.0f, 5.0f);
    component.mouseDown (mouseEvent (component, mods, down, down));
    component.mouseUp (mouseEvent (component, mods, down, down + juce::Point<float> (moved, 0.0f)));
}

// Left button with no keyboard modifiers; tests add shift to it through withFlags.
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

// The brightest red of the cell's counts as a window shows them.
int countBrightness (TagListComponent& row)
{
    // The label's bounds are in the row's coordinates and are used directly as pixel positions in
    // the row's picture.
    const auto picture = drawn (row);
    const auto area = row.getCountLabel().getBounds();
    int brightest = 0;

    // Only the red channel is read: white text gives about 255, and the panel's grey behind it has
    // red 82, so dimmed text lands between the two.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, (int) picture.getPixelAt (x, y).getRed());

    return brightest;
}

// Stands in for a component's cached image to collect the areas repainted inside it.
struct RepaintRecorder : public juce::CachedComponentImage
{
    // Draws nothing, since the tests only need the invalidation calls.
    void paint (juce::Graphics&) override {}
    // Records a whole-component repaint separately from partial ones; returning true reports the
    // invalidation as handled.
    bool invalidateAll() override { all = true; return true; }
    // Each partial repaint rectangle is added, so a test can ask which cells were covered.
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;
    bool all = false;
};

// Fixture that places the grid view in a 600 by 1000 editor and lets the grid's startup
// announcements reach the view before any test body runs.
class TagGridTest : public LibraryTest
{
protected:
    TagGridTest()
    {
        editor.setBounds (0, 0, 600, 1000);
        view = std::make_unique<TagGritGUI> (library->getGrid());
        editor.addAndMakeVisible (*view);
        // The width is fixed at 600, but the height stays whatever the view chose, since the view
        // sizes itself to its rows (15 * S by default).
        view->setBounds (0, 0, 600, view->getHeight());
        // The grid model announces the columns it made with the library; the view rebuilds.
        drainMessages();
    }

    // Returns the cell that a column's list box currently holds for a row. It gives null when
    // getColumn gives null, when the row has no component, or when the component is not a
    // TagListComponent. Cells are rebuilt on reloads, so the pointer is only good until the next
    // rebuild.
    TagListComponent* rowAt (int column, int row) const
    {
        auto* list = view->getColumn (column);
        return list != nullptr ? dynamic_cast<TagListComponent*> (list->getComponentForRowNumber (row)) : nullptr;
    }

    TagGrit& grid() { return library->getGrid(); }
    // The grid's set of checked tag ids, which click tests compare after sorting.
    juce::SelectedItemSet<int>& checked() { return grid().getCheckedTags(); }

    // Three files in the list, all selected; the first `tagged` of them carry the tag.
    void selectThreeFilesTaggedWith (Tag& tag, int tagged)
    {
        // Writes three wav files under temp and adds them in one call; the results must then hold
        // exactly three rows, or the test stops.
        library->addFiles ({ writeWav (temp / "a.wav").getFullPathName(), writeWav (temp / "b.wav").getFullPathName(),
                             writeWav (temp / "c.wav").getFullPathName() }, { 99 });
        auto& results = library->getResults();
        ASSERT_EQ (results.getNumRows(), 3);
        juce::Array<int> ids;
        // Only the first tagged rows get the link, so tagged 2 of 3 leaves the last file untagged.
        for (int row = 0; row < tagged; ++row)
            ids.add (results.getItem (row)->getId());
        library->addTagToFiles (ids, tag.getId());
        // Both stores are updated: the database links through addTagToFiles, and each listed
        // item's own tag list directly.
        for (int row = 0; row < tagged; ++row)
            results.getItem (row)->getTags().add (tag.getId());
        // Selecting every row last means the check button sees a selection in which tagged of the
        // three carry the tag.
        results.selectAll();
    }

    int linksOf (const Tag& tag)
    {
        // Counts tags_files rows for the tag's id, read fresh from the database file, so it shows
        // what was actually stored.
        return RawDatabase (dbFile).count ("SELECT count(*) FROM tags_files WHERE tag = " + juce::String (tag.getId()));
    }

    // Declared before view, so the view is destroyed first while its parent editor still exists.
    Editor editor;
    std::unique_ptr<TagGritGUI> view;
};
} // namespace

TEST_F (TagGridTest, ColumnsShareTheWidthAndTheGridIsAsHighAsItsRows)
{
    // The default grid has two columns of 15 rows.
    EXPECT_EQ (view->getNumColumns(), 2);
    EXPECT_EQ (view->getHeight(), 15 * S);

    // Column and row changes reach the view through the message loop, hence the pumpUntil before
    // checking.
    grid().getColsParameter().setValue (nullptr, {}, true, 3);
    grid().getRowsParameter().setValue (nullptr, {}, true, 4);
    ASSERT_TRUE (pumpUntil ([&] { return view->getNumColumns() == 3 && view->getHeight() == 4 * S; }));

    view->setSize (100, view->getHeight());
    // A width of 100 over three columns gives each column 33 pixels at x 0, 33 and 66, leaving the
    // last pixel unused.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (view->getColumn (i)->getBounds(), juce::Rectangle<int> (33 * i, 0, 33, 4 * S)) << i;

    // Tags beyond the rows are not shown.
    EXPECT_EQ (view->getColumn (0)->getNumRows(), 4);
    // Row index 4 is the fifth row, past the four shown, so no cell exists there.
    EXPECT_EQ (rowAt (0, 4), nullptr);
}

TEST_F (TagGridTest, AColumnWithFewerTagsThanRowsLeavesTheRowsBelowEmpty)
{
    auto* first = rowAt (1, 0);
    ASSERT_NE (first, nullptr);
    // Column 1 starts full, with a cell on every one of its 15 rows.
    ASSERT_NE (rowAt (1, 14), nullptr);
    const auto column = first->getTag()->getColumn();

    // Marks the matching tags of that column deleted directly in the database, then reloads; the
    // test expects three tags to remain.
    RawDatabase (dbFile).exec ("UPDATE tags SET deleted = 1 WHERE col = " + juce::String (column) + " AND sort < 47");
    library->reloadTags();
    ASSERT_TRUE (pumpUntil ([&] { return rowAt (1, 3) == nullptr; }));

    for (int row = 0; row < 3; ++row)
        EXPECT_NE (rowAt (1, row), nullptr) << row;
    // The list keeps 15 rows although only three hold cells, since its row count follows the
    // grid's rows rather than its tags.
    EXPECT_EQ (view->getColumn (1)->getNumRows(), 15);
    // The other column keeps its tags.
    EXPECT_NE (rowAt (0, 14), nullptr);
}

TEST_F (TagGridTest, ClicksCheckOnlyOrToggleTagsAndTinyMovesDoNothing)
{
    auto *a = rowAt (0, 0), *b = rowAt (0, 1), *c = rowAt (0, 2);
    ASSERT_TRUE (a != nullptr && b != nullptr && c != nullptr);
    const auto idA = a->getTag()->getId(), idB = b->getTag()->getId(), idC = c->getTag()->getId();
    // Sorting makes the comparison independent of the order in which the checked set holds its
    // ids.
    const auto checkedIds = [&] { auto ids = checked().getItemArray(); ids.sort(); return ids; };
    const auto sorted = [] (juce::Array<int> ids) { ids.sort(); return ids; };

    // A plain left click checks a, a shift click adds b, and a right click adds c, so all three
    // end up checked.
    click (*a, left);
    click (*b, left.withFlags (juce::ModifierKeys::shiftModifier));
    click (*c, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (checkedIds(), sorted ({ idA, idB, idC }));

    // Shift toggles only its own tag.
    click (*b, left.withFlags (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (checkedIds(), sorted ({ idA, idC }));

    // A release half a pixel or more from the press is a drag, not a click.
    click (*b, left, 0.6f);
    click (*a, left.withFlags (juce::ModifierKeys::shiftModifier), 1.0f);
    EXPECT_EQ (checkedIds(), sorted ({ idA, idC }));

    // A plain click on a checked tag unchecks the others. This one comes through the window
    // onto the name, which passes its clicks to the row.
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr) << "the window needs a display";
    ASSERT_TRUE (pumpUntil ([&] { return a->getNameLabel().isShowing(); })) << "the window is mapped late under load";
    // Clicks at (5, 5) inside the name label, converted into editor coordinates.
    WindowMouse (editor).click (editor.getLocalPoint (&a->getNameLabel(), juce::Point<int> (5, 5)));
    EXPECT_EQ (checkedIds(), juce::Array<int> ({ idA }));

    // The checked row is drawn in the accent blue, the others in grey.
    const auto blueness = [] (juce::Component& row)
    {
        // Samples the single pixel at (60, 3) of the row: blue minus red is large for the accent
        // blue and near zero for grey.
        const auto pixel = row.createComponentSnapshot ({ 60, 3, 1, 1 }).getPixelAt (0, 0);
        return (int) pixel.getBlue() - (int) pixel.getRed();
    };
    EXPECT_GT (blueness (*a), 40);
    EXPECT_LT (blueness (*b), 10);
}

TEST_F (TagGridTest, CheckButtonGoesFromSemiCheckedToCheckedToEmptyOverThreeFiles)
{
    auto* row = rowAt (0, 1);
    ASSERT_NE (row, nullptr);
    auto& tag = *row->getTag();
    selectThreeFilesTaggedWith (tag, 2);

    // Two of the three selected files carry the tag, so the button shows semiChecked.
    ASSERT_TRUE (pumpUntil ([&] { return row->getCheckButton().getIconName() == "semiChecked"; }));

    // A click from semiChecked tags every selected file, so the stored links become 3.
    row->getCheckButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return row->getCheckButton().getIconName() == "checked"; }));
    EXPECT_EQ (linksOf (tag), 3);

    // A click from checked removes the tag from all three files.
    row->getCheckButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return row->getCheckButton().getIconName() == "empty"; }));
    EXPECT_EQ (linksOf (tag), 0);

    // With nothing selected the button stays empty and a click stores nothing.
    library->getResults().selectedRowsChanged (-1);
    row->getCheckButton().triggerClick();
    // Nothing should change here, so pending messages are flushed and the state is checked, rather
    // than waiting for a condition that would never come.
    drainMessages();
    EXPECT_EQ (row->getCheckButton().getIconName(), "empty");
    EXPECT_EQ (linksOf (tag), 0);
}

TEST_F (TagGridTest, CountsReadFilteredOverTotalAndZeroIsDrawnAtHalfOpacity)
{
    auto *rowA = rowAt (0, 0), *rowC = rowAt (0, 2);
    ASSERT_TRUE (rowA != nullptr && rowC != nullptr);
    auto &a = *rowA->getTag(), &c = *rowC->getTag();

    // Two files carry tag a and one carries tag c, so their totals are 2 and 1.
    library->addFiles ({ writeWav (temp / "a.wav").getFullPathName(), writeWav (temp / "b.wav").getFullPathName() }, { a.getId() });
    library->addFiles ({ writeWav (temp / "c.wav").getFullPathName() }, { c.getId() });
    ASSERT_TRUE (pumpUntil ([&] { return rowC->getCountLabel().getText() == "1/1"; }));
    EXPECT_EQ (rowA->getCountLabel().getText(), "2/2");
    // A nonzero count is drawn in full white, so its brightest red is above 240.
    EXPECT_GT (countBrightness (*rowC), 240);

    // Checking a filters the list to a's files, so c's filtered count falls to 0 while its total
    // stays 1; the wait is extended to 5000 ms.
    click (*rowA, left);
    ASSERT_TRUE (pumpUntil ([&] { return rowC->getCountLabel().getText() == "0/1"; }, 5000));
    // White over the panel's grey at half opacity.
    EXPECT_NEAR (countBrightness (*rowC), (255 + 82) / 2, 20);
    // At zero the text is dimmed to half opacity, so the expected brightness is (255 + 82) / 2 =
    // 168, within 20.
    EXPECT_TRUE (rowC->isDimmed());
    EXPECT_EQ (rowA->getCountLabel().getText(), "2/2");
    EXPECT_GT (countBrightness (*rowA), 240);
}

TEST_F (TagGridTest, ACountUpdateRepaintsOnlyTheCellsWhoseCountsChanged)
{
    auto *rowA = rowAt (0, 0), *rowC = rowAt (0, 2), *other = rowAt (1, 3);
    ASSERT_TRUE (rowA != nullptr && rowC != nullptr && other != nullptr);
    library->addFiles ({ writeWav (temp / "a.wav").getFullPathName() }, { rowA->getTag()->getId() });
    // Waits until the count is shown and no count update is pending, then drains messages, so
    // repaints from this first add do not reach the recorder.
    ASSERT_TRUE (pumpUntil ([&] { return rowA->getCountLabel().getText() == "1/1" && ! grid().isCountUpdatePending(); }));
    drainMessages();

    // The view takes ownership of the recorder; setting nullptr at the end deletes it.
    auto* recorder = new RepaintRecorder();
    view->setCachedComponentImage (recorder);
    // Cleared after installing, so only repaints caused by the second add are recorded.
    recorder->all = false;
    library->addFiles ({ writeWav (temp / "c.wav").getFullPathName() }, { rowC->getTag()->getId() });
    ASSERT_TRUE (pumpUntil ([&] { return rowC->getCountLabel().getText() == "1/1" && ! grid().isCountUpdatePending(); }));
    drainMessages();

    // Gives a cell's bounds in the view's coordinates. The check on the first cell trims the
    // rightmost S pixels, where its check button may repaint.
    const auto cellOf = [&] (TagListComponent& row) { return view->getLocalArea (&row, row.getLocalBounds()); };
    EXPECT_FALSE (recorder->all);
    EXPECT_TRUE (recorder->areas.containsRectangle (cellOf (*rowC)));
    // The first tag's check button may follow the new list's selection; its counts stay.
    EXPECT_FALSE (recorder->areas.intersects (cellOf (*rowA).withTrimmedRight (S)));
    EXPECT_FALSE (recorder->areas.intersects (cellOf (*other)));
    EXPECT_GT (countBrightness (*rowC), 240);
    view->setCachedComponentImage (nullptr);
}

// A cell draws its background and icon from images made at its size: after a resize, a check
// and at another scale it draws as a cell made anew at that size does.
TEST_F (TagGridTest, ACellDrawsAsANewCellAfterResizesAndChecks)
{
    auto* row = rowAt (0, 1);
    ASSERT_NE (row, nullptr);
    library->addFiles ({ writeWav (temp / "a.wav").getFullPathName() }, { row->getTag()->getId() });
    ASSERT_TRUE (pumpUntil ([&] { return row->getCountLabel().getText() == "1/1" && ! grid().isCountUpdatePending(); }));
    // Draws the cell once at its first size, so it holds images made at that size before the
    // resize.
    drawn (*row);

    // A width of 400 over the two columns makes each cell 200 wide, as asserted below.
    view->setSize (400, view->getHeight());
    click (*row, left);
    ASSERT_TRUE (pumpUntil ([&] { return row->getTag()->isChecked() && ! grid().isCountUpdatePending(); }));
    drainMessages();

    const auto drawsAsANewCell = [&]
    {
        // A cell built new for the same tag at the same size is the reference; it must match at
        // scales 1 and 2 with no difference at all.
        TagListComponent fresh (*row->getTag());
        fresh.setSize (row->getWidth(), row->getHeight());

        for (const auto scale : { 1.0f, 2.0f })
            EXPECT_EQ (largestDifference (drawn (*row, scale), drawn (fresh, scale)), 0) << " @" << scale;
    };

    ASSERT_EQ (row->getWidth(), 200);
    drawsAsANewCell();

    // A shift click toggles the tag off again, so the second comparison covers the unchecked state
    // after a check.
    click (*row, left.withFlags (juce::ModifierKeys::shiftModifier));
    ASSERT_TRUE (pumpUntil ([&] { return ! row->getTag()->isChecked() && ! grid().isCountUpdatePending(); }));
    drainMessages();
    drawsAsANewCell();
}

TEST_F (TagGridTest, RenamingThroughTheLabelIsOneUndoableStoredStep)
{
    auto* row = rowAt (0, 0);
    ASSERT_NE (row, nullptr);
    auto& tag = *row->getTag();
    const auto oldName = tag.getName();
    // Reads the stored name straight from the database, not from the tag object.
    const auto storedName = [&] { return RawDatabase (dbFile).value ("SELECT name FROM tags WHERE id = " + juce::String (tag.getId())); };

    // With sendNotificationSync the label's change handling runs before setText returns, so the
    // name, the database and the history can be checked at once.
    row->getNameLabel().setText ("kick's", juce::sendNotificationSync);
    EXPECT_EQ (tag.getName(), "kick's");
    EXPECT_EQ (storedName(), "kick's");
    EXPECT_EQ (editor.history.getUndoDescription(), "rename tag");

    editor.history.undo();
    EXPECT_EQ (tag.getName(), oldName);
    EXPECT_EQ (storedName(), oldName);
    // After an undo the label text follows through the message loop, hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return row->getNameLabel().getText() == oldName; }));

    // A blank name is not taken.
    row->getNameLabel().setText ("  ", juce::sendNotificationSync);
    // A name of only spaces is refused: the tag keeps its name and the label reverts to it.
    EXPECT_EQ (tag.getName(), oldName);
    EXPECT_EQ (row->getNameLabel().getText(), oldName);
}

TEST_F (TagGridTest, ATagDroppedOnItselfIsRefusedAndOnAnotherFlipsInOneUndoStep)
{
    auto *target = rowAt (0, 0), *source = rowAt (0, 1);
    ASSERT_TRUE (target != nullptr && source != nullptr);
    auto &targetTag = *target->getTag(), &sourceTag = *source->getTag();
    const auto targetId = targetTag.getId(), sourceId = sourceTag.getId();
    const auto targetName = targetTag.getName(), sourceName = sourceTag.getName();

    // begin() hands back the drag description, which is filled with the source tag as if it were
    // being dragged.
    auto& description = TroveTreeItemDragAndDropComponent::begin();
    description.addObject (&sourceTag);
    // A row refuses a drag of its own tag.
    EXPECT_FALSE (source->isInterestedInObjects (description));
    EXPECT_TRUE (target->isInterestedInObjects (description));

    // The drop swaps the two tags: the target takes the source's id and name, and the source takes
    // the target's id.
    target->objectsDropped (5, 5, description);
    EXPECT_EQ (targetTag.getId(), sourceId);
    EXPECT_EQ (targetTag.getName(), sourceName);
    EXPECT_EQ (sourceTag.getId(), targetId);
    EXPECT_TRUE (pumpUntil ([&] { return target->getNameLabel().getText() == sourceName; }));

    EXPECT_EQ (editor.history.getUndoDescription(), "flip tags");
    // A single undo restores both ids and leaves nothing more to undo, so the flip was recorded as
    // one step.
    editor.history.undo();
    EXPECT_FALSE (editor.history.canUndo());
    EXPECT_EQ (targetTag.getId(), targetId);
    EXPECT_EQ (sourceTag.getId(), sourceId);
    EXPECT_TRUE (pumpUntil ([&] { return target->getNameLabel().getText() == targetName; }));

    // A tag of another instance's library has no place here.
    auto other = makeLibrary (temp / "other.db");
    auto& foreign = TroveTreeItemDragAndDropComponent::begin();
    foreign.addObject (other->getTags().getFirst());
    // The target refuses a tag from the other library.
    EXPECT_FALSE (target->isInterestedInObjects (foreign));
    TroveTreeItemDragAndDropComponent::begin();
}

TEST_F (TagGridTest, AnItemSourceDroppedOnARowIsStoredTaggedWithIt)
{
    // An item of another library, carried by an object that stands for it.
    struct ItemSource : public DraggableObject, public TaggedItemSource
    {
        juce::String getIconName() const override { return "wav"; }
        TaggedItem* getTaggedItem() override { return item; }
        TaggedItem* item = nullptr;
    };

    const auto otherFile = temp / "other.db";
    auto other = makeLibrary (otherFile);
    // The audio file lies in a subfolder, so the stored path must be the file's full path.
    const auto audio = writeWav (temp / "elsewhere/loop.wav");
    other->addFiles ({ audio.getFullPathName() }, {});
    ItemSource source;
    // The first item of the other library's results is what the dragged object carries.
    source.item = other->getResults().getItem (0);
    ASSERT_NE (source.item, nullptr);

    auto* row = rowAt (1, 1);
    ASSERT_NE (row, nullptr);
    const auto tagId = row->getTag()->getId();
    auto& description = TroveTreeItemDragAndDropComponent::begin();
    description.addObject (&source);
    ASSERT_TRUE (row->isInterestedInObjects (description));
    row->objectsDropped (2, 2, description);
    TroveTreeItemDragAndDropComponent::begin();

    // Joins data with tags_files to read the name, path and type of every file linked to the row's
    // tag; exactly one row must come back, for loop.wav.
    EXPECT_EQ (RawDatabase (dbFile).rows ("SELECT data.name, data.path, data.type FROM data JOIN tags_files ON tags_files.file = data.id "
                                          "WHERE tags_files.tag = " + juce::String (tagId)),
               juce::StringArray ("loop.wav|" + audio.getFullPathName() + "|WAV file"));
}

TEST_F (TagGridTest, DesktopFilesDroppedOnARowEnterTheLibraryTaggedWithIt)
{
    auto* row = rowAt (1, 2);
    ASSERT_NE (row, nullptr);
    const auto& tag = *row->getTag();
    // Any path ending in .wav is accepted; the file need not exist.
    EXPECT_TRUE (row->isInterestedInFileDrag ({ "/any/file.wav" }));

    const auto first = writeWav (temp / "drop/one.wav"), second = writeWav (temp / "drop/two.wav");
    // The dropped files are added in the background, so the check waits up to 10000 ms for adding
    // to finish and for two links to appear.
    row->filesDropped ({ first.getFullPathName(), second.getFullPathName() }, 3, 3);

    ASSERT_TRUE (pumpUntil ([&] { return ! library->isAddingInBackground() && linksOf (tag) == 2; }, 10000));
    EXPECT_EQ (RawDatabase (dbFile).count ("SELECT count(*) FROM data JOIN tags_files ON tags_files.file = data.id WHERE tags_files.tag = "
                                           + juce::String (tag.getId()) + " AND data.name IN ('one.wav', 'two.wav')"), 2);
}

TEST_F (TagGridTest, TypeTogglesRunFlacAiffCoreAudioWavAndSwitchTheirTypes)
{
    // File types are registered first, so the type list has toggles to build.
    library->registerFileTypes();
    TypeFilterListGUI types (*library);
    editor.addAndMakeVisible (types);
    types.setBounds (0, 0, 400, 2 * S);

    ASSERT_EQ (types.getNumToggles(), 4);
    const juce::StringArray icons { "flac", "aiff", "mac", "wav" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (types.getToggle (i)->getParameter()->getIconName(), icons[i]);
        // Toggles are 2 * S squares laid left to right, e.g. the second one at x 36.
        EXPECT_EQ (types.getToggle (i)->getBounds(), juce::Rectangle<int> (i * 2 * S, 0, 2 * S, 2 * S));
    }

    auto& aiff = *types.getToggle (1);
    // The first click enables only AIFF, and the second disables it, leaving no type enabled.
    click (aiff, left);
    EXPECT_EQ (aiff.getParameter()->getValue(), 1.0);
    EXPECT_EQ (library->getEnabledTypes(), juce::StringArray ("'AIFF file'"));

    click (aiff, left);
    EXPECT_EQ (aiff.getParameter()->getValue(), 0.0);
    EXPECT_TRUE (library->getEnabledTypes().isEmpty());
}

TEST_F (TagGridTest, ATagReloadedAwayWhileDraggedIsLeftAloneWhereItLands)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr) << "the window needs a display";
    WindowMouse mouse (editor);
    // Sends one mouse state at an editor point: a pressed button with a move drags, and empty
    // modifiers release.
    const auto send = [&] (juce::Point<int> at, juce::ModifierKeys mods) { mouse.send (at, mods); };
    // Each tag's id, column and sort are read from the database before and after, to show that the
    // drop moved nothing.
    const auto places = [&] { return RawDatabase (dbFile).rows ("SELECT id, col, sort FROM tags ORDER BY id"); };
    const auto before = places();

    // A press and two moves of 5 pixels each start a drag from the second cell.
    const auto from = editor.getLocalPoint (rowAt (0, 1), juce::Point<int> (30, 9));
    send (from, left);
    send (from + juce::Point<int> (5, 0), left);
    send (from + juce::Point<int> (10, 0), left);
    ASSERT_TRUE (editor.isDragAndDropActive());

    // Another instance's write reloads the tags: the dragged one is gone, the cells are new.
    library->reloadTags();
    // Followed by a safe pointer: a new cell may be made where the old one was freed.
    juce::Component::SafePointer<TagListComponent> oldTarget (rowAt (0, 3));
    // Waits until the old cell is destroyed and a new one stands in its row, so the drop lands on
    // a rebuilt cell.
    ASSERT_TRUE (pumpUntil ([&] { return oldTarget == nullptr && rowAt (0, 3) != nullptr; }));

    const auto onto = editor.getLocalPoint (rowAt (0, 3), juce::Point<int> (30, 9));
    // Moves onto the new cell, nudges it one pixel, then releases with no buttons.
    send (onto, left);
    send (onto + juce::Point<int> (1, 0), left);
    send (onto, {});
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isDragAndDropActive(); }));
    drainMessages();

    EXPECT_EQ (places(), before);
    // The drop left no undo step.
    EXPECT_FALSE (editor.history.canUndo());
}

// Renders a grid over a few tagged files to build/gallery/tag-grid.png for a person to look at.
TEST_F (TagGridTest, RendersAGridOfAFewTaggedFilesToAPicture)
{
    // Three columns of eight rows; the wait lasts until the third column has a cell.
    grid().getColsParameter().setValue (nullptr, {}, true, 3);
    grid().getRowsParameter().setValue (nullptr, {}, true, 8);
    ASSERT_TRUE (pumpUntil ([&] { return view->getNumColumns() == 3 && rowAt (2, 0) != nullptr; }));
    // 540 pixels over three columns gives each column 180.
    view->setSize (540, view->getHeight());

    auto *drums = rowAt (0, 0)->getTag(), *bass = rowAt (0, 1)->getTag(), *keys = rowAt (1, 0)->getTag();
    Tag::renameWithUndo (*drums, "drums", nullptr);
    Tag::renameWithUndo (*bass, "bass", nullptr);
    Tag::renameWithUndo (*keys, "keys", nullptr);
    library->addFiles ({ writeWav (temp / "kick.wav").getFullPathName(), writeWav (temp / "snare.wav").getFullPathName() },
                       { drums->getId(), bass->getId() });
    library->addFiles ({ writeWav (temp / "pad.wav").getFullPathName() }, { keys->getId() });
    // Checking drums filters the list to its two files.
    click (*rowAt (0, 0), left);
    // The bass tag on one of the two listed files: half checked.
    ASSERT_TRUE (pumpUntil ([&] { return library->getResults().getNumRows() == 2 && ! grid().isCountUpdatePending(); }, 5000));
    library->getResults().selectAll();
    // Removes bass from the first file both in the database and on the listed item, so one of the
    // two files keeps it.
    library->removeTagFromFiles ({ library->getResults().getItem (0)->getId() }, bass->getId());
    library->getResults().getItem (0)->getTags().removeAllInstancesOf (bass->getId());
    ASSERT_TRUE (pumpUntil ([&] { return rowAt (0, 1)->getCheckButton().getIconName() == "semiChecked"; }));

    const auto file = juce::File (CORVANE_BUILD_DIR).getChildFile ("gallery/tag-grid.png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes onto an existing file, so the old picture is deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // On the panel's grey, as the panel shows it.
    juce::Image picture (juce::Image::RGB, view->getWidth() * 2, view->getHeight() * 2, true);
    {
        // The picture is twice the view's size, matching the snapshot at scale 2.
        juce::Graphics g (picture);
        // Filled with the panel grey first, so transparent parts of the snapshot show as the panel
        // would.
        g.fillAll (juce::Colour (82, 81, 80));
        g.drawImageAt (view->createComponentSnapshot (view->getLocalBounds(), true, 2.0f), 0, 0);
    }
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}
