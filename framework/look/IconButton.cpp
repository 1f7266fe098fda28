/*
 * Draws an SVG icon as a ShapeButton with a drop shadow, caching the painted button per icon,
 * size, scale and state through CachedDrawing. At scales the cache cannot serve, it paints the
 * button directly. The icon opacity applies in both paths: as a transparency layer when painting
 * directly, and as the opacity of the cached image when drawing it.
 */
#include "IconButton.h"

#include "Palette.h"
#include "SVGIcon.h"

IconButton::IconButton (const juce::String& icon, const juce::String& tooltipOrName)
    : juce::ShapeButton (tooltipOrName, Palette::white, Palette::hoverGrey, Palette::black),
      iconName (icon)
{
    // The on colours are chosen at paint time, so the icon follows the toggle state however it
    // was switched, with or without notification.
    setOnColours (Palette::accentBlue, Palette::hoverGrey, Palette::black);
    shouldUseOnColours (true);
    setTooltip (tooltipOrName);
    // With no resize and proportions kept, the button keeps its own size and the icon's aspect is
    // fitted within it.
    setShape (SVGIcon::getInstance()->getPath (iconName), false, true, false);
    shadow.setShadowProperties (juce::DropShadow (Palette::panelShadow, 2, { 1, 1 }));
    setComponentEffect (&shadow);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addListener (this);
}

IconButton::~IconButton()
{
    // The effect is detached before the shadow member it points at is destroyed.
    setComponentEffect (nullptr);
    removeListener (this);
}

void IconButton::setIcon (const juce::String& newIconName)
{
    // An unchanged name keeps the current shape.
    if (newIconName == iconName)
        return;

    iconName = newIconName;
    setShape (SVGIcon::getInstance()->getPath (iconName), false, true, false);
}

juce::Colour IconButton::getNormalColour() const noexcept
{
    return getToggleState() ? Palette::accentBlue : Palette::white;
}

void IconButton::setIconOpacity (float newOpacity)
{
    if (newOpacity == iconOpacity)
        return;

    iconOpacity = newOpacity;
    repaint();
}

juce::Image IconButton::findIconImage (float scale, bool highlighted, bool down)
{
    // Each input that changes the painted pixels gets its own bit, so each combination has its own
    // key. A hovered, enabled, toggled-on button with its shadow is 1|4|8|16 = 29.
    const int state = (highlighted ? 1 : 0) | (down ? 2 : 0) | (getToggleState() ? 4 : 0) | (isEnabled() ? 8 : 0)
                      | (getComponentEffect() != nullptr ? 16 : 0);

    // The subject is the icon name's hash, so buttons showing the same icon at the same size and
    // state share one image.
    return iconDrawing.find ((juce::uint64) iconName.hashCode64(), getWidth(), getHeight(), scale, state,
                             [&] (juce::Graphics& g) { juce::ShapeButton::paintButton (g, highlighted, down); });
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! CachedDrawing::canCache (scale, getWidth(), getHeight()))
    {
        if (iconOpacity < 1.0f)
        {
            g.beginTransparencyLayer (iconOpacity);
            juce::ShapeButton::paintButton (g, highlighted, down);
            g.endTransparencyLayer();
        }
        else
        {
            juce::ShapeButton::paintButton (g, highlighted, down);
        }

        return;
    }

    // The opacity is not part of the key: it only changes how the shared image is drawn.
    CachedDrawing::drawAt (g, findIconImage (scale, highlighted, down), scale, iconOpacity);
}
