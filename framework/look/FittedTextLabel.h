#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label that lays its text out once and draws the laid-out glyphs until the text, the font,
// the size or the justification change. The shared layout cache of juce::Graphics holds too few
// texts for a grid of labels repainted together, so every label of it would be laid out anew on
// every frame. It draws as the look draws a label; while edited, or with a background or an
// outline, it leaves the drawing to the look.
class FittedTextLabel : public juce::Label
{
public:
    explicit FittedTextLabel (const juce::String& labelName = {}, const juce::String& initialText = {});
    ~FittedTextLabel() override;

    void paint (juce::Graphics& g) override;

    // How many times the text was laid out.
    int getNumLayouts() const noexcept { return numLayouts; }

private:
    struct Layout
    {
        juce::Font font;
        juce::String text;
        juce::Rectangle<int> area;
        juce::Justification justification { juce::Justification::left };
        int maxLines = 0;
        float minimumHorizontalScale = 0.0f;

        bool operator== (const Layout& other) const;
    };

    Layout laidOut;
    juce::GlyphArrangement glyphs;
    int numLayouts = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FittedTextLabel)
};
