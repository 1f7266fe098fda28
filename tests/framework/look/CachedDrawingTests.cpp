#include "framework/look/CachedDrawing.h"

#include <gtest/gtest.h>

namespace
{
// Kinds of these tests' own, so that no image another test left in the process-wide cache is found.
constexpr juce::uint64 redKind = 0x7465737452656431ull, blueKind = 0x74657374426c7531ull;

// Fills the drawing with its colour, its top left logical pixel black, and counts the calls.
struct CountingDraw
{
    void operator() (juce::Graphics& g)
    {
        ++calls;
        g.fillAll (colour);
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, 1, 1);
    }

    juce::Colour colour;
    int calls = 0;
};
} // namespace

// Owners of one kind share each image; any other kind, subject, size, scale or state is a
// drawing of its own, made at the scale in the owner's format.
TEST (CachedDrawing, SharesImagesWithinAKindAndNeverAcross)
{
    CachedDrawing red (redKind, juce::Image::RGB), otherRed (redKind, juce::Image::RGB);
    CachedDrawing blue (blueKind, juce::Image::ARGB);
    CountingDraw drawRed { juce::Colours::red }, drawBlue { juce::Colours::blue };

    const auto first = red.find (0, 20, 10, 2.0f, 0, drawRed);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getFormat(), juce::Image::RGB);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (40, 20));
    // One logical pixel is two by two at twice the scale.
    EXPECT_EQ (first.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_EQ (first.getPixelAt (2, 2), juce::Colours::red);

    EXPECT_EQ (otherRed.find (0, 20, 10, 2.0f, 0, drawRed), first);
    EXPECT_EQ (red.find (0, 20, 10, 2.0f, 0, drawRed), first);
    EXPECT_EQ (drawRed.calls, 1);

    // Equal in everything but the kind: another image, drawn by its own owner's drawing.
    const auto blueImage = blue.find (0, 20, 10, 2.0f, 0, drawBlue);
    EXPECT_NE (blueImage, first);
    EXPECT_EQ (blueImage.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (blueImage.getPixelAt (2, 2), juce::Colours::blue);
    EXPECT_EQ (drawBlue.calls, 1);

    struct Case
    {
        const char* what;
        juce::uint64 subject;
        int width, height;
        float scale;
        int state;
    };

    for (const auto& c : { Case { "subject", 7, 20, 10, 2.0f, 0 }, Case { "width", 0, 21, 10, 2.0f, 0 },
                           Case { "height", 0, 20, 11, 2.0f, 0 }, Case { "scale", 0, 20, 10, 1.0f, 0 },
                           Case { "state", 0, 20, 10, 2.0f, 1 } })
    {
        const auto calls = drawRed.calls;
        const auto image = otherRed.find (c.subject, c.width, c.height, c.scale, c.state, drawRed);
        EXPECT_NE (image, first) << c.what;
        EXPECT_EQ (drawRed.calls, calls + 1) << c.what;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (juce::roundToInt ((float) c.width * c.scale),
                                                            juce::roundToInt ((float) c.height * c.scale))) << c.what;
    }

    // Back to the first drawing after the others: found, not drawn again.
    EXPECT_EQ (otherRed.find (0, 20, 10, 2.0f, 0, drawRed), first);
    EXPECT_EQ (drawRed.calls, 6);
}
