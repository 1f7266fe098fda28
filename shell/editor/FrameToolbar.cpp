/*
 * Shows a bar with power, gear and logo buttons around the frame's history strip, and keeps the
 * power and gear buttons in step with the frame and the layout's overlay. Power toggles the
 * frame's bypass while holding the lock that findLock returns. Gear shows the product's property
 * panel in the layout's "product" slot, with the product as owner, or clears that slot. The logo
 * offers help, and this toolbar creates the help component. Change messages from the frame and
 * changes of the parent hierarchy both refresh the buttons from the current state.
 */
#include "FrameToolbar.h"

#include "HelpRenderer.h"
#include "framework/look/PlinthLook.h"
#include "framework/object/ServiceLookup.h"
#include "framework/parameters/Translate.h"
#include "framework/product/Product.h"
#include "shell/layout/LayoutSlotProvider.h"
#include "shell/processor/QwelFrame.h"

namespace
{
// Looks the key up in the "shared" translations; the button names double as tooltip keys.
juce::String tooltipFor (const char* key)
{
    return Translate::getInstance().translate ("shared", key);
}

// Everything inside the settings shows the overlay's dimmed backdrop through it.
void makeSeeThrough (juce::Component& component)
{
    component.setOpaque (false);

    // Applied to every descendant; property components also get white label text so it can be read
    // on the backdrop.
    if (auto* property = dynamic_cast<juce::PropertyComponent*> (&component))
        property->setColour (juce::PropertyComponent::labelTextColourId, Palette::white);

    for (auto* child : component.getChildren())
        makeSeeThrough (*child);
}
} // namespace

// Every use of frame checks frame.get() for null.
FrameToolbar::FrameToolbar (QwelFrame& frameToShow)
    : frame (&frameToShow),
      historyStrip (frameToShow.getHistory()),
      gearButton ("gear", tooltipFor ("gear")),
      logoButton ("logo", tooltipFor ("logo")),
      powerButton ("power", tooltipFor ("power"))
{
    addAndMakeVisible (powerButton);
    powerButton.addListener (this);
    addAndMakeVisible (gearButton);
    gearButton.addListener (this);
    addAndMakeVisible (historyStrip);
    addAndMakeVisible (logoButton);
    logoButton.addListener (this);

    // Called once by hand so that the power and gear buttons match the frame from the start.
    frameToShow.addChangeListener (this);
    changeListenerCallback (nullptr);
}

FrameToolbar::~FrameToolbar()
{
    // Unregisters only if the frame is still there.
    if (auto* f = frame.get())
        f->removeChangeListener (this);
}

int FrameToolbar::getPreferredHeight() const
{
    return PlinthLook::controlSize;
}

void FrameToolbar::resized()
{
    // Example: if controlSize were 24 and the width 200, power covers 0-24, gear 24-48, the
    // history strip 48-176 (width 128) and the logo 176-200.
    const int s = PlinthLook::controlSize;
    powerButton.setBounds (0, 0, s, s);
    gearButton.setBounds (s, 0, s, s);
    historyStrip.setBounds (2 * s, 0, juce::jmax (0, getWidth() - 3 * s), s);
    logoButton.setBounds (getWidth() - s, 0, s, s);
}

void FrameToolbar::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelDark);
}

void FrameToolbar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* f = frame.get())
        powerButton.setToggleState (! f->isBypassed(), juce::dontSendNotification);

    updateGear();
}

void FrameToolbar::buttonClicked (juce::Button* button)
{
    if (button == &powerButton)
        togglePower();
    else if (button == &gearButton)
        toggleSettings();
    else if (button == &logoButton)
        HelpRenderer::offerHelp (this, this, false);
}

void FrameToolbar::togglePower()
{
    auto* f = frame.get();

    if (f == nullptr)
        return;

    // Between two audio blocks: the frame's process lock is the edit lock.
    const juce::ScopedLock sl (findLock (this));
    // Notifications are off, so the button is flipped by hand. Bypass is set to the old on-state,
    // so switching off bypasses the frame.
    const bool wasOn = powerButton.getToggleState();
    powerButton.setToggleState (! wasOn, juce::dontSendNotification);
    f->setBypassed (wasOn);
}

void FrameToolbar::toggleSettings()
{
    // Turning off clears the product slot, passing null with this toolbar as owner.
    const bool nowOn = ! gearButton.getToggleState();
    gearButton.setToggleState (nowOn, juce::dontSendNotification);

    auto* provider = LayoutSlotProvider::findProvider (this);

    if (provider == nullptr)
        return;

    if (nowOn)
        showSettings();
    else
        provider->showInSlot ("product", nullptr, this);
}

void FrameToolbar::showSettings()
{
    auto* f = frame.get();
    auto* provider = LayoutSlotProvider::findProvider (this);
    auto* product = f != nullptr ? f->getProduct() : nullptr;

    if (product == nullptr || provider == nullptr || provider->getStore() == nullptr)
        return;

    const void* owner = product;
    auto* store = provider->getStore();

    // Already over the panel: offering it again by the same owner would hide it.
    if (settingsPanel != nullptr && store->getOverlayPanel() == settingsPanel.getComponent() && store->getOverlayOwner() == owner)
        return;

    // Reuses the panel if it still exists; otherwise builds one from the product's properties,
    // buffered to an image.
    juce::Component* panel = settingsPanel.getComponent();

    if (panel == nullptr)
    {
        auto* properties = new juce::PropertyPanel();
        product->addPropertiesTo (*properties);
        properties->setBufferedToImage (true);
        panel = properties;
    }

    // settingsPanel only watches the panel: once the panel is deleted it reads as null, and the
    // checks above rely on that.
    settingsPanel = panel;
    provider->showInSlot ("product", panel, owner, juce::BorderSize<int> (settingsMargin));

    if (auto* shown = settingsPanel.getComponent())
        makeSeeThrough (*shown);
}

juce::PropertyPanel* FrameToolbar::getSettingsPanel() const
{
    return dynamic_cast<juce::PropertyPanel*> (settingsPanel.getComponent());
}

void FrameToolbar::updateGear()
{
    auto* f = frame.get();
    auto* provider = LayoutSlotProvider::findProvider (this);
    auto* store = provider != nullptr ? provider->getStore() : nullptr;
    const void* product = f != nullptr ? f->getProduct() : nullptr;
    // Counts as shown only when the overlay's owner is this frame's product, the same owner that
    // showSettings passes.
    const bool shown = store != nullptr && product != nullptr && store->getOverlayPanel() != nullptr
                    && store->getOverlayOwner() == product;

    // Takes up a panel shown elsewhere under the product, so a later toggle reuses it.
    if (shown)
        settingsPanel = store->getOverlayPanel();

    gearButton.setToggleState (shown, juce::dontSendNotification);
}

void FrameToolbar::parentHierarchyChanged()
{
    // The provider is found through the parents, so a move in the hierarchy can change what the
    // gear shows.
    updateGear();
}

juce::Component* FrameToolbar::createHelpComponent()
{
    auto* f = frame.get();
    auto* product = f != nullptr ? f->getProduct() : nullptr;
    auto text = tooltipFor ("logo");

    // The version is printed with one decimal place; for example, 2.37 gives "2.4".
    if (product != nullptr)
        text << " (version " << juce::String (product->getVersion(), 1) << ")";

    auto* label = new juce::Label ({}, {});
    label->setText (text, juce::dontSendNotification);
    label->setColour (juce::Label::textColourId, Palette::white);
    return label;
}
