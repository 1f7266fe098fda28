#pragma once

// What the benchmarks of the views share: a generated library of many tagged files, and a
// message loop run one message at a time that reports its longest message (a frame).
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SQLiteConnection;
class SQLitePrepared;

namespace corvane::bench
{
double nowMs();
// The message thread's own processor time: on a loaded machine the wall clock also counts the
// time other processes had the processor.
double threadCpuMs();

struct Frames
{
    double wall = 0.0, cpu = 0.0;
    void add (const Frames& other) { wall = juce::jmax (wall, other.wall); cpu = juce::jmax (cpu, other.cpu); }
};

// The benchmarks' own folder in the temporary folder, where their libraries are kept between runs.
juce::File gridBenchFolder();
// The library file <name>.db in that folder: made as a new library once, its tags and files
// then stored by fill in one transaction; later runs use it as it is.
juce::File generatedLibrary (const juce::String& name, const std::function<void (SQLiteConnection&)>& fill);
// The 150 tags, in three columns of fifty; upwards sorts each column from its last row.
void storeTags (SQLiteConnection& connection, bool upwards);
// Up to ten links of a file to tags whose use falls off steeply: tag 1 is on most files, the
// last tags on a few hundred.
void linkToTags (SQLitePrepared& link, int fileId, juce::Random& random);
// numFiles files with up to ten links each over 150 tags in three columns of fifty, the first
// tags on most files and the last on a few hundred; made once and kept in the temporary folder.
juce::File gridLibrary (int numFiles);
// Runs the message loop one message at a time until the condition holds; answers the longest
// message.
Frames longestTurnUntil (const std::function<bool()>& condition, int timeoutMs = 60000);
juce::MouseEvent plainClick (juce::Component& component);
} // namespace corvane::bench
