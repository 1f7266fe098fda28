#include "LayoutStore.h"

LayoutStore::~LayoutStore()
{
    if (overlayPanel != nullptr)
        overlayPanel->removeComponentListener (&watcher);
}

void LayoutStore::setOverlayPanel (juce::Component* panel, const void* requestedBy)
{
    owner = requestedBy;

    if (panel == overlayPanel.get())
        return;

    if (overlayPanel != nullptr)
        overlayPanel->removeComponentListener (&watcher);

    // The pointer moves on before the previous panel is deleted, so that whoever hears of its
    // deletion no longer finds it as the store's panel.
    auto previous = std::move (overlayPanel);
    overlayPanel.reset (panel);

    if (panel != nullptr)
        panel->addComponentListener (&watcher);

    previous.reset();
}

void LayoutStore::PanelWatcher::componentBeingDeleted (juce::Component& component)
{
    if (store.overlayPanel.get() == &component)
    {
        component.removeComponentListener (this);
        store.overlayPanel.release();
        store.owner = nullptr;
    }
}
