#pragma once

#include "ResourceManager.h"

#include <juce_events/juce_events.h>

// A named resource that may be shared by several clients, registered with the process-wide
// resource manager for as long as it exists. The operations have neutral defaults; a resource
// overrides what it needs.
class Resource : public juce::Timer
{
public:
    Resource();
    ~Resource() override;

    virtual juce::String getResourceName() const { return "Resource"; }

    // Clients that use the resource; they are not owned.
    void addClient (void* client);
    void removeClient (void* client);
    int getNumClients() const noexcept { return clients.size(); }

    // Lets go of whatever can be made again; nothing by default.
    virtual void purge() {}

    ResourceManager& getManager() const noexcept { return *manager; }

    void timerCallback() override {}

private:
    ResourceManager::Ptr manager;
    juce::Array<void*> clients;

    JUCE_DECLARE_NON_COPYABLE (Resource)
};
