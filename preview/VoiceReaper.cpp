#include "VoiceReaper.h"

VoiceReaper::VoiceReaper()
    : juce::Thread ("voiceReaper")
{
}

VoiceReaper::~VoiceReaper()
{
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (10000);

    const juce::ScopedLock sl (queueLock);
    queue.clear();
}

void VoiceReaper::retire (AudioFilePlayerThread* voice)
{
    if (voice == nullptr)
        return;

    {
        const juce::ScopedLock sl (queueLock);
        queue.add (voice);
    }

    // Started with the first voice to delete, so that a fresh instance runs no thread of ours.
    if (! isThreadRunning())
        startThread();

    wakeUp.signal();
}

int VoiceReaper::getNumPending() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

void VoiceReaper::run()
{
    while (! threadShouldExit())
    {
        wakeUp.wait (-1);

        for (;;)
        {
            std::unique_ptr<AudioFilePlayerThread> voice;
            {
                const juce::ScopedLock sl (queueLock);
                if (queue.isEmpty())
                    break;
                voice.reset (queue.removeAndReturn (0));
            }
            // Deleted outside the lock: this joins the voice's thread.
            voice.reset();
        }
    }
}
