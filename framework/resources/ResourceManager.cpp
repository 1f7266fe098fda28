/*
 * Creates the shared registry on demand and keeps a locked list of resources. A static lock guards
 * the instance pointer, and the registry's own lock guards the list.
 */
#include "ResourceManager.h"

#include "Resource.h"

namespace
{
ResourceManager* instance = nullptr;
} // namespace

juce::CriticalSection& ResourceManager::getInstanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}

ResourceManager::Ptr ResourceManager::getInstance()
{
    const juce::ScopedLock sl (getInstanceLock());
    if (instance == nullptr)
        instance = new ResourceManager();
    return instance;
}

void ResourceManager::release (Ptr& manager)
{
    const juce::ScopedLock sl (getInstanceLock());
    // Dropping the reference under the instance lock keeps the destructor's clearing of the
    // instance from interleaving with a new getInstance.
    manager = nullptr;
}

ResourceManager::~ResourceManager()
{
    // Deleted only from release, under the instance lock.
    if (instance == this)
        instance = nullptr;
}

void ResourceManager::add (Resource* resource)
{
    const juce::ScopedLock sl (lock);
    // A resource added twice is listed only once.
    resources.addIfNotAlreadyThere (resource);
}

void ResourceManager::remove (Resource* resource)
{
    const juce::ScopedLock sl (lock);
    resources.removeFirstMatchingValue (resource);
}

int ResourceManager::getNumResources() const
{
    const juce::ScopedLock sl (lock);
    return resources.size();
}

juce::StringArray ResourceManager::getResourceNames() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray names;
    for (auto* r : resources)
        names.add (r->getResourceName());
    return names;
}
