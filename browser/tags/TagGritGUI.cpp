/*
 * Shows the tag grid model as side-by-side column components, one TagListGUI per column list.
 * Every change the model announces throws the columns away and builds them afresh, then sets the
 * height to controlSize times the model's row count.
 */
#include "TagGritGUI.h"

#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"
#include "tagdb/TagGrit.h"

TagGritGUI::TagGritGUI (TagGrit& model)
    : grid (&model)
{
    // Listening starts before the first build, so no change after construction is missed.
    model.addChangeListener (this);
    setWantsKeyboardFocus (false);
    rebuildColumns();
}

TagGritGUI::~TagGritGUI()
{
    if (auto* model = grid.get())
        model->removeChangeListener (this);
}

void TagGritGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuildColumns();
}

void TagGritGUI::rebuildColumns()
{
    auto* model = grid.get();

    if (model == nullptr)
        return;

    // The owned array deletes the old columns, which also takes them off this component.
    columns.clear();

    for (auto* list : model->getColumnLists())
        addAndMakeVisible (columns.add (new TagListGUI (*list)));

    setSize (getWidth(), PlinthLook::controlSize * model->getRows());
    // Called directly because setSize does nothing when the height is unchanged, and the new
    // columns still need bounds.
    resized();
}

void TagGritGUI::resized()
{
    if (columns.isEmpty())
        return;

    // Integer columns: the pixels left over stay empty at the right.
    const auto columnWidth = getWidth() / columns.size();

    // With width 1000 and three columns, each is 333 wide, at x 0, 333 and 666.
    for (int i = 0; i < columns.size(); ++i)
        columns[i]->setBounds (i * columnWidth, 0, columnWidth, getHeight());
}

void TagGritGUI::paintOverChildren (juce::Graphics& g)
{
    PlinthLook::drawBevel (g, Palette::panelGrey, getLocalBounds().toFloat(), 10.0f, 5.0f);
}
