#pragma once

#include "framework/parameters/ParameterSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Corvane;

// A row of square toggles, one per file type of the library, that switch the types on and
// off as search filters.
class TypeFilterListGUI : public juce::Component
{
public:
    explicit TypeFilterListGUI (Corvane& library);
    ~TypeFilterListGUI() override;

    void resized() override;

    int getNumToggles() const noexcept { return toggles.size(); }
    ParameterSlider* getToggle (int index) const noexcept { return toggles[index]; }

private:
    juce::WeakReference<Corvane> library;
    juce::OwnedArray<ParameterSlider> toggles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypeFilterListGUI)
};
