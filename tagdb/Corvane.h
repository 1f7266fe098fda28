#pragma once

#include "BackgroundFileAdder.h"
#include "FileAdder.h"
#include "FileEntry.h"
#include "LibraryChangeWatcher.h"
#include "LibraryWriter.h"
#include "Results.h"
#include "SQLLiteDB.h"
#include "SQLLiteDBClient.h"
#include "TagCollection.h"
#include "TagGrit.h"
#include "TypeFilter.h"
#include "framework/object/CoalescedCall.h"
#include "framework/object/PropertySource.h"
#include "framework/object/SimpleNamableObject.h"
#include "framework/object/XmlAble.h"
#include "framework/parameters/DBParameter.h"
#include "framework/parameters/OnOffParameter.h"
#include "preview/AudioFilePlayer.h"
#include "shell/layout/LayoutStore.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

// The library: one SQLite file of audio files, tags and links, with the tag collection, the
// tag grid, the result list and the file types. The file may be shared with other instances:
// the edits of the user interface go to the file's writer thread, and the message thread
// waits for one only briefly (what it shows changes once the write is stored); writes of
// other connections are noticed and reloaded. It wires the filters to the search: every
// change of a filter restarts the search and refreshes the filtered tag counts, every change
// of the stored data or of the file types the totals too.
class Corvane : public juce::ChangeListener,
                public virtual juce::ChangeBroadcaster,
                public SQLLiteDBClient,
                public virtual XmlAble,
                public PropertySource,
                public Parameter::Listener,
                public LayoutStore
{
public:
    // Told on the message thread how far a bulk add has come, from 0 to 1. A background add
    // tells only its start and end; getAddProgress() follows it in between.
    class AddProgressListener
    {
    public:
        virtual ~AddProgressListener() = default;
        virtual void addFilesProgressed (Corvane& library, double progress) = 0;
    };

    // Where the time of the last bulk add went, in milliseconds.
    using AddFilesTimes = FileAdder::Times;

    // A database file that does not exist as a file stands for the default database.
    explicit Corvane (const juce::File& databaseFile = {}, const juce::File& defaultTagsFile = getDefaultTagsFile());
    ~Corvane() override;

    static juce::File getDefaultDatabaseFile();
    static juce::File getDefaultTagsFile();

    // Opens the file, creating it and any table that is missing or has other columns.
    bool openDatabase (const juce::File& file);
    // Switches to another file without testing its tables; the current file stays on failure.
    bool changeDatabaseFile (const juce::File& file);

    // Adds files and every audio file below folders, linked to the given tags (or to the
    // checked tags when none are given); the result list then holds exactly these files, all
    // selected. Answers false when the library could not be written.
    bool addFiles (const juce::StringArray& paths, juce::Array<int> tagIds);
    // The same without blocking the message thread: the walk and the writes run on a worker
    // thread, getAddProgress() follows them, and the result list is filled when they are done,
    // followed by onDone with the outcome. An add asked for while another runs waits for it,
    // tagged as the tags stood when it was asked for. Answers true: the add runs or waits.
    bool addFilesInBackground (const juce::StringArray& paths, juce::Array<int> tagIds,
                               std::function<void (bool)> onDone = {});
    bool isAddingInBackground() const noexcept { return backgroundAdder != nullptr; }
    int getNumWaitingAdds() const noexcept { return (int) waitingAdds.size(); }
    // Stops a background add and drops those waiting for it; the files it stored stay and the
    // result list shows them, and every onDone learns false.
    void cancelBackgroundAdd();
    // Files a background add has handled and found (-1 while it is still looking); any thread.
    int getAddDoneCount() const noexcept { return addCounts->done.load(); }
    int getAddTotalCount() const noexcept { return addCounts->total.load(); }
    // Called on the adding thread at each step of every later bulk add; lets tests hold an add
    // at a step.
    void setAddStepHook (FileAdder::StepHook hook) { addStepHook = std::move (hook); }
    // Fills the result list with freshly added files, all selected, linked to the tags.
    void showAddedFiles (const juce::Array<AddedFile>& added, const juce::Array<int>& tagIds, const AddFilesTimes& times);

    // The store operations of the user interface. Each goes through runWrite: it answers false
    // when the write was refused, true when it was stored or is still waiting for another
    // connection's lock; onDone then learns the outcome on the message thread, and the items
    // change only once the write is stored.
    bool addFileWithTags (const juce::String& name, const juce::String& type, const juce::String& path,
                          const juce::Array<int>& tagIds, std::function<void (bool)> onDone = {});
    bool setQuality (const juce::Array<TaggedItem*>& items, double newRating, std::function<void (bool)> onDone = {});
    bool addTagToFiles (const juce::Array<int>& fileIds, int tagId, std::function<void (bool)> onDone = {});
    bool removeTagFromFiles (const juce::Array<int>& fileIds, int tagId, std::function<void (bool)> onDone = {});
    // Marks rows deleted (or present again); their links stay.
    bool markDeleted (const juce::Array<int>& fileIds, bool deleted, std::function<void (bool)> onDone = {});
    // Queued on the writer without waiting: removes links whose file or tag row is gone. An
    // opened library queues it ahead of its first write.
    void removeOrphanLinks();

    // Runs the work in one transaction on the library's writer thread; every step must
    // succeed or nothing is written. The message thread waits for it at most the interface
    // wait, and not at all under a LibraryWriter::NoWaitScope; applied then runs with the
    // outcome on the message thread (at once when known in time, later otherwise). Answers
    // false when refused (read-only file, failed step, lock held past the write patience),
    // true when stored or still pending.
    bool runWrite (LibraryWriter::Work work, std::function<void (bool)> applied);
    // True while a write of this library's file is due, queued or running.
    bool hasPendingWrites() const;

    // Starts the first search and count and the sweep of orphan links now rather than a
    // moment after construction; later calls do nothing.
    void startBackgroundWork();
    static constexpr int backgroundWorkDelayMs = 100;
    // How long the message thread waits for a write before leaving it to finish behind, and
    // how long a write waits for other connections' locks in all before it is refused.
    void setInterfaceWait (int milliseconds) noexcept { interfaceWaitMs = milliseconds; }
    void setWritePatience (int milliseconds) noexcept { writePatienceMs = milliseconds; }
    static constexpr int defaultInterfaceWaitMs = 20;
    static constexpr int defaultWritePatienceMs = 10000;

    // A library whose file or folder cannot be written opens read-only: searches and lists
    // work, edits are refused. The reason is a short sentence the panel can show.
    bool isReadOnly() const noexcept { return database.isReadOnly(); }
    juce::String getReadOnlyReason() const { return database.getReadOnlyReason(); }

    // A library file replaced under the library (a backup put back, say) must not be read
    // through connections still open on the old one: their WAL index would be shared with the
    // new file's readers. The kept connections let go of it here, before each search.
    void letGoOfReplacedFile();

    // Reloads tags, counts and the result list (keeping the selected files selected) after
    // another connection wrote; the change watcher calls it when it notices such a write.
    void reloadAfterOutsideChange();
    // Looks for other connections' writes now and reloads when there were any.
    bool checkForOutsideChanges();
    // How often the watcher looks on its own; 0 leaves it to checkForOutsideChanges().
    void setChangeWatchInterval (int milliseconds);
    static juce::String escapeQuotes (const juce::String& text);
    // A rating as statement text: at most six significant digits, no trailing zeros.
    static juce::String formatRating (double rating);

    void collectFiles (const juce::File& file, juce::Array<FileEntry>& entries);
    juce::Array<int> insertFiles (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds);
    bool linkTags (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds);

    // Creates the tags named in the text (several separated by ";") at one place; an empty
    // text asks the user first, without blocking, and onAdded runs once tags were made.
    void addTag (const juce::String& text, int column, int sort, std::function<void()> onAdded = {});
    // Creates the tags without asking; an empty piece is a tag named "unnamed". The tags are
    // reloaded once they are stored; see runWrite for the answer and onDone.
    bool createTags (const juce::String& text, int column, int sort, std::function<void (bool)> onDone = {});
    void reloadTags();

    // Takes ownership of the descriptor.
    void registerFileType (TaggedItemTypeDescriptor* descriptor, TaggedItemHandler* handler);
    void registerFileTypes();
    juce::StringArray getEnabledTypes() const;
    juce::String detectType (const juce::File& file) const;
    TypeFilter* getTypeFilter (const juce::String& typeName) const;
    const juce::OwnedArray<TypeFilter>& getTypeFilters() const noexcept { return typeFilters; }

    // The preview player handles every registered file type.
    virtual TaggedItemHandler* getPreviewHandler() { return &player; }
    virtual void stopPreview() { player.stop(); }
    // The preview player's volume, saved with the library's settings.
    virtual Parameter& getPreviewVolume() { return player.getVolume(); }
    AudioFilePlayer& getPlayer() noexcept { return player; }

    // The conditions and the ordering of the search (see SearchQuery.h); full adds the name,
    // the rating filter and random. A name condition refers to parameter ?1.
    juce::String buildFilter (bool full);
    // The search text as a LIKE pattern that matches it literally anywhere in a name.
    juce::String getNamePattern() const;
    static juce::String escapeLike (const juce::String& text);

    // Sets the rating control to the current result's rating and previews it, when listen is on.
    void selectionChanged();
    // Offers a copy of the item to the handler of its type, unless Alt is held.
    void previewItem (TaggedItem& item, juce::ModifierKeys modifiers);

    Parameter& getRating() noexcept { return rating; }
    Parameter& getListen() noexcept { return listen; }
    Parameter& getRandom() noexcept { return random; }
    SimpleNamableObject& getNameFilter() noexcept { return nameFilter; }

    // Saved settings: grid rows, grid cols, the preview volume, listen and random.
    std::unique_ptr<juce::XmlElement> createXml() override;
    juce::String getXmlTag() override { return "corvane"; }
    juce::String getTypeName() const override { return "corvane"; }
    void writeAttributes (juce::XmlElement& element, int mode) override;
    void readAttributes (const juce::XmlElement& element, int mode, QwelHistory* history) override;

    juce::String getPropertiesTitle() override { return "Corvane"; }
    juce::Array<juce::PropertyComponent*> getProperties() override;

    SQLLiteDB& getDatabase() noexcept { return database; }
    Results& getResults() noexcept { return results; }
    TagCollection& getTags() noexcept { return tags; }
    TagGrit& getGrid() noexcept { return grid; }

    void addProgressListener (AddProgressListener* listener) { progressListeners.add (listener); }
    void removeProgressListener (AddProgressListener* listener) { progressListeners.remove (listener); }
    // The progress of a running bulk add from 0 to 1, or -1 when none runs; any thread.
    double getAddProgress() const noexcept { return addProgress->load(); }
    const AddFilesTimes& getLastAddFilesTimes() const noexcept { return lastAddTimes; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void parameterChanged (Parameter* parameter) override;

private:
    bool ensureTable (const juce::String& check, const juce::String& drop, const juce::String& create);
    void connectWriter();
    void ratingEdited();
    bool fillDefaultTags();
    bool runForEachId (const juce::String& sql, const juce::Array<int>& fileIds, std::function<void (bool)> onDone);
    // Once a write of links or rows is stored the counts follow it (and the list, when rows
    // come or go); onDone then learns the outcome.
    std::function<void (bool)> recountWhenStored (bool relist, std::function<void (bool)> onDone);
    void reportProgress (double progress);
    // Restarts the search and refreshes the filtered counts; after a change of the file types
    // the totals too, since they count the files of the enabled types.
    void filterChanged (bool typesChanged = false);
    void listenToFilters (bool shouldListen);
    juce::Array<Parameter*> getSavedParameters();

    SQLLiteDB database;
    AudioFilePlayer player;
    Results results { *this };
    TagCollection tags;
    TagGrit grid { *this };
    SimpleParameter rating { "quality", 0.0, 1.0, 0.0 };
    OnOffParameter listen { "listen", true };
    OnOffParameter random { "random", false };
    SimpleNamableObject nameFilter;
    int handledSelection = 0;
    juce::OwnedArray<TypeFilter> typeFilters;
    juce::HashMap<juce::String, TypeFilter*> typeFilterMap;
    juce::File defaultTagsFile;

    juce::ListenerList<AddProgressListener> progressListeners;
    // Shared with a background add, which may outlive the library by a little.
    std::shared_ptr<std::atomic<double>> addProgress = std::make_shared<std::atomic<double>> (-1.0);
    AddFilesTimes lastAddTimes;
    std::shared_ptr<BackgroundFileAdder::Counts> addCounts = std::make_shared<BackgroundFileAdder::Counts>();
    std::unique_ptr<BackgroundFileAdder> backgroundAdder;
    std::function<void (bool)> onBackgroundAddDone;
    struct WaitingAdd
    {
        juce::StringArray paths;
        juce::Array<int> tagIds;
        std::function<void (bool)> onDone;
    };
    std::deque<WaitingAdd> waitingAdds;
    FileAdder::StepHook addStepHook;

    // The connection the writer thread writes this library's edits with (and the change
    // watcher looks at); shared with queued writes, which may outlive the library.
    std::shared_ptr<SQLiteConnection> writeConnection;
    juce::uint64 connectedFileIdentity = 0;
    std::shared_ptr<LibraryWriter> writer;
    LibraryChangeWatcher changeWatcher { [this] { reloadAfterOutsideChange(); } };
    int watchIntervalMs = LibraryChangeWatcher::defaultIntervalMs;
    std::unique_ptr<juce::Timer> firstSearch;
    bool searchStarted = false;
    // Links left without a file or tag are swept on the writer with the first search or ahead
    // of the first write, whichever comes first.
    std::atomic<bool> orphanSweepDue { false };
    std::atomic<int> interfaceWaitMs { defaultInterfaceWaitMs }, writePatienceMs { defaultWritePatienceMs };
    juce::Array<int> reselectIds;
    int reselectCurrentId = 0;
    bool reselectPending = false;
    double refusedRating = -1.0;
    // Made once here, so that writes asked for on other threads can copy it safely.
    juce::WeakReference<Corvane> self;

    // Parameter listeners are told synchronously, often while a control holds the frame's edit
    // lock: they only signal, and the search restarts here, on the message thread.
    bool typeChangePending = false;
    CoalescedCall deferredFilterChange { [this] { filterChanged (std::exchange (typeChangePending, false)); } };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Corvane)
    JUCE_DECLARE_NON_COPYABLE (Corvane)
};
