/*
 * Tests of the frame editor made by createPluginFilter. They cover its default and recorded size,
 * the layout of toolbar, product panel and help line, the resize corner inside a document window,
 * the power and gear buttons, delayed tooltips in the help line, drawing with and without OpenGL,
 * teardown during a drag or a fade, and the standalone's bus layouts. makeFrame and openEditor
 * wrap the factory calls. The OpenFrameEditor fixture gives each test a fresh frame with its
 * editor open. Tests that call onDesktop need a display.
 */
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/look/Palette.h"
#include "framework/product/Product.h"
#include "shell/editor/FrameToolbar.h"
#include "shell/editor/OpenGLSupport.h"
#include "shell/editor/QwelFrameGUI.h"
#include "shell/editor/StatusBar.h"
#include "shell/product/CorvaneProduct.h"
#include "shell/processor/QwelStudioFrame.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using corvane::test::drainMessages;
using corvane::test::pumpUntil;
using corvane::test::WindowMouse;

namespace
{
// Gives null if the created plugin is not a QwelStudioFrame.
std::unique_ptr<QwelStudioFrame> makeFrame()
{
    return std::unique_ptr<QwelStudioFrame> (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
}

std::unique_ptr<QwelFrameGUI> openEditor (QwelFrame& frame)
{
    // Gives null if the frame's editor is not a QwelFrameGUI.
    return std::unique_ptr<QwelFrameGUI> (dynamic_cast<QwelFrameGUI*> (frame.createEditor()));
}

struct OpenFrameEditor : public ::testing::Test
{
    void onDesktop()
    {
        // Style flags of 0 make a plain window. The peer exists only if the windowing system could
        // make one.
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr) << "the window needs a display";
    }

    void clickGear()
    {
        auto& gear = editor->getToolbar()->getGearButton();
        gear.triggerClick();
        // Lets the click's queued work finish before the test looks at the result.
        drainMessages();
    }

    // Declared before editor, so it is built first and destroyed last, after the editor made from
    // it.
    std::unique_ptr<QwelStudioFrame> frame = makeFrame();
    std::unique_ptr<QwelFrameGUI> editor = openEditor (*frame);
};
} // namespace

TEST (FrameEditorSize, FreshEditorTakesAFifthOfTheScreenWideAndFourFifthsHighAndRecordsResizes)
{
    // On a 1440 × 900 screen, a fifth of 1440 is 288 and four fifths of 900 is 720.
    EXPECT_EQ (CorvaneProduct::defaultEditorSize ({ 0, 0, 1440, 900 }), juce::Rectangle<int> (0, 0, 288, 720));

    auto frame = makeFrame();
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // Derived from the primary display's user area, so the check holds on any screen.
    const auto expected = CorvaneProduct::defaultEditorSize (display->userArea);

    auto editor = openEditor (*frame);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), expected.getWidth());
    EXPECT_EQ (editor->getHeight(), expected.getHeight());

    editor->setSize (700, 300);
    EXPECT_EQ (frame->getGuiWidth(), 700);
    EXPECT_EQ (frame->getGuiHeight(), 300);

    // While fullscreen, the editor's size is not recorded.
    frame->setFullscreen (true);
    editor->setSize (1000, 800);
    // Still 700, the width recorded before fullscreen.
    EXPECT_EQ (frame->getGuiWidth(), 700);
}

// A product whose panel comes with a size of its own.
struct SizedProduct : public Product
{
    explicit SizedProduct (QwelFrame& f) : Product (f, "Sized") {}
    juce::Component* createParametersComponent() override
    {
        auto* panel = new juce::Component();
        panel->setSize (300, 400);
        return panel;
    }
};

TEST (FrameEditorSize, APanelThatSizesItselfDecidesTheEditorsSize)
{
    QwelStudioFrame frame;
    // Not stored by the test. The product is handed the frame at construction and is reached
    // through the frame afterwards.
    new SizedProduct (frame);
    // This saved 900 × 500 loses to the panel's own size, as the checks below show.
    frame.setGuiSize (900, 500);

    auto editor = openEditor (frame);
    // 36 of help line below a 300 wide panel, 18 of toolbar above it.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 300, 36 + 400 + 18));
    // The panel sits right under the 18-pixel toolbar.
    EXPECT_EQ (editor->getProductPanel()->getBounds(), juce::Rectangle<int> (0, 18, 300, 400));
    // The recorded width follows the panel, not the 900 saved before.
    EXPECT_EQ (frame.getGuiWidth(), 300);

    // The panel growing grows the editor around it.
    editor->getProductPanel()->setSize (640, 200);
    // At 640 wide the help line is back to 18, so the height is 18 + 200 + 18 = 236.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 640, 18 + 200 + 18));
}

TEST (FrameEditorLayout, HelpLineIsTallerForNarrowPanels)
{
    // Each pair is a width and the help line height it needs. The line shrinks from 72 at 150 wide
    // to 36 at 300, then drops to 18 from 301 on. Width 0 also gives 18.
    const std::pair<int, int> cases[] = { { 0, 18 }, { 150, 72 }, { 200, 54 }, { 300, 36 }, { 301, 18 }, { 600, 18 }, { 1200, 18 } };

    for (auto [width, height] : cases)
        EXPECT_EQ (QwelFrameGUI::helpLineHeight (width), height) << width;

    auto frame = makeFrame();
    auto editor = openEditor (*frame);

    for (auto [width, height] : { std::pair { 300, 36 }, std::pair { 600, 18 } })
    {
        editor->setSize (width, 500);
        // The help line sits at the bottom. At 300 wide it is 36 high and starts at y 464.
        EXPECT_EQ (editor->getStatusBar()->getBounds(), juce::Rectangle<int> (0, 500 - height, width, height)) << width;
        EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, width, 18));
        EXPECT_EQ (editor->getProductPanel()->getBounds(), juce::Rectangle<int> (0, 18, width, 500 - 18 - height));
        // The logo button is the rightmost 18-pixel square of the toolbar.
        EXPECT_EQ (editor->getToolbar()->getLogoButton().getBounds(), juce::Rectangle<int> (width - 18, 0, 18, 18));
    }

    // Outside a document window the resize corner stays hidden.
    EXPECT_FALSE (editor->getResizeCorner().isVisible());
}

TEST (FrameEditorWindow, InsideADocumentWindowTheCornerShowsAndTheKeysWork)
{
    auto frame = makeFrame();
    juce::DocumentWindow window ("Corvane", Palette::panelGrey, 0);
    auto* editor = dynamic_cast<QwelFrameGUI*> (frame->createEditor());
    // The window owns the editor, so no unique_ptr holds it. Passing true resizes the window to
    // fit the editor.
    window.setContentOwned (editor, true);

    EXPECT_EQ (editor->getDocumentWindow(), &window);
    EXPECT_TRUE (editor->getResizeCorner().isVisible());
    // The corner is visible but starts fully transparent.
    EXPECT_EQ (editor->getResizeCorner().getAlpha(), 0.0f);
    EXPECT_EQ (editor->getResizeCorner().getBounds(), juce::Rectangle<int> (editor->getWidth() - 18, editor->getHeight() - 18, 18, 18));

    // Fullscreen has no corner to drag.
    frame->setFullscreen (true);
    drainMessages();
    EXPECT_FALSE (editor->getResizeCorner().isVisible());
    window.clearContentComponent();
}

TEST_F (OpenFrameEditor, PowerTwiceRestoresBypassAndFollowsTheHost)
{
    auto& power = editor->getToolbar()->getPowerButton();
    EXPECT_FALSE (frame->isBypassed());
    // The button is on while the frame is not bypassed.
    EXPECT_TRUE (power.getToggleState()) << "on while processing runs";

    power.triggerClick();
    drainMessages();
    EXPECT_TRUE (frame->isBypassed());
    EXPECT_FALSE (power.getToggleState());

    power.triggerClick();
    drainMessages();
    EXPECT_FALSE (frame->isBypassed());
    EXPECT_TRUE (power.getToggleState());

    // A host restoring a bypassed state switches the button off, and back on.
    for (const bool bypassed : { true, false })
    {
        // Starts from the frame's current state and changes only the bypassed attribute, so
        // everything else restores as it was.
        auto state = frame->createStateXml();
        state->setAttribute ("bypassed", bypassed ? 1 : 0);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*state, chunk);
        frame->setStateInformation (chunk.getData(), (int) chunk.getSize());

        // Polled, because the button may update only after a message has been delivered.
        EXPECT_TRUE (pumpUntil ([&] { return power.getToggleState() == ! bypassed; })) << bypassed;
        EXPECT_EQ (frame->isBypassed(), bypassed);
    }
}

TEST_F (OpenFrameEditor, GearShowsTheSettingsOverThePanelAndTheyComeBackInTheNextEditor)
{
    editor->setSize (400, 600);
    auto* toolbar = editor->getToolbar();
    auto* panel = editor->getProductPanel();

    clickGear();
    ASSERT_TRUE (toolbar->getGearButton().getToggleState());
    auto* settings = toolbar->getSettingsPanel();
    ASSERT_NE (settings, nullptr);
    EXPECT_GT (settings->getTotalContentHeight(), 0) << "the product filled it";
    // The settings sit on the backdrop, which covers exactly the product panel, inset by 10 pixels
    // on each side.
    EXPECT_EQ (settings->getParentComponent(), &editor->getBackdrop());
    EXPECT_EQ (editor->getBackdrop().getBounds(), panel->getBounds());
    EXPECT_EQ (settings->getBounds(), editor->getBackdrop().getLocalBounds().reduced (10));
    EXPECT_FALSE (settings->isOpaque());

    // The frame's other changes leave the shown settings as they are, without a new fade.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // Waits for the gear's fade-in to end, so the check after the power click sees only a fade
    // that click could start.
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isAnimating (&editor->getBackdrop()); }));
    toolbar->getPowerButton().triggerClick();
    drainMessages();
    EXPECT_FALSE (animator.isAnimating (&editor->getBackdrop()));
    EXPECT_EQ (editor->getBackdrop().getAlpha(), LayoutSlotProvider::shownAlpha);
    toolbar->getPowerButton().triggerClick();

    clickGear();
    EXPECT_FALSE (toolbar->getGearButton().getToggleState());
    EXPECT_EQ (toolbar->getSettingsPanel(), nullptr);
    EXPECT_EQ (frame->getOverlayPanel(), nullptr);
    // The backdrop hides only when the fade-out ends, so this is polled.
    EXPECT_TRUE (pumpUntil ([&] { return ! editor->getBackdrop().isVisible(); }));

    // Shown when the editor closes, shown again by the next one, with the gear on.
    clickGear();
    // SafePointer becomes null when its component is deleted, showing whether the settings outlive
    // the editor.
    juce::Component::SafePointer<juce::Component> kept (toolbar->getSettingsPanel());
    editor.reset();
    ASSERT_NE (kept.getComponent(), nullptr) << "the frame keeps the settings";

    editor = openEditor (*frame);
    editor->setSize (500, 300);
    EXPECT_TRUE (editor->getToolbar()->getGearButton().getToggleState());
    EXPECT_EQ (kept->getParentComponent(), &editor->getBackdrop());
    EXPECT_EQ (kept->getBounds(), editor->getBackdrop().getLocalBounds().reduced (10));
    EXPECT_EQ (editor->getBackdrop().getBounds(), editor->getProductPanel()->getBounds());

    clickGear();
    // Switching the gear off in the new editor deletes the kept settings panel.
    EXPECT_EQ (kept.getComponent(), nullptr);
}

TEST_F (OpenFrameEditor, ATooltipShowsInTheHelpLineOnlyWhenTheMouseRestsForTheDelay)
{
    // 0.05 seconds becomes the editor's 50 ms delay.
    frame->getProduct()->getHelpDelay().setValue (nullptr, {}, false, 0.05);
    EXPECT_EQ (editor->getHelpDelayMs(), 50);
    onDesktop();
    WindowMouse mouse (*editor);
    auto& power = editor->getToolbar()->getPowerButton();
    // Both points are in editor coordinates, which WindowMouse sends to the editor's window.
    const auto overPower = editor->getLocalPoint (&power, power.getLocalBounds().getCentre());
    const auto overHelpLine = editor->getLocalPoint (editor->getStatusBar(), juce::Point<int> (100, 5));

    // Resting on the button shows its tooltip.
    mouse.send (overPower);
    EXPECT_EQ (editor->getPendingTooltip(), &power);
    EXPECT_TRUE (pumpUntil ([&] { return editor->getStatusBar()->getShownText().isNotEmpty(); }));
    // The shown text is the power button's tooltip.
    EXPECT_EQ (editor->getStatusBar()->getShownText(), "Switch Corvane on or off");
    EXPECT_EQ (editor->getStatusBar()->getChildComponent (0)->getBounds(),
               juce::Rectangle<int> (0, 0, editor->getStatusBar()->getWidth(), editor->getHelpLineHeight()));

    // Passing over it on the way into the help line, which hears nothing itself, shows nothing.
    editor->getStatusBar()->clearHelp();
    mouse.send (overHelpLine);
    mouse.send (overPower);
    mouse.send (overHelpLine);
    // Entering the help line dropped the pending tooltip and stopped the timer, so nothing appears
    // when messages drain.
    EXPECT_EQ (editor->getPendingTooltip(), nullptr);
    EXPECT_FALSE (editor->HelpRenderer::isTimerRunning());
    EXPECT_TRUE (drainMessages());
    EXPECT_EQ (editor->getStatusBar()->getNumChildComponents(), 0);
}

TEST (FrameEditorHelp, WhatIsDeletedWhileItWaitsIsNotShown)
{
    StatusBar bar;
    bar.setSize (200, 18);
    auto button = std::make_unique<juce::TextButton> ("b");
    button->setTooltip ("gone");

    // The bar is left holding a pointer to a component that is then deleted. The callback must
    // notice it is gone and show nothing.
    bar.setPendingTooltip (button.get());
    button.reset();
    // Called directly instead of waiting for the timer.
    bar.timerCallback();
    EXPECT_EQ (bar.getNumChildComponents(), 0);

    // A help source replaces a waiting tooltip, and null clears it.
    struct Source : public HelpCompSource
    {
        juce::Component* createHelpComponent() override { return new juce::Label ({}, "made"); }
    } source;
    juce::TextButton other ("o");
    other.setTooltip ("other");
    bar.setPendingTooltip (&other);
    // The help source replaces the tooltip that was waiting.
    bar.setPendingHelp (&source);
    EXPECT_EQ (bar.getPendingTooltip(), nullptr);
    bar.timerCallback();
    EXPECT_EQ (bar.getShownText(), "made");

    bar.setPendingHelp (nullptr);
    // Null help also stops the timer.
    EXPECT_FALSE (bar.isTimerRunning());
}

TEST (FrameEditorLook, ToolbarButtonsTellWhatTheyDoInPlainEnglish)
{
    auto frame = makeFrame();
    auto editor = openEditor (*frame);
    auto* toolbar = editor->getToolbar();

    for (auto* button : { (juce::Button*) &toolbar->getPowerButton(), (juce::Button*) &toolbar->getGearButton(),
                          (juce::Button*) &toolbar->getLogoButton(), (juce::Button*) &toolbar->getHistoryStrip().getUndoButton(),
                          (juce::Button*) &toolbar->getHistoryStrip().getRedoButton() })
    {
        const auto tip = button->getTooltip();
        // Rejects an empty tip and any containing '$' or '!'.
        EXPECT_TRUE (tip.isNotEmpty() && ! tip.containsAnyOf ("$!")) << tip;
    }
}

// Where no context can be had the editor draws with the software renderer.
TEST_F (OpenFrameEditor, WithoutOpenGLTheEditorDrawsItself)
{
    // The mode is global and is read when an editor is made, so it is restored right after this
    // editor exists.
    OpenGLSupport::setMode (OpenGLSupport::Mode::off);
    // Replaces the fixture's editor, which was made under the earlier mode.
    editor = openEditor (*frame);
    OpenGLSupport::setMode (OpenGLSupport::Mode::automatic);
    editor->setSize (300, 400);
    onDesktop();

    EXPECT_FALSE (editor->isUsingOpenGL());
    EXPECT_EQ (editor->getCachedComponentImage(), nullptr) << "the window paints the editor itself";
}

// A forced context comes up or is given up; either way opening and closing never crashes.
TEST_F (OpenFrameEditor, AForcedOpenGLContextAttachesAndDetachesSafely)
{
#if defined(__SANITIZE_THREAD__)
    // This macro is defined by builds with ThreadSanitizer enabled.
    GTEST_SKIP() << "the GL driver's threads are not instrumented";
#endif
    OpenGLSupport::setMode (OpenGLSupport::Mode::on);

    // Three rounds exercise attaching and detaching the context repeatedly on one frame.
    for (int i = 0; i < 3; ++i)
    {
        editor = openEditor (*frame);
        EXPECT_TRUE (editor->isUsingOpenGL());
        onDesktop();
        drainMessages();
        EXPECT_NE (editor->getCachedComponentImage(), nullptr) << "the context draws the editor";
        editor.reset();
    }

    OpenGLSupport::setMode (OpenGLSupport::Mode::automatic);
}

// A drag the editor started, a running fade of the overlay and the drag's timer all outlive
// the editor that is deleted under them.
TEST_F (OpenFrameEditor, DeletingTheEditorDuringADragAndAFadeLeavesNothingBehind)
{
    corvane::test::TempFolder temp;
    const auto file = temp / "a.wav";
    // Only the path is dragged, so an empty file is enough.
    file.create();

    struct Source : public juce::Component
    {
        void mouseDrag (const juce::MouseEvent&) override
        {
            auto& description = TroveTreeItemDragAndDropComponent::begin();
            description.addFile (path);
            // Once any drag has started, started stays true, because later drag events call start
            // again and its result is ORed in.
            started = description.start (*this) || started;
        }
        juce::String path;
        bool started = false;
    };

    for (int round = 0; round < 3; ++round)
    {
        editor = openEditor (*frame);
        editor->setSize (300, 400);
        auto source = std::make_unique<Source>();
        source->path = file.getFullPathName();
        editor->getProductPanel()->addAndMakeVisible (*source);
        source->setBounds (0, 0, 50, 50);
        onDesktop();

        WindowMouse mouse (*editor);
        const auto at = editor->getLocalPoint (source.get(), juce::Point<int> (10, 10));
        mouse.send (at); // the previous round's press ended with its window
        // A press followed by two moves of 10 pixels with the left button held, which the
        // assertions require to start the drag.
        mouse.send (at, juce::ModifierKeys::leftButtonModifier);
        mouse.send (at + juce::Point<int> (10, 0), juce::ModifierKeys::leftButtonModifier);
        mouse.send (at + juce::Point<int> (20, 0), juce::ModifierKeys::leftButtonModifier);
        ASSERT_TRUE (source->started);
        ASSERT_TRUE (editor->isDragAndDropActive());

        clickGear();
        // Rounds 0 and 2 delete the editor during the settings' fade-in. Round 1 deletes it during
        // the fade-out.
        if (round == 1)
            clickGear(); // a fade out runs instead

        editor.reset();
        // Cleared because the window it referred to was deleted with the editor.
        mouse.peer = nullptr;
        EXPECT_FALSE (TroveTreeItemDragAndDropComponent::getInstance()->isDragging());
        EXPECT_TRUE (drainMessages());
        // Any fade still running must finish on its own once the editor is gone.
        EXPECT_TRUE (pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));

        // Settings left shown at the end of a round stay with the frame, so they are removed
        // before the next round opens an editor.
        if (frame->getOverlayPanel() != nullptr)
            frame->setOverlayPanel (nullptr, nullptr);
    }
}

// The product's editor opened and closed many times in one process keeps its size and leaves
// nothing behind (the leak detector and the address sanitizer watch).
TEST (FrameEditorLifetime, OpensAndClosesManyTimesKeepingItsSize)
{
    auto frame = makeFrame();
    // Every editor below must open at this saved size.
    frame->setGuiSize (333, 444);

    for (int i = 0; i < 50; ++i)
    {
        auto editor = openEditor (*frame);
        ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 333, 444)) << i;

        // Every tenth round clicks the gear, so the settings switch on and off across editors: on
        // at 0, off at 10, and so on.
        if (i % 10 == 0)
        {
            editor->getToolbar()->getGearButton().triggerClick();
            drainMessages (1);
        }
    }

    EXPECT_TRUE (drainMessages());
}

TEST (FrameStandalone, TheStandaloneTakesNoInputWhileHostsKeepMatchingLayouts)
{
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.inputBuses.add (juce::AudioChannelSet::disabled());
    outputOnly.outputBuses.add (juce::AudioChannelSet::stereo());

    auto plugin = makeFrame();
    // Built as an ordinary plugin, the frame refuses a layout without input.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (outputOnly));

    // Both the wrapper global and the next plugin type are set so the frame is built as a
    // standalone. Both are reset right after, so later tests make ordinary plugins.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto standalone = makeFrame();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

    ASSERT_EQ (standalone->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (standalone->checkBusesLayoutSupported (outputOnly));
    EXPECT_TRUE (standalone->setBusesLayout (outputOnly));
    // With input disabled, no input channels remain, and the stereo output gives two.
    EXPECT_EQ (standalone->getTotalNumInputChannels(), 0);
    EXPECT_EQ (standalone->getTotalNumOutputChannels(), 2);
}
