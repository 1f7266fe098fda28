#pragma once

#include "AudioFileCheck.h"
#include "FileEntry.h"
#include "SQLiteConnection.h"

#include <functional>
#include <memory>
#include <unordered_set>

class SQLitePrepared;

// The steps of a bulk add: the walk, the content check and the writes. Rows and their links
// are written in chunks of a few thousand rows, each its own transaction on the adder's own
// connection, so that other connections get their turn in between and a stopped or failed
// add keeps exactly the chunks it committed. Refers to no library object: it may run on a
// worker thread and outlive the library that started it.
class FileAdder
{
public:
    using StopCheck = std::function<bool()>;
    using ProgressReport = std::function<void (double)>;
    // Files handled so far and files found by the walk, told as a bulk add goes.
    using CountReport = std::function<void (int done, int total)>;

    // Where an add has got to, for tests that hold an add at one of these points.
    enum class Step
    {
        walked,         // every path walked, nothing written yet
        chunkBegun,     // a chunk's write transaction has begun
        chunkWritten,   // a chunk's rows and links are written, not yet committed
        chunkCommitted  // a chunk is in the file
    };
    using StepHook = std::function<void (Step step, int chunk)>;

    // Where the time of an add went, in milliseconds.
    struct Times
    {
        double walk = 0, detect = 0, insert = 0, link = 0;
        int found = 0;
    };

    static constexpr int rowsPerChunk = 2000;

    FileAdder (const juce::File& databaseFile, int busyTimeoutMs, ProgressReport report = {},
               StopCheck shouldStop = {}, StepHook hook = {});
    ~FileAdder();

    // Every listable file at or below the paths, walked from the last path to the first.
    juce::Array<FileEntry> collect (const juce::StringArray& paths);

    // Inserts new rows and makes known ones present again, linking each to the tags; added
    // receives the rows of every committed chunk, one per distinct row. False when a chunk
    // could not be stored or the add was stopped; the chunks before it stay.
    bool write (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds, juce::Array<AddedFile>& added);
    bool link (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds);

    // Walks, then writes chunk by chunk while helper threads check the files ahead of the
    // writes. False when the library could not be written or the add was stopped.
    bool addAll (const juce::StringArray& paths, const juce::Array<int>& tagIds, juce::Array<AddedFile>& added, Times& times);

    void setCountReport (CountReport reportCounts) { countReport = std::move (reportCounts); }

    bool shouldStop() const { return stopCheck != nullptr && stopCheck(); }

    // Closes the adder's connection on the calling thread (closing the last connection to the
    // file may write back its log).
    void closeConnection();

private:
    struct Statements;

    bool walk (const juce::StringArray& paths, std::vector<std::string>& found);
    bool openWriter();
    bool writeChunk (const FileEntry* entries, int numEntries, const juce::Array<int>& tagIds, juce::Array<AddedFile>& added);
    bool linkRow (int fileId, const juce::Array<int>& tagIds);
    void reached (Step step) const;
    static int busyHandler (void* adder, int attempt);

    juce::File databaseFile;
    int busyTimeoutMs;
    ProgressReport report;
    CountReport countReport;
    StopCheck stopCheck;
    StepHook stepHook;
    AudioFileCheck fileCheck;

    SQLiteConnection connection;
    std::unique_ptr<Statements> statements;
    std::unordered_set<int> addedIds;
    int chunkIndex = 0;
    double busySince = 0;
    juce::int64 linkTicks = 0;
};
