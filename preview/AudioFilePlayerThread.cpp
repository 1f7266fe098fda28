/*
 * Runs one preview voice. The constructor starts a background thread whose time slice decodes the
 * file in chunks into the read-ahead ring. Meanwhile render, on the audio thread, resamples what
 * is ready to the output rate and mixes it into the buffer. The voice stays silent until its head
 * start has passed, and either the timer or the reading thread can mark that. The two threads
 * share the ring, the ready and fading flags and the atomic position; readPosition belongs only to
 * the reading thread, and level belongs only to the audio thread.
 */
#include "AudioFilePlayerThread.h"

#include <cmath>

namespace
{
// Samples read per slice. A 10240-sample ring holds exactly five of them.
constexpr int readChunk = 2048;
} // namespace

// Raised in the constructor and lowered at the end of the destructor, so it counts voices across
// all players.
std::atomic<int> AudioFilePlayerThread::liveVoices { 0 };

AudioFilePlayerThread::AudioFilePlayerThread (juce::AudioFormatReader* fileReader, juce::int64 startSample)
    : juce::TimeSliceThread ("audioBufferer"),
      reader (fileReader),
      length (fileReader != nullptr ? juce::jmax ((juce::int64) 0, fileReader->lengthInSamples) : 0),
      fileRate (fileReader != nullptr ? fileReader->sampleRate : 0.0),
      createdMs (juce::Time::getMillisecondCounterHiRes()),
      readPosition (juce::jmax ((juce::int64) 0, startSample)),
      position (juce::jmax ((juce::int64) 0, startSample))
{
    // One interpolator per output channel, each starting with no history.
    for (auto& r : resampler)
        r.reset();

    // Every member is set before the thread starts, because its first slice already reads them.
    ++liveVoices;
    addTimeSliceClient (this);
    startThread();
}

AudioFilePlayerThread::~AudioFilePlayerThread()
{
    stopTimer();
    // The reading thread uses the members below: it stops before they go.
    removeTimeSliceClient (this);
    stopThread (4000);
    --liveVoices;
}

void AudioFilePlayerThread::timerCallback()
{
    // Timers may fire a little early; the head start is never shorter than promised.
    const auto left = headStartMs - (juce::Time::getMillisecondCounterHiRes() - createdMs);
    if (left > 0.0)
    {
        // Example: with a 100 ms head start and 97.3 ms elapsed, left is 2.7 and the timer is
        // rearmed for 3 ms; the minimum of 1 keeps a fraction from giving 0.
        startTimer (juce::jmax (1, (int) std::ceil (left)));
        return;
    }

    stopTimer();
    ready.store (true, std::memory_order_release);
}

void AudioFilePlayerThread::becomeReadyAfterHeadStart() noexcept
{
    // The timer needs the message thread; a busy one must not keep the voice silent.
    if (! isReady() && juce::Time::getMillisecondCounterHiRes() - createdMs >= headStartMs)
        ready.store (true, std::memory_order_release);
}

int AudioFilePlayerThread::useTimeSlice()
{
    becomeReadyAfterHeadStart();
    // Polls every 5 ms while not ready, so the head-start check above runs soon; after that, an
    // idle voice polls every 50 ms.
    const int idleWait = isReady() ? 50 : 5;

    if (readAhead.isExhausted() || isFinished())
        return idleWait;

    // Nothing more can be read, so the ring is marked exhausted; render then drains what is left
    // and ends the voice.
    if (reader == nullptr || fileRate <= 0.0 || readPosition >= length)
    {
        readAhead.markExhausted();
        return idleWait;
    }

    const auto remaining = length - readPosition;
    // Example: with 1000 samples left, wanted is 1000 rather than 2048, so the last partial chunk
    // still fits the room check.
    const auto wanted = (int) juce::jmin ((juce::int64) readChunk, remaining);
    const auto room = readAhead.getFreeSpace();

    // Waits for room for a whole chunk, unless the file's tail is smaller.
    if (room < wanted)
        return 5;

    // write answers how many samples it stored, and that count advances the file position.
    readPosition += readAhead.write (*reader, readPosition, wanted);
    return 0;
}

bool AudioFilePlayerThread::render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                    double outputRate, float gain, Scratch& scratch) noexcept
{
    // Past the end, or with an unusable rate, the voice is over.
    if (getPosition() >= length || fileRate <= 0.0 || outputRate <= 0.0)
        return false;

    // Stopped before it was ever heard: nothing to fade.
    if (! isReady())
        return ! isFading();

    // Input samples per output sample. For example, a 48000 Hz file on 44100 Hz output gives about
    // 1.088.
    const double ratio = fileRate / outputRate;
    // While fading, the level drops by 100/outputRate per sample, so from 1 it reaches 0 in 10 ms
    // (441 samples at 44100 Hz).
    const float step = isFading() ? (float) (100.0 / outputRate) : 0.0f;
    const int numOut = buffer.getNumChannels();
    // Keeps a chunk's input within the scratch input. Example: ratio 2 allows (4096-4)/2 = 2046
    // outputs, which the output capacity caps at 512.
    const int maxOutPerChunk = juce::jlimit (1, Scratch::outputCapacity,
                                             (int) ((Scratch::inputCapacity - 4) / ratio));

    auto* in0 = scratch.input.getWritePointer (0);
    auto* in1 = scratch.input.getWritePointer (1);
    auto* tmp0 = scratch.output.getWritePointer (0);
    auto* tmp1 = scratch.output.getWritePointer (1);

    for (int done = 0; done < numSamples && level > 0.0f;)
    {
        const int n = juce::jmin (numSamples - done, maxOutPerChunk);
        // The input that n outputs may need, plus two samples of margin. Example: n 512 at ratio
        // 1.088 gives 558+2 = 560.
        const int bound = (int) std::ceil (n * ratio) + 2;

        const bool exhausted = readAhead.isExhausted();
        const int available = readAhead.getNumReady();

        // Not read in time: silence for the rest of this block, never a wait.
        if (available < bound && ! exhausted)
            break;

        // At the file's end, fewer than bound samples may be given.
        const int given = juce::jmin (available, bound);
        readAhead.peek (in0, in1, given);

        // The left channel's input count is used for both channels, which get the same ratio and
        // lengths.
        const int used = resampler[0].process (ratio, in0, tmp0, n, given, 0);
        resampler[1].process (ratio, in1, tmp1, n, given, 0);

        // Clamped so the ring never gives up more samples than were peeked.
        const int consumed = juce::jmin (used, given);
        readAhead.consume (consumed);

        auto* out0 = buffer.getWritePointer (0, startSample + done);
        auto* out1 = numOut > 1 ? buffer.getWritePointer (1, startSample + done) : nullptr;

        // At a steady level, one vector multiply-add per channel; while fading, the gain changes
        // on every sample.
        if (step == 0.0f)
        {
            const float g = level * gain;
            juce::FloatVectorOperations::addWithMultiply (out0, tmp0, g, n);
            if (out1 != nullptr)
                juce::FloatVectorOperations::addWithMultiply (out1, tmp1, g, n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float g = level * gain;
                out0[i] += g * tmp0[i];
                if (out1 != nullptr)
                    out1[i] += g * tmp1[i];
                // Held at 0 so that the loop condition ends the fade.
                level = juce::jmax (level - step, 0.0f);
            }
        }

        done += n;

        // The file's last samples are out: the voice has played to its end.
        if (exhausted && readAhead.getNumReady() == 0)
        {
            position.store (length, std::memory_order_release);
            break;
        }

        // Position counts file samples, so it advances by the input consumed, not by n.
        position.store (getPosition() + consumed, std::memory_order_release);
    }

    // The caller is told the voice has ended once it is silent or at the end of its file.
    return level > 0.0f && getPosition() < length;
}
