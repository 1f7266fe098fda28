#include "TagListGUI.h"

#include "TagListComponent.h"
#include "framework/look/PlinthLook.h"
#include "tagdb/Tag.h"
#include "tagdb/TagList.h"

TagListGUI::TagListGUI (TagList& tags)
    : juce::ListBox ("col", nullptr),
      list (&tags)
{
    setModel (this);
    setOpaque (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus (false);
    setRowHeight (PlinthLook::controlSize);
    // The grid is exactly as high as its rows: a scroll bar would only take width from them.
    getViewport()->setScrollBarsShown (false, false);
    tags.addChangeListener (this);
    updateContent();
}

TagListGUI::~TagListGUI()
{
    if (auto* tags = list.get())
        tags->removeChangeListener (this);

    // The rows go before the model that made them.
    setModel (nullptr);
}

int TagListGUI::getNumRows()
{
    auto* tags = list.get();
    return tags != nullptr ? tags->getNumRows() : 0;
}

juce::Component* TagListGUI::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* tags = list.get();
    // Tags beyond the grid's rows are not shown.
    const auto shown = tags != nullptr ? juce::jmin (tags->size(), tags->getNumRows()) : 0;
    auto* tag = row >= 0 && row < shown ? tags->getUnchecked (row) : nullptr;

    // A row that still shows this tag stays, with an edit of its name that may be open.
    if (auto* current = dynamic_cast<TagListComponent*> (existing); current != nullptr && tag != nullptr && current->getTag() == tag)
        return current;

    delete existing;
    return tag != nullptr ? new TagListComponent (*tag) : nullptr;
}

void TagListGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (list != nullptr)
        updateContent();
}
