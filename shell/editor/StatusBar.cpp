/*
 * Keeps at most one help component as its child, deleting the previous one each time help is
 * shown. That child is either what a help source creates or a label holding a tooltip's text. The
 * shown child is sized to fill the bar. When the help is a parameter analyzer, its first editable
 * label can be opened for typing.
 */
#include "StatusBar.h"

#include "framework/look/PlinthLook.h"
#include "framework/parameters/ParameterAnalyzer.h"

StatusBar::StatusBar()
{
    // Clicks pass through the bar itself but still reach its children, so an editable value inside
    // the help can be clicked.
    setInterceptsMouseClicks (false, true);
    setSize (PlinthLook::controlSize, PlinthLook::controlSize);
}

StatusBar::~StatusBar()
{
    stopTimer();
    clearHelp();
}

void StatusBar::clearHelp()
{
    // The bar owns every child it shows, so this also frees what createHelpComponent returned.
    deleteAllChildren();
}

void StatusBar::show (juce::Component* help)
{
    clearHelp();

    if (help == nullptr)
        return;

    help->setBounds (0, 0, getWidth(), getHeight());
    addAndMakeVisible (help);
}

void StatusBar::showHelpComponent (HelpCompSource& source)
{
    clearHelp();
    show (source.createHelpComponent());
}

void StatusBar::showTooltipHelp (juce::Component& component)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (&component);

    // A component that is not a tooltip client leaves the current help shown.
    if (client == nullptr)
        return;

    auto* label = new juce::Label ({}, {});
    label->setText (client->getTooltip(), juce::dontSendNotification);
    label->setColour (juce::Label::textColourId, Palette::white);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setMinimumHorizontalScale (1.0f);
    show (label);
}

void StatusBar::editHelpValue()
{
    // Only a ParameterAnalyzer as the shown help has something to edit. The first editable label
    // among its direct children opens its editor, and any later ones are left alone.
    auto* analyzer = dynamic_cast<ParameterAnalyzer*> (getChildComponent (0));

    if (analyzer == nullptr)
        return;

    for (auto* child : analyzer->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isEditable())
        {
            label->showEditor();
            return;
        }
}

void StatusBar::resized()
{
    if (auto* help = getChildComponent (0))
        help->setBounds (0, 0, help->getWidth() > 0 ? help->getWidth() : getWidth(), getHeight());
}

juce::String StatusBar::getShownText() const
{
    // Only a label shown directly, as tooltip help is, yields text. Help from a source whose
    // component is not a label yields none.
    if (auto* label = dynamic_cast<juce::Label*> (getChildComponent (0)))
        return label->getText();

    return {};
}
