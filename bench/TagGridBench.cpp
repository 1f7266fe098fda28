// The tag grid on a library of many files: the message-thread time of painting the grid, and
// of checking a tag in it (the click, the search it restarts, the counts and the repaints that
// follow), and of a selection change over every listed file, which each cell answers with its
// check state. A frame is one message of the message loop; the longest one is reported.
#include "browser/tags/TagGritGUI.h"
#include "browser/tags/TagListComponent.h"
#include "tagdb/Corvane.h"
#include "tagdb/SQLiteConnection.h"
#include "tagdb/SQLitePrepared.h"
#include "tagdb/SQLiteTransaction.h"
#include "tagdb/Tag.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace juce
{
// The message loop's own step: one message, or false when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int numTags = 150;

double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The message thread's own processor time: on a loaded machine the wall clock also counts the
// time other processes had the processor.
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

struct Frames
{
    double wall = 0.0, cpu = 0.0;
    void add (const Frames& other) { wall = juce::jmax (wall, other.wall); cpu = juce::jmax (cpu, other.cpu); }
};

juce::File gridBenchFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench");
}

// numFiles files with up to ten links each over 150 tags in three columns of fifty, the first
// tags on most files and the last on a few hundred.
juce::File gridLibrary (int numFiles)
{
    const auto file = gridBenchFolder().getChildFile ("grid-" + juce::String (numFiles) + ".db");
    const auto marker = gridBenchFolder().getChildFile ("grid-" + juce::String (numFiles) + ".complete");
    if (marker.existsAsFile() && file.existsAsFile())
        return file;

    gridBenchFolder().createDirectory();
    for (auto suffix : { "", "-wal", "-shm" })
        juce::File (file.getFullPathName() + suffix).deleteFile();
    file.create();

    const auto tagsFile = gridBenchFolder().getChildFile ("noTags.txt");
    tagsFile.replaceWithText ("");
    std::make_unique<Corvane> (file, tagsFile).reset();

    SQLiteConnection connection;
    connection.open (file, 10000);
    connection.exec ("DELETE FROM tags");
    SQLiteTransaction transaction (connection);
    {
        SQLitePrepared tag (connection, "INSERT INTO tags (id,name,col,sort,deleted) VALUES (?,?,?,?,0)");
        for (int t = 1; t <= numTags; ++t)
        {
            tag.bindInt (1, t);
            tag.bindText (2, "tag " + juce::String (t));
            tag.bindInt (3, (t - 1) / 50);
            tag.bindInt (4, 49 - (t - 1) % 50);
            tag.step();
            tag.reset();
        }

        SQLitePrepared data (connection, "INSERT INTO data (id,name,path,type,quality,date) VALUES (?,?,?,?,?,current_timestamp)");
        SQLitePrepared link (connection, "INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)");
        juce::Random random (4321);

        for (int id = 1; id <= numFiles; ++id)
        {
            data.bindInt (1, id);
            data.bindText (2, "Sample " + juce::String (id) + ".wav");
            data.bindText (3, "/samples/sample " + juce::String (id) + ".wav");
            data.bindText (4, "WAV file");
            data.bindDouble (5, 0.0);
            data.step();
            data.reset();

            for (int i = random.nextInt (11); --i >= 0;)
            {
                const auto u = random.nextDouble();
                link.bindInt (1, id);
                link.bindInt (2, 1 + (int) (numTags * u * u * u));
                link.step();
                link.reset();
            }
        }
    }
    transaction.commit();
    marker.create();
    return file;
}

// Runs the message loop one message at a time until the condition holds; answers the
// longest message.
Frames longestTurnUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
{
    Frames longest;
    const auto end = nowMs() + timeoutMs;

    while (! condition() && nowMs() < end)
    {
        const auto start = nowMs();
        const auto startCpu = threadCpuMs();
        if (juce::dispatchNextMessageOnSystemQueue (true))
            longest.add ({ nowMs() - start, threadCpuMs() - startCpu });
        else
            juce::Thread::sleep (1);
    }

    return longest;
}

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

juce::MouseEvent plainClick (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (10.0f, 5.0f);
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, at, now, 1, false };
}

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
