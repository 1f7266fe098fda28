/*
 * Lays out and drives the preset bar over a weakly held preset list. Each click becomes a list
 * call: stepping and opening a file go through loadPreset, which begins a transaction and performs
 * an undoable preset change. Saving and choosing begin the same transaction and leave the rest to
 * the list. A change message from the list refreshes the shown name.
 */
#include "PresetListGUI.h"

#include "framework/look/PlinthLook.h"
#include "framework/object/ServiceLookup.h"
#include "shell/history/QwelHistory.h"

PresetListGUI::PresetListGUI (PresetListBase& shown)
    : TroveDragAndDropTarget (static_cast<juce::Component&> (*this)),
      list (&shown)
{
    for (auto* button : std::initializer_list<juce::Button*> { &previousButton, &nextButton, &nameButton, &openButton, &saveButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    nameButton.setTooltip ("choose a preset");
    // The list's change messages call update, so the name follows changes made elsewhere.
    shown.addChangeListener (this);
    setSize (10 * PlinthLook::controlSize, PlinthLook::controlSize);
    update();
}

PresetListGUI::~PresetListGUI()
{
    // The listener is removed only while the list still lives.
    if (auto* l = list.get())
        l->removeChangeListener (this);
}

void PresetListGUI::update()
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    // A trailing " *" marks edits since the preset was loaded, as "Pad" becoming "Pad *"; with no
    // current preset nothing is appended.
    nameButton.setButtonText (l->getCurrentName() + (l->getCurrentPreset() != nullptr && l->isModified() ? " *" : ""));
}

void PresetListGUI::loadPreset (const juce::String& path)
{
    auto* l = list.get();

    // An empty path does nothing and opens no transaction.
    if (l == nullptr || path.isEmpty())
        return;

    beginTransaction ("change preset", this);
    performUndoable (new PresetListBase::UndoablePresetChange (*l, path), this);
}

void PresetListGUI::buttonClicked (juce::Button* button)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    if (button == &previousButton)
        loadPreset (l->previousPreset());
    else if (button == &nextButton)
        loadPreset (l->nextPreset());
    else if (button == &openButton)
        openPreset();
    else if (button == &saveButton)
    {
        beginTransaction ("change preset", this);
        l->savePreset();
    }
    else if (button == &nameButton)
    {
        beginTransaction ("change preset", this);
        l->choosePreset (findHistory (this), &nameButton);
    }
}

void PresetListGUI::openPreset()
{
    auto* l = list.get();
    const auto folder = l->getUserFolder();
    // The chooser is a member so that it outlives launchAsync; a user folder that does not exist
    // falls back to the chooser's own starting place.
    chooser = std::make_unique<juce::FileChooser> ("open preset", folder.isDirectory() ? folder : juce::File(), "*.xml");
    // The callback may run after this component is gone, and the safe pointer then makes it do
    // nothing; a cancelled dialog gives an empty file and loads nothing.
    juce::Component::SafePointer<PresetListGUI> self (this);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self] (const juce::FileChooser& fc)
                          {
                              if (self != nullptr && fc.getResult() != juce::File())
                                  self->loadPreset (fc.getResult().getFullPathName());
                          });
}

bool PresetListGUI::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* l = list.get();

    if (l == nullptr)
        return false;

    for (auto& path : files)
        if (juce::File::isAbsolutePath (path) && l->isPresetFile (juce::File (path)))
            return true;

    return false;
}

void PresetListGUI::filesDropped (const juce::StringArray& files, int, int)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    for (auto& path : files)
    {
        // Only the first file that loads is applied; later files in the drop are ignored.
        if (auto preset = l->loadPresetFile (path))
        {
            beginTransaction ("load preset", this);
            l->applyPreset (std::move (preset), findHistory (this));
            return;
        }
    }
}

void PresetListGUI::resized()
{
    auto area = getLocalBounds();
    const int side = area.getHeight();
    // Square buttons sit at both ends, each as wide as the bar is high and inset by 2 pixels. At
    // the constructor's width of 10 control sizes, the name gets the middle 6 control sizes, less
    // 4 pixels.
    previousButton.setBounds (area.removeFromLeft (side).reduced (2));
    nextButton.setBounds (area.removeFromLeft (side).reduced (2));
    saveButton.setBounds (area.removeFromRight (side).reduced (2));
    openButton.setBounds (area.removeFromRight (side).reduced (2));
    nameButton.setBounds (area.reduced (2, 0));
}

void PresetListGUI::paint (juce::Graphics& g)
{
    PlinthLook::fillPanel (g, getLocalBounds().toFloat());
}
