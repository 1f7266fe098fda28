// The librarian's panel on a library of many files, as a user meets it: a keystroke in the
// search box until the list is painted with its results and the counts are done, with the
// longest message on the way (a frame), per key with CORVANE_BENCH_KEYS=1, and opening the panel until its first rows are painted,
// on a library that is already open (the editor opened again) and on a new instance.
#include "browser/panel/CorvaneGUI.h"
#include "tagdb/Corvane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace corvane::bench;

namespace
{
std::unique_ptr<Corvane> openLibrary (int numFiles)
{
    auto library = std::make_unique<Corvane> (gridLibrary (numFiles), gridBenchFolder().getChildFile ("noTags.txt"));
    library->setChangeWatchInterval (0);
    library->startBackgroundWork();
    return library;
}

bool settled (Corvane& library)
{
    return library.getResults().isSearchComplete() && ! library.getGrid().isCountUpdatePending();
}

bool firstRowShown (CorvaneGUI& panel)
{
    return panel.getFileList().getComponentForRowNumber (0) != nullptr;
}

// Paints the panel as its window would; answers the time it took.
double paintPanel (CorvaneGUI& panel, juce::Image& image)
{
    const auto start = nowMs();
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);
    return nowMs() - start;
}

double processCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

// One keystroke, split where it waits: until the first row shows, the whole list is in, the
// counts are done, and the paint; cpuMs is the processor time of every thread of the process
// meanwhile, which a loaded machine does not inflate.
struct KeyTiming
{
    juce::String text;
    int rows = 0;
    double firstRowMs = 0.0, listedMs = 0.0, countedMs = 0.0, paintMs = 0.0, totalMs = 0.0, cpuMs = 0.0;
};

void BM_PanelKeystrokeToPaintedList (benchmark::State& state)
{
    auto library = openLibrary ((int) state.range (0));
    CorvaneGUI panel (*library);
    panel.setSize (300, 720);
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    // The library's own start-up writes are done before the user types.
    longestTurnUntil ([&] { return settled (*library) && firstRowShown (panel) && ! library->hasPendingWrites(); });
    // The window has shown the panel before the user types in it.
    paintPanel (panel, image);

    // Types "Sample 1234" and takes it back again, one key per iteration.
    const juce::String word ("Sample 1234");
    int position = 0;
    bool typing = true;
    Frames worstTurn;
    double worstPaint = 0.0;
    std::vector<KeyTiming> keys;

    for (auto _ : state)
    {
        auto& results = library->getResults();
        const auto searches = results.getSearchCount();
        const auto start = nowMs();
        const auto startCpu = processCpuMs();
        auto& box = panel.getSearchBox();

        if (typing)
            box.keyPressed (juce::KeyPress (word[position], {}, word[position]));
        else
            box.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));

        KeyTiming key;
        worstTurn.add (longestTurnUntil ([&]
        {
            if (results.getSearchCount() <= searches)
                return false;

            const auto now = nowMs() - start;
            const auto listed = results.isSearchComplete();
            if (key.firstRowMs == 0.0 && (firstRowShown (panel) || listed))
                key.firstRowMs = now;
            if (key.listedMs == 0.0 && listed)
                key.listedMs = now;

            return settled (*library);
        }));
        key.countedMs = nowMs() - start;
        key.paintMs = paintPanel (panel, image);
        key.totalMs = nowMs() - start;
        key.cpuMs = processCpuMs() - startCpu;
        key.text = box.getText();
        key.rows = results.getNumRows();
        keys.push_back (key);
        worstPaint = juce::jmax (worstPaint, key.paintMs);

        position += typing ? 1 : -1;
        if (position == word.length() || position == 0)
            typing = ! typing;
    }

    double worstTotal = 0.0, sumTotal = 0.0, worstCpu = 0.0, sumCpu = 0.0;
    for (auto& key : keys)
    {
        worstTotal = juce::jmax (worstTotal, key.totalMs);
        worstCpu = juce::jmax (worstCpu, key.cpuMs);
        sumTotal += key.totalMs;
        sumCpu += key.cpuMs;
    }

    if (juce::SystemStats::getEnvironmentVariable ("CORVANE_BENCH_KEYS", {}).isNotEmpty())
    {
        std::fprintf (stderr, "%-14s %7s %9s %9s %9s %8s %9s %8s\n", "text", "rows", "first_ms", "listed_ms",
                      "counted_ms", "paint_ms", "total_ms", "cpu_ms");
        for (auto& key : keys)
            std::fprintf (stderr, "%-14s %7d %9.1f %9.1f %9.1f %8.1f %9.1f %8.1f\n", ("'" + key.text + "'").toRawUTF8(),
                          key.rows, key.firstRowMs, key.listedMs, key.countedMs, key.paintMs, key.totalMs, key.cpuMs);
    }

    const auto numKeys = (double) juce::jmax ((size_t) 1, keys.size());
    state.counters["worst_key_to_painted_ms"] = worstTotal;
    state.counters["mean_key_to_painted_ms"] = sumTotal / numKeys;
    // Processor time of all threads per key: the work a key costs, whatever the load.
    state.counters["worst_key_cpu_ms"] = worstCpu;
    state.counters["mean_key_cpu_ms"] = sumCpu / numKeys;
    state.counters["worst_turn_ms"] = worstTurn.wall;
    state.counters["worst_turn_cpu_ms"] = worstTurn.cpu;
    state.counters["worst_paint_ms"] = worstPaint;
}

void BM_PanelOpenedOnOpenLibrary (benchmark::State& state)
{
    auto library = openLibrary ((int) state.range (0));
    longestTurnUntil ([&] { return settled (*library); });
    juce::Image image (juce::Image::ARGB, 300, 720, true);
    double worst = 0.0;

    for (auto _ : state)
    {
        const auto start = nowMs();
        CorvaneGUI panel (*library);
        panel.setSize (300, 720);
        longestTurnUntil ([&] { return firstRowShown (panel); });
        paintPanel (panel, image);
        worst = juce::jmax (worst, nowMs() - start);
    }

    state.counters["worst_first_rows_ms"] = worst;
}

void BM_PanelOpenedOnNewInstance (benchmark::State& state)
{
    openLibrary ((int) state.range (0)).reset();
    juce::Image image (juce::Image::ARGB, 300, 720, true);
    double worst = 0.0;

    for (auto _ : state)
    {
        const auto start = nowMs();
        auto library = openLibrary ((int) state.range (0));
        CorvaneGUI panel (*library);
        panel.setSize (300, 720);
        longestTurnUntil ([&] { return firstRowShown (panel); });
        paintPanel (panel, image);
        worst = juce::jmax (worst, nowMs() - start);

        state.PauseTiming();
        longestTurnUntil ([&] { return settled (*library); });
        state.ResumeTiming();
    }

    state.counters["worst_first_rows_ms"] = worst;
}
} // namespace

BENCHMARK (BM_PanelKeystrokeToPaintedList)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (22);
BENCHMARK (BM_PanelOpenedOnOpenLibrary)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_PanelOpenedOnNewInstance)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (5);
