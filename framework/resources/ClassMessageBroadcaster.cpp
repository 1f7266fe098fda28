/*
 * Keeps the listener list and, while being destroyed, calls each listener with this broadcaster.
 */
#include "ClassMessageBroadcaster.h"

ClassMessageBroadcaster::~ClassMessageBroadcaster()
{
    listeners.call ([this] (Listener& l) { l.broadcasterDeleted (this); });
}

void ClassMessageBroadcaster::addClassListener (Listener* listener)
{
    listeners.add (listener);
}

void ClassMessageBroadcaster::removeClassListener (Listener* listener)
{
    listeners.remove (listener);
}
