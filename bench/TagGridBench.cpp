// The tag grid on a library of many files: the message-thread time of painting the grid, and
// of checking a tag in it (the click, the search it restarts, the counts and the repaints that
// follow), and of a selection change over every listed file, which each cell answers with its
// check state. A frame is one message of the message loop; the longest one is reported.
#include "browser/tags/TagGritGUI.h"
#include "browser/tags/TagListComponent.h"
#include "tagdb/Corvane.h"
#include "tagdb/Tag.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace corvane::bench;

namespace
{
struct Grid
{
    explicit Grid (int numFiles)
        : library (std::make_unique<Corvane> (gridLibrary (numFiles), gridBenchFolder().getChildFile ("noTags.txt")))
    {
        library->setChangeWatchInterval (0);
        library->startBackgroundWork();
        library->getGrid().getColsParameter().setValue (nullptr, {}, true, 3);
        library->getGrid().getRowsParameter().setValue (nullptr, {}, true, 50);
        view = std::make_unique<TagGritGUI> (library->getGrid());
        longestTurnUntil ([this] { return settled() && view->getNumColumns() == 3; });
        view->setBounds (0, 0, 900, view->getHeight());
    }

    bool settled() const
    {
        return library->getResults().isSearchComplete() && ! library->getGrid().isCountUpdatePending();
    }

    TagListComponent* rowAt (int column, int row) const
    {
        return dynamic_cast<TagListComponent*> (view->getColumn (column)->getComponentForRowNumber (row));
    }

    std::unique_ptr<Corvane> library;
    std::unique_ptr<TagGritGUI> view;
};

void BM_TagGridPaint (benchmark::State& state)
{
    Grid grid ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, grid.view->getWidth(), grid.view->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid.view->paintEntireComponent (g, false);
    }
}

// Checks a tag (a different one each time, from the most used on) and runs the message loop
// until the list and the counts are complete; the longest turn is the longest frame.
void BM_TagGridCheckTag (benchmark::State& state)
{
    Grid grid ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, grid.view->getWidth(), grid.view->getHeight(), true);
    Frames worstTurn, worstClick, worstPaint;
    int row = 0;

    for (auto _ : state)
    {
        auto* cell = grid.rowAt (0, 49 - (row++ % 50));
        const auto searches = grid.library->getResults().getSearchCount();
        const auto start = nowMs();
        const auto startCpu = threadCpuMs();
        cell->mouseUp (plainClick (*cell));
        worstClick.add ({ nowMs() - start, threadCpuMs() - startCpu });

        worstTurn.add (longestTurnUntil ([&] { return grid.library->getResults().getSearchCount() > searches && grid.settled(); }));

        const auto paintStart = nowMs();
        const auto paintStartCpu = threadCpuMs();
        juce::Graphics g (image);
        grid.view->paintEntireComponent (g, false);
        worstPaint.add ({ nowMs() - paintStart, threadCpuMs() - paintStartCpu });
    }

    state.counters["click_ms"] = worstClick.wall;
    state.counters["worst_turn_ms"] = worstTurn.wall;
    state.counters["worst_turn_cpu_ms"] = worstTurn.cpu;
    state.counters["paint_ms"] = worstPaint.wall;
    state.counters["paint_cpu_ms"] = worstPaint.cpu;
}

// Selects every listed file, then one, and lets the cells follow the selection each time.
void BM_TagGridSelectAll (benchmark::State& state)
{
    Grid grid ((int) state.range (0));
    auto& results = grid.library->getResults();
    Frames worstTurn;
    int listed = results.getNumRows();

    // The first cell shows the most used tag, which some but not all files carry.
    auto shown = [&]
    {
        auto* cell = grid.rowAt (0, 0);
        return cell->getCheckButton().getIconName() == cell->getTag()->getCheckState();
    };

    for (auto _ : state)
    {
        results.selectAll();
        worstTurn.add (longestTurnUntil (shown, 10000));
        results.selectRow (0, {});
        worstTurn.add (longestTurnUntil (shown, 10000));
    }

    state.counters["listed"] = listed;
    state.counters["worst_turn_ms"] = worstTurn.wall;
    state.counters["worst_turn_cpu_ms"] = worstTurn.cpu;
}
} // namespace

BENCHMARK (BM_TagGridPaint)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TagGridCheckTag)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_TagGridSelectAll)->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (3);
