#pragma once

#include "LayoutStore.h"

// The named areas of an editor and the dimmed overlay that shows a store's panel over one of
// them. The store remembers what is shown, so a new editor attached to the same store shows
// it again; the areas and the overlay belong to the editor. A component derives from
// juce::Component first and from this second, and passes itself as the component.
class LayoutSlotProvider : public juce::ComponentListener
{
public:
    static constexpr float shownAlpha = 0.8f;
    static constexpr int fadeMs = 10;

    // Covers a slot while a panel is shown over it, dims what lies below and takes the clicks.
    class ModalBackdrop : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ComponentListener
    {
    public:
        explicit ModalBackdrop (LayoutSlotProvider& provider);
        ~ModalBackdrop() override;

        void paint (juce::Graphics& g) override;
        void resized() override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void componentBeingDeleted (juce::Component& component) override;

        void fadeTo (float alpha);
        void stopFading();

    private:
        LayoutStore* getStore() const;

        // The provider holds the backdrop as a member, so it always outlives it.
        LayoutSlotProvider& provider;
        bool listeningToAnimator = false;

        JUCE_DECLARE_NON_COPYABLE (ModalBackdrop)
    };

    LayoutSlotProvider (LayoutStore* store, juce::Component& component);
    ~LayoutSlotProvider() override;

    // Names an area of the editor; a name registered again moves to the new component.
    void registerSlot (juce::Component* slot, const juce::String& name);

    // Shows the panel (taking ownership) over the named slot, with the margins around it, on
    // behalf of the owner. The same owner asking again, or a null panel, hides the overlay.
    // Nothing happens for a name without a living slot.
    void showInSlot (const juce::String& name, juce::Component* panel, const void* owner,
                     juce::BorderSize<int> margins = {});

    // Shows the store's panel again, where the overlay is (after the editor's model changed).
    void replaceOverlay();

    // The nearest provider among the component and its parents.
    static LayoutSlotProvider* findProvider (juce::Component* component);

    LayoutStore* getStore() const { return store.get(); }
    juce::Component* getSlot (const juce::String& name) const;
    const juce::StringArray& getSlotNames() const noexcept { return slotNames; }
    ModalBackdrop& getBackdrop() noexcept { return backdrop; }

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    void showPanel (juce::Component* slot);
    juce::Rectangle<int> getSlotArea (juce::Component& slot) const;

    juce::Component& component;
    juce::StringArray slotNames;
    juce::HashMap<juce::String, juce::WeakReference<juce::Component>> slots { 101 };
    juce::WeakReference<LayoutStore> store;
    ModalBackdrop backdrop;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutSlotProvider)
    JUCE_DECLARE_NON_COPYABLE (LayoutSlotProvider)
};
