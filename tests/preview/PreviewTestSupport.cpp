/*
 * Helpers that write test audio files, make sample generators, and drive an AudioFilePlayer
 * without a real audio device. PlayerRig prepares the player once in its constructor, before any
 * rendering. Each block it renders into its buffer, appends every channel to a growing output
 * record, dispatches pending messages and then sleeps, so message-thread work runs between blocks.
 * measureFrequency estimates pitch from that record by counting upward zero crossings.
 */
#include "PreviewTestSupport.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace juce
{
// Declared here so the message queue can be pumped directly. With true it returns false instead of
// waiting when the queue is empty.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace corvane::test
{
void dispatchPendingMessages()
{
    // Delivers at most 100 messages, so a message that posts another cannot keep the loop running
    // forever.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

juce::File writeAudioFile (const juce::File& file, double sampleRate, int numChannels, int bitsPerSample,
                           int numFrames, const SampleGenerator& generator)
{
    file.getParentDirectory().createDirectory();
    // The old file is removed first because FileOutputStream appends to a file that already
    // exists.
    file.deleteFile();

    std::unique_ptr<juce::AudioFormat> format;
    const auto ext = file.getFileExtension().toLowerCase();
    // Any other extension, or none, gets WAV.
    if (ext == ".aiff" || ext == ".aif")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (ext == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return {};
    // The writer now owns the stream, so the unique_ptr lets go of it. If no writer was made, the
    // stream is still deleted when the function returns.
    stream.release();

    juce::AudioBuffer<float> block (numChannels, 4096);
    for (int done = 0; done < numFrames;)
    {
        // Frames are written in chunks of at most 4096. For example, 10000 frames go out as 4096,
        // 4096 and 1808, and the generator always gets absolute frame numbers (done + i).
        const int n = juce::jmin (4096, numFrames - done);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, generator (c, done + i));
        writer->writeFromAudioSampleBuffer (block, 0, n);
        done += n;
    }
    return file;
}

SampleGenerator constantPerChannel()
{
    // Channel 0 gives 0.1, channel 1 gives 0.2, and so on.
    return [] (int channel, int) { return (float) (channel + 1) / 10.0f; };
}

SampleGenerator constant (float value)
{
    return [value] (int, int) { return value; };
}

SampleGenerator sine (double frequency, double sampleRate, float amplitude)
{
    // For example, 1000 Hz at 48000 completes one cycle every 48 frames.
    return [=] (int, int frame)
    { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * frame / sampleRate); };
}

PlayerRig::PlayerRig (AudioFilePlayer& p, int size, double rate, int numChannels)
    : player (p), blockSize (size), sampleRate (rate), buffer (numChannels, size), output ((size_t) numChannels)
{
    player.prepare (size, sampleRate);
}

void PlayerRig::renderBlock()
{
    buffer.clear();
    player.render (buffer);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        output[(size_t) c].insert (output[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    dispatchPendingMessages();

    // At about twice real-time speed: the voices read ahead at a real disk's pace, and faster
    // rendering would meet their gaps.
    std::this_thread::sleep_for (std::chrono::microseconds ((long long) (0.5e6 * blockSize / sampleRate)));
}

bool PlayerRig::renderUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked before each block, so one that already holds renders nothing. The
    // clock is checked only between blocks.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        renderBlock();
    }
    return true;
}

void PlayerRig::renderFrames (int numFrames)
{
    // Rounds up to whole blocks. For example, 100 frames with 64-frame blocks render two blocks,
    // or 128 frames.
    for (int done = 0; done < numFrames; done += blockSize)
        renderBlock();
}

bool PlayerRig::renderUntilHeard (int timeoutMs)
{
    return renderUntil ([this]
    {
        const auto& left = output[0];
        // Only the last left-channel sample is tested, so a block that ends exactly on zero still
        // counts as silent.
        return ! left.empty() && left.back() != 0.0f;
    }, timeoutMs);
}

void PlayerRig::clearOutput()
{
    for (auto& c : output)
        c.clear();
}

double measureFrequency (const std::vector<float>& samples, int from, int to, double sampleRate)
{
    int first = -1, last = -1, crossings = 0;
    // Starts at 1 or later because each step compares a sample with the one before it. The to
    // argument must not pass the end of samples.
    for (int i = juce::jmax (1, from); i < to; ++i)
    {
        if (samples[(size_t) i - 1] < 0.0f && samples[(size_t) i] >= 0.0f)
        {
            if (first < 0)
                first = i;
            else
                ++crossings;
            last = i;
        }
    }
    // The first crossing only marks the start, and each later one closes a cycle. For example,
    // crossings at 10, 58 and 106 give 2 cycles over 96 frames: 48000 × 2 / 96 = 1000 Hz. Fewer
    // than two crossings give 0.
    return crossings > 0 ? sampleRate * crossings / (last - first) : 0.0;
}
} // namespace corvane::test
