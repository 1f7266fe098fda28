/*
 * Makes one UPDATE pass over all moves through the library's runWrite, going from old to new paths
 * on perform and from new to old on undo. A completion callback restarts the search after a stored
 * write and passes every outcome on to told.
 */
#include "RelinkFilesAction.h"

#include "Corvane.h"
#include "SQLitePrepared.h"

RelinkFilesAction::RelinkFilesAction (Corvane& owner, const juce::Array<Move>& movesToMake, std::function<void (bool)> whenTold)
    : library (&owner),
      moves (movesToMake),
      told (std::move (whenTold))
{
}

bool RelinkFilesAction::write (bool forward)
{
    // A library that has gone, or an empty list of moves, makes the step report failure without
    // writing.
    auto* owner = library.get();
    if (owner == nullptr || moves.isEmpty())
        return false;

    return owner->runWrite ([rows = moves, forward] (SQLiteConnection& connection)
    {
        // The path=?3 condition makes a row whose path is no longer the expected one match
        // nothing, so that row is left alone.
        SQLitePrepared update (connection, "UPDATE data SET path=?1 WHERE id=?2 AND path=?3");

        for (const auto& move : rows)
        {
            update.bindText (1, forward ? move.to : move.from);
            update.bindInt (2, move.id);
            update.bindText (3, forward ? move.from : move.to);
            update.step();
            update.reset();
        }
    },
    [target = library, whenTold = told] (bool stored)
    {
        // The callback holds a weak reference and a copy of told, not the action, so it still
        // works if the action has been deleted by then.
        if (auto* owner = target.get(); owner != nullptr && stored)
            owner->getResults().restartSearch();

        if (whenTold != nullptr)
            whenTold (stored);
    });
}
