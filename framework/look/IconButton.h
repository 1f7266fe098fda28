#pragma once

#include "CachedDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A button that shows one icon of the icon sheet, accent blue while switched on. The icon is
// drawn from an image of it at its drawn size, shared by every button that shows it the same
// way, so that a grid of buttons repaints without filling a path per button.
class IconButton : public juce::ShapeButton,
                   public juce::Button::Listener
{
public:
    // The text is the button's name and its tooltip.
    IconButton (const juce::String& iconName, const juce::String& tooltipOrName);
    ~IconButton() override;

    const juce::String& getIconName() const noexcept { return iconName; }
    void setIcon (const juce::String& newIconName);

    // The colour the icon is drawn with in the button's current toggle state, without hover.
    juce::Colour getNormalColour() const noexcept;

    // The icon drawn at this opacity, as a half-transparent owner would draw it, without
    // making the whole button a transparency layer.
    void setIconOpacity (float newOpacity);
    float getIconOpacity() const noexcept { return iconOpacity; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override { repaint(); }

protected:
    using juce::ShapeButton::buttonStateChanged;

private:
    // The shared images are known by the icon's name and made with the colours, border and
    // outline the constructor sets.
    using juce::ShapeButton::setShape;
    using juce::ShapeButton::setColours;
    using juce::ShapeButton::setOnColours;
    using juce::ShapeButton::setOutline;
    using juce::ShapeButton::setBorderSize;

    juce::Image findIconImage (float scale, bool highlighted, bool down);

    juce::String iconName;
    float iconOpacity = 1.0f;
    // Set apart from the cell backgrounds and other drawings of the same size.
    CachedDrawing iconDrawing { 0x49636f6e42757474ull, juce::Image::ARGB };
    juce::DropShadowEffect shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
