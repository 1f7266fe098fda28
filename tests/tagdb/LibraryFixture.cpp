/*
 * Provides the shared test fixture. RawDatabase opens its own SQLite connection to a library's
 * database file, so tests can read and write the file beside the library. Free helpers fill that
 * file with rows, or write audio and non-audio files to disk. LibraryTest writes the default tag
 * list first, then builds a Corvane on a temporary database through makeLibrary. resultPaths and
 * idOf read back what a search or an import produced; idOf uses a fresh RawDatabase, so it sees
 * only what was committed to the file.
 */
#include "LibraryFixture.h"

#include "tagdb/TaggedItem.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sqlite3.h>

namespace corvane::test
{
// Defined here so that only this file needs sqlite3.h.
struct RawDatabase::Handle
{
    sqlite3* db = nullptr;
};

RawDatabase::RawDatabase (const juce::File& file)
    : handle (std::make_unique<Handle>())
{
    sqlite3_open (file.getFullPathName().toRawUTF8(), &handle->db);
    // Waits up to ten seconds for a lock held by the library's own connection, instead of failing
    // at once with SQLITE_BUSY.
    sqlite3_busy_timeout (handle->db, 10000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close (handle->db);
}

bool RawDatabase::exec (const juce::String& sql)
{
    return sqlite3_exec (handle->db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

juce::StringArray RawDatabase::rows (const juce::String& sql, const juce::String& parameter)
{
    juce::StringArray result;
    sqlite3_stmt* statement = nullptr;

    if (sqlite3_prepare_v2 (handle->db, sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
    {
        result.add ("prepare failed: " + juce::String (sqlite3_errmsg (handle->db)));
        return result;
    }

    // A statement without ?1 leaves parameter unused. SQLITE_TRANSIENT makes SQLite copy the text
    // before the call returns.
    if (sqlite3_bind_parameter_count (statement) > 0)
        sqlite3_bind_text (statement, 1, parameter.toRawUTF8(), -1, SQLITE_TRANSIENT);

    // Stops alike at SQLITE_DONE or at an error, so a failing step yields only the rows read so
    // far. For example, SELECT id,name on id 3 with a NULL name gives "3|".
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        juce::StringArray columns;
        for (int i = 0; i < sqlite3_column_count (statement); ++i)
        {
            const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, i));
            columns.add (text != nullptr ? juce::String::fromUTF8 (text) : juce::String());
        }
        result.add (columns.joinIntoString ("|"));
    }

    sqlite3_finalize (statement);
    return result;
}

bool RawDatabase::isWriteLocked()
{
    // A zero timeout makes BEGIN IMMEDIATE fail at once while another connection writes, instead
    // of waiting for it.
    sqlite3_busy_timeout (handle->db, 0);
    const auto locked = ! exec ("BEGIN IMMEDIATE");
    // The probe took the lock itself, so it releases it and leaves the database as it was.
    if (! locked)
        exec ("ROLLBACK");
    sqlite3_busy_timeout (handle->db, 10000);
    return locked;
}

void fillLibrary (const juce::File& databaseFile, int numFiles)
{
    if (! databaseFile.existsAsFile())
    {
        databaseFile.create();
        // A library made once on the new file creates its tables. It is destroyed at the end of
        // this block, before the raw connection opens.
        const Corvane library (databaseFile);
    }

    RawDatabase db (databaseFile);
    // A recursive CTE yields 1..numFiles, one row each. OR IGNORE skips rows that break a
    // constraint instead of failing the whole statement.
    db.exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " + juce::String (numFiles) + ") "
             "INSERT OR IGNORE INTO data (name,path,type,quality) SELECT 'f' || i, '/filled/' || i || '.wav', 'WAV file', 0 FROM n");
    // Every row gets tag 1 + id % 7, that is 1 to 7; id 10 gets 4. Every third id also gets 8 + id
    // % 5, that is 8 to 12; id 9 gets 12.
    db.exec ("INSERT OR IGNORE INTO tags_files (file,tag) SELECT id, 1 + id % 7 FROM data");
    db.exec ("INSERT OR IGNORE INTO tags_files (file,tag) SELECT id, 8 + id % 5 FROM data WHERE id % 3 = 0");
}

juce::File writeWav (const juce::File& file, int numSamples)
{
    juce::WavAudioFormat wav;
    return writeAudio (file, wav, numSamples);
}

juce::File writeSmallWav (const juce::File& file)
{
    static const juce::uint8 bytes[] = { 'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E',
                                         'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xac, 0, 0,
                                         0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 2, 0, 0, 0, 0, 0 };
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes, sizeof (bytes));
    return file;
}

juce::File writeAudio (const juce::File& file, juce::AudioFormat& format, int numSamples)
{
    file.getParentDirectory().createDirectory();
    // A FileOutputStream opens an existing file at its end, so without this delete the new audio
    // would follow the old bytes.
    file.deleteFile();

    // The writer owns the stream and writes 44.1 kHz, two channels, 16 bits.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));

    juce::AudioBuffer<float> buffer (2, numSamples);
    // The left channel is a half-amplitude sine and the right channel is silent.
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.1f) * 0.5f), buffer.setSample (1, i, 0.0f);

    // The header is finished when the writer is destroyed on return.
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}

juce::File writeJunk (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

LibraryTest::LibraryTest()
    : dbFile (temp / "library.db"),
      tagsFile (temp / "defaultTags.txt")
{
    // Written before makeLibrary, which hands this file to the library's constructor.
    tagsFile.replaceWithText ("drums\nbass\n\nkeys;pads\n");
    library = makeLibrary (dbFile);
}

LibraryTest::~LibraryTest()
{
    // Closes the library in the destructor body, before any member is destroyed, so its database
    // is released before temp goes away.
    library.reset();
}

std::unique_ptr<Corvane> LibraryTest::makeLibrary (const juce::File& file)
{
    // create leaves an existing file untouched, so reopening a database keeps its rows.
    file.create();
    auto made = std::make_unique<Corvane> (file, tagsFile);
    // Most tests read the file right after an edit: the message thread waits for each write.
    // The tests of the writer itself set the interface's short wait back.
    made->setInterfaceWait (60000);
    // Tests write the file behind the library's back: a reload at a moment of the timer's
    // choosing would race their clicks and searches. The tests of that reload switch it on.
    made->setChangeWatchInterval (0);
    // Searches at once: the delayed first search would otherwise restart a test's own search.
    made->startBackgroundWork();
    return made;
}

juce::StringArray LibraryTest::resultPaths()
{
    juce::StringArray paths;
    auto& results = library->getResults();

    for (int i = 0; i < results.getNumRows(); ++i)
        paths.add (results.getItem (i)->getFile().getFullPathName());

    // Sorted so that comparisons do not depend on the search's row order. false means the sort is
    // case-sensitive.
    paths.sort (false);
    return paths;
}

int LibraryTest::idOf (const juce::File& file)
{
    // Doubles each quote so a path holding ' stays one SQL string. With no match, rows is empty,
    // its [0] is an empty string, and the count reads 0.
    return RawDatabase (dbFile).count ("SELECT id FROM data WHERE path = '"
                                       + file.getFullPathName().replace ("'", "''") + "'");
}
} // namespace corvane::test
