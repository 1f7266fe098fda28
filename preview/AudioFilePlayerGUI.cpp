/*
 * The constructor places the components and listens to the mouse on the overview and its children
 * and on the play button. The mouse handlers turn presses, clicks and drags into player calls. A
 * 100 ms timer keeps the button's toggle in step with the player.
 */
#include "AudioFilePlayerGUI.h"

#include "AudioFilePlayer.h"
#include "AudioFilePlayerGUIOverview.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "framework/look/PlinthLook.h"

AudioFilePlayerGUI::AudioFilePlayerGUI (AudioFilePlayer& p)
    : overview (std::make_unique<Overview> (p)),
      volume (0, &p.getVolume(), {}, false),
      player (&p)
{
    addAndMakeVisible (volume);
    addAndMakeVisible (overlay);
    addAndMakeVisible (*overview);
    // True also delivers events from the overview's child components.
    overview->addMouseListener (this, true);
    addAndMakeVisible (play);
    play.setTooltip ("Play or stop the selected file");
    play.addMouseListener (this, false);

    // The bevel only draws; clicks go through it to the overview.
    overlay.setInterceptsMouseClicks (false, false);

    p.getVolume().setIconName ("volume");
    // Refreshed after the icon name is set, so the slider shows it.
    volume.refresh();
    startTimer (100);
}

AudioFilePlayerGUI::~AudioFilePlayerGUI()
{
    stopTimer();
    // The listeners are removed before the owned overview and button are destroyed.
    overview->removeMouseListener (this);
    play.removeMouseListener (this);
}

void AudioFilePlayerGUI::resized()
{
    constexpr int s = PlinthLook::controlSize;
    const int w = getWidth(), h = getHeight();
    // Play takes the left half of the top row and volume the rest; the overview height is clamped
    // at 0 for very short strips.
    play.setBounds (0, 0, w / 2, s);
    volume.setBounds (play.getRight(), 0, w - play.getRight(), s);
    overview->setBounds (0, s, w, juce::jmax (0, h - s));
    overlay.setBounds (overview->getBounds());
}

void AudioFilePlayerGUI::timerCallback()
{
    // Catches voices that end by themselves, which produce no click.
    play.setToggleState (player->isPlaying(), juce::dontSendNotification);
}

void AudioFilePlayerGUI::mouseDown (const juce::MouseEvent& event)
{
    // Reset at each press, so every new gesture may start one drag.
    dragStarted = false;
    if (event.eventComponent != &play)
        return;

    // Acts at the press, from the state the button shows.
    if (play.getToggleState())
        player->stop();
    else
        player->start (0);
    // Set from the player rather than flipped, because start builds no voice when the file cannot
    // be read.
    play.setToggleState (player->isPlaying(), juce::dontSendNotification);
}

void AudioFilePlayerGUI::mouseUp (const juce::MouseEvent& event)
{
    // The button was already handled at the press.
    if (event.eventComponent == &play)
        return;

    if (! event.mouseWasDraggedSinceMouseDown() && ! dragStarted)
    {
        if (event.mods.isRightButtonDown())
        {
            // With the overview 200 wide, a click at x 50 gives 0.25, so a 48000-sample file
            // starts at 12000. jmax guards against a zero width.
            const auto e = event.getEventRelativeTo (overview.get());
            const auto width = juce::jmax (1, overview->getWidth());
            const auto proportion = juce::jlimit (0.0, 1.0, (double) e.position.x / (double) width);
            player->start ((int) ((double) player->getLength() * proportion));
            return;
        }

        if (event.mods.isLeftButtonDown())
        {
            player->start (0);
            return;
        }
    }

    // Reached after a drag or with any other button, and stops the preview.
    player->stop();
}

void AudioFilePlayerGUI::mouseDrag (const juce::MouseEvent& event)
{
    // Only one drag per press, and only with the left button.
    if (event.eventComponent == &play || dragStarted || ! event.mods.isLeftButtonDown()
        || ! event.mouseWasDraggedSinceMouseDown())
        return;

    dragStarted = true;
    // What is dragged out is no longer what the user wants to listen to.
    player->stop();

    auto& description = TroveTreeItemDragAndDropComponent::begin();
    const auto file = player->getFile();
    // A missing file adds no path, but the drag still starts.
    if (file.existsAsFile())
        description.addFile (file.getFullPathName());
    description.start (*this);
}

void AudioFilePlayerGUI::selectedFileChanged (const juce::File& newSelectedFile)
{
    // Choosing a file plays it at once from the start.
    player->setFile (newSelectedFile);
    player->start (0);
}
