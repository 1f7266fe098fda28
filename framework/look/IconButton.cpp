#include "IconButton.h"

#include "Palette.h"
#include "SVGIcon.h"

#include <cmath>

IconButton::IconButton (const juce::String& icon, const juce::String& tooltipOrName)
    : juce::ShapeButton (tooltipOrName, Palette::white, Palette::hoverGrey, Palette::black),
      iconName (icon)
{
    // The on colours are chosen at paint time, so the icon follows the toggle state however it
    // was switched, with or without notification.
    setOnColours (Palette::accentBlue, Palette::hoverGrey, Palette::black);
    shouldUseOnColours (true);
    setTooltip (tooltipOrName);
    setShape (SVGIcon::getInstance()->getPath (iconName), false, true, false);
    shadow.setShadowProperties (juce::DropShadow (Palette::panelShadow, 2, { 1, 1 }));
    setComponentEffect (&shadow);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addListener (this);
}

IconButton::~IconButton()
{
    setComponentEffect (nullptr);
    removeListener (this);
}

void IconButton::setIcon (const juce::String& newIconName)
{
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
    const int state = (highlighted ? 1 : 0) | (down ? 2 : 0) | (getToggleState() ? 4 : 0) | (isEnabled() ? 8 : 0)
                      | (getComponentEffect() != nullptr ? 16 : 0);
    // Set apart from the keys other users of the image cache make from file names and data.
    auto hash = (juce::uint64) iconName.hashCode64() ^ 0x49636f6e42757474ull;

    for (const auto part : { getWidth(), getHeight(), (int) scale, state })
        hash = hash * 1000003u + (juce::uint64) (juce::uint32) part;

    const auto key = (juce::int64) hash;

    if (key == iconImageKey && iconImage.isValid())
        return iconImage;

    auto image = juce::ImageCache::getFromHashCode (key);

    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) getWidth() * scale),
                             juce::roundToInt ((float) getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            juce::ShapeButton::paintButton (g, highlighted, down);
        }
        juce::ImageCache::addImageToCache (image, key);
    }

    iconImage = image;
    iconImageKey = key;
    return image;
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At a fractional scale the image would not meet the pixel grid where the shape does.
    if (scale != std::floor (scale) || getWidth() <= 0 || getHeight() <= 0)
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

    const auto image = findIconImage (scale, highlighted, down);
    g.setOpacity (iconOpacity);

    if (scale == 1.0f)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
