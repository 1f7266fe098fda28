#pragma once

#include "MovedFileSearch.h"
#include "framework/folders/WisedFileComponent.h"
#include "framework/folders/WisedFileList.h"

#include <memory>

class Corvane;

// The folder list as a dialog over the panel: folders are added and removed here, "search"
// looks in them for the library's missing files, and "ok" points the library at the files
// found again (one undo step) and, when chosen, adds the audio files it does not hold.
// "cancel" closes without change. The search runs on its own thread; a file with several
// possible matches is not relinked, and the dialog says which.
class WisedFileDialog : public juce::Component,
                        public juce::Button::Listener,
                        private juce::ChangeListener
{
public:
    WisedFileDialog (WisedFileList& list, Corvane& library);
    ~WisedFileDialog() override;

    // Replaces the usual way out (hiding the overlay the dialog is shown in), for hosts of the
    // dialog that show it otherwise.
    std::function<void()> onClose;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // Adds the folder typed or chosen in the new-folder field as a row.
    void addFolder();
    // Removes the selected rows.
    void removeSelectedFolders();
    void startSearch();
    bool isSearching() const { return search != nullptr && search->isSearching(); }
    // The outcome of the last search, once there is one.
    const MovedFileSearch::Matches* getMatches() const { return matches.get(); }
    juce::String getSummary() const { return summary.getText(); }

    juce::ListBox& getListBox() noexcept { return listBox; }
    WisedFile& getNewFolder() noexcept { return newFolder; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void searchFinished (const MovedFileSearch::Matches& found);
    void confirm();
    void relinkStored (bool stored);
    void addNewFilesIfChosen();
    void close();

    juce::WeakReference<WisedFileList> list;
    juce::WeakReference<Corvane> library;
    std::unique_ptr<MovedFileSearch> search;
    std::unique_ptr<MovedFileSearch::Matches> matches;
    bool writing = false;

    juce::Label title { {}, "folders where moved files are looked for" };
    juce::ListBox listBox;
    WisedFile newFolder { juce::File() };
    WisedFileComponent newFolderField { newFolder };
    juce::TextButton addButton { "add" }, removeButton { "remove" };
    juce::ToggleButton subfolders { "include subfolders" };
    juce::TextButton searchButton { "search" };
    juce::Label summary;
    juce::ToggleButton addNewFiles;
    juce::TextButton okButton { "ok" }, cancelButton { "cancel" };

    JUCE_DECLARE_NON_COPYABLE (WisedFileDialog)
};
