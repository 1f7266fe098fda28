/*
 * Checks the framework's look classes, mostly by drawing components into images and comparing
 * pixels. Covered are the PlinthLook default look, IconButton's shared icon images against a
 * ShapeButton drawing the same SVGIcon path, FittedTextLabel's kept layout against a plain Label,
 * CompPopup's placement and how its content finds its host's lock and history, and
 * PositionBroadcaster's change notices. drawn and largestDifference render and compare images, and
 * countPixelsNear counts pixels close to a colour.
 */
#include "framework/look/CompPopup.h"
#include "framework/look/FittedTextLabel.h"
#include "framework/look/IconButton.h"
#include "framework/look/PlinthLook.h"
#include "framework/look/PositionBroadcaster.h"
#include "framework/look/SVGIcon.h"
#include "framework/object/ServiceLookup.h"
#include "shell/history/QwelHistory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using corvane::test::drawn;
using corvane::test::largestDifference;

namespace
{
// Counts nearly opaque pixels (alpha above 250) whose channels each lie within 5 of the colour's,
// so small rounding in antialiased drawing still counts.
int countPixelsNear (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) < 6 && std::abs (p.getGreen() - colour.getGreen()) < 6
                && std::abs (p.getBlue() - colour.getBlue()) < 6 && p.getAlpha() > 250)
                ++count;
        }

    return count;
}

// An editor-like window that offers its own lock and history, as the frame's editor does.
struct Host : public juce::Component, public LockSource, public HistorySource
{
    // A visible 300 by 200 host, so its children can be shown and can anchor a popup.
    Host() { setSize (300, 200); setVisible (true); }
    // The lock and history returned here are what findLock and findHistory are expected to reach
    // from content shown beside an anchor in this host.
    juce::CriticalSection& getLock() override { return lock; }
    QwelHistory* getHistory() override { return &history; }

    juce::CriticalSection lock;
    QwelHistory history;
};
} // namespace

TEST (PlinthLook, IsTheDefaultLookWhileHeldAndLeavesNoDanglingDefault)
{
    {
        // While this holder lives, the look is the desktop's default.
        auto look = PlinthLook::getInstance();
        EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), look.get());
        EXPECT_EQ (look->findColour (juce::TextButton::textColourOffId), Palette::accentBlue);
        EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), Palette::accentBlue);
        EXPECT_EQ (look->findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (look->findColour (juce::TreeView::linesColourId), Palette::white);
        // The triangle path must fit in 15 by 15 and must not be empty.
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 15, 15).contains (look->getTrianglePath().getBounds()));
        EXPECT_FALSE (look->getTrianglePath().getBounds().isEmpty());
    }

    // Once the holder is released, the default look is no longer a PlinthLook.
    EXPECT_EQ (dynamic_cast<PlinthLook*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

TEST (IconButton, SwitchedOnShowsItsIconInAccentBlue)
{
    IconButton button ("play", "play the file");
    button.setSize (36, 36);
    EXPECT_EQ (button.getTooltip(), "play the file");
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Switched off, the icon uses no accent blue.
    EXPECT_EQ (countPixelsNear (button.createComponentSnapshot (button.getLocalBounds()), Palette::accentBlue), 0);

    // Switched without notification, as a model update does.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getNormalColour(), Palette::accentBlue);
    // More than 50 accent-blue pixels means the icon itself turned blue, not just a few edge
    // pixels.
    EXPECT_GT (countPixelsNear (button.createComponentSnapshot (button.getLocalBounds()), Palette::accentBlue), 50);

    button.setToggleState (false, juce::sendNotification);
    EXPECT_EQ (countPixelsNear (button.createComponentSnapshot (button.getLocalBounds()), Palette::accentBlue), 0);
    // Off again after a notified change: no blue, and the icon is white.
    EXPECT_GT (countPixelsNear (button.createComponentSnapshot (button.getLocalBounds()), Palette::white), 50);
}

// The icon comes from an image shared between buttons: it must look as the shape drawn directly,
// whatever size, scale, state and icon the button has now.
TEST (IconButton, DrawsAsItsShapeDrawnDirectlyThroughResizesAndIconChanges)
{
    // Two buttons with the same icon, so the second one draws from the image the first one shares.
    IconButton button ("checked", "tag");
    IconButton other ("checked", "the same icon from the shared image");
    // The reference: a ShapeButton with white normal, hoverGrey over and black down colours, and
    // accent blue when on.
    juce::ShapeButton direct ("direct", Palette::white, Palette::hoverGrey, Palette::black);
    direct.setOnColours (Palette::accentBlue, Palette::hoverGrey, Palette::black);
    direct.shouldUseOnColours (true);
    juce::DropShadowEffect shadow;
    shadow.setShadowProperties (juce::DropShadow (Palette::panelShadow, 2, { 1, 1 }));

    struct Case
    {
        const char* icon;
        int size;
        float scale;
        bool on, withShadow;
    };

    for (const auto& c : { Case { "checked", 18, 1.0f, false, false }, Case { "semiChecked", 18, 1.0f, false, false },
                           Case { "semiChecked", 30, 1.0f, true, false }, Case { "empty", 18, 2.0f, false, false },
                           Case { "empty", 18, 1.5f, true, false }, Case { "play", 36, 1.0f, false, true },
                           Case { "play", 24, 2.0f, true, true } })
    {
        for (auto* b : { &button, &other })
        {
            b->setIcon (c.icon);
            b->setComponentEffect (c.withShadow ? &shadow : nullptr);
            b->setSize (c.size, c.size);
            b->setToggleState (c.on, juce::dontSendNotification);
        }

        // Not resized to the shape, keeping its proportions, with no shape shadow; the case's
        // effect supplies any shadow.
        direct.setShape (SVGIcon::getInstance()->getPath (c.icon), false, true, false);
        direct.setComponentEffect (c.withShadow ? &shadow : nullptr);
        direct.setSize (c.size, c.size);
        direct.setToggleState (c.on, juce::dontSendNotification);

        const auto expected = drawn (direct, c.scale);
        // A difference of 1 is allowed for rounding between the shared image and direct drawing.
        EXPECT_LE (largestDifference (drawn (button, c.scale), expected), 1) << c.icon << " " << c.size << " @" << c.scale;
        EXPECT_LE (largestDifference (drawn (other, c.scale), expected), 1) << c.icon << " " << c.size << " @" << c.scale;
    }

    // At half opacity the icon lies half over what is behind it.
    button.setIcon ("checked");
    button.setComponentEffect (nullptr);
    button.setSize (18, 18);
    button.setToggleState (false, juce::dontSendNotification);
    // Half icon opacity is compared with the reference drawn at component alpha 0.5.
    button.setIconOpacity (0.5f);
    direct.setShape (SVGIcon::getInstance()->getPath ("checked"), false, true, false);
    direct.setComponentEffect (nullptr);
    direct.setSize (18, 18);
    direct.setToggleState (false, juce::dontSendNotification);
    direct.setAlpha (0.5f);

    for (const auto scale : { 1.0f, 1.5f })
        EXPECT_LE (largestDifference (drawn (button, scale), drawn (direct, scale)), 1) << scale;
}

// The laid-out text is kept between paints: it must follow every change a label can have.
TEST (FittedTextLabel, DrawsAsAPlainLabelThroughTextSizeAndJustificationChanges)
{
    // The look is held for the test, so both labels draw with it.
    auto look = PlinthLook::getInstance();
    FittedTextLabel label;
    juce::Label plain;

    struct Case
    {
        const char* text;
        int width, height;
        juce::Justification justification;
        float minimumScale;
        float alpha;
    };

    for (const auto& c : { Case { "12/345", 54, 18, juce::Justification::centred, 0.5f, 1.0f },
                           Case { "12/346", 54, 18, juce::Justification::centred, 0.5f, 1.0f },
                           Case { "123456/1234567", 54, 18, juce::Justification::centred, 0.5f, 1.0f },
                           Case { "123456/1234567", 120, 18, juce::Justification::centred, 0.5f, 1.0f },
                           Case { "a rather long tag name", 80, 18, juce::Justification::centredLeft, 0.0f, 1.0f },
                           Case { "a rather long tag name", 80, 40, juce::Justification::centredLeft, 0.0f, 0.5f },
                           Case { "drums", 80, 18, juce::Justification::centredRight, 0.0f, 0.5f },
                           Case { "", 80, 18, juce::Justification::centredRight, 0.0f, 1.0f } })
    {
        // Each case applies the same text, size, justification, minimum scale and colour to both
        // labels.
        for (auto* l : { static_cast<juce::Label*> (&label), &plain })
        {
            l->setText (c.text, juce::dontSendNotification);
            l->setSize (c.width, c.height);
            l->setJustificationType (c.justification);
            l->setMinimumHorizontalScale (c.minimumScale);
            l->setColour (juce::Label::textColourId, Palette::white.withAlpha (c.alpha));
        }

        // No difference at all is allowed, including for the empty text and the half-transparent
        // colours.
        EXPECT_EQ (largestDifference (drawn (label), drawn (plain)), 0) << c.text << " " << c.width << "x" << c.height;
    }

    // A new font is laid out anew; a repaint without a change is not.
    label.setText ("drums", juce::dontSendNotification);
    plain.setText ("drums", juce::dontSendNotification);
    label.setFont (juce::Font (20.0f, juce::Font::bold));
    plain.setFont (juce::Font (20.0f, juce::Font::bold));
    EXPECT_EQ (largestDifference (drawn (label), drawn (plain)), 0);
    // getNumLayouts counts layouts made; drawing again with nothing changed must not add one.
    const auto layouts = label.getNumLayouts();
    drawn (label);
    EXPECT_EQ (label.getNumLayouts(), layouts);
}

TEST (CompPopup, ShowsBesideItsAnchorWithTheAnchorsLockAndHistory)
{
    Host host;
    juce::Component anchor;
    host.addAndMakeVisible (anchor);
    anchor.setBounds (20, 30, 60, 18);

    auto* popup = CompPopup::getInstance();
    auto content = std::make_unique<juce::Component>();
    content->setSize (80, 40);
    auto* shown = content.get();
    // show takes ownership of the content and places the panel in the anchor's top-level host.
    popup->show (std::move (content), &anchor);

    EXPECT_EQ (popup->getContent(), shown);
    EXPECT_EQ (popup->getParentComponent(), &host);
    EXPECT_TRUE (popup->isVisible());
    // With room below, the panel opens under the anchor at the anchor's x.
    EXPECT_EQ (popup->getY(), anchor.getBottom());
    EXPECT_EQ (popup->getX(), anchor.getX());

    // Content shown beside the anchor finds the host's lock and history.
    EXPECT_EQ (&findLock (shown), &host.lock);
    EXPECT_EQ (findHistory (shown), &host.history);

    // A control inside the panel cannot replace the panel's content with itself inside.
    popup->show (std::make_unique<juce::Component>(), shown);
    // Showing with an anchor inside the current content is refused, and the content stays.
    EXPECT_EQ (popup->getContent(), shown);

    // Hiding happens later, so the check waits for it.
    popup->hideAfter (20);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! popup->isVisible(); }));
    EXPECT_EQ (popup->getParentComponent(), nullptr);
}

TEST (CompPopup, ClosesWhenItsAnchorIsDeleted)
{
    Host host;
    auto anchor = std::make_unique<juce::Component>();
    host.addAndMakeVisible (*anchor);
    // The anchor's bottom is at 168, so a 100-high panel below it would reach 268, past the host's
    // 200.
    anchor->setBounds (10, 150, 50, 18);

    auto content = std::make_unique<juce::Component>();
    content->setSize (40, 100);
    auto* popup = CompPopup::getInstance();
    popup->show (std::move (content), anchor.get());

    // No room below the anchor: the panel opens above it.
    EXPECT_EQ (popup->getBottom(), anchor->getY());

    // Deleting the anchor closes the panel at once, without pumping messages.
    anchor.reset();
    EXPECT_FALSE (popup->isVisible());
    EXPECT_EQ (popup->getAnchor(), nullptr);
    // Without an anchor, the content's lock is the same one findLock gives for null.
    EXPECT_EQ (&findLock (popup->getContent()), &findLock (nullptr));
}

TEST (PositionBroadcaster, AnnouncesOnlyRealChanges)
{
    PositionBroadcaster position;
    int changes = 0;
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (changes);
    position.addChangeListener (&counter);

    // The third number is the width, as the getWidth check shows.
    position.setFromText ("1 2 30 40");
    // Delivers the pending change notice now instead of waiting for the message loop.
    position.dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (position.getWidth(), 30);
    // The same text again changes nothing, so no second notice is sent.
    position.setFromText ("1 2 30 40");
    position.dispatchPendingMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (position.toText(), "1 2 30 40");
    position.removeChangeListener (&counter);
}
