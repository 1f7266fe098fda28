// Loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting, as a host would,
// without linking the plug-in's classes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace
{
// The plug-in's own state element, found inside whatever envelope a format wraps it in.
// `edit`, when given, changes it in place and the envelope is rebuilt around it.
using StateEdit = std::function<void (juce::XmlElement&)>;

// Declared ahead because visitChunk and visitEncoded call each other: a chunk may hold base-64
// text that decodes to another chunk.
bool visitEncoded (juce::String& text, const StateEdit& edit, std::unique_ptr<juce::XmlElement>& found);

// Tries three shapes in turn: JUCE binary XML whose root is the plug-in's state element, other
// binary XML with the state encoded in a text element, and raw bytes read as text. On success it
// fills found and returns true; when rewritten is given it receives the whole chunk rebuilt around
// the edited state, and on failure it is left untouched.
bool visitChunk (const juce::MemoryBlock& chunk, juce::MemoryBlock* rewritten, const StateEdit& edit,
                 std::unique_ptr<juce::XmlElement>& found)
{
    // Returns null for bytes not in JUCE's binary XML form, which sends control to the plain-text
    // path at the end.
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());

    if (xml != nullptr && xml->hasTagName ("Corvane"))
    {
        if (edit)
            edit (*xml);
        // The copy is taken after edit, so callers see the edited state.
        found = std::make_unique<juce::XmlElement> (*xml);
        if (rewritten != nullptr)
            juce::AudioProcessor::copyXmlToBinary (*xml, *rewritten);
        return true;
    }

    if (xml != nullptr)
    {
        // Depth-first, stopping at the first text element whose token held the state; that
        // element's text is replaced by the re-encoded token so the edit survives inside the
        // envelope. A std::function is used because the lambda calls itself.
        std::function<bool (juce::XmlElement&)> walk = [&] (juce::XmlElement& e)
        {
            if (e.isTextElement())
            {
                auto text = e.getText();
                if (visitEncoded (text, edit, found))
                {
                    e.setText (text);
                    return true;
                }
                return false;
            }
            for (auto* child : e.getChildIterator())
                if (walk (*child))
                    return true;
            return false;
        };

        // walk changed xml in place, so the whole envelope is written out again.
        if (walk (*xml))
        {
            if (rewritten != nullptr)
                juce::AudioProcessor::copyXmlToBinary (*xml, *rewritten);
            return true;
        }
        return false;
    }

    // Neither form of binary XML: the bytes are searched as text for an encoded token.
    auto text = chunk.toString();
    if (visitEncoded (text, edit, found))
    {
        if (rewritten != nullptr)
            rewritten->replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return true;
    }
    return false;
}

// Looks for a base-64 token (JUCE's "size.data" form) that holds the plug-in's chunk.
bool visitEncoded (juce::String& text, const StateEdit& edit, std::unique_ptr<juce::XmlElement>& found)
{
    // JUCE's own base-64 alphabet; the dot lets the "size.data" form, digits included, scan as one
    // token.
    const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    int start = 0;

    // Each maximal run of alphabet characters is one candidate token; other characters are skipped
    // one by one.
    while (start < text.length())
    {
        if (! alphabet.containsChar (text[start]))
        {
            ++start;
            continue;
        }

        int end = start;
        while (end < text.length() && alphabet.containsChar (text[end]))
            ++end;

        const auto token = text.substring (start, end);
        juce::MemoryBlock decoded;
        // Runs of 16 characters or fewer are not tried, so short words and numbers in the envelope
        // are not decoded; fromBase64Encoding fails on text lacking the size prefix.
        if (token.length() > 16 && decoded.fromBase64Encoding (token))
        {
            juce::MemoryBlock rewritten;
            // The decoded bytes are searched again, so a state under several layers of encoding is
            // still found.
            if (visitChunk (decoded, &rewritten, edit, found))
            {
                // Only the token is replaced by the re-encoded edited chunk; the text around it is
                // kept.
                text = text.replaceSection (start, end - start, rewritten.toBase64Encoding());
                return true;
            }
        }
        // A token that did not hold the state is skipped whole.
        start = end;
    }
    return false;
}

// Returns null when no state element is found anywhere in the host's chunk.
std::unique_ptr<juce::XmlElement> findOwnState (const juce::MemoryBlock& hostState)
{
    std::unique_ptr<juce::XmlElement> found;
    visitChunk (hostState, nullptr, {}, found);
    return found;
}

// Returns the host's chunk with the state element edited in place, or an empty block when no state
// element was found.
juce::MemoryBlock editOwnState (const juce::MemoryBlock& hostState, const StateEdit& edit)
{
    std::unique_ptr<juce::XmlElement> found;
    juce::MemoryBlock rewritten;
    visitChunk (hostState, &rewritten, edit, found);
    return rewritten;
}

// make builds a fresh format object for each test; identifier yields what findAllTypesForFile
// takes for that format.
struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    std::function<juce::String (juce::AudioPluginFormat&)> identifier;
};

// GoogleTest uses this overload to print a test parameter, so failures name only the format.
void PrintTo (const Format& f, std::ostream* os)
{
    *os << f.name;
}

// Takes the first type found and returns null when there is none; an error text fails the test,
// but whatever instance came back is still returned.
std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 256, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// The library every instance opens: the default one below the test's data folder.
juce::File defaultLibrary()
{
    // The library path is built from the folder in the environment variable; the test below fills
    // this file.
    return juce::File (juce::SystemStats::getEnvironmentVariable ("CORVANE_USER_DATA_DIR", {}))
        .getChildFile ("Qwel/Corvane/default.db");
}

// Enough files that a count pass and a search take a while, so that an instance is still busy
// with them when the host drops it.
bool fillLibrary (const juce::File& file, int numFiles)
{
    // Waits up to 10000 ms for locks held by running instances on the same file instead of failing
    // at once as busy.
    sqlite3* db = nullptr;
    const auto opened = sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK;
    sqlite3_busy_timeout (db, 10000);
    // The recursive CTE yields 1..numFiles; INSERT OR IGNORE lets rows already present pass. Each
    // file gets tag 1 + id % 7 and every third one also 8 + id % 5; e.g. id 6 gets tags 7 and 9.
    const auto sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " + juce::String (numFiles) + ") "
                     "INSERT OR IGNORE INTO data (name,path,type,quality) SELECT 'f' || i, '/hosted/' || i || '.wav', 'WAV file', 0 FROM n;"
                     "INSERT OR IGNORE INTO tags_files (file,tag) SELECT id, 1 + id % 7 FROM data;"
                     "INSERT OR IGNORE INTO tags_files (file,tag) SELECT id, 8 + id % 5 FROM data WHERE id % 3 = 0;";
    // Only inserts, so the tables must already exist; the test below calls this after an instance
    // has been loaded and dropped.
    const auto filled = opened && sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close (db);
    return filled;
}

// callFunctionOnMessageThread blocks until the call has run on the message thread, so passing the
// address of the local call is valid for the whole call.
void onMessageThread (std::function<void()> call)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread ([] (void* c) -> void*
    {
        (*static_cast<std::function<void()>*> (c))();
        return nullptr;
    }, &call);
}

float peak (const juce::AudioBuffer<float>& buffer, int channel)
{
    // The largest absolute sample of the channel, so 0 means the channel is silent.
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> noiseBlock (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // The fixed seed gives the same noise on each call; samples lie in [-0.5, 0.5).
    juce::Random random (7);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    return buffer;
}
} // namespace

class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        format = GetParam().make();
        // Each test gets a fresh format and identifier from its parameter.
        identifier = GetParam().identifier (*format);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier;
};

TEST_P (HostedPlugin, DescribesItselfAsTheQwelworksInstrument)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, identifier);
    // Each bundle must describe exactly one type.
    ASSERT_EQ (types.size(), 1) << identifier;

    auto& d = *types[0];
    EXPECT_EQ (d.name, "Corvane");
    EXPECT_EQ (d.manufacturerName, "Qwelworks");
    EXPECT_TRUE (d.isInstrument);

    // JUCE's LV2 hosting reads no version from the manifest.
    if (juce::String (GetParam().name) == "VST3")
        EXPECT_EQ (d.version, "1.7.0");
}

TEST_P (HostedPlugin, OffersStereoAndMonoLayoutsAndPlaysSilenceIgnoringMidi)
{
    auto instance = load (*format, identifier);
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (instance->producesMidi());

    // An LV2 build always has an event input (the wrapper's time and patch messages), which
    // JUCE's LV2 hosting reports as MIDI input; the VST3 build has none.
    if (juce::String (GetParam().name) == "VST3")
    {
        EXPECT_FALSE (instance->acceptsMidi());

        juce::AudioProcessor::BusesLayout mono, mixed;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        mixed.inputBuses.add (juce::AudioChannelSet::mono());
        mixed.outputBuses.add (juce::AudioChannelSet::create5point1());
        EXPECT_TRUE (instance->checkBusesLayoutSupported (mono));
        EXPECT_FALSE (instance->checkBusesLayoutSupported (mixed));
    }

    instance->prepareToPlay (48000.0, 256);
    // Noise input plus a note-on at sample 0; both channels must come out silent, so the input is
    // not passed through and the note makes no sound.
    auto buffer = noiseBlock (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    instance->processBlock (buffer, midi);

    EXPECT_EQ (peak (buffer, 0), 0.0f);
    EXPECT_EQ (peak (buffer, 1), 0.0f);
    instance->releaseResources();
}

TEST_P (HostedPlugin, StateTravelsThroughTheWrapperIntoASecondInstance)
{
    auto first = load (*format, identifier);
    auto second = load (*format, identifier);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // The state element must be found inside the wrapper's envelope, and its instanceid must be 32
    // characters long.
    auto own = findOwnState (state);
    ASSERT_NE (own, nullptr) << "the frame's state element is not inside the wrapper's chunk";
    const auto firstId = own->getStringAttribute ("instanceid");
    EXPECT_EQ (firstId.length(), 32);

    const auto edited = editOwnState (state, [] (juce::XmlElement& xml)
    {
        xml.setAttribute ("guiw", 640);
        xml.setAttribute ("guih", 480);
        xml.setAttribute ("bypassed", 1);
    });
    // The second instance gets the first's state with a new size and bypass set.
    second->setStateInformation (edited.getData(), (int) edited.getSize());

    juce::MemoryBlock restored;
    second->getStateInformation (restored);
    auto back = findOwnState (restored);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getIntAttribute ("guiw"), 640);
    EXPECT_EQ (back->getIntAttribute ("guih"), 480);
    EXPECT_TRUE (back->getBoolAttribute ("bypassed"));
    // The instanceid comes back from the chunk rather than being made anew by the second instance.
    EXPECT_EQ (back->getStringAttribute ("instanceid"), firstId);

    // Bypassed, the second instance hands the host's audio back untouched.
    second->prepareToPlay (48000.0, 256);
    auto buffer = noiseBlock (2, 256);
    // The input peak is kept to compare with the processed block.
    const auto before = peak (buffer, 0);
    juce::MidiBuffer midi;
    second->processBlock (buffer, midi);
    EXPECT_EQ (peak (buffer, 0), before);
}

// The library's saved settings ride in the same chunk as "parameter" children of the state
// element; a host's copy of that chunk restores them into a fresh instance.
TEST_P (HostedPlugin, LibrarySettingsComeBackFromTheChunk)
{
    // Values that differ from the saved ones, as checked below, so a match after restoring proves
    // the chunk carried them.
    const std::map<juce::String, double> settings { { "vol", -20.0 }, { "listen", 0.0 }, { "random", 1.0 }, { "rows", 30.0 }, { "cols", 3.0 } };

    auto source = load (*format, identifier);
    auto fresh = load (*format, identifier);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (fresh, nullptr);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    const auto edited = editOwnState (state, [&] (juce::XmlElement& xml)
    {
        for (const auto& [name, value] : settings)
        {
            auto* element = xml.getChildByAttribute ("name", name);
            // An ASSERT here returns only from the lambda, leaving the remaining settings
            // unwritten.
            ASSERT_NE (element, nullptr) << name << " is not in the saved state";
            EXPECT_NE (element->getDoubleAttribute ("value"), value) << name << " already holds the value written";
            element->setAttribute ("value", value);
        }
    });

    fresh->setStateInformation (edited.getData(), (int) edited.getSize());
    juce::MemoryBlock restored;
    fresh->getStateInformation (restored);
    auto back = findOwnState (restored);
    ASSERT_NE (back, nullptr);

    for (const auto& [name, value] : settings)
    {
        auto* element = back->getChildByAttribute ("name", name);
        ASSERT_NE (element, nullptr) << name;
        EXPECT_DOUBLE_EQ (element->getDoubleAttribute ("value"), value) << name;
    }
}

// Hosts create, restore and delete instances on threads of their own, in any number and order,
// while each instance's message thread (the wrapper's own) runs its count updates, searches and
// change messages. Nothing may run on a part of an instance that is gone.
TEST_P (HostedPlugin, InstancesComeAndGoOnHostThreadsWhileTheirLibraryIsBusy)
{
    // The first instance is dropped at the end of this scope, leaving only its captured state.
    juce::MemoryBlock state;
    {
        auto first = load (*format, identifier);
        ASSERT_NE (first, nullptr);
        first->getStateInformation (state);
    }
    // 20000 files are written so that instances are still busy counting and searching when they
    // are deleted.
    ASSERT_TRUE (fillLibrary (defaultLibrary(), 20000));

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, identifier);
    ASSERT_FALSE (types.isEmpty());
    // A copy that every host thread reads, so types need not outlive the threads.
    const auto description = *types[0];

    // 3 hosts of 6 instances each: 18 instances must be made and 18 deleted.
    constexpr int numHosts = 3, perHost = 6;
    std::mutex handoverLock;
    // One queue per host of instances handed to it by another host to delete; every access holds
    // handoverLock.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> handover[numHosts];
    std::atomic<int> made { 0 }, deleted { 0 }, hostsDone { 0 };
    std::atomic<double> longestDelete { 0.0 };

    const auto drop = [&] (std::unique_ptr<juce::AudioPluginInstance> p)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        p.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        // Keeps the largest time seen: compare_exchange_weak reloads seen on failure, and the loop
        // ends once the stored value is at least took.
        for (auto seen = longestDelete.load(); took > seen && ! longestDelete.compare_exchange_weak (seen, took);) {}
        ++deleted;
    };

    const auto takeOne = [&] (int host)
    {
        // Returns null on an empty queue, which ends the draining loops.
        const std::lock_guard<std::mutex> lock (handoverLock);
        std::unique_ptr<juce::AudioPluginInstance> p;
        if (! handover[host].empty())
        {
            p = std::move (handover[host].back());
            handover[host].pop_back();
        }
        return p;
    };

    std::vector<std::thread> hosts;
    for (int h = 0; h < numHosts; ++h)
    {
        hosts.emplace_back ([&, h]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < perHost; ++i)
            {
                // JUCE's hosting builds the instance on this process's message thread; for the
                // plug-in that is a host thread like any other.
                juce::String error;
                auto p = format->createInstanceFromDescription (description, 48000.0, 256, error);
                if (p == nullptr)
                    continue;
                ++made;

                // JUCE's hosting wants the state and the set-up on this process's message thread.
                onMessageThread ([&]
                {
                    // Odd instances restore the saved state before preparing; even ones start from
                    // defaults.
                    if (i % 2 == 1)
                        p->setStateInformation (state.getData(), (int) state.getSize());

                    p->prepareToPlay (48000.0, 256);
                });
                buffer.clear();
                p->processBlock (buffer, midi);

                // Every other instance is deleted by the next host, whenever it gets to it.
                if (i % 2 == 0)
                {
                    const std::lock_guard<std::mutex> lock (handoverLock);
                    handover[(h + 1) % numHosts].push_back (std::move (p));
                }
                else
                {
                    drop (std::move (p));
                }

                // Deletes whatever other hosts have handed this host so far.
                while (auto other = takeOne (h))
                    drop (std::move (other));
            }

            ++hostsDone;
        });
    }

    // The main thread pumps messages while the hosts work, since onMessageThread blocks each host
    // until its call has run there; joining first would stall.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return hostsDone.load() == numHosts; }, 300000));
    for (auto& t : hosts)
        t.join();

    // Instances handed over after their receiver had finished are deleted here.
    for (int h = 0; h < numHosts; ++h)
        while (auto p = takeOne (h))
            drop (std::move (p));

    // A failed creation skips made, so 18 here means every creation succeeded.
    EXPECT_EQ (made.load(), numHosts * perHost);
    EXPECT_EQ (deleted.load(), numHosts * perHost);
    std::cout << "longest delete of an instance: " << longestDelete.load() << " ms" << std::endl;
}

// The host opens and closes the editor many times; it keeps the size the plug-in was given, also
// into a second instance through the host's saved state.
TEST_P (HostedPlugin, EditorOpensAndClosesManyTimesAndKeepsItsSize)
{
    auto instance = load (*format, identifier);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    // The size a user left the window at in an earlier session.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    // Sets the state to the size a user left the window at.
    const auto sized = editOwnState (state, [] (juce::XmlElement& xml)
    {
        xml.setAttribute ("guiw", 432);
        xml.setAttribute ("guih", 543);
    });
    instance->setStateInformation (sized.getData(), (int) sized.getSize());

    for (int i = 0; i < 50; ++i)
    {
        // The editor is owned here and deleted at the end of each round, so every round opens a
        // new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << i;
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (432, 543)) << i;
        editor.reset();
        // Lets the messages from closing the editor run before the next one opens.
        corvane::test::drainMessages (1);
    }

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto own = findOwnState (saved);
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->getIntAttribute ("guiw"), 432);
    EXPECT_EQ (own->getIntAttribute ("guih"), 543);

    auto restored = load (*format, identifier);
    ASSERT_NE (restored, nullptr);
    // A second instance restored from the saved chunk must open at the same size.
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> editor (restored->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (432, 543));
    editor.reset();
    EXPECT_TRUE (corvane::test::drainMessages());
}

// VST3 is identified by its bundle path; LV2 is found by scanning the bundle's parent folder, then
// identified by the plug-in's URI. The last argument names each test after its format.
INSTANTIATE_TEST_SUITE_P (
    Formats,
    HostedPlugin,
    ::testing::Values (
        Format { "VST3",
                 [] { return std::make_unique<juce::VST3PluginFormat>(); },
                 [] (juce::AudioPluginFormat&) { return juce::String (CORVANE_VST3_BUNDLE); } },
        Format { "LV2",
                 [] { return std::make_unique<juce::LV2PluginFormat>(); },
                 [] (juce::AudioPluginFormat& f)
                 {
                     f.searchPathsForPlugins (juce::FileSearchPath (juce::File (CORVANE_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
                     return juce::String ("https://www.qwelworks.com/plugins/corvane");
                 } }),
    [] (const auto& info) { return std::string (info.param.name); });
