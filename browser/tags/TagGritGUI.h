#pragma once

#include "TagListGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TagGrit;

// The tag grid: one column list per column of the grid model, side by side, as high as the
// model's rows. It rebuilds its columns whenever the model announces a change.
class TagGritGUI : public juce::Component,
                   public juce::ChangeListener
{
public:
    explicit TagGritGUI (TagGrit& grid);
    ~TagGritGUI() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    int getNumColumns() const noexcept { return columns.size(); }
    TagListGUI* getColumn (int index) const noexcept { return columns[index]; }

private:
    void rebuildColumns();

    juce::WeakReference<TagGrit> grid;
    juce::OwnedArray<TagListGUI> columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagGritGUI)
};
