#pragma once

#include <juce_core/juce_core.h>

// Tells its listeners when the object it is a base of goes away, so that whoever keeps a
// plain pointer to it can let go in time.
class ClassMessageBroadcaster
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void broadcasterDeleted (ClassMessageBroadcaster* source) = 0;
    };

    ClassMessageBroadcaster() = default;
    virtual ~ClassMessageBroadcaster();

    void addClassListener (Listener* listener);
    void removeClassListener (Listener* listener);
    int getNumClassListeners() const noexcept { return listeners.size(); }

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (ClassMessageBroadcaster)
};
