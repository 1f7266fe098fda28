#include "WisedFileComponent.h"

namespace
{
// A folder list holds folders: an entry with nothing chosen yet browses for one too.
bool browsesForFolder (const juce::File& file)
{
    return file == juce::File() || file.isDirectory();
}
} // namespace

WisedFileComponent::WisedFileComponent (WisedFile& f)
    : juce::FilenameComponent ({}, f.getFile(), true, browsesForFolder (f.getFile()), false, {}, {}, "wised"),
      wisedFile (f)
{
    wisedFile.addChangeListener (this);
    addListener (&wisedFile);
}

WisedFileComponent::~WisedFileComponent()
{
    removeListener (&wisedFile);
    wisedFile.removeChangeListener (this);
}

void WisedFileComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (getCurrentFile() != wisedFile.getFile())
        setCurrentFile (wisedFile.getFile(), false, juce::dontSendNotification);
}
