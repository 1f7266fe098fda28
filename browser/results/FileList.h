#pragma once

#include "browser/dnd/TroveDragAndDropTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Results;

// The list of the current search results, one ResultListComponent per visible row, with the
// selection of the results. Files dropped from outside are added to the library; the arrow,
// page and home/end keys move the selection and keep it in view.
class FileList : public juce::ListBox,
                 public TroveDragAndDropTarget,
                 public juce::ChangeListener
{
public:
    explicit FileList (Results& results);
    ~FileList() override;

    Results* getResults() const;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    // Internal drops are welcome to light the list up, but change nothing.
    void itemDropped (const SourceDetails& details) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The row a navigation key moves the current row to, or -1 for keys that move nothing.
    int rowForKey (const juce::KeyPress& key) const;

private:
    juce::WeakReference<Results> results;
    int shownSearch = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileList)
};
