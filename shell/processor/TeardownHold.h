#pragma once

#include "MessageThreadHold.h"

#include <memory>

// The first virtual base of a processor: built before and destroyed after every other part of
// it, so a hold that the most derived destructor takes lasts until the last part (the async
// updaters, change broadcasters and focus listeners of the bases too) is gone.
class TeardownHold
{
public:
    TeardownHold() = default;
    virtual ~TeardownHold() = default;

protected:
    // Called first by the destructors; later calls keep the hold that the first one took.
    void holdMessageThreadUntilGone()
    {
        if (hold == nullptr)
            hold = std::make_unique<MessageThreadHold>();
    }

private:
    std::unique_ptr<MessageThreadHold> hold;

    JUCE_DECLARE_NON_COPYABLE (TeardownHold)
};
