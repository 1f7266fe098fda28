#pragma once

#include "framework/look/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Results;
class TaggedItem;

// One row of the result list: a type icon that previews the file, the file's name (renamed by
// a double-click edit) and a delete button. The list re-targets a row to other files as it
// scrolls; a row holds its file and the results only weakly, and one whose file has gone keeps
// its last content and ignores keys, renames and deletes.
class ResultListComponent : public juce::Component,
                            public juce::Label::Listener,
                            public juce::Button::Listener,
                            public juce::Timer,
                            public juce::AsyncUpdater,
                            public juce::ChangeListener
{
public:
    // Names of the files after the row's are read with its own, in one query.
    static constexpr int nameBatchRows = 128;

    ResultListComponent (Results& results, int row);
    ~ResultListComponent() override;

    // Shows the file of this row of the results.
    void update (int row);

    int getRow() const noexcept { return rowIndex; }
    TaggedItem* getItem() const;
    const juce::String& getName() const noexcept { return name; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    IconButton& getTypeButton() noexcept { return typeButton; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress& key) override;

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    // The row's file changed (a rename stored): shows its name.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override {}
    void handleAsyncUpdate() override {}

    // Offers the row's file to the preview player, whatever the listen switch says.
    void preview();

private:
    void setItem (TaggedItem* newItem);
    void showName();
    bool isSelected() const;
    // Takes the keyboard focus when it is inside the list already, never from a text field
    // (the search box, a name being edited) or from another window.
    void takeFocusWithinList();

    IconButton deleteButton { "delete", "delete" };
    IconButton typeButton { "star", "type" };
    juce::Label nameLabel { "name", {} };
    juce::String name;
    juce::WeakReference<Results> results;
    juce::WeakReference<TaggedItem> item;
    int rowIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultListComponent)
};
