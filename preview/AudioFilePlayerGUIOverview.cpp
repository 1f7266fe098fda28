/*
 * Draws the current file's peak envelope into a cached image, with a playhead on top. Each change
 * from the player points the shared peak overview at the player's file. It also starts a 100 ms
 * timer that rebuilds the image until the peaks are complete and nothing is playing. paint only
 * copies the cached image under imageLock and places the playhead from the player's position and
 * length.
 */
#include "AudioFilePlayerGUIOverview.h"

#include "AudioFilePlayer.h"
#include "framework/look/Palette.h"
#include "framework/look/PlinthLook.h"

AudioFilePlayerGUI::Overview::Overview (AudioFilePlayer& p)
    : player (&p)
{
    setOpaque (false);
    player->addChangeListener (this);
    // Shows a file chosen before the strip existed.
    changeListenerCallback (player);
}

AudioFilePlayerGUI::Overview::~Overview()
{
    stopTimer();
    player->removeChangeListener (this);
}

void AudioFilePlayerGUI::Overview::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // setSource ignores the same unchanged file, so change messages from start and stop do not
    // restart the peaks.
    player->getOverview().setSource (player->getFile());

    if (player->getOverview().isComplete())
    {
        // Peaks already complete, from a short sound or a peak file, are drawn at once.
        rebuildImage();
        repaint();
    }

    startTimer (100);
}

void AudioFilePlayerGUI::Overview::timerCallback()
{
    // Asked before the rebuild: peaks completed after it would otherwise never be drawn.
    const bool settled = player->getOverview().isComplete() && ! player->isPlaying();
    rebuildImage();

    if (settled)
        stopTimer();

    repaint();
}

void AudioFilePlayerGUI::Overview::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        rebuildImage();
}

juce::Image AudioFilePlayerGUI::Overview::getImage() const
{
    const juce::ScopedLock sl (imageLock);
    return image;
}

void AudioFilePlayerGUI::Overview::rebuildImage()
{
    auto& peaks = player->getOverview();
    const int channels = peaks.getNumChannels();
    // Without channels or size, the previous image stays.
    if (channels <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::Image fresh (juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics g (fresh);
        // With a height of 101 and two channels, each channel gets 50 pixels and the last row
        // stays blank.
        const int channelHeight = getHeight() / channels;
        for (int i = 0; i < channels; ++i)
            peaks.drawChannel (g, 0, i * channelHeight, fresh.getWidth(), channelHeight, 0.0, 1.0, i);
    }

    const juce::ScopedLock sl (imageLock);
    // The image is drawn outside the lock; the lock covers only the swap.
    image = fresh;
}

void AudioFilePlayerGUI::Overview::paint (juce::Graphics& g)
{
    const auto length = player->getLength();
    const auto shown = getImage();
    // A length of 0 means the file could not be read, so nothing is drawn.
    if (length == 0 || ! shown.isValid())
        return;

    PlinthLook::drawBevel (g, Palette::panelDark, getLocalBounds().toFloat(), -10.0f, 5.0f);
    g.drawImage (shown, getLocalBounds().toFloat());

    if (player->isPlaying())
    {
        const auto position = player->getPosition();
        g.setColour (Palette::accentBlue);
        // For position 24000 of 48000 in a width of 300, the line is drawn at x 150.
        const auto x = (int) ((double) position / (double) length * getWidth());
        g.drawVerticalLine (x, 0.0f, (float) getHeight());
    }
}
