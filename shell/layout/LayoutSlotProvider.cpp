/*
 * Keeps named slots as weak references and a ModalBackdrop child that is placed over one slot's
 * area and holds the store's overlay panel. showInSlot decides whether to show or hide and hands
 * the panel, owner, margins and slot name to the LayoutStore, then showPanel or a fade to 0
 * updates the backdrop. Moves and resizes of the component and of each slot reach
 * componentMovedOrResized, which sets the backdrop's bounds again. A fade out subscribes the
 * backdrop to the Desktop's animator, which hides it once alpha reaches 0.
 */
#include "LayoutSlotProvider.h"

#include "framework/look/Palette.h"

//==============================================================================
LayoutSlotProvider::ModalBackdrop::ModalBackdrop (LayoutSlotProvider& owner)
    : provider (owner)
{
    setInterceptsMouseClicks (true, true);
}

LayoutSlotProvider::ModalBackdrop::~ModalBackdrop()
{
    // A fade still running must not call back into a deleted backdrop.
    stopFading();
}

LayoutStore* LayoutSlotProvider::ModalBackdrop::getStore() const
{
    return provider.getStore();
}

// The fill is opaque; the dimming comes from the component alpha, which showPanel fades up to
// shownAlpha.
void LayoutSlotProvider::ModalBackdrop::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelDark);
}

void LayoutSlotProvider::ModalBackdrop::resized()
{
    auto* child = getChildComponent (0);

    if (child == nullptr)
        return;

    // Margins take precedence: a 400 by 300 backdrop with 10 on each side gives the panel 380 by
    // 280 at (10, 10). Without margins a panel that already has a size keeps it and is centred;
    // one without a size fills the backdrop.
    const auto margins = getStore() != nullptr ? getStore()->getMargins() : juce::BorderSize<int>();

    if (! margins.isEmpty())
        child->setBounds (margins.subtractedFrom (getLocalBounds()));
    else if (child->getWidth() > 0 && child->getHeight() > 0)
        child->setCentrePosition (getLocalBounds().getCentre());
    else
        child->setBounds (getLocalBounds());
}

void LayoutSlotProvider::ModalBackdrop::fadeTo (float alpha)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Only a fade out waits for its end, to hide the backdrop there.
    if (alpha <= 0.0f && ! listeningToAnimator)
    {
        animator.addChangeListener (this);
        listeningToAnimator = true;
    }
    else if (alpha > 0.0f && listeningToAnimator)
    {
        // A fade in drops the subscription, so the end of an earlier fade out can not hide the
        // backdrop just shown.
        animator.removeChangeListener (this);
        listeningToAnimator = false;
    }

    // The bounds stay as they are, so only the alpha moves, over fadeMs milliseconds.
    animator.animateComponent (this, getBounds(), alpha, fadeMs, false, 0.0, 0.0);
}

void LayoutSlotProvider::ModalBackdrop::stopFading()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (listeningToAnimator)
    {
        animator.removeChangeListener (this);
        listeningToAnimator = false;
    }

    animator.cancelAnimation (this, false);
}

void LayoutSlotProvider::ModalBackdrop::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator also announces the start of a fade; only its end at alpha 0 hides.
    if (getAlpha() <= 0.0f && ! juce::Desktop::getInstance().getAnimator().isAnimating (this))
    {
        setVisible (false);
        stopFading();
    }
}

void LayoutSlotProvider::ModalBackdrop::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    auto* store = getStore();

    // The store moves its pointer before deleting a replaced panel, so the deletion of a panel
    // that has just been replaced finds a new panel there and leaves the backdrop shown.
    if (store == nullptr || store->getOverlayPanel() == &component || store->getOverlayPanel() == nullptr)
    {
        setVisible (false);
        stopFading();
    }
}

//==============================================================================
LayoutSlotProvider::LayoutSlotProvider (LayoutStore* layoutStore, juce::Component& ownComponent)
    : component (ownComponent),
      store (layoutStore),
      backdrop (*this)
{
    component.addComponentListener (this);
    component.addChildComponent (backdrop);
}

LayoutSlotProvider::~LayoutSlotProvider()
{
    component.removeComponentListener (this);

    for (auto& name : slotNames)
        if (auto* slot = getSlot (name))
            slot->removeComponentListener (this);

    backdrop.stopFading();

    // The panel belongs to the store and lives on; it leaves the backdrop while the editor is
    // still whole, so that what it contains hears of the move.
    if (auto* s = getStore())
        if (auto* panel = s->getOverlayPanel())
        {
            panel->removeComponentListener (&backdrop);

            if (panel->getParentComponent() == &backdrop)
                backdrop.removeChildComponent (panel);
        }
}

LayoutSlotProvider* LayoutSlotProvider::findProvider (juce::Component* c)
{
    // The dynamic_cast finds the deriving component, which inherits from juce::Component and from
    // this class.
    for (; c != nullptr; c = c->getParentComponent())
        if (auto* provider = dynamic_cast<LayoutSlotProvider*> (c))
            return provider;

    return nullptr;
}

juce::Component* LayoutSlotProvider::getSlot (const juce::String& name) const
{
    // A slot whose component has been deleted gives nullptr through its weak reference.
    return slots.contains (name) ? slots[name].get() : nullptr;
}

void LayoutSlotProvider::registerSlot (juce::Component* slot, const juce::String& name)
{
    if (slot == nullptr)
        return;

    slot->addComponentListener (this);
    slotNames.addIfNotAlreadyThere (name);
    slots.set (name, slot);
    // Called directly so the backdrop moves at once when this name is the store's current slot.
    componentMovedOrResized (*slot, true, true);
}

void LayoutSlotProvider::showInSlot (const juce::String& name, juce::Component* panel, const void* owner,
                                     juce::BorderSize<int> margins)
{
    // The panel is ours from here on, also when it is not shown.
    std::unique_ptr<juce::Component> offered (panel);
    auto* slot = getSlot (name);
    auto* s = getStore();

    if (slot == nullptr || s == nullptr)
        return;

    s->setSlotName ({});

    // Owner A showing a panel and asking again hides it; owner B offering a panel replaces A's,
    // whose panel the store then deletes; a null panel always hides. The owner is compared before
    // the next line clears it.
    const bool hide = owner == s->getOverlayOwner() ? (s->getOverlayPanel() != nullptr || panel == nullptr)
                                                    : panel == nullptr;
    s->setOverlayOwner (nullptr);
    s->setMargins (margins);

    if (hide)
    {
        // Releasing keeps the store's own panel from being deleted twice; any other offered panel
        // is deleted when offered leaves scope.
        if (offered.get() == s->getOverlayPanel())
            offered.release();

        s->setOverlayPanel (nullptr, nullptr);
        backdrop.fadeTo (0.0f);
    }
    else
    {
        if (offered.get() == s->getOverlayPanel())
            offered.release();

        s->setOverlayPanel (offered.release(), owner);
        showPanel (slot);
    }

    // Set after hiding too, so the store's slot name ends up as the requested one either way.
    s->setSlotName (name);
}

void LayoutSlotProvider::replaceOverlay()
{
    if (auto* s = getStore(); s != nullptr && s->getOverlayPanel() != nullptr)
        showPanel (nullptr);
}

void LayoutSlotProvider::showPanel (juce::Component* slot)
{
    // Callers check that the store has a panel; the listener lets the backdrop hide when the panel
    // is deleted. Without a slot of nonzero size the backdrop keeps its bounds.
    auto* panel = getStore()->getOverlayPanel();
    panel->addComponentListener (&backdrop);

    if (slot != nullptr && slot->getWidth() > 0 && slot->getHeight() > 0)
        backdrop.setBounds (getSlotArea (*slot));

    backdrop.addAndMakeVisible (panel);
    backdrop.resized();
    backdrop.setAlpha (0.0f);
    backdrop.toFront (true);
    backdrop.fadeTo (shownAlpha);
}

juce::Rectangle<int> LayoutSlotProvider::getSlotArea (juce::Component& slot) const
{
    auto* parent = slot.getParentComponent();

    if (parent == nullptr || parent == &component)
        return slot.getBounds();

    return component.getLocalArea (parent, slot.getBounds());
}

void LayoutSlotProvider::componentMovedOrResized (juce::Component& moved, bool, bool)
{
    if (&moved == &component)
        backdrop.setBounds (component.getLocalBounds());

    auto* s = getStore();

    if (s == nullptr)
        return;

    if (auto* slot = getSlot (s->getSlotName()))
        backdrop.setBounds (getSlotArea (*slot));

    // Keeps the backdrop listening to the store's current panel; a listener already added is not
    // added twice.
    if (auto* panel = s->getOverlayPanel())
        panel->addComponentListener (&backdrop);
}
