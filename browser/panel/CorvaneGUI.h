#pragma once

#include "AddProgressComponent.h"
#include "browser/results/FileList.h"
#include "browser/tags/TagGritGUI.h"
#include "browser/tags/TypeFilterListGUI.h"
#include "framework/look/IconButton.h"
#include "preview/AudioFilePlayerGUI.h"
#include "framework/parameters/ToolbarSlider.h"
#include "shell/layout/LayoutSlotProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Corvane;

// The librarian's whole window: search bar, type filter, tag grid, rating row, result list and
// preview strip, top to bottom. It keeps no state of its own; everything it shows lives in the
// library, its parameters and its search.
class CorvaneGUI : public juce::Component,
                   public juce::TextEditor::Listener,
                   public juce::Button::Listener,
                   public juce::ChangeListener,
                   public LayoutSlotProvider
{
public:
    static constexpr int folderDialogWidth = 400;
    static constexpr int folderDialogHeight = 600;
    static constexpr int folderDialogMargin = 200;

    explicit CorvaneGUI (Corvane& library);
    ~CorvaneGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;
    // The grid sets its own height from its rows; everything below it follows.
    void childBoundsChanged (juce::Component* child) override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    TagGritGUI& getTagGrid() noexcept { return tagGrid; }
    FileList& getFileList() noexcept { return fileList; }
    TypeFilterListGUI& getTypeFilter() noexcept { return typeFilter; }
    AddProgressComponent& getAddProgress() noexcept { return addProgress; }
    AudioFilePlayerGUI& getPlayer() noexcept { return player; }
    ToolbarSlider& getRatingControl() noexcept { return ratingControl; }
    ToolbarSlider& getStarFilter() noexcept { return starFilter; }
    ToolbarSlider& getUnratedToggle() noexcept { return unratedToggle; }
    ToolbarSlider& getRandomToggle() noexcept { return randomToggle; }
    ToolbarSlider& getListenToggle() noexcept { return listenToggle; }
    IconButton& getAddButton() noexcept { return addButton; }
    IconButton& getClearButton() noexcept { return clearButton; }
    IconButton& getRefreshButton() noexcept { return refreshButton; }

    // Hands the chosen files and folders to the library, as "add files" does once confirmed.
    void addChosenFiles (const juce::Array<juce::File>& chosen);

private:
    void chooseFilesToAdd();
    void showFolderDialog();
    void copySearchText();

    juce::WeakReference<Corvane> library;
    TagGritGUI tagGrid;
    FileList fileList;
    TypeFilterListGUI typeFilter;
    ToolbarSlider randomToggle;
    ToolbarSlider listenToggle;
    juce::TextEditor searchBox { "search" };
    IconButton addButton { "add", "add" };
    IconButton clearButton { "delete", "delete" };
    IconButton refreshButton { "refresh", "refresh" };
    ToolbarSlider starFilter;
    ToolbarSlider ratingControl;
    ToolbarSlider unratedToggle;
    juce::ResizableBorderComponent resizer { this, nullptr };
    AudioFilePlayerGUI player;
    // Lies over the top of the result list while a bulk add runs.
    AddProgressComponent addProgress;

    // Up, down, page and home/end keys typed in the search box move through the results, so
    // a search can be typed and browsed without reaching for the mouse.
    struct ResultKeysFromSearchBox : public juce::KeyListener
    {
        explicit ResultKeysFromSearchBox (FileList& l) : list (l) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        FileList& list;
    };

    ResultKeysFromSearchBox resultKeys { fileList };
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String filterNameShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneGUI)
};
