#pragma once

#include "TestSupport.h"
#include "preview/AudioFilePlayer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <vector>

namespace corvane::test
{
// The sample value of a channel at a frame.
using SampleGenerator = std::function<float (int channel, int frame)>;

// Writes an audio file with the format its extension names (wav, aiff, flac).
juce::File writeAudioFile (const juce::File& file, double sampleRate, int numChannels, int bitsPerSample,
                           int numFrames, const SampleGenerator& generator);

// A constant value per channel: channel c holds value (c + 1) / 10, or the one value given.
SampleGenerator constantPerChannel();
SampleGenerator constant (float value);
SampleGenerator sine (double frequency, double sampleRate, float amplitude = 0.5f);

// Drives a player like an audio thread would, block after block, and keeps what it played.
class PlayerRig
{
public:
    explicit PlayerRig (AudioFilePlayer& player, int blockSize = 64, double sampleRate = 48000.0, int numChannels = 2);

    // Renders one block, lets the message thread run, and appends the block to the output.
    void renderBlock();
    // Renders until the condition holds or the time runs out; answers the condition.
    bool renderUntil (const std::function<bool()>& condition, int timeoutMs = 5000);
    // Renders at least n frames more.
    void renderFrames (int numFrames);
    // Renders until the newest output is not silent.
    bool renderUntilHeard (int timeoutMs = 5000);

    const std::vector<float>& channel (int c) const { return output[(size_t) c]; }
    int getNumFrames() const { return (int) output[0].size(); }
    void clearOutput();

private:
    AudioFilePlayer& player;
    int blockSize;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
    std::vector<std::vector<float>> output;
};

// Delivers the messages that are waiting, without waiting for more.
void dispatchPendingMessages();

// Frequency of a signal from the crossings of zero upwards, over the given frames.
double measureFrequency (const std::vector<float>& samples, int from, int to, double sampleRate);
} // namespace corvane::test
