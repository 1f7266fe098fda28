/*
 * Builds cache keys and looks images up in juce::ImageCache through a one-entry memo of the last
 * image. It creates images at physical pixel size and draws them back scaled down to logical
 * pixels.
 */
#include "CachedDrawing.h"

#include <cmath>

CachedDrawing::CachedDrawing (juce::uint64 drawingKind, juce::Image::PixelFormat pixelFormat) noexcept
    : kind (drawingKind), format (pixelFormat)
{
}

bool CachedDrawing::canCache (float scale, int width, int height) noexcept
{
    // Fractional scales such as 1.5 are refused, as are a zero scale and an empty area.
    return scale == std::floor (scale) && scale > 0.0f && width > 0 && height > 0;
}

juce::int64 CachedDrawing::makeKey (juce::uint64 subject, int width, int height, float scale, int state) const noexcept
{
    // With equal subjects, two kinds never meet: the multiplier is odd, so every step keeps
    // different seeds apart.
    auto hash = subject ^ kind;

    // Each part is mixed in by multiply-and-add. Going through uint32 keeps a negative part's bit
    // pattern rather than sign-extending it.
    for (const auto part : { width, height, (int) scale, state })
        hash = hash * 1000003u + (juce::uint64) (juce::uint32) part;

    return (juce::int64) hash;
}

juce::Image CachedDrawing::lookUp (juce::int64 key)
{
    // A hit on the last key skips the shared lookup; an invalid memo is fetched again.
    if (key == lastKey && last.isValid())
        return last;

    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isValid())
    {
        last = image;
        lastKey = key;
    }

    return image;
}

juce::Image CachedDrawing::makeImage (int width, int height, float scale) const
{
    // The size is physical: 20 logical pixels at scale 2 make a 40-pixel image, which starts
    // cleared.
    return { format, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true };
}

juce::Image CachedDrawing::keep (const juce::Image& image, juce::int64 key)
{
    juce::ImageCache::addImageToCache (image, key);
    last = image;
    lastKey = key;
    return image;
}

void CachedDrawing::drawAt (juce::Graphics& g, const juce::Image& image, float scale, float opacity)
{
    g.setOpacity (opacity);

    // At scale 1 the pixels are drawn as they are; otherwise a 40-pixel image at scale 2 is shrunk
    // to cover 20 logical pixels.
    if (scale == 1.0f)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
