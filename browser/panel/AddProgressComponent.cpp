/*
 * Shows the state of a background add of the library. update reads whether an add is running and
 * its done and total counts; it is called from the constructor, the library's progress listener
 * and the timer. While an add runs, the component is visible and the timer polls every refreshMs;
 * when none runs, it hides, stops the timer and re-enables cancel. The bar reads progress by
 * reference, so writing to progress is what moves it.
 */
#include "AddProgressComponent.h"

#include "framework/look/Palette.h"

AddProgressComponent::AddProgressComponent (Corvane& owner)
    : library (&owner)
{
    label.setColour (juce::Label::textColourId, Palette::white);
    bar.setPercentageDisplay (false);
    addAndMakeVisible (label);
    addAndMakeVisible (bar);
    addAndMakeVisible (cancelButton);
    cancelButton.addListener (this);
    owner.addProgressListener (this);
    setSize (300, 18);
    update();
}

AddProgressComponent::~AddProgressComponent()
{
    stopTimer();
    if (auto* owner = library.get())
        owner->removeProgressListener (this);
}

void AddProgressComponent::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelGrey);
}

void AddProgressComponent::resized()
{
    auto area = getLocalBounds();
    cancelButton.setBounds (area.removeFromRight (60));
    label.setBounds (area.removeFromLeft (area.getWidth() / 2));
    bar.setBounds (area.reduced (2));
}

void AddProgressComponent::buttonClicked (juce::Button* button)
{
    if (auto* owner = library.get(); owner != nullptr && button == &cancelButton)
    {
        owner->cancelBackgroundAdd();
        cancelButton.setEnabled (false);
        label.setText ("stopping...", juce::dontSendNotification);
    }
}

void AddProgressComponent::addFilesProgressed (Corvane&, double)
{
    update();
}

void AddProgressComponent::timerCallback()
{
    update();
}

void AddProgressComponent::update()
{
    auto* owner = library.get();
    const auto running = owner != nullptr && owner->isAddingInBackground();

    if (! running)
    {
        stopTimer();
        // A value outside 0 to 1 makes the JUCE bar show work of unknown length.
        progress = -1.0;
        cancelButton.setEnabled (true);
        setVisible (false);
        return;
    }

    if (! isTimerRunning())
        startTimer (refreshMs);

    setVisible (true);

    // Once cancel has been pressed, the label keeps saying "stopping..." and the bar stays where
    // it was until the add ends.
    if (! cancelButton.isEnabled())
        return;

    const auto total = owner->getAddTotalCount();
    const auto done = owner->getAddDoneCount();

    // Until the walk has found every file the bar shows that work goes on, not how much.
    progress = total > 0 ? juce::jlimit (0.0, 1.0, (double) done / (double) total) : -1.0;
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    // A negative total shows the search text; any other total, including 0, shows the count.
    label.setText (total < 0 ? "looking for files" + ellipsis
                             : "adding " + juce::String (total) + (total == 1 ? " file" : " files") + ellipsis,
                   juce::dontSendNotification);
}
