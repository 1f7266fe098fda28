/*
 * Shows a history's undo and redo as two buttons whose text and enabled state follow it: the strip
 * listens for the history's change broadcasts and rebuilds both buttons in refresh. Clicks and the
 * two application commands take the same path, buttonClicked, which needs a living history and
 * holds the lock from findLock while it undoes or redoes. A hidden clear button asks through an
 * asynchronous box before the history is cleared under the same lock.
 */
#include "MiniHistoryGUI.h"

#include "QwelCommandIds.h"
#include "QwelCommandTable.h"
#include "QwelHistory.h"
#include "framework/object/ServiceLookup.h"

MiniHistoryGUI::MiniHistoryGUI (QwelHistory* historyToShow)
    : history (historyToShow)
{
    addCommand (QwelCommandIds::historyUndo);
    addCommand (QwelCommandIds::historyRedo);

    undoButton.setTooltip ("Undo the last change");
    redoButton.setTooltip ("Redo the change you last undid");
    clearButton.setTooltip ("Forget every change, so that none can be undone");

    for (auto* button : { &undoButton, &redoButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // Wired, but the layout gives it no area.
    addChildComponent (clearButton);
    clearButton.addListener (this);

    // Without a history nothing is listened to, and the refresh below leaves both buttons
    // disabled.
    if (historyToShow != nullptr)
        historyToShow->addChangeListener (this);

    refresh();
}

MiniHistoryGUI::~MiniHistoryGUI()
{
    if (auto* h = history.get())
        h->removeChangeListener (this);
}

void MiniHistoryGUI::resized()
{
    auto area = getLocalBounds();

    // The longer side is split in half: 200 by 40 gives undo the left 100 pixels and redo the
    // right 100, while 40 by 200, or any square, puts redo on the top half and undo below.
    if (getWidth() > getHeight())
    {
        undoButton.setBounds (area.removeFromLeft (getWidth() / 2));
        redoButton.setBounds (area);
    }
    else
    {
        redoButton.setBounds (area.removeFromTop (getHeight() / 2));
        undoButton.setBounds (area);
    }
}

void MiniHistoryGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void MiniHistoryGUI::refresh()
{
    auto* h = history.get();

    undoButton.setEnabled (h != nullptr && h->canUndo());
    // With no history the label is just the prefix "undo: ".
    undoButton.setButtonText ("undo: " + (h != nullptr ? h->getUndoDescription() : juce::String()));
    redoButton.setEnabled (h != nullptr && h->canRedo());
    redoButton.setButtonText ("redo: " + (h != nullptr ? h->getRedoDescription() : juce::String()));
}

void MiniHistoryGUI::buttonClicked (juce::Button* button)
{
    auto* h = history.get();
    if (h == nullptr)
        return;

    // Clearing only opens the question here; the lock is taken later, in the box's callback.
    if (button == &clearButton)
    {
        askToClear();
        return;
    }

    const juce::ScopedLock sl (findLock (this));

    if (button == &undoButton)
        h->undo();
    else if (button == &redoButton)
        h->redo();
}

void MiniHistoryGUI::askToClear()
{
    // Asynchronous: a modal loop inside a host's message loop can freeze the host.
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::InfoIcon)
                       .withTitle ("clear history")
                       .withMessage ("after this you can not undo or redo anything! procceed?")
                       .withButton ("OK")
                       .withButton ("Cancel")
                       .withAssociatedComponent (this);

    juce::Component::SafePointer<MiniHistoryGUI> strip (this);

    juce::AlertWindow::showAsync (options, [strip] (int result)
    {
        // Only a result of 1, given for the first button, clears; the strip may be deleted while
        // the box is open, so the SafePointer is checked first.
        if (result != 1 || strip == nullptr)
            return;

        if (auto* h = strip->history.get())
        {
            const juce::ScopedLock sl (findLock (strip.getComponent()));
            h->clear();
        }
    });
}

void MiniHistoryGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (id == QwelCommandIds::historyUndo || id == QwelCommandIds::historyRedo)
        QwelCommandTable::fillCommandInfo (id, info, history.get());
    else
        QwelCommandTarget::getCommandInfo (id, info);
}

bool MiniHistoryGUI::perform (const InvocationInfo& info)
{
    // Both commands go through buttonClicked for its null check and lock, and count as handled
    // even without a history.
    if (info.commandID == QwelCommandIds::historyUndo)
    {
        buttonClicked (&undoButton);
        return true;
    }

    if (info.commandID == QwelCommandIds::historyRedo)
    {
        buttonClicked (&redoButton);
        return true;
    }

    return false;
}
