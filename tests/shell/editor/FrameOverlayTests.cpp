/*
 * Checks that a panel shown over the "product" slot of one editor outlives that editor and is put
 * back over the backdrop of the next editor the frame creates. The test shows the panel with a
 * 10-pixel margin through the editor's slot provider, deletes the editor, then reopens one and
 * checks the panel's parent, the backdrop's visibility and the panel's bounds.
 */
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "shell/editor/QwelFrameGUI.h"
#include "shell/processor/QwelStudioFrame.h"

#include <gtest/gtest.h>

// The frame keeps what its editor shows over the product panel, so the next editor shows the
// same panel again.
TEST (FrameOverlay, ThePanelShownOverTheProductComesBackInTheNextEditor)
{
    std::unique_ptr<QwelStudioFrame> frame (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
    frame->setGuiSize (400, 300);
    // A SafePointer turns null if the panel is deleted, so the check after the editor's scope can
    // tell whether the panel survived.
    juce::Component::SafePointer<juce::Component> settings (new juce::Component());
    // Only the address of this int is used, to name who asked for the panel.
    int owner = 0;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (frame->createEditor());
        auto* provider = LayoutSlotProvider::findProvider (editor.get());
        ASSERT_NE (provider, nullptr);
        ASSERT_NE (provider->getSlot ("product"), nullptr);
        EXPECT_EQ (AudioDragAndDropContainer::findOutermost (provider->getSlot ("product")),
                   dynamic_cast<AudioDragAndDropContainer*> (editor.get()));

        provider->showInSlot ("product", settings, &owner, juce::BorderSize<int> (10));
        EXPECT_EQ (settings->getParentComponent(), &provider->getBackdrop());
    }

    ASSERT_NE (settings.getComponent(), nullptr);
    EXPECT_EQ (frame->getOverlayPanel(), settings.getComponent());

    std::unique_ptr<juce::AudioProcessorEditor> reopened (frame->createEditor());
    auto* provider = LayoutSlotProvider::findProvider (reopened.get());
    EXPECT_EQ (settings->getParentComponent(), &provider->getBackdrop());
    EXPECT_TRUE (provider->getBackdrop().isVisible());
    // Reduced by 10 on every side, matching the BorderSize given to showInSlot in the first
    // editor.
    EXPECT_EQ (settings->getBounds(), provider->getBackdrop().getLocalBounds().reduced (10));
}
