#pragma once

#include "browser/dnd/TroveDragAndDropTarget.h"
#include "framework/look/CachedDrawing.h"
#include "framework/look/FittedTextLabel.h"
#include "framework/look/IconButton.h"
#include "framework/object/NamableObjectLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Corvane;
class Tag;
class TagGrit;
class TaggedItemSource;

// One cell of the tag grid: the tag's counts ("filtered/total"), its name, and a check button
// that links the tag to the selected files. A click checks the tag for the search, a drag
// carries it to another cell (which flips the two), and library items or files dropped on
// the cell are tagged with it. A tag that no listed file carries is drawn at half opacity.
class TagListComponent : public juce::Component,
                         public TroveDragAndDropTarget,
                         public juce::ChangeListener,
                         public juce::Label::Listener,
                         public juce::Button::Listener,
                         private juce::AsyncUpdater
{
public:
    explicit TagListComponent (Tag& tag);
    ~TagListComponent() override;

    Tag* getTag() const;
    IconButton& getCheckButton() noexcept { return checkButton; }
    juce::Label& getCountLabel() noexcept { return countLabel; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    // Whether the cell is drawn at half opacity: no listed file carries its tag.
    bool isDimmed() const noexcept { return dimmed; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

    bool isInterestedInObjects (TroveTreeItemDragAndDropComponent& description) override;
    void objectsDropped (int x, int y, TroveTreeItemDragAndDropComponent& description) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    // The dragged objects as far as a cell can use them: the last live tag among them and the
    // first tagged-item source.
    struct Dropped
    {
        Tag* tag = nullptr;
        TaggedItemSource* source = nullptr;
    };
    Dropped findDropped (TroveTreeItemDragAndDropComponent& description) const;

    void showCounts();
    void setDimmed (bool shouldBeDimmed);
    // The filled cell with its bevel as drawn directly, the drop highlight between the two.
    void drawBackground (juce::Graphics& g, bool checked) const;
    // The same, unhighlighted, from an image of it at the drawn scale shared by every cell of
    // this size.
    juce::Image findBackgroundImage (float scale, bool checked);
    // The check state after a change of the selection, each cell in a message of its own: a
    // selection of many files costs the grid many short frames instead of one long one.
    void handleAsyncUpdate() override;
    juce::ChangeBroadcaster* getSelectionBroadcaster() const;

    IconButton checkButton;
    FittedTextLabel countLabel;
    NamableObjectLabel nameLabel;
    juce::WeakReference<Tag> tag;
    juce::WeakReference<TagGrit> grid;
    juce::WeakReference<Corvane> library;
    bool dimmed = false;
    bool shownChecked = false;
    // Opaque, and set apart from the icons and other drawings of the same size.
    CachedDrawing backgroundDrawing { 0x5461674c69737443ull, juce::Image::RGB };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagListComponent)
};
