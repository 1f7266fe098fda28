#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

class Corvane;

// Points rows of the library at the files they moved to, and back on undo, in one write
// through the library's writer. A row is changed only while it still holds the path this
// step expects, so a row that another instance changed meanwhile is left as that instance
// made it. The result list is searched again once the write is stored.
class RelinkFilesAction : public juce::UndoableAction
{
public:
    struct Move
    {
        int id = 0;
        juce::String from, to;
    };

    // told learns every outcome of perform, undo and redo on the message thread.
    RelinkFilesAction (Corvane& library, const juce::Array<Move>& moves, std::function<void (bool stored)> told = {});

    bool perform() override { return write (true); }
    bool undo() override { return write (false); }
    int getSizeInUnits() override { return 10 + moves.size(); }

private:
    bool write (bool forward);

    juce::WeakReference<Corvane> library;
    juce::Array<Move> moves;
    std::function<void (bool)> told;
};
