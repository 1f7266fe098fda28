/*
 * Builds benchmark libraries once and keeps them in the temporary folder, and times message-loop
 * turns. generatedLibrary deletes any old file, lets a Corvane instance set up the new file, and
 * clears the tags it stored. It then runs the fill callback in one transaction and writes a
 * marker, so later runs reuse the file. gridLibrary fills it through storeTags and linkToTags with
 * a fixed-seed Random. longestTurnUntil dispatches messages one at a time and keeps the largest
 * wall and thread-CPU time of any single message.
 */
#include "BenchSupport.h"

#include "tagdb/Corvane.h"
#include "tagdb/SQLiteConnection.h"
#include "tagdb/SQLitePrepared.h"
#include "tagdb/SQLiteTransaction.h"

#include <chrono>
#include <ctime>

namespace juce
{
// The message loop's own step: one message, or false when none is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Tag ids run 1 to 150; both storeTags and linkToTags rely on this range.
constexpr int numTags = 150;
} // namespace

namespace corvane::bench
{
double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds combined into milliseconds: 2 s plus 500000 ns gives 2000.5.
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

juce::File gridBenchFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-bench");
}

juce::File generatedLibrary (const juce::String& name, const std::function<void (SQLiteConnection&)>& fill)
{
    const auto file = gridBenchFolder().getChildFile (name + ".db");
    const auto marker = gridBenchFolder().getChildFile (name + ".complete");
    // The marker is created only after the commit, so a build cut short has no marker and is made
    // again.
    if (marker.existsAsFile() && file.existsAsFile())
        return file;

    gridBenchFolder().createDirectory();
    // The write-ahead log and shared-memory files go with the database, so nothing of an earlier
    // build remains.
    for (auto suffix : { "", "-wal", "-shm" })
        juce::File (file.getFullPathName() + suffix).deleteFile();
    file.create();

    const auto tagsFile = gridBenchFolder().getChildFile ("noTags.txt");
    tagsFile.replaceWithText ("");
    // The instance is destroyed at once, so the connection below has the file to itself.
    std::make_unique<Corvane> (file, tagsFile).reset();

    SQLiteConnection connection;
    connection.open (file, 10000);
    // Only the tags from storeTags remain, with ids 1 to 150.
    connection.exec ("DELETE FROM tags");
    SQLiteTransaction transaction (connection);
    fill (connection);
    transaction.commit();
    marker.create();
    return file;
}

void storeTags (SQLiteConnection& connection, bool upwards)
{
    SQLitePrepared tag (connection, "INSERT INTO tags (id,name,col,sort,deleted) VALUES (?,?,?,?,0)");
    for (int t = 1; t <= numTags; ++t)
    {
        tag.bindInt (1, t);
        tag.bindText (2, "tag " + juce::String (t));
        tag.bindInt (3, (t - 1) / 50);
        // With upwards set, tag 1 gets column 0 and sort 49, tag 50 gets column 0 and sort 0, and
        // tag 51 gets column 1 and sort 49.
        tag.bindInt (4, upwards ? 49 - (t - 1) % 50 : (t - 1) % 50);
        tag.step();
        tag.reset();
    }
}

void linkToTags (SQLitePrepared& link, int fileId, juce::Random& random)
{
    // nextInt (11) yields 0 to 10 links per file.
    for (int i = random.nextInt (11); --i >= 0;)
    {
        const auto u = random.nextDouble();
        link.bindInt (1, fileId);
        // Cubing u crowds picks toward tag 1. For example, u = 0.5 gives 1 + 18 = tag 19. Because
        // u < 1, the result never passes 150. A repeated pick is dropped by INSERT OR IGNORE.
        link.bindInt (2, 1 + (int) (numTags * u * u * u));
        link.step();
        link.reset();
    }
}

juce::File gridLibrary (int numFiles)
{
    return generatedLibrary ("grid-" + juce::String (numFiles), [numFiles] (SQLiteConnection& connection)
    {
        storeTags (connection, true);
        SQLitePrepared data (connection, "INSERT INTO data (id,name,path,type,quality,date) VALUES (?,?,?,?,?,current_timestamp)");
        SQLitePrepared link (connection, "INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)");
        // The fixed seed makes every build with the same numFiles link the same tags.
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
            linkToTags (link, id, random);
        }
    });
}

Frames longestTurnUntil (const std::function<bool()>& condition, int timeoutMs)
{
    Frames longest;
    const auto end = nowMs() + timeoutMs;

    while (! condition() && nowMs() < end)
    {
        const auto start = nowMs();
        const auto startCpu = threadCpuMs();
        // An empty queue returns false; the 1 ms sleep avoids spinning, and idle waits are not
        // counted as frames.
        if (juce::dispatchNextMessageOnSystemQueue (true))
            longest.add ({ nowMs() - start, threadCpuMs() - startCpu });
        else
            juce::Thread::sleep (1);
    }

    return longest;
}

juce::MouseEvent plainClick (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (10.0f, 5.0f);
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, at, now, 1, false };
}
} // namespace corvane::bench
