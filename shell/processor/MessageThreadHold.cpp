/*
 * Locks the message manager only if one exists and this thread lacks the lock; destruction
 * releases it.
 */
#include "MessageThreadHold.h"

MessageThreadHold::MessageThreadHold()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm != nullptr && ! mm->currentThreadHasLockedMessageManager())
        lock = std::make_unique<juce::MessageManagerLock>();
}

MessageThreadHold::~MessageThreadHold() = default;
