#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TagList;

// One column of the tag grid: a list box over a tag list with a row component per tag and
// as many rows as the grid has, filled or not. It draws nothing of its own and ignores
// clicks on its background.
class TagListGUI : public juce::ListBox,
                   public juce::ChangeListener,
                   public juce::ListBoxModel
{
public:
    explicit TagListGUI (TagList& list);
    ~TagListGUI() override;

    TagList* getTagList() const { return list.get(); }

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<TagList> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagListGUI)
};
