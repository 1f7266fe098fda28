/*
 * Tests the app's drag and drop. A source component begins the one shared description, fills it
 * with objects, tagged items and files, and starts it. The editor, as container and history
 * source, then lights up the targets registered with it, drops on the one under the mouse, or
 * hands the files to the host when the drag leaves the window. DragFixture shows a source and two
 * rows on an editor: one row wants objects and one refuses them. It drives them with WindowMouse,
 * whose events go through the window's peer, so the tests that drag need a display.
 */
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "browser/dnd/DragDescriptions.h"
#include "browser/dnd/TroveDragAndDropTarget.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/object/HistorySource.h"
#include "framework/parameters/ModulationSource.h"
#include "framework/parameters/SimpleParameter.h"
#include "framework/parameters/ToolbarSlider.h"
#include "shell/history/QwelHistory.h"
#include "tagdb/SimpleTaggedItem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using corvane::test::pumpUntil;
using corvane::test::WindowMouse;

namespace
{
using Description = TroveTreeItemDragAndDropComponent;

// A file item that counts the previews it was asked to stop, copies included.
struct CountingItem : public SimpleTaggedItem
{
    CountingItem (const juce::File& f, std::shared_ptr<int> counter) : SimpleTaggedItem (f, "wav", f.getFileName()), stops (counter) {}
    // Each clone shares the counter, so a stopPreview on whatever copy the description keeps still
    // reaches the test's count.
    TaggedItemBase* clone() const override { return new CountingItem (file, stops); }
    void stopPreview() override { ++*stops; }
    std::shared_ptr<int> stops;
};

// A draggable object with nothing else to it, for drags that must carry an object but no file.
struct Thing : public DraggableObject
{
    juce::String getIconName() const override { return "tag"; }
};

// Starts a drag of what `fill` adds when the mouse is dragged on it.
struct Source : public juce::Component
{
    void mouseDrag (const juce::MouseEvent&) override
    {
        // The description handed back here is the one getInstance() later returns, which is how
        // the tests inspect a running drag.
        auto& description = Description::begin();

        // With no fill, start is asked with whatever the description already holds.
        if (fill)
            fill (description);

        // mouseDrag comes for every move of a press, so each answer is recorded. The tests expect
        // true for the move that starts a drag, and false for later moves while it runs or after
        // it ended within the same press.
        started.add (description.start (*this));
    }

    std::function<void (Description&)> fill;
    juce::Array<bool> started;
};

struct Row : public juce::Component, public TroveDragAndDropTarget
{
    // The base is given the row as the component whose place in the hierarchy decides which
    // container the target belongs to.
    Row() : TroveDragAndDropTarget (static_cast<juce::Component&> (*this)) {}

    // An empty object list is never wanted. `wants` turns interest off altogether for the refusing
    // row.
    bool isInterestedInObjects (Description& d) override { return wants && ! d.getObjects().isEmpty(); }
    void objectsDropped (int, int, Description& d) override
    {
        // Counts drops and keeps what the last one carried, for the tests to compare.
        ++drops;
        droppedFiles = d.getFiles();
        droppedObjects = d.getObjects().size();
    }

    bool wants = true;
    int drops = 0;
    int droppedObjects = 0;
    juce::StringArray droppedFiles;
};

struct Editor : public juce::Component, public AudioDragAndDropContainer, public HistorySource
{
    // 400 x 200 leaves room below the 50 x 50 children: (300, 150) lies over no target, so a
    // release there ends a drag without a drop.
    Editor() { setSize (400, 200); }
    QwelHistory* getHistory() override { return &history; }
    QwelHistory history;
};

struct DragFixture : public ::testing::Test
{
    DragFixture()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &source, &wanting, &refusing })
            editor->addAndMakeVisible (c);

        source.setBounds (0, 0, 50, 50);
        wanting.setBounds (100, 0, 50, 50);
        refusing.setBounds (200, 0, 50, 50);
        refusing.wants = false;
        // The desktop window gives the editor a peer; without a display the peer stays null and
        // startDrag fails.
        editor->addToDesktop (0);
        editor->setVisible (true);
        audio = temp / "a.wav";
        // The file must exist, since a tagged item whose file is gone carries no file.
        audio.create();
    }

    ~DragFixture() override
    {
        // A drag a test left running is ended over empty space, so no drag or held button outlives
        // the test.
        if (editor != nullptr && editor->isDragAndDropActive())
            WindowMouse (*editor).release ({ 300, 150 });

        // The editor may already be gone when a test deleted it mid-drag.
        pumpUntil ([this] { return editor == nullptr || ! editor->isDragAndDropActive(); });
    }

    // Presses on the source and drags a little, which starts the drag.
    void startDrag (WindowMouse& mouse)
    {
        // A failed assertion here leaves only this helper; the callers check the drag themselves
        // afterwards.
        ASSERT_NE (mouse.peer, nullptr) << "the window needs a display";
        mouse.press ({ 10, 10 });
        // The first move starts the drag; the second is a further move, which the source records
        // as refused.
        mouse.drag ({ 20, 10 });
        mouse.drag ({ 30, 10 });
    }

    corvane::test::TempFolder temp;
    juce::File audio;
    Source source;
    Row wanting, refusing;
    // Declared last, so it is destroyed before the rows and the source it holds; a test can also
    // delete it mid-drag.
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
};

// The alpha of the highlight at the middle and at the corner of a 40 x 20 area.
std::pair<int, int> highlightAlphas (const AudioDragAndDropTarget& target)
{
    // The last argument clears the image, so any alpha read back comes from the highlight alone.
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    target.drawDropHighlight (g, image.getBounds());
    return { image.getPixelAt (20, 10).getAlpha(), image.getPixelAt (0, 0).getAlpha() };
}
} // namespace

TEST_F (DragFixture, DragImageHasOneCellPerObjectAndFileWithTheIconsOnTheLeft)
{
    auto& description = Description::begin();
    description.addTaggedItem (SimpleTaggedItem (audio, "wav", "a"));

    const auto image = description.createDragImage();
    // One tagged item of an existing file gives two 64-pixel cells, one for the object and one for
    // its file.
    EXPECT_EQ (image.getWidth(), 128);
    EXPECT_EQ (image.getHeight(), 64);

    // Counts the pixels with any alpha in the 64 x 64 cell whose left edge is x0.
    auto opaquePixels = [&image] (int x0)
    {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = x0; x < x0 + 64; ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };

    EXPECT_GT (opaquePixels (0), 100);
    EXPECT_EQ (opaquePixels (64), 0);

    // An item whose file is gone carries no file: one cell, and nothing for the host.
    auto& again = Description::begin();
    again.addTaggedItem (SimpleTaggedItem (temp / "gone.wav", "wav", "gone"));
    EXPECT_TRUE (again.getFiles().isEmpty());
    // Only the object's cell is left, so the image is 64 wide.
    EXPECT_EQ (again.createDragImage().getWidth(), 64);

    juce::StringArray files;
    bool move = false;
    // The braces build JUCE's SourceDetails: the description name, the source component (here the
    // description itself) and a position.
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally ({ DragDescriptions::shared, &again, {} }, files, move));
    EXPECT_TRUE (files.isEmpty());
    EXPECT_EQ (again.getObjects().size(), 1) << "a drag without files keeps its contents";
}

TEST_F (DragFixture, DraggingOutHandsEachFileToTheHostOnceAndEmptiesTheDescription)
{
    const auto other = temp / "b.wav";
    other.create();

    auto& description = Description::begin();
    // The file added directly and the one from the first tagged item are the same path; the host
    // is expected to get it once.
    description.addFile (audio.getFullPathName());
    description.addTaggedItem (SimpleTaggedItem (audio, "wav", "a"));
    description.addTaggedItem (SimpleTaggedItem (other, "wav", "b"));
    // A right-button drag is the one expected to let the host move the files.
    description.setModifiers (juce::ModifierKeys::rightButtonModifier);

    juce::StringArray files;
    bool move = false;
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally ({ DragDescriptions::shared, &description, {} }, files, move));
    EXPECT_EQ (files.joinIntoString ("|"), audio.getFullPathName() + "|" + other.getFullPathName());
    EXPECT_TRUE (move);
    // Once handed out, the description is emptied of objects and file items.
    EXPECT_TRUE (description.getObjects().isEmpty());
    EXPECT_TRUE (description.getFileItems().isEmpty());

    // Other drags carry no files of ours; files from outside are left to the targets.
    files.clear();
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally ({ DragDescriptions::treeItem, &source, {} }, files, move));
    EXPECT_TRUE (files.isEmpty());
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ audio.getFullPathName() }));
}

TEST_F (DragFixture, ADragLightsUpTheTargetsThatWantItAndDropsOnTheOneUnderTheMouse)
{
    auto stops = std::make_shared<int> (0);
    Thing thing;
    source.fill = [&] (Description& d)
    {
        d.addObject (&thing);
        d.addTaggedItem (CountingItem (audio, stops));
    };

    WindowMouse mouse (*editor);
    startDrag (mouse);
    ASSERT_EQ (source.started.getFirst(), true);
    ASSERT_TRUE (editor->isDragAndDropActive());

    EXPECT_TRUE (wanting.isInterested());
    EXPECT_FALSE (refusing.isInterested());
    // An interested target draws alpha 170 in the middle and nothing at the corner.
    EXPECT_EQ (highlightAlphas (wanting), std::make_pair (170, 0));
    EXPECT_EQ (highlightAlphas (refusing).first, 0);

    // Every further move of the source asks again and is refused, and the running drag keeps
    // what it carries.
    EXPECT_FALSE (source.started.getLast());
    EXPECT_EQ (Description::getInstance()->getObjects().size(), 2);
    auto& second = Description::begin();
    second.addFile ("/elsewhere.wav");
    EXPECT_FALSE (second.start (refusing));
    EXPECT_EQ (second.getFiles(), juce::StringArray (audio.getFullPathName()));

    // Two moves over the wanting row put the mouse over it, which makes it hover.
    mouse.drag ({ 110, 10 });
    mouse.drag ({ 120, 20 });
    EXPECT_TRUE (wanting.isHovering());
    // Hovering lowers the middle's alpha from 170 to 85.
    EXPECT_EQ (highlightAlphas (wanting).first, 85);

    mouse.release ({ 120, 20 });
    EXPECT_EQ (wanting.drops, 1);
    EXPECT_EQ (wanting.droppedObjects, 2);
    EXPECT_EQ (wanting.droppedFiles, juce::StringArray (audio.getFullPathName()));
    EXPECT_EQ (refusing.drops, 0);
    EXPECT_FALSE (wanting.isHovering());
    EXPECT_EQ (*stops, 1) << "the drop stops the preview of the dragged item";
    // The drop leaves the description pointing at the editor's history, since the editor is the
    // HistorySource around the target.
    EXPECT_EQ (Description::getInstance()->getHistory(), &editor->history);

    EXPECT_TRUE (pumpUntil ([this] { return ! editor->isDragAndDropActive() && ! wanting.isInterested(); }));
    // Once the drag has ended, the editor's timer is expected to be stopped.
    EXPECT_FALSE (editor->isTimerRunning());
}

TEST_F (DragFixture, APressStartsOneDragEvenWhenItEndsBeforeTheRelease)
{
    source.fill = [this] (Description& d) { d.addFile (audio.getFullPathName()); };

    // The files go out to the host while the button is still down, and JUCE ends the drag as
    // it does then; the source hears the same press move on and must not start over.
    WindowMouse mouse (*editor);
    startDrag (mouse);
    ASSERT_TRUE (editor->isDragAndDropActive());
    juce::StringArray files;
    bool move = false;
    // Handing the files out is what ends an external drag in JUCE.
    editor->shouldDropFilesWhenDraggedExternally ({ DragDescriptions::shared, Description::getInstance(), {} }, files, move);
    EXPECT_EQ (files, juce::StringArray (audio.getFullPathName()));
    // The drag image is the editor's last child, as the check on refusing's index confirms.
    // Deleting it ends the drag the way it ends once files leave for the host.
    auto* image = editor->getChildComponent (editor->getNumChildComponents() - 1);
    ASSERT_EQ (editor->getIndexOfChildComponent (&refusing), editor->getNumChildComponents() - 2);
    delete image;
    ASSERT_FALSE (editor->isDragAndDropActive());

    const int earlier = source.started.size();
    // Both moves belong to the same press and must each be refused, giving two more false entries.
    mouse.drag ({ 40, 20 });
    mouse.drag ({ 45, 20 });
    EXPECT_EQ (source.started.size(), earlier + 2);
    EXPECT_FALSE (source.started.getLast());
    EXPECT_FALSE (editor->isDragAndDropActive());

    // The next press drags again.
    mouse.release ({ 45, 20 });
    startDrag (mouse);
    EXPECT_TRUE (editor->isDragAndDropActive());
}

TEST_F (DragFixture, DeletingTheEditorDuringADragLeavesNoTargetLitOrPointingAtIt)
{
    Thing thing;
    source.fill = [&] (Description& d) { d.addObject (&thing); };

    // The row stands for a panel that a model keeps across editors.
    WindowMouse mouse (*editor);
    startDrag (mouse);
    ASSERT_TRUE (wanting.isInterested());
    ASSERT_EQ (wanting.getContainer(), editor.get());

    // Taking the row out and putting it back shows that a target follows its parent both ways.
    editor->removeChildComponent (&wanting);
    EXPECT_EQ (wanting.getContainer(), nullptr) << "a target leaves its container with the window";
    editor->addAndMakeVisible (wanting);
    EXPECT_EQ (wanting.getContainer(), editor.get());

    // The row is a fixture member and outlives the editor, like a panel a model keeps.
    editor.reset();
    EXPECT_FALSE (wanting.isInterested());
    EXPECT_EQ (wanting.getContainer(), nullptr);
    EXPECT_FALSE (Description::getInstance()->isDragging());

    // The next editor takes the row, and a drag in it runs and ends as usual.
    auto next = std::make_unique<Editor>();
    next->addAndMakeVisible (source);
    next->addAndMakeVisible (wanting);
    next->addToDesktop (0);
    next->setVisible (true);
    EXPECT_EQ (wanting.getContainer(), next.get());
    EXPECT_EQ (next->getTargets().size(), 1);
    EXPECT_TRUE (next->getTargets().contains (&wanting));

    WindowMouse again (*next);
    // The modifiers are process-wide, and the button from the press in the deleted editor is still
    // down, so it is let go first.
    again.release ({ 10, 10 });
    const int earlier = source.started.size();
    startDrag (again);
    // The entry at `earlier` is the first move of the new press, the one that starts the drag.
    EXPECT_TRUE (source.started[earlier]);
    EXPECT_TRUE (wanting.isInterested());
    again.release ({ 300, 150 });
    EXPECT_TRUE (pumpUntil ([&] { return ! next->isDragAndDropActive() && ! wanting.isInterested(); }));

    // The source and the row belong to the fixture and outlive `next`, so they are taken out of it
    // first.
    next->removeChildComponent (&source);
    next->removeChildComponent (&wanting);
}

TEST_F (DragFixture, TargetsRegisterWithTheOutermostContainerAndLeaveItWhenDeleted)
{
    Editor inner;
    auto row = std::make_unique<Row>();
    inner.addAndMakeVisible (*row);
    EXPECT_EQ (row->getContainer(), &inner);

    editor->addAndMakeVisible (inner);
    // Once inner sits in the editor, the row moves to the outermost container and inner keeps no
    // targets.
    EXPECT_EQ (row->getContainer(), editor.get());
    EXPECT_TRUE (inner.getTargets().isEmpty());
    EXPECT_TRUE (editor->getTargets().contains (row.get()));

    row.reset();
    EXPECT_FALSE (editor->getTargets().contains (row.get()));
    // `inner` is a local that dies before the editor, so it leaves the editor here.
    editor->removeChildComponent (&inner);

    // A source outside any container starts nothing.
    juce::Component loose;
    auto& description = Description::begin();
    description.addFile (audio.getFullPathName());
    // A component with no container above it has nowhere to run a drag, so start answers false.
    EXPECT_FALSE (description.start (loose));
}

TEST_F (DragFixture, InterestFollowsTheDescriptionAndTheSwitches)
{
    struct Picky : public Row
    {
        bool acceptsChainElements() override { return chains; }
        bool chains = false;
    };

    Picky picky;
    editor->addAndMakeVisible (picky);
    Thing thing;
    // One object is in the description, so the rows' own test for objects passes wherever a case
    // is routed to it.
    Description::begin().addObject (&thing);

    struct Case
    {
        const char* description;
        juce::Component* source;
        bool chains, wanted;
    };

    // Each case gives a description name, a source, and the answer expected with
    // acceptsChainElements set as given. The last three names are expected to be refused, and
    // chain elements only where the target accepts them.
    const Case cases[] = {
        { DragDescriptions::shared, &source, false, true },
        { "QWELDNDSOURCE", &source, false, true },
        { "anything", Description::getInstance(), false, true },
        { DragDescriptions::treeItem, &source, false, true },
        { DragDescriptions::chainElement, &source, false, false },
        { DragDescriptions::chainElement, &refusing, true, true },
        { DragDescriptions::object, &source, false, false },
        { DragDescriptions::browserFiles, &source, false, false },
        { DragDescriptions::tag, &source, false, false },
    };

    for (auto& c : cases)
    {
        picky.chains = c.chains;
        EXPECT_EQ (picky.isInterestedInDragSource ({ c.description, c.source, {} }), c.wanted) << c.description;
    }

    // Files from outside arrive as a description of their paths, last first.
    picky.filesDropped ({ "/a.wav", "/b.wav" }, 3, 4);
    EXPECT_EQ (picky.droppedFiles.joinIntoString ("|"), "/b.wav|/a.wav");
    EXPECT_TRUE (picky.isInterestedInFileDrag ({ "/a.wav" }));
}

TEST_F (DragFixture, ToolbarSliderTakesAcceptedModulationSources)
{
    struct DraggedSource : public ModulationSource, public DraggableObject
    {
        juce::String getIconName() const override { return "modulation"; }
    };

    SimpleParameter level ("level", 0.0, 1.0, 0.5);
    ToolbarSlider slider (0, &level, {}, false);
    editor->addAndMakeVisible (slider);
    DraggedSource modulator;
    Thing thing;

    auto& description = Description::begin();
    description.addObject (&thing);
    // A description holding only a plain object is of no interest to the slider.
    EXPECT_FALSE (slider.isInterestedInDragSource ({ DragDescriptions::shared, &description, {} }));

    description.addObject (&modulator);
    EXPECT_TRUE (slider.isInterestedInDragSource ({ DragDescriptions::shared, &description, {} }));
    // Once a modulation source is among the objects, the drop is expected to make it modulate the
    // slider's parameter.
    slider.itemDropped ({ DragDescriptions::shared, &description, {} });
    EXPECT_TRUE (level.isModulatedBy (&modulator));
    EXPECT_FALSE (slider.isInterestedInFileDrag ({ "/a.wav" }));
}
