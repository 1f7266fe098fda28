/*
 * Runs the stored function per coalesced update; destruction cancels a pending one.
 */
#include "CoalescedCall.h"

CoalescedCall::CoalescedCall (std::function<void()> function)
    : call (std::move (function))
{
}

CoalescedCall::~CoalescedCall()
{
    cancelPendingUpdate();
}

void CoalescedCall::handleAsyncUpdate()
{
    if (call)
        call();
}
