/*
 * Backs one data row with a record whose path, name and type are loaded lazily, and sends its
 * edits through the library's writer. load reads one row on first need, loadAll fills many items
 * with one statement, and store writes chosen fields, creating the row first when the item has
 * none, reporting back through a callback. receiveFile and UndoableChangeAction work on copies and
 * change the live item only after a write succeeded. They find it through weak references, so an
 * item or library gone in the meantime is skipped.
 */
#include "TaggedItem.h"

#include "Corvane.h"
#include "SQLLiteDB.h"
#include "SQLitePrepared.h"
#include "framework/folders/WisedFile.h"
#include "framework/folders/WisedFileList.h"

#include <sqlite3.h>

// Path and name stay empty and loaded stays false, so the first getFile loads the row.
TaggedItem::TaggedItem (Corvane* owner, int itemId, const juce::String& itemType, double itemRating)
    : SimpleTaggedItem ({}, itemType, {}),
      library (owner),
      id (itemId),
      rating (itemRating)
{
}

// The bases start empty; copyFrom then loads the source first if it is unloaded.
TaggedItem::TaggedItem (const TaggedItem& other)
    : FileReciever(),
      SimpleTaggedItem()
{
    copyFrom (other);
}

TaggedItem::~TaggedItem()
{
    masterReference.clear();
}

juce::File TaggedItem::getFile() const
{
    // Loading from a const getter fills the cache; after a failed load loaded stays false, so
    // every call tries again and returns an empty File.
    if (! loaded)
        const_cast<TaggedItem*> (this)->load();

    return file;
}

juce::String TaggedItem::getType() const
{
    // Keyed on the type rather than on loaded: an item constructed with a type never loads here.
    if (type.isEmpty())
        const_cast<TaggedItem*> (this)->load();

    return type;
}

void TaggedItem::prepare()
{
    if (! loaded)
        load();
}

void TaggedItem::stopPreview()
{
    if (auto* owner = library.get())
        owner->stopPreview();
}

juce::String TaggedItem::getIconName() const
{
    if (auto* owner = library.get())
        if (auto* filter = owner->getTypeFilter (type))
            return filter->getDescriptor().getIconName();

    // Falls back to "star" when the library is gone or has no filter for this type.
    return "star";
}

void TaggedItem::setQuality (double newRating)
{
    // Setting the same rating sends no change message.
    if (rating == newRating)
        return;

    rating = newRating;
    sendChangeMessage();
}

bool TaggedItem::load()
{
    // Cleared first, so a failure at any step below leaves the item unloaded.
    loaded = false;

    auto* owner = library.get();
    if (owner == nullptr)
        return false;

    // Each load opens its own connection; loadAll shares one among many items.
    auto connection = owner->getDatabase().openConnection();
    if (connection == nullptr)
        return false;

    SQLitePrepared select (*connection, "SELECT path,name,type FROM data WHERE id=?");
    select.bindInt (1, id);

    if (select.step() != SQLITE_ROW)
        return false;

    const auto path = select.getText (0);
    // A stored path that is not absolute yields an empty File.
    file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    setName (select.getText (1));
    type = select.getText (2);
    loaded = true;
    return true;
}

void TaggedItem::loadAll (const juce::Array<TaggedItem*>& items)
{
    if (items.isEmpty())
        return;

    auto* owner = items.getFirst()->library.get();
    if (owner == nullptr)
        return;

    auto connection = owner->getDatabase().openConnection();
    if (connection == nullptr)
        return;

    juce::String sql ("SELECT id,path,name,type FROM data WHERE id IN (");
    // One placeholder per item: three items give IN (?,?,?), bound 1 to 3 below.
    for (int i = 0; i < items.size(); ++i)
        sql << (i == 0 ? "?" : ",?");
    sql << ")";

    SQLitePrepared select (*connection, sql);
    // Items are left untouched when the statement cannot be prepared, since their flags are reset
    // only after this.
    if (! select.isValid())
        return;

    juce::HashMap<int, TaggedItem*> byId;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items.getUnchecked (i);
        // Every item must belong to the first item's library; this is checked in debug builds
        // only.
        jassert (item->library.get() == owner);
        // Reset so that items whose rows are missing end unloaded.
        item->loaded = false;
        // Items sharing an id map to the last of them, so only that one is filled.
        byId.set (item->id, item);
        select.bindInt (i + 1, item->id);
    }

    while (select.step() == SQLITE_ROW)
    {
        // Rows come in no set order, so each is matched back by its id.
        auto* item = byId[select.getInt (0)];
        if (item == nullptr)
            continue;

        const auto path = select.getText (1);
        item->file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        item->setName (select.getText (2));
        item->type = select.getText (3);
        item->loaded = true;
    }
}

bool TaggedItem::store (int fields, std::function<void (bool)> applied)
{
    auto* owner = library.get();
    if (owner == nullptr)
    {
        if (applied)
            applied (false);
        return false;
    }

    // Copied into the closures, so the write stores the item as it was when store was called.
    const auto path = file.getFullPathName();
    const auto name = getName();
    const auto rowId = id;

    // An id below 1 means the item has no row yet.
    if (rowId < 1)
    {
        // An item without a row takes the row of its path, made when there is none.
        const auto detected = owner->detectType (file);
        // Shared so the write closure can hand the found id to the completion closure.
        auto newId = std::make_shared<juce::int64> (0);

        return owner->runWrite ([path, name, detected, newId] (SQLiteConnection& connection)
        {
            // When the insert is ignored, the select below still finds an existing row of that
            // path.
            SQLitePrepared insert (connection, "INSERT OR IGNORE INTO data (path,type,name,date) VALUES (?,?,?, current_timestamp)");
            insert.bindText (1, path);
            insert.bindText (2, detected);
            insert.bindText (3, name);
            insert.step();

            SQLitePrepared select (connection, "SELECT id FROM data WHERE path=?");
            select.bindText (1, path);
            if (select.step() == SQLITE_ROW)
                *newId = select.getInt64 (0);
        },
        [self = juce::WeakReference<TaggedItem> (this), newId, applied = std::move (applied)] (bool stored)
        {
            // The new id is kept only when the write was stored and the item still exists.
            if (auto* item = self.get(); item != nullptr && stored)
                item->id = (int) *newId;
            if (applied)
                applied (stored);
        });
    }

    return owner->runWrite ([path, name, rowId, fields] (SQLiteConnection& connection)
    {
        // Each flagged field gets its own UPDATE; fields not flagged are never written.
        if ((fields & pathField) != 0)
        {
            SQLitePrepared update (connection, "UPDATE data SET path=? WHERE id=?");
            update.bindText (1, path);
            update.bindInt (2, rowId);
            update.step();
        }

        if ((fields & nameField) != 0)
        {
            SQLitePrepared update (connection, "UPDATE data SET name=? WHERE id=?");
            update.bindText (1, name);
            update.bindInt (2, rowId);
            update.step();
        }
    },
    std::move (applied));
}

void TaggedItem::receiveFile (const juce::File& newFile)
{
    // A relink writes the path alone, and the item shows it once it is stored.
    TaggedItem relinked (*this);
    relinked.file = newFile;
    relinked.loaded = true;

    relinked.store (pathField, [self = juce::WeakReference<TaggedItem> (this), newFile] (bool stored)
    {
        if (auto* item = self.get(); item != nullptr && stored)
        {
            item->file = newFile;
            item->sendChangeMessage();
        }
    });
}

void TaggedItem::locate()
{
    if (! loaded)
        load();

    // Only an item with a row whose file is missing is offered to the folder list.
    if (id <= 0 || file.exists())
        return;

    // The WisedFile refers to this item, which gets the found file through receiveFile.
    WisedFileList::getInstance()->addFile (new WisedFile (file, this));
}

void TaggedItem::copyFrom (const TaggedItem& other)
{
    if (! other.loaded)
        const_cast<TaggedItem&> (other).load();

    loaded = other.loaded;
    library = other.library;
    id = other.id;
    tags = other.tags;
    file = other.file;
    setName (other.getName());
    rating = other.rating;
    type = other.type;
}

TaggedItem::UndoableDeleteAction::UndoableDeleteAction (const juce::Array<int>& fileIds, Corvane* owner)
    : library (owner),
      ids (fileIds)
{
}

bool TaggedItem::UndoableDeleteAction::setDeleted (int flag)
{
    auto* owner = library.get();
    // Flag 1 marks the rows deleted, 0 marks them present; false when the library is gone.
    return owner != nullptr && owner->markDeleted (ids, flag != 0);
}

TaggedItem::UndoableChangeAction::UndoableChangeAction (TaggedItem& liveItem, const TaggedItem& changed)
    : live (&liveItem)
{
    // Loading the live item first gives the before copy its real path and name.
    liveItem.prepare();
    before = std::make_unique<TaggedItem> (liveItem);
    after = std::make_unique<TaggedItem> (changed);

    // Only differing fields are recorded: a rename alone sets nameField, so undo restores the name
    // and never the path.
    if (before->getFile() != after->getFile())
        fields |= pathField;
    if (before->getName() != after->getName())
        fields |= nameField;
}

TaggedItem::UndoableChangeAction::~UndoableChangeAction() = default;

bool TaggedItem::UndoableChangeAction::apply (TaggedItem& state)
{
    // An edit that changes nothing stores nothing.
    if (fields == 0)
        return true;

    // Taken from the state being applied, so the callback can set the live item to it.
    const auto shownFile = state.getFile();
    const auto shownName = state.getName();
    const auto changed = fields;

    return state.store (changed, [target = live, owner = juce::WeakReference<Corvane> (state.getLibrary()), shownFile, shownName, changed] (bool stored)
    {
        if (! stored)
            return;

        if (auto* item = target.get())
        {
            if ((changed & pathField) != 0)
                item->setFile (shownFile);
            if ((changed & nameField) != 0)
                item->setName (shownName);
        }
        else if (auto* library = owner.get())
        {
            // With the live item gone, restarting the search makes the list show the stored value.
            library->getResults().restartSearch();
        }
    });
}
