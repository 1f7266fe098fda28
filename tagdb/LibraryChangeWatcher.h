#pragma once

#include "SQLiteConnection.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// Notices writes that other connections made to the library file: SQLite's data version of a
// connection changes whenever another connection commits. It looks on a cheap timer, on the
// connection the library writes with, so the library's own writes do not count. A library
// file replaced under its path (a backup put back) counts as such a write.
class LibraryChangeWatcher : private juce::Timer
{
public:
    explicit LibraryChangeWatcher (std::function<void()> onOutsideChange);
    ~LibraryChangeWatcher() override;

    // Starts watching on the connection; the current version is the baseline. An interval of
    // 0 looks only when asked (versionChanged).
    // The file is looked at too: another file under its path (or the file gone or come back)
    // counts as a change, looked for even while there is no connection.
    void watch (std::shared_ptr<SQLiteConnection> connection, int intervalMs = defaultIntervalMs, const juce::File& file = {});
    // Takes the current version as the baseline, after writes the library made elsewhere.
    void acceptCurrentVersion();
    // Looks now; true (and the new version taken) when another connection wrote, or the file
    // was replaced.
    bool versionChanged();

    static constexpr int defaultIntervalMs = 250;

private:
    void timerCallback() override;
    juce::int64 readVersion() const;

    std::function<void()> onChange;
    std::shared_ptr<SQLiteConnection> connection;
    juce::int64 version = -1;
    juce::File watchedFile;
    juce::uint64 identity = 0;
};
