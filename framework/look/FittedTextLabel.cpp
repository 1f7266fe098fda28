/*
 * Paints a label by keeping its glyph arrangement and reusing it while the wanted layout equals
 * the one laid out last. Where the look must draw the label, it falls back to juce::Label's own
 * painting.
 */
#include "FittedTextLabel.h"

FittedTextLabel::FittedTextLabel (const juce::String& labelName, const juce::String& initialText)
    : juce::Label (labelName, initialText)
{
}

FittedTextLabel::~FittedTextLabel() = default;

bool FittedTextLabel::Layout::operator== (const Layout& other) const
{
    return text == other.text && area == other.area && justification == other.justification
        && maxLines == other.maxLines && minimumHorizontalScale == other.minimumHorizontalScale && font == other.font;
}

void FittedTextLabel::paint (juce::Graphics& g)
{
    // In these cases the cached glyphs are bypassed entirely.
    if (isBeingEdited() || ! findColour (backgroundColourId).isTransparent() || ! findColour (outlineColourId).isTransparent())
    {
        juce::Label::paint (g);
        return;
    }

    auto& look = getLookAndFeel();
    Layout wanted;
    wanted.font = look.getLabelFont (*this);
    wanted.text = getText();
    wanted.area = look.getLabelBorderSize (*this).subtractedFrom (getLocalBounds());
    wanted.justification = getJustificationType();
    // The line limit is as many whole font heights as fit, at least one: a 30-pixel area with a
    // 14-pixel font allows 2 lines.
    wanted.maxLines = juce::jmax (1, (int) ((float) wanted.area.getHeight() / wanted.font.getHeight()));
    wanted.minimumHorizontalScale = getMinimumHorizontalScale();

    // Nothing is laid out for empty text, an empty area or an area outside the clip, and laidOut
    // keeps its last layout.
    if (wanted.text.isEmpty() || wanted.area.isEmpty() || ! g.clipRegionIntersects (wanted.area))
        return;

    // Any difference in the wanted layout triggers a fresh arrangement, and each one is counted.
    if (! (wanted == laidOut))
    {
        glyphs.clear();
        glyphs.addFittedText (wanted.font, wanted.text, (float) wanted.area.getX(), (float) wanted.area.getY(),
                              (float) wanted.area.getWidth(), (float) wanted.area.getHeight(), wanted.justification,
                              wanted.maxLines, wanted.minimumHorizontalScale);
        laidOut = std::move (wanted);
        ++numLayouts;
    }

    // The colour is read on every paint, so a colour change needs no relayout; a disabled label
    // draws at half alpha.
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (laidOut.font);
    glyphs.draw (g);
}
