// How long an edit of the user interface keeps the message thread while another connection
// holds the library's write lock, and how long closing a library with such an edit pending
// takes. Times in milliseconds; "worst" is the longest single call of the run.
#include "tagdb/Corvane.h"
#include "tagdb/SQLiteConnection.h"
#include "tagdb/TaggedItem.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace juce
{
// JUCE's own step of the message loop on Linux, as the tests use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the message loop until the library's writes are done.
void finishWrites (Corvane& library)
{
    while (library.hasPendingWrites())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

juce::File freshLibraryFile()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench-stall");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile ("stall.db");
    file.create();
    return file;
}

std::unique_ptr<Corvane> libraryWithFiles (const juce::File& file, int numFiles)
{
    const auto tagsFile = file.getSiblingFile ("noTags.txt");
    tagsFile.replaceWithText ("kick\nsnare\n");
    auto library = std::make_unique<Corvane> (file, tagsFile);

    for (int i = 0; i < numFiles; ++i)
        library->addFileWithTags ("f" + juce::String (i) + ".wav", "WAV file", "/bench/f" + juce::String (i) + ".wav", { 1 });

    finishWrites (*library);
    return library;
}

// state.range(0): 0 rates 100 files, 1 tags them.
void BM_EditStallAgainstHeldLock (benchmark::State& state)
{
    const auto file = freshLibraryFile();
    auto library = libraryWithFiles (file, 100);
    juce::OwnedArray<TaggedItem> items;
    juce::Array<TaggedItem*> itemPointers;
    juce::Array<int> ids;
    for (int id = 1; id <= 100; ++id)
    {
        itemPointers.add (items.add (new TaggedItem (library.get(), id, "WAV file", 0.0)));
        ids.add (id);
    }

    SQLiteConnection holder;
    holder.open (file, 0);
    holder.exec ("BEGIN IMMEDIATE");

    double worst = 0, total = 0;
    int calls = 0;

    for (auto _ : state)
    {
        const auto start = nowMs();
        if (state.range (0) == 0)
            library->setQuality (itemPointers, 0.01 * (calls % 100));
        else
            library->addTagToFiles (ids, 2 + calls % 2);
        const auto stall = nowMs() - start;
        worst = juce::jmax (worst, stall);
        total += stall;
        ++calls;
    }

    holder.exec ("ROLLBACK");
    finishWrites (*library);

    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = total / juce::jmax (1, calls);
}

void BM_CloseWithAnEditWaitingForALock (benchmark::State& state)
{
    const auto file = freshLibraryFile();
    double worst = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto library = libraryWithFiles (file, 10);
        TaggedItem item (library.get(), 1, "WAV file", 0.0);
        SQLiteConnection holder;
        holder.open (file, 0);
        holder.exec ("BEGIN IMMEDIATE");
        library->setQuality ({ &item }, 0.5);
        state.ResumeTiming();

        const auto start = nowMs();
        library.reset();
        worst = juce::jmax (worst, nowMs() - start);

        state.PauseTiming();
        holder.exec ("ROLLBACK");
        state.ResumeTiming();
    }

    state.counters["worst_ms"] = worst;
}
} // namespace

BENCHMARK (BM_EditStallAgainstHeldLock)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (50);
BENCHMARK (BM_CloseWithAnEditWaitingForALock)->Unit (benchmark::kMillisecond)->Iterations (10);
