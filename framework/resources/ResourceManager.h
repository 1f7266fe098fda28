#pragma once

#include <juce_core/juce_core.h>

class Resource;

// The process-wide registry of shared resources. Every resource holds a reference to it, so it
// lives as long as the last of them.
class ResourceManager : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ResourceManager>;

    // The registry, made when nobody holds it.
    static Ptr getInstance();
    // Lets go of a reference taken from getInstance; the count only falls under the same lock
    // that getInstance takes, so no caller is handed a registry that is being deleted.
    static void release (Ptr& manager);

    ~ResourceManager() override;

    void add (Resource* resource);
    void remove (Resource* resource);

    int getNumResources() const;
    // The names of the registered resources, in order of registration.
    juce::StringArray getResourceNames() const;

private:
    ResourceManager() = default;
    static juce::CriticalSection& getInstanceLock();

    juce::CriticalSection lock;
    juce::Array<Resource*> resources;

    JUCE_DECLARE_NON_COPYABLE (ResourceManager)
};
