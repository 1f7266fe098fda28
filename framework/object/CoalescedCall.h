#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs its function once on the message thread, from the message loop itself, however many
// requests came before. A caller that holds a lock (a control that edits under the frame's
// edit lock) only signals; the work runs after the lock is let go.
class CoalescedCall : private juce::AsyncUpdater
{
public:
    explicit CoalescedCall (std::function<void()> function);
    ~CoalescedCall() override;

    void request() { triggerAsyncUpdate(); }
    void cancel() { cancelPendingUpdate(); }
    bool isPending() const noexcept { return isUpdatePending(); }

private:
    void handleAsyncUpdate() override;

    std::function<void()> call;

    JUCE_DECLARE_NON_COPYABLE (CoalescedCall)
};
