#pragma once

#include "AudioFilePlayerGUI.h"

// The player's current file as an envelope image, with the play position as a line. It
// follows the player's changes, and every 100 ms while the peaks are computed or the
// preview plays.
class AudioFilePlayerGUI::Overview : public juce::ChangeListener,
                                     public juce::Timer,
                                     public juce::Component
{
public:
    explicit Overview (AudioFilePlayer& player);
    ~Overview() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // The image as last rebuilt (null before any).
    juce::Image getImage() const;

private:
    void rebuildImage();

    AudioFilePlayer* player;
    juce::Image image;
    juce::CriticalSection imageLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overview)
};
