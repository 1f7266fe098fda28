#pragma once

#include "tagdb/Corvane.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Shows a background add of the library while it runs: how many files, a bar, and "cancel",
// which stops the add and keeps what it stored. It shows itself when an add starts and hides
// when it ends; between the two it reads the library's counters on a timer.
class AddProgressComponent : public juce::Component,
                             public juce::Button::Listener,
                             private Corvane::AddProgressListener,
                             private juce::Timer
{
public:
    explicit AddProgressComponent (Corvane& library);
    ~AddProgressComponent() override;

    static constexpr int refreshMs = 100;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::String getText() const { return label.getText(); }
    double getShownProgress() const noexcept { return progress; }

private:
    void addFilesProgressed (Corvane& library, double progress) override;
    void timerCallback() override;
    void update();

    juce::WeakReference<Corvane> library;
    double progress = -1.0;
    juce::Label label;
    juce::ProgressBar bar { progress };
    juce::TextButton cancelButton { "cancel" };

    JUCE_DECLARE_NON_COPYABLE (AddProgressComponent)
};
