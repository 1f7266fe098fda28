#include "shell/layout/LayoutSlotProvider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using corvane::test::pumpUntil;

namespace
{
// An editor with a toolbar row above its one slot, "product".
struct Editor : public juce::Component, public LayoutSlotProvider
{
    explicit Editor (LayoutStore& layoutStore) : LayoutSlotProvider (&layoutStore, static_cast<juce::Component&> (*this))
    {
        addAndMakeVisible (panel);
        setSize (400, 318);
        registerSlot (&panel, "product");
    }

    void resized() override { panel.setBounds (0, 18, getWidth(), getHeight() - 18); }

    juce::Component panel;
};

using Panel = juce::Component::SafePointer<juce::Component>;

const juce::BorderSize<int> tenAround { 10 };

bool isShown (Editor& editor)
{
    auto& backdrop = editor.getBackdrop();
    return backdrop.isVisible() && std::abs (backdrop.getAlpha() - LayoutSlotProvider::shownAlpha) < 0.001f
        && ! juce::Desktop::getInstance().getAnimator().isAnimating (&backdrop);
}

bool isHidden (Editor& editor)
{
    return ! editor.getBackdrop().isVisible();
}
} // namespace

TEST (LayoutSlots, TheSameOwnerTogglesTheOverlayAndAnotherOwnerReplacesItsPanel)
{
    LayoutStore store;
    Editor editor (store);
    int settings = 0, other = 0;

    Panel first (new juce::Component());
    editor.showInSlot ("product", first, &settings, tenAround);
    EXPECT_EQ (store.getOverlayPanel(), first.getComponent());
    EXPECT_EQ (store.getSlotName(), "product");
    EXPECT_EQ (editor.getBackdrop().getBounds(), juce::Rectangle<int> (0, 18, 400, 300));
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (10, 10, 380, 280));
    EXPECT_EQ (first->getParentComponent(), &editor.getBackdrop());
    EXPECT_TRUE (pumpUntil ([&] { return isShown (editor); }));

    // Another owner: the old panel goes, the new one is shown without hiding.
    Panel second (new juce::Component());
    second->setSize (100, 50);
    editor.showInSlot ("product", second, &other);
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (store.getOverlayPanel(), second.getComponent());
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (150, 125, 100, 50)) << "without margins it is centred";
    EXPECT_TRUE (pumpUntil ([&] { return isShown (editor); }));

    // The same owner again: hidden, and the panel it offered is not kept either.
    Panel third (new juce::Component());
    editor.showInSlot ("product", third, &other);
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_EQ (third.getComponent(), nullptr);
    EXPECT_EQ (store.getOverlayPanel(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return isHidden (editor); }));

    // A null panel hides too, whoever asks; a slot that does not exist changes nothing.
    editor.showInSlot ("product", new juce::Component(), &settings);
    editor.showInSlot ("product", nullptr, &other);
    EXPECT_EQ (store.getOverlayPanel(), nullptr);

    Panel stray (new juce::Component());
    editor.showInSlot ("elsewhere", stray, &settings);
    EXPECT_EQ (stray.getComponent(), nullptr);
    EXPECT_EQ (store.getOverlayPanel(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return isHidden (editor); }));

    // Shown again while the fade out has not ended: the end of that fade hides nothing.
    editor.showInSlot ("product", new juce::Component(), &settings);
    editor.showInSlot ("product", nullptr, &settings);
    editor.showInSlot ("product", new juce::Component(), &other);
    EXPECT_TRUE (pumpUntil ([&] { return isShown (editor); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_TRUE (isShown (editor));
}

TEST (LayoutSlots, TheOverlayFollowsItsSlotAndComesBackInTheNextEditor)
{
    LayoutStore store;
    int settings = 0;
    Panel panel (new juce::Component());

    {
        Editor editor (store);
        editor.showInSlot ("product", panel, &settings, tenAround);
        editor.setSize (600, 418);
        EXPECT_EQ (editor.getBackdrop().getBounds(), juce::Rectangle<int> (0, 18, 600, 400));
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (10, 10, 580, 380));
    }

    ASSERT_NE (panel.getComponent(), nullptr) << "the panel outlives the editor";
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_EQ (store.getOverlayOwner(), &settings);

    Editor reopened (store);
    reopened.replaceOverlay();
    EXPECT_EQ (panel->getParentComponent(), &reopened.getBackdrop());
    EXPECT_EQ (reopened.getBackdrop().getBounds(), juce::Rectangle<int> (0, 18, 400, 300));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (10, 10, 380, 280));
    EXPECT_TRUE (pumpUntil ([&] { return isShown (reopened); }));

    // The owner asking again in the new editor hides what the old one showed.
    reopened.showInSlot ("product", new juce::Component(), &settings);
    EXPECT_EQ (panel.getComponent(), nullptr);
}

TEST (LayoutSlots, NeitherAFadeNorAPanelDeletedElsewhereOutlivesItsEditor)
{
    LayoutStore store;
    int settings = 0;
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // An editor deleted while its overlay fades out: the animator's next message must not
    // reach the deleted backdrop. The probe hears that message after the backdrop would.
    struct Probe : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } probe;

    {
        auto editor = std::make_unique<Editor> (store);
        editor->showInSlot ("product", new juce::Component(), &settings);
        editor->showInSlot ("product", nullptr, &settings);
        animator.addChangeListener (&probe);
        editor.reset();
    }

    EXPECT_TRUE (pumpUntil ([&] { return probe.calls > 0 && ! animator.isAnimating(); }));
    animator.removeChangeListener (&probe);

    // A panel deleted by someone else hides the overlay, and the store forgets it.
    Editor editor (store);
    auto* panel = new juce::Component();
    editor.showInSlot ("product", panel, &settings);
    EXPECT_TRUE (editor.getBackdrop().isVisible());
    delete panel;
    EXPECT_EQ (store.getOverlayPanel(), nullptr);
    EXPECT_FALSE (editor.getBackdrop().isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return ! animator.isAnimating(); }));
    EXPECT_FALSE (editor.getBackdrop().isVisible());

    // A slot that has been deleted counts as missing.
    auto slot = std::make_unique<juce::Component>();
    editor.addAndMakeVisible (*slot);
    editor.registerSlot (slot.get(), "help");
    slot.reset();
    Panel stray (new juce::Component());
    editor.showInSlot ("help", stray, &settings);
    EXPECT_EQ (store.getOverlayPanel(), nullptr);
    EXPECT_EQ (stray.getComponent(), nullptr);
    EXPECT_EQ (LayoutSlotProvider::findProvider (&editor.panel), &editor);
}
