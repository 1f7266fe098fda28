#pragma once

#include "HelpCompSource.h"
#include "framework/look/IconButton.h"
#include "shell/history/MiniHistoryGUI.h"

class QwelFrame;

// The bar at the top of the editor: processing on or off, the settings shown over the product
// panel, the undo strip and the logo.
class FrameToolbar : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public HelpCompSource
{
public:
    static constexpr int settingsMargin = 10;

    explicit FrameToolbar (QwelFrame& frame);
    ~FrameToolbar() override;

    int getPreferredHeight() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void parentHierarchyChanged() override;

    // What the logo tells: the product, its version and its maker.
    juce::Component* createHelpComponent() override;

    IconButton& getPowerButton() noexcept { return powerButton; }
    IconButton& getGearButton() noexcept { return gearButton; }
    IconButton& getLogoButton() noexcept { return logoButton; }
    MiniHistoryGUI& getHistoryStrip() noexcept { return historyStrip; }
    juce::PropertyPanel* getSettingsPanel() const;

private:
    void togglePower();
    void toggleSettings();
    void showSettings();
    void updateGear();

    juce::WeakReference<QwelFrame> frame;
    MiniHistoryGUI historyStrip;
    IconButton gearButton, logoButton, powerButton;
    juce::Component::SafePointer<juce::Component> settingsPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameToolbar)
};
