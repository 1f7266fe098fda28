// Peaks of the overview: computing them for a 5-minute 44.1 kHz stereo WAV and for 1,000
// one-shots of 0.5 s, from the request until the message thread hears that the peaks are
// complete (it sleeps in the message loop meanwhile, as it does in the product), beside a plain
// scan of the same files in the same run (read in large chunks, minimum and maximum of every 256
// samples). x_realtime is the audio's duration over the time taken, ratio_to_scan the time over
// the scan's. The peak file is written after the peaks are complete and is not part of the
// time; write_ms is its writing alone, per source, and write_share its time over the scan's.
// set_source_us is the message thread's part of a request: the call that opens the file, and
// for a short sound computes its peaks.
// BM_OverviewPeakFileLoad is a 5-minute file's peaks read back from its peak file, from the
// request until they are complete; load_ms_file is the file read alone.
#include "preview/AudioDataOverviewImage.h"
#include "preview/PeakFile.h"
#include "shell/processor/AudioFormatManagerEx.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop on Linux, as the tests use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double rate = 44100.0;

juce::File benchFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench").getChildFile ("overview");
}

juce::File writeWav (const juce::File& file, int frames)
{
    if (file.existsAsFile())
        return file;

    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
    juce::AudioBuffer<float> block (2, 44100);
    for (int done = 0; done < frames;)
    {
        const int n = juce::jmin (block.getNumSamples(), frames - done);
        for (int i = 0; i < n; ++i)
        {
            const auto v = 0.4f * (float) std::sin (0.05 * (done + i)) * (float) std::sin (0.0001 * (done + i));
            block.setSample (0, i, v);
            block.setSample (1, i, -v);
        }
        writer->writeFromAudioSampleBuffer (block, 0, n);
        done += n;
    }
    return file;
}

juce::Array<juce::File> filesFor (int set)
{
    juce::Array<juce::File> files;
    if (set == 0)
        files.add (writeWav (benchFolder().getChildFile ("long.wav"), 44100 * 300));
    else
        for (int i = 0; i < 1000; ++i)
            files.add (writeWav (benchFolder().getChildFile ("shots").getChildFile ("shot" + juce::String (i) + ".wav"), 22050));
    return files;
}

AudioFormatManagerEx& formats()
{
    auto& f = AudioFormatManagerEx::getInstance();
    if (f.getNumKnownFormats() == 0)
        f.registerBasicFormats();
    return f;
}

double scan (const juce::File& file)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    juce::AudioBuffer<float> chunk ((int) reader->numChannels, 65536);
    float sink = 0.0f;
    for (juce::int64 pos = 0; pos < reader->lengthInSamples; pos += chunk.getNumSamples())
    {
        const auto n = (int) juce::jmin ((juce::int64) chunk.getNumSamples(), reader->lengthInSamples - pos);
        reader->read (&chunk, 0, n, pos, true, true);
        for (int o = 0; o < n; o += 256)
            for (int c = 0; c < chunk.getNumChannels(); ++c)
                sink += juce::FloatVectorOperations::findMinAndMax (chunk.getReadPointer (c, o), juce::jmin (256, n - o)).getLength();
    }
    benchmark::DoNotOptimize (sink);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
}

void removePeakFiles (const juce::Array<juce::File>& files)
{
    for (const auto& f : files)
    {
        PeakFile::besideSource (f).deleteFile();
        PeakFile::inCache (f).deleteFile();
    }
}

void waitFor (const std::function<bool()>& condition)
{
    while (! condition())
        std::this_thread::yield();
}

// Sleeps in the message loop until the overview announces complete peaks, and answers when a
// listener heard it.
struct Completion : public juce::ChangeListener
{
    explicit Completion (AudioDataOverviewImage& o) : overview (o) { overview.addChangeListener (this); }
    ~Completion() override { overview.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (! complete && overview.isComplete())
        {
            complete = true;
            heardAt = std::chrono::steady_clock::now();
        }
    }

    std::chrono::steady_clock::time_point wait()
    {
        while (! complete)
            juce::dispatchNextMessageOnSystemQueue (false);
        complete = false;
        return heardAt;
    }

    AudioDataOverviewImage& overview;
    bool complete = false;
    std::chrono::steady_clock::time_point heardAt;
};

double writeTime (const juce::Array<juce::File>& files)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& f : files)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (f));
        juce::AudioBuffer<float> peaks (2, (int) (reader->lengthInSamples + 255) / 256 * 2);
        peaks.clear();
        PeakFile::store (PeakFile::Origin::of (f), peaks, reader->sampleRate);
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
}

void BM_OverviewPeaks (benchmark::State& state)
{
    const auto files = filesFor ((int) state.range (0));
    double audioSeconds = 0.0;
    for (const auto& f : files)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (f));
        audioSeconds += (double) reader->lengthInSamples / rate;
    }

    double peaksTotal = 0.0, scanTotal = 0.0, writeTotal = 0.0, setSourceTotal = 0.0;
    for (auto _ : state)
    {
        removePeakFiles (files);
        writeTotal += writeTime (files);
        removePeakFiles (files);
        double scanTime = 0.0;
        for (const auto& f : files)
            scanTime += scan (f);

        AudioDataOverviewImage overview;
        Completion completion (overview);
        double peaksTime = 0.0;
        for (const auto& f : files)
        {
            const auto t0 = std::chrono::steady_clock::now();
            overview.setSource (f);
            setSourceTotal += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
            peaksTime += std::chrono::duration<double> (completion.wait() - t0).count();
            // The peak file is written after the peaks are complete; not part of the time. The
            // thread that writes it may be woken from the message loop.
            while (! PeakFile::besideSource (f).existsAsFile())
                juce::dispatchNextMessageOnSystemQueue (true);
        }

        state.SetIterationTime (peaksTime);
        peaksTotal += peaksTime;
        scanTotal += scanTime;
    }

    state.counters["x_realtime"] = audioSeconds * (double) state.iterations() / peaksTotal;
    state.counters["ratio_to_scan"] = peaksTotal / scanTotal;
    state.counters["scan_ms"] = 1000.0 * scanTotal / (double) state.iterations();
    state.counters["write_ms"] = 1000.0 * writeTotal / (double) state.iterations() / (double) files.size();
    state.counters["write_share"] = writeTotal / scanTotal;
    state.counters["set_source_us"] = 1.0e6 * setSourceTotal / (double) state.iterations() / (double) files.size();
    removePeakFiles (files);
}

void BM_OverviewPeakFileLoad (benchmark::State& state)
{
    const auto file = filesFor (0)[0];
    {
        AudioDataOverviewImage overview;
        overview.setSource (file);
        waitFor ([&] { return overview.isComplete(); });
        waitFor ([&] { return PeakFile::besideSource (file).existsAsFile(); });
    }

    double fileOnly = 0.0;
    for (auto _ : state)
    {
        AudioDataOverviewImage overview;
        Completion completion (overview);
        const auto t0 = std::chrono::steady_clock::now();
        overview.setSource (file);
        state.SetIterationTime (std::chrono::duration<double> (completion.wait() - t0).count());
        if (! overview.wasLoadedFromFile())
            state.SkipWithError ("the peak file was not used");

        juce::AudioBuffer<float> peaks (2, overview.getPeakLength());
        const auto t1 = std::chrono::steady_clock::now();
        PeakFile::load (file, peaks);
        fileOnly += std::chrono::duration<double> (std::chrono::steady_clock::now() - t1).count();
    }
    state.counters["load_ms_file"] = 1000.0 * fileOnly / (double) state.iterations();
}
} // namespace

BENCHMARK (BM_OverviewPeaks)->Arg (0)->Arg (1)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OverviewPeakFileLoad)->UseManualTime()->Iterations (20)->Unit (benchmark::kMillisecond);
