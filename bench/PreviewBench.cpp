// The cost of the preview in the audio thread, per host block at 48 kHz, of a 44.1 kHz stereo
// file: the frame's whole processBlock with no voice and with one, the voices' mix alone with one
// and four, and beside them a bare loop that copies, resamples and scales the same samples.
// Only the block itself is timed; between blocks the loop rests a little, so that the voices'
// read-ahead keeps up as it does in real time. share_pct is the time as a share of the block's
// duration; silent counts blocks in which a voice had nothing ready.
#include "preview/AudioFilePlayer.h"
#include "shell/processor/AudioFormatManagerEx.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double hostRate = 48000.0;
constexpr double fileRate = 44100.0;
constexpr int fileSeconds = 60;

juce::File previewFile()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("corvane-bench").getChildFile ("preview-44k1.wav");
    if (file.existsAsFile())
        return file;

    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), fileRate, 2, 16, {}, 0));
    juce::AudioBuffer<float> block (2, 44100);
    for (int second = 0; second < fileSeconds; ++second)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto v = 0.4f * (float) std::sin (0.05 * (second * 44100 + i));
            block.setSample (0, i, v);
            block.setSample (1, i, -v);
        }
        writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }
    return file;
}

juce::AudioFormatReader* openPreviewFile()
{
    auto& formats = AudioFormatManagerEx::getInstance();
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();
    return formats.createReaderFor (previewFile());
}

// Times each block by hand and reports the mean as a share of the block's duration.
template <typename Block>
void runBlocks (benchmark::State& state, int blockSize, Block&& block)
{
    const auto blockSeconds = blockSize / hostRate;
    const auto rest = std::chrono::duration<double> (blockSeconds / 8.0);
    double total = 0.0;
    long long silent = 0;

    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        const bool heard = block();
        const auto end = std::chrono::steady_clock::now();
        const auto seconds = std::chrono::duration<double> (end - begin).count();
        state.SetIterationTime (seconds);
        total += seconds;
        silent += heard ? 0 : 1;
        std::this_thread::sleep_for (rest);
    }

    state.counters["share_pct"] = 100.0 * total / (double) state.iterations() / blockSeconds;
    state.counters["silent"] = (double) silent;
}

bool anySound (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, 0, buffer.getNumSamples()) > 0.0f;
}

// The frame's processBlock with the product's player: args block size, voices (0 or 1).
void BM_PreviewProcessBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool withVoice = state.range (1) > 0;

    std::unique_ptr<QwelStudioFrame> frame (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
    auto& player = dynamic_cast<CorvaneProduct*> (frame->getProduct())->getPlayer();
    frame->prepareToPlay (hostRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    if (withVoice)
    {
        player.setFile (previewFile());
        player.start (0);
        for (int i = 0; i < 2000 && ! anySound (buffer); ++i)
        {
            frame->processBlock (buffer, midi);
            juce::Thread::sleep (1);
        }
    }

    runBlocks (state, blockSize, [&]
    {
        frame->processBlock (buffer, midi);
        return withVoice == anySound (buffer);
    });
}

// The voices' mix alone: args block size, number of voices.
void BM_PreviewVoices (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int numVoices = (int) state.range (1);

    juce::OwnedArray<AudioFilePlayerThread> voices;
    for (int v = 0; v < numVoices; ++v)
        voices.add (new AudioFilePlayerThread (openPreviewFile(), v * 1000));
    juce::Thread::sleep (AudioFilePlayerThread::headStartMs + 50);

    AudioFilePlayerThread::Scratch scratch;
    juce::AudioBuffer<float> buffer (2, blockSize);

    runBlocks (state, blockSize, [&]
    {
        buffer.clear();
        for (auto* voice : voices)
            voice->render (buffer, 0, blockSize, hostRate, 0.5f, scratch);
        return anySound (buffer);
    });
}

// The same work without read-ahead, voices or frame: copy the next samples of each voice out
// of memory, resample both channels, scale and add.
void BM_BareMix (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int numVoices = (int) state.range (1);
    const double ratio = fileRate / hostRate;

    std::unique_ptr<juce::AudioFormatReader> reader (openPreviewFile());
    juce::AudioBuffer<float> source (2, (int) fileRate * 10);
    reader->read (&source, 0, source.getNumSamples(), 0, true, true);

    struct Voice
    {
        int position = 0;
        juce::LagrangeInterpolator resampler[2];
    };
    std::vector<Voice> voices ((size_t) numVoices);
    juce::AudioBuffer<float> input (2, 4096), output (2, blockSize), buffer (2, blockSize);

    runBlocks (state, blockSize, [&]
    {
        buffer.clear();
        for (auto& voice : voices)
        {
            const int needed = (int) std::ceil (blockSize * ratio) + 2;
            if (voice.position + needed >= source.getNumSamples())
                voice.position = 0;
            int used = 0;
            for (int c = 0; c < 2; ++c)
            {
                juce::FloatVectorOperations::copy (input.getWritePointer (c), source.getReadPointer (c, voice.position), needed);
                used = voice.resampler[c].process (ratio, input.getReadPointer (c), output.getWritePointer (c), blockSize, needed, 0);
                juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (c), output.getReadPointer (c), 0.5f, blockSize);
            }
            voice.position += used;
        }
        return numVoices == 0 || anySound (buffer);
    });
}
} // namespace

BENCHMARK (BM_PreviewProcessBlock)->ArgsProduct ({ { 64, 512 }, { 0, 1 } })->UseManualTime()->Iterations (4000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PreviewVoices)->ArgsProduct ({ { 64, 512 }, { 1, 4 } })->UseManualTime()->Iterations (4000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_BareMix)->ArgsProduct ({ { 64, 512 }, { 1, 4 } })->UseManualTime()->Iterations (4000)->Unit (benchmark::kMicrosecond);
