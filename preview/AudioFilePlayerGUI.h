#pragma once

#include "framework/look/BevelOverlayComp.h"
#include "framework/look/IconButton.h"
#include "framework/parameters/ToolbarSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AudioFilePlayer;

// The preview strip: a play button and the volume on top, the overview of the current file
// below. A right click on the overview plays from there, a left click from the start, and a
// drag stops the preview and carries the file out of the window.
class AudioFilePlayerGUI : public juce::FilePreviewComponent,
                           public juce::Button::Listener,
                           public juce::Timer
{
public:
    class Overview;

    explicit AudioFilePlayerGUI (AudioFilePlayer& player);
    ~AudioFilePlayerGUI() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void timerCallback() override;
    void selectedFileChanged (const juce::File& newSelectedFile) override;
    void buttonClicked (juce::Button*) override {}

    Overview& getOverview() noexcept { return *overview; }
    IconButton& getPlayButton() noexcept { return play; }
    ToolbarSlider& getVolumeControl() noexcept { return volume; }

private:
    std::unique_ptr<Overview> overview;
    ToolbarSlider volume;
    IconButton play { "play", "play" };
    BevelOverlayComp overlay;
    AudioFilePlayer* player;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayerGUI)
};
