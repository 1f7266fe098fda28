/*
 * Registers each resource with the shared manager while it lives; the client list keeps each
 * client once.
 */
#include "Resource.h"

Resource::Resource()
    : manager (ResourceManager::getInstance())
{
    manager->add (this);
}

Resource::~Resource()
{
    manager->remove (this);
    ResourceManager::release (manager);
}

void Resource::addClient (void* client)
{
    clients.addIfNotAlreadyThere (client);
}

void Resource::removeClient (void* client)
{
    clients.removeFirstMatchingValue (client);
}
