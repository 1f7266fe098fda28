// Scrolling the result list through a library of 100,000 files, frame by frame as the message
// thread draws it: move the view, let the list re-target its rows, paint the list. Times in
// milliseconds per frame (worst and mean) and the frames over 16 ms. The per_row_connection
// variant adds what reading each visible row's name through a connection of its own costs.
#include "browser/results/FileList.h"
#include "tagdb/Corvane.h"
#include "tagdb/SQLiteConnection.h"
#include "tagdb/SQLitePrepared.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace corvane::bench;

namespace
{
constexpr int listWidth = 400, listHeight = 900;

juce::File listedLibrary (int numFiles)
{
    return generatedLibrary ("results-" + juce::String (numFiles), [numFiles] (SQLiteConnection& connection)
    {
        connection.exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " + juce::String (numFiles) + ") "
                         "INSERT INTO data (name,path,type,quality,date) SELECT 'Sample ' || i || '.wav', "
                         "'/samples/pack' || (i % 97) || '/sample ' || i || '.wav', 'WAV file', 0, current_timestamp FROM n");
    });
}

// What a row of the written design paid for its name on every refresh.
void readNameThroughOwnConnection (Corvane& library, int id)
{
    auto connection = library.getDatabase().openConnection();
    if (connection == nullptr)
        return;
    SQLitePrepared select (*connection, "SELECT name,type FROM data WHERE id=" + juce::String (id));
    if (select.step() == SQLITE_ROW)
        benchmark::DoNotOptimize (select.getText (0));
}

// Args: rows moved per frame, the frames to draw (0: the whole list), per-row connections.
void BM_ScrollResultList (benchmark::State& state)
{
    const int step = (int) state.range (0);
    const bool perRowConnection = state.range (2) != 0;
    const auto file = listedLibrary (100000);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto library = std::make_unique<Corvane> (file, gridBenchFolder().getChildFile ("noTags.txt"));
        library->setChangeWatchInterval (0);
        library->startBackgroundWork();
        auto& results = library->getResults();
        longestTurnUntil ([&] { return results.isSearchComplete(); });

        juce::Component holder;
        holder.setSize (listWidth, listHeight);
        FileList list (results);
        list.setBounds (holder.getLocalBounds());
        holder.addAndMakeVisible (list);
        holder.setVisible (true);
        longestTurnUntil ([] { return false; }, 50);
        juce::Image image (juce::Image::RGB, listWidth, listHeight, true);
        state.ResumeTiming();

        const int numRows = results.getNumRows();
        const int visibleRows = listHeight / list.getRowHeight() + 1;
        const int frames = state.range (1) > 0 ? (int) state.range (1) : numRows / step;
        double worst = 0.0, total = 0.0, worstCpu = 0.0, firstCpu = 0.0, totalCpu = 0.0, moveCpu = 0.0;
        int over = 0, overCpu = 0;

        for (int frame = 0; frame < frames; ++frame)
        {
            const auto start = nowMs();
            const auto startCpu = threadCpuMs();
            const auto firstRow = (frame * step) % juce::jmax (1, numRows - visibleRows);
            list.getViewport()->setViewPosition (0, firstRow * list.getRowHeight());

            if (perRowConnection)
                for (int row = firstRow; row < firstRow + visibleRows; ++row)
                    readNameThroughOwnConnection (*library, results.getFileId (row));

            moveCpu += threadCpuMs() - startCpu;

            {
                juce::Graphics g (image);
                list.paintEntireComponent (g, false);
            }

            const auto took = nowMs() - start;
            const auto tookCpu = threadCpuMs() - startCpu;
            worst = juce::jmax (worst, took);
            // The first frame makes the row components and warms the glyph and icon caches.
            if (frame == 0)
                firstCpu = tookCpu;
            else
                worstCpu = juce::jmax (worstCpu, tookCpu);
            total += took;
            totalCpu += tookCpu;
            over += took > 16.0 ? 1 : 0;
            overCpu += tookCpu > 16.0 ? 1 : 0;
        }

        state.counters["first_cpu_ms"] = firstCpu;
        state.counters["worst_cpu_ms"] = worstCpu;
        state.counters["mean_cpu_ms"] = totalCpu / juce::jmax (1, frames);
        state.counters["move_cpu_ms"] = moveCpu / juce::jmax (1, frames);
        state.counters["over_16ms_cpu"] = overCpu;
        state.counters["frames"] = frames;
        state.counters["worst_ms"] = worst;
        state.counters["mean_ms"] = total / juce::jmax (1, frames);
        state.counters["over_16ms"] = over;
        state.counters["rows"] = numRows;
    }
}
} // namespace

BENCHMARK (BM_ScrollResultList)
    ->ArgNames ({ "step", "frames", "per_row_connection" })
    ->Args ({ 3, 2000, 0 })
    ->Args ({ 50, 0, 0 })
    ->Args ({ 3, 2000, 1 })
    ->Args ({ 50, 0, 1 })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
