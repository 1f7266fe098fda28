#pragma once

#include <juce_graphics/juce_graphics.h>

// A drawing kept as an image at the size and scale it is shown at, in juce::ImageCache, so that
// every component that draws the same thing the same way shares one image and a grid of them
// repaints by copying pixels instead of filling paths. Each owner also keeps its last image, so
// an unchanged component does not even look it up.
class CachedDrawing
{
public:
    // The kind sets one owner's sort of drawing apart from every other sort, and from the keys
    // other users of the image cache make from file names and data. An opaque format (RGB) is
    // copied, not blended, where it is drawn.
    CachedDrawing (juce::uint64 kind, juce::Image::PixelFormat format) noexcept;

    // Only an integral scale meets the pixel grid where direct drawing would; at any other, or
    // with nothing to draw, the owner draws directly.
    static bool canCache (float scale, int width, int height) noexcept;

    // The image of the subject (a hash of what is drawn, 0 where the kind says it all) in the
    // state, width x height logical pixels at the scale. draw (juce::Graphics&) paints it in
    // logical pixels, and only when no image of it is cached yet.
    template <typename Draw>
    juce::Image find (juce::uint64 subject, int width, int height, float scale, int state, Draw&& draw)
    {
        const auto key = makeKey (subject, width, height, scale, state);
        auto image = lookUp (key);

        if (image.isValid())
            return image;

        image = makeImage (width, height, scale);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            draw (g);
        }
        return keep (image, key);
    }

    // Draws an image that find made at the scale back at the component's origin.
    static void drawAt (juce::Graphics& g, const juce::Image& image, float scale, float opacity);

private:
    juce::int64 makeKey (juce::uint64 subject, int width, int height, float scale, int state) const noexcept;
    juce::Image lookUp (juce::int64 key);
    juce::Image makeImage (int width, int height, float scale) const;
    juce::Image keep (const juce::Image& image, juce::int64 key);

    juce::uint64 kind;
    juce::Image::PixelFormat format;
    juce::Image last;
    juce::int64 lastKey = 0;
};
