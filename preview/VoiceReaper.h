#pragma once

#include "AudioFilePlayerThread.h"

// Deletes finished voices on a thread of its own: deleting a voice joins its reading thread,
// which may be in the middle of a slow read, and no caller should wait for that. The thread
// starts with the first voice handed over.
class VoiceReaper : private juce::Thread
{
public:
    VoiceReaper();
    // Deletes what is still queued.
    ~VoiceReaper() override;

    // Takes ownership; message thread.
    void retire (AudioFilePlayerThread* voice);
    // Voices handed over and not yet deleted.
    int getNumPending() const;

private:
    void run() override;

    juce::CriticalSection queueLock;
    juce::OwnedArray<AudioFilePlayerThread> queue;
    juce::WaitableEvent wakeUp;

    JUCE_DECLARE_NON_COPYABLE (VoiceReaper)
};
