/*
 * The message thread sets the current file and builds one voice per start, then passes a pointer
 * to it through a FIFO of slots to the audio thread. The audio thread moves those pointers into
 * its own live array, mixes them newest first, and marks each one that ends as finished. A 20 ms
 * timer then removes finished voices from the owned array and hands them to the reaper. The lock
 * guards the file, its length, the owned voices and the newest voice; render never takes it.
 */
#include "AudioFilePlayer.h"

#include "shell/processor/AudioFormatManagerEx.h"
#include "tagdb/TaggedItem.h"

#include <limits>

namespace
{
// A path that is not an existing file gets nullptr without asking the format manager.
juce::AudioFormatReader* readWithSharedFormats (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;
    return AudioFormatManagerEx::getInstance().createReaderFor (file);
}
} // namespace

AudioFilePlayer::AudioFilePlayer()
    : readerFactory (readWithSharedFormats)
{
    auto& formats = AudioFormatManagerEx::getInstance();
    // Formats are registered only when none are known yet, so a manager that is already set up
    // stays as it is.
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    scratch.input.clear();
    scratch.output.clear();
}

AudioFilePlayer::~AudioFilePlayer()
{
    // Stopped first, so no retire pass can run while the voices are being deleted.
    stopTimer();

    // Nobody renders a player that is being deleted; its voices go with it.
    const juce::ScopedLock sl (lock);
    // Cleared before the voices go, so it never points at a deleted voice.
    newestVoice = nullptr;
    voices.clear();
}

void AudioFilePlayer::prepare (int newBlockSize, double newSampleRate)
{
    // Negative sizes become 0. A rate of 0 makes render return without output until a real rate
    // arrives.
    blockSize.store (juce::jmax (0, newBlockSize));
    sampleRate.store (newSampleRate > 0.0 ? newSampleRate : 0.0);
}

void AudioFilePlayer::takeHandedOverVoices() noexcept
{
    // Takes one voice per read. The ready region may wrap, so the slot is start1 when the first
    // part holds it, else start2. At maxVoices the rest stay queued for a later block.
    while (numLive < maxVoices && handover.getNumReady() > 0)
    {
        int start1, size1, start2, size2;
        handover.prepareToRead (1, start1, size1, start2, size2);
        live[(size_t) numLive++] = handoverSlots[(size_t) (size1 > 0 ? start1 : start2)];
        handover.finishedRead (1);
    }
}

void AudioFilePlayer::render (juce::AudioBuffer<float>& buffer) noexcept
{
    takeHandedOverVoices();

    const auto rate = sampleRate.load();
    const int numSamples = buffer.getNumSamples();
    if (rate <= 0.0 || numSamples <= 0 || buffer.getNumChannels() == 0)
        return;

    const float gain = vol.getGain();

    // Walking down from the newest means a removal shifts only entries already visited, so none is
    // skipped.
    for (int i = numLive; --i >= 0;)
    {
        auto* voice = live[(size_t) i];
        if (voice->render (buffer, 0, numSamples, rate, gain, scratch))
            continue;

        // Closes the gap and keeps the remaining voices in order of arrival.
        for (int j = i; j < numLive - 1; ++j)
            live[(size_t) j] = live[(size_t) j + 1];
        --numLive;

        // From here on the voice belongs to the message thread alone.
        voice->markFinished();
    }
}

bool AudioFilePlayer::canHandleTaggedItem (const TaggedItem& item)
{
    stop();

    const auto file = item.getFile();
    return file.existsAsFile() && AudioFormatManagerEx::getInstance().canHandleFile (file);
}

bool AudioFilePlayer::handleTaggedItem (TaggedItem* item, bool shouldStart)
{
    // Owned from here, so the item is deleted on every return.
    const std::unique_ptr<TaggedItem> owned (item);
    if (owned == nullptr)
        return false;

    setFile (owned->getFile());
    if (shouldStart)
        start (0);
    return true;
}

void AudioFilePlayer::setFile (const juce::File& newFile)
{
    const juce::ScopedLock sl (lock);
    // The same file again opens no reader and sends no change message.
    if (newFile == currentFile)
        return;

    currentFile = newFile;
    // Opened only to learn the length and deleted at the end of the scope; a file that cannot be
    // opened gives 0.
    const std::unique_ptr<juce::AudioFormatReader> reader (readerFactory (currentFile));
    currentLength = lengthOf (reader.get());
    sendChangeMessage();
}

juce::File AudioFilePlayer::getFile() const
{
    const juce::ScopedLock sl (lock);
    return currentFile;
}

void AudioFilePlayer::setReaderFactory (ReaderFactory factory)
{
    const juce::ScopedLock sl (lock);
    // A null factory brings back the default rather than leaving none.
    readerFactory = factory != nullptr ? std::move (factory) : ReaderFactory (readWithSharedFormats);
}

void AudioFilePlayer::start (int startSample)
{
    const juce::ScopedLock sl (lock);
    // Fades the previous preview. stop takes the same lock again, which a re-entrant
    // CriticalSection allows on this thread.
    stop();

    auto* reader = readerFactory (currentFile);
    // The length is refreshed at every start. When the file cannot be opened, no voice is built.
    currentLength = lengthOf (reader);
    if (reader == nullptr)
        return;

    // Built here, with its thread already reading, so that the audio thread only has to pick
    // it up.
    auto voice = std::make_unique<AudioFilePlayerThread> (reader, startSample);

    int start1, size1, start2, size2;
    handover.prepareToWrite (1, start1, size1, start2, size2);
    // Both sizes 0 means all 32 slots still wait for the audio thread.
    if (size1 + size2 == 0)
    {
        // The audio thread has not picked up the earlier ones; it is not running.
        reaper.retire (voice.release());
        return;
    }

    // The pointer is in its slot before finishedWrite publishes it.
    handoverSlots[(size_t) (size1 > 0 ? start1 : start2)] = voice.get();
    auto* added = voices.add (voice.release());
    newestVoice = added;
    added->startTimer (AudioFilePlayerThread::headStartMs);
    handover.finishedWrite (1);

    // Polls for voices the audio thread has let go of.
    startTimer (20);
    sendChangeMessage();
}

AudioFilePlayerThread* AudioFilePlayer::getNewestVoice() const
{
    const juce::ScopedLock sl (lock);
    // Only the preview started last counts: an older one still fading out is not playing, and
    // must not seem to be once the newer one has ended and gone.
    return newestVoice != nullptr && ! newestVoice->isFinished() ? newestVoice : nullptr;
}

void AudioFilePlayer::stop()
{
    const juce::ScopedLock sl (lock);
    auto* newest = getNewestVoice();
    // With no current voice, or one already fading, there is nothing to stop and no change
    // message.
    if (newest == nullptr || newest->isFading())
        return;

    newest->fadeOut();
    sendChangeMessage();
}

bool AudioFilePlayer::isPlaying() const
{
    return getNewestVoice() != nullptr;
}

int AudioFilePlayer::getPosition() const
{
    const juce::ScopedLock sl (lock);
    if (auto* newest = getNewestVoice())
        return (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), newest->getPosition());
    return -1;
}

int AudioFilePlayer::getLength() const
{
    const juce::ScopedLock sl (lock);
    return currentLength;
}

int AudioFilePlayer::lengthOf (const juce::AudioFormatReader* reader)
{
    if (reader == nullptr)
        return 0;
    // Lengths outside 0 to INT_MAX are clamped to those bounds.
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(), reader->lengthInSamples);
}

int AudioFilePlayer::getNumVoices() const
{
    const juce::ScopedLock sl (lock);
    return voices.size() + reaper.getNumPending();
}

void AudioFilePlayer::timerCallback()
{
    retireFinishedVoices();
}

void AudioFilePlayer::retireFinishedVoices()
{
    const juce::ScopedLock sl (lock);
    auto* newest = newestVoice;
    bool newestEnded = false;

    // Walks backwards, so removeAndReturn does not skip the next voice.
    for (int i = voices.size(); --i >= 0;)
    {
        auto* voice = voices.getUnchecked (i);
        if (! voice->isFinished())
            continue;

        // A preview that played to its end (not one that was stopped) is over for the views too.
        if (voice == newest && ! voice->isFading())
            newestEnded = true;
        voice->stopTimer();
        if (voice == newestVoice)
            newestVoice = nullptr;
        reaper.retire (voices.removeAndReturn (i));
    }

    // The timer runs only while voices exist; start restarts it.
    if (voices.isEmpty())
        stopTimer();

    // A voice that was stopped already announced itself through stop, so only a natural end sends
    // a message here.
    if (newestEnded)
        sendChangeMessage();
}
