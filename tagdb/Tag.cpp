/*
 * Keeps a row of the tags table in memory and ties it to the grid's checked set and the library's
 * result selection. Writes go through Corvane::runWrite, and the tag, or the items it tags, change
 * only in the completion callback once the write was stored. Renames and flips are wrapped in
 * UndoableChange, which copies the tag before and after and stores only the named fields.
 * performChange runs each change through the history, or at once when there is none.
 */
#include "Tag.h"

#include "Corvane.h"
#include "SQLLiteDB.h"
#include "SQLitePrepared.h"
#include "TaggedItem.h"
#include "framework/look/PlinthLook.h"
#include "shell/history/QwelHistory.h"

#include <memory>

namespace
{
// Without a history nothing else holds the action, so it is owned here, performed once and deleted
// on return.
bool performChange (QwelHistory* history, juce::UndoableAction* action)
{
    if (history != nullptr)
        return history->perform (action);

    std::unique_ptr<juce::UndoableAction> owned (action);
    return owned->perform();
}
} // namespace

Tag::Tag (Corvane* owner, int tagId, int tagColumn, const juce::String& tagName, int tagSort)
    : SimpleNamableObject (tagName),
      library (owner),
      grid (owner != nullptr ? &owner->getGrid() : nullptr),
      id (tagId),
      column (tagColumn),
      sort (tagSort)
{
}

Tag::Tag (const Tag& other)
    : juce::TreeViewItem(),
      CopyableObject<Tag>(),
      juce::Timer(),
      SimpleNamableObject (other.getName()),
      DraggableObject(),
      library (other.library),
      grid (other.grid),
      id (other.id),
      column (other.column),
      sort (other.sort)
{
}

Tag::~Tag()
{
    // Clears weak references, so write callbacks and undo actions that still hold this tag see
    // null rather than a dangling pointer.
    masterReference.clear();
}

void Tag::assign (const Tag& other)
{
    library = other.library;
    grid = other.grid;
    id = other.id;
    column = other.column;
    sort = other.sort;
    setName (other.getName(), true);
    // The selection is set from the grid's checked set for the new id, without a notification; the
    // copied tag's own selection is not carried.
    setSelected (isChecked(), false, juce::dontSendNotification);
}

bool Tag::store (int fields, std::function<void (bool)> applied) const
{
    if (library == nullptr)
    {
        if (applied)
            applied (false);
        return false;
    }

    // The fields are copied by value for the write lambda, so the write never reads this object.
    const auto name = getName();
    const auto tagId = id, tagColumn = column, tagSort = sort;

    return library->runWrite ([=] (SQLiteConnection& connection)
    {
        // Only the flagged fields are written: fields of 2 updates col and sort and leaves alone a
        // name another instance set. Step results are not checked here, since each failed step is
        // noted on the connection.
        if ((fields & nameField) != 0)
        {
            SQLitePrepared update (connection, "UPDATE tags SET name=? WHERE id=?");
            update.bindText (1, name);
            update.bindInt (2, tagId);
            update.step();
        }

        if ((fields & placeField) != 0)
        {
            SQLitePrepared update (connection, "UPDATE tags SET col=?,sort=? WHERE id=?");
            update.bindInt (1, tagColumn);
            update.bindInt (2, tagSort);
            update.bindInt (3, tagId);
            update.step();
        }
    },
    std::move (applied));
}

bool Tag::isChecked() const
{
    return grid != nullptr && grid->getCheckedTags().isSelected (id);
}

void Tag::itemSelectionChanged (bool isNowSelected)
{
    if (grid != nullptr)
    {
        auto& checked = grid->getCheckedTags();

        if (isNowSelected)
            checked.addToSelection (id);
        else
            checked.deselect (id);
    }

    sendChangeMessage();
}

int Tag::getCount() const
{
    return grid != nullptr ? grid->getFilteredCounts()[id] : 0;
}

int Tag::getTotalCount() const
{
    return grid != nullptr ? grid->getTotalCounts()[id] : 0;
}

juce::String Tag::getCheckState() const
{
    // Without a library no selection can be read, so the box shows empty.
    if (library == nullptr)
        return "empty";

    // The selected items as the selection keeps them: every cell of the grid asks after each
    // change of a selection that may hold every listed file, so nothing is copied or made here,
    // and the answer is known as soon as one item with and one without the tag were seen.
    bool some = false, notAll = false;

    for (auto* item : library->getResults().getSelectedItemSet().getItemArray())
    {
        (item->getTags().contains (id) ? some : notAll) = true;

        if (some && notAll)
            return "semiChecked";
    }

    // An empty selection sets neither flag and answers empty.
    return some ? "checked" : "empty";
}

bool Tag::toggleOnSelection (std::function<void (bool)> onDone)
{
    if (library == nullptr)
        return false;

    // The selection is read now. The callback holds weak references, so items that went away
    // before the write finished are skipped.
    const auto selectedItems = library->getResults().getSelectedItems();
    juce::Array<int> ids;
    std::vector<juce::WeakReference<TaggedItem>> shown;

    for (auto* item : selectedItems)
    {
        ids.add (item->getId());
        shown.emplace_back (item);
    }

    // Unlinks only when every selected item already carries the tag. An empty selection takes the
    // linking path with no ids.
    const auto removing = ! selectedItems.isEmpty() && getCheckState() == "checked";
    const auto tagId = id;

    auto applied = [shown, removing, tagId, self = juce::WeakReference<Tag> (this), onDone = std::move (onDone)] (bool stored)
    {
        // A refused write leaves the items and the box as they were, yet onDone still learns the
        // outcome.
        if (stored)
        {
            for (auto& item : shown)
            {
                if (auto* live = item.get())
                {
                    if (removing)
                        live->getTags().removeAllInstancesOf (tagId);
                    else
                        live->getTags().addIfNotAlreadyThere (tagId);
                }
            }

            if (auto* tag = self.get())
                tag->sendChangeMessage();
        }

        if (onDone)
            onDone (stored);
    };

    return removing ? library->removeTagFromFiles (ids, tagId, std::move (applied))
                    : library->addTagToFiles (ids, tagId, std::move (applied));
}

int Tag::getItemHeight() const
{
    return PlinthLook::controlSize;
}

bool Tag::renameWithUndo (Tag& tag, const juce::String& newName, QwelHistory* history)
{
    if (history != nullptr)
        history->beginNewTransaction ("rename tag");

    // The copy takes the new name; UndoableChange copies the unchanged live tag as its before
    // state.
    Tag renamed (tag);
    renamed.setName (newName);
    return performChange (history, new UndoableChange (tag, renamed, nameField));
}

bool Tag::flipWithUndo (Tag& target, Tag& dropped, QwelHistory* history)
{
    // Dropping a tag on itself, or on another object for the same row, changes nothing.
    if (&target == &dropped || target.getId() == dropped.getId())
        return false;

    if (history != nullptr)
        history->beginNewTransaction ("flip tags");

    // Each cell keeps its place and takes the other row; the rows exchange their stored
    // places, so that the flip survives a reload.
    Tag targetPlace (target);
    Tag droppedPlace (dropped);

    // Example: with the target at column 1, sort 3 and the dropped tag at column 2, sort 0, the
    // dropped row moves to 1/3 and the target row to 2/0.
    Tag droppedIntoTarget (dropped);
    droppedIntoTarget.setColumn (targetPlace.getColumn());
    droppedIntoTarget.setSort (targetPlace.getSort());

    Tag targetIntoDropped (targetPlace);
    targetIntoDropped.setColumn (droppedPlace.getColumn());
    targetIntoDropped.setSort (droppedPlace.getSort());

    // A flip writes the places alone: a name another instance gave either tag stays.
    const auto first = performChange (history, new UndoableChange (target, droppedIntoTarget, placeField));
    const auto second = performChange (history, new UndoableChange (dropped, targetIntoDropped, placeField));
    // Both changes run before the && is taken, so a refused first write does not skip the second;
    // the answer is false if either was refused.
    return first && second;
}

Tag::UndoableChange::UndoableChange (Tag& liveTag, const Tag& newState, int changedFields)
    : live (&liveTag),
      before (std::make_unique<Tag> (liveTag)),
      after (std::make_unique<Tag> (newState)),
      fields (changedFields)
{
}

Tag::UndoableChange::~UndoableChange() = default;

bool Tag::UndoableChange::perform()
{
    return apply (*after);
}

bool Tag::UndoableChange::undo()
{
    return apply (*before);
}

bool Tag::UndoableChange::apply (const Tag& state)
{
    // The state is shared with the callback, which may run after this action and its before and
    // after copies are gone.
    auto shown = std::make_shared<Tag> (state);

    return state.store (fields, [target = live, shown, owner = juce::WeakReference<Corvane> (state.getLibrary())] (bool stored)
    {
        if (! stored)
            return;

        // A live tag takes the stored state. When the tag was destroyed meanwhile, the library
        // reloads its tags instead, if the library still exists.
        if (auto* tag = target.get())
            tag->assign (*shown);
        else if (auto* library = owner.get())
            library->reloadTags();
    });
}
