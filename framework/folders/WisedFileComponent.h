#pragma once

#include "WisedFile.h"

// The editor of one folder of the folder list: a folder typed or browsed for becomes the
// folder's, and a folder set elsewhere shows here. The folder must outlive the editor.
class WisedFileComponent : public juce::FilenameComponent,
                           public juce::ChangeListener
{
public:
    explicit WisedFileComponent (WisedFile& wisedFile);
    ~WisedFileComponent() override;

    WisedFile& getWisedFile() noexcept { return wisedFile; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    WisedFile& wisedFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WisedFileComponent)
};
