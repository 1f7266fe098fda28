#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// Keeps the message thread between two of its messages for as long as it exists. Hosts build,
// restore and drop instances on threads of their own while the instance's message thread runs
// its async updates, timers and change messages on the same objects; a host thread holds the
// message thread out while it does so. On the message thread itself, on a thread that already
// holds it, or without a message manager, a hold does nothing.
class MessageThreadHold
{
public:
    MessageThreadHold();
    ~MessageThreadHold();

private:
    std::unique_ptr<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
