// The librarian's panel on a library of many files, as a user meets it: a keystroke in the
// search box until the list is painted with its results and the counts are done, with the
// longest message on the way (a frame), and opening the panel until its first rows are painted,
// on a library that is already open (the editor opened again) and on a new instance.
#include "browser/panel/CorvaneGUI.h"
#include "tagdb/Corvane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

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

void BM_PanelKeystrokeToPaintedList (benchmark::State& state)
{
    auto library = openLibrary ((int) state.range (0));
    CorvaneGUI panel (*library);
    panel.setSize (300, 720);
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    longestTurnUntil ([&] { return settled (*library) && firstRowShown (panel); });

    // Types "Sample 1234" and takes it back again, one key per iteration.
    const juce::String word ("Sample 1234");
    int position = 0;
    bool typing = true;
    Frames worstTurn;
    double worstTotal = 0.0, worstPaint = 0.0;

    for (auto _ : state)
    {
        const auto searches = library->getResults().getSearchCount();
        const auto start = nowMs();
        auto& box = panel.getSearchBox();

        if (typing)
            box.keyPressed (juce::KeyPress (word[position], {}, word[position]));
        else
            box.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));

        worstTurn.add (longestTurnUntil ([&] { return library->getResults().getSearchCount() > searches && settled (*library); }));
        const auto paint = paintPanel (panel, image);
        worstPaint = juce::jmax (worstPaint, paint);
        worstTotal = juce::jmax (worstTotal, nowMs() - start);

        position += typing ? 1 : -1;
        if (position == word.length() || position == 0)
            typing = ! typing;
    }

    state.counters["worst_key_to_painted_ms"] = worstTotal;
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
