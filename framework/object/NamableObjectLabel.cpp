/*
 * Shows a named object's name and keeps the label's text and editability in step with it. The
 * object listens to the label's edits, and the label follows change messages from the object or
 * from an extra broadcaster. The object is held weakly, so each step first checks that it still
 * lives.
 */
#include "NamableObjectLabel.h"

NamableObjectLabel::NamableObjectLabel (NamableObject* objectToShow, juce::ChangeBroadcaster* extraSource)
    : FittedTextLabel ("name", objectToShow != nullptr ? objectToShow->getName() : juce::String()),
      object (objectToShow)
{
    if (objectToShow != nullptr)
        addListener (objectToShow);

    // Tells the destructor whether the watched broadcaster dies with the object.
    watchingObject = extraSource == nullptr;
    watched = extraSource != nullptr ? extraSource
                                     : static_cast<juce::ChangeBroadcaster*> (objectToShow);
    if (watched != nullptr)
        watched->addChangeListener (this);

    // Sets the editable flag and the text once at construction.
    changeListenerCallback (watched);
}

NamableObjectLabel::~NamableObjectLabel()
{
    // A broadcaster that is the object itself is only touched while the object lives;
    // an extra broadcaster is the caller's and outlives the label.
    auto* o = object.get();

    if (o != nullptr)
        removeListener (o);

    if (watched != nullptr && (! watchingObject || o != nullptr))
        watched->removeChangeListener (this);
}

void NamableObjectLabel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != watched)
        return;

    auto* o = object.get();
    if (o == nullptr)
        return;

    setEditable (false, ! o->isNameReadOnly(), false);

    if (getText() != o->getName())
        setText (o->getName(), juce::dontSendNotification);
}

void NamableObjectLabel::visibilityChanged()
{
    juce::Label::visibilityChanged();

    if (auto* o = object.get())
    {
        if (isVisible() && o->getEditOnShow())
        {
            // Cleared first, so one request opens the editor only once.
            o->setEditOnShow (false);
            showEditor();
        }
    }
}
