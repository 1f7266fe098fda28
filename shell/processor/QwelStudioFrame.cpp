/*
 * Runs a product's routing web as the host's audio processor. prepareToPlay stores the rate and
 * block size, prepares the product and, under the process lock, rebuilds the render order and
 * sizes the ports. processBlock renders the web once per block and copies the chosen output port
 * into the host buffer. setAudioOutputPort chooses both the port that is read back and the web's
 * root node.
 */
#include "QwelStudioFrame.h"

#include "framework/product/Product.h"
#include "shell/routing/AudioNode.h"

QwelStudioFrame::QwelStudioFrame() = default;

QwelStudioFrame::~QwelStudioFrame()
{
    // Taken before the port, the root node and the product go, so their teardown runs while the
    // hold lasts.
    holdMessageThreadUntilGone();
    audioOutputPort = nullptr;
    routingWeb.setRootNode (nullptr);
    product.reset();
}

void QwelStudioFrame::prepareToPlay (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;

    if (product != nullptr)
        product->prepareToPlay (newSampleRate, newBlockSize);

    const juce::ScopedLock sl (processLock);
    routingWeb.rebuildRenderOrder();

    // Gives every port its storage for the announced block size now, not on the audio thread.
    routingWeb.beginBlock (juce::jmax (1, newBlockSize));
}

void QwelStudioFrame::setAudioOutputPort (AudioPort* port)
{
    audioOutputPort = port;
    routingWeb.setRootNode (port != nullptr ? port->getOwnerNode() : nullptr);
}

void QwelStudioFrame::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // While bypassed, the host's audio and MIDI are returned untouched.
    if (bypassed.load())
        return;

    const juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock sl (processLock);

    const int numSamples = buffer.getNumSamples();

    routingWeb.beginBlock (numSamples);
    routingWeb.render();

    midi.clear();

    if (auto* port = audioOutputPort.get())
    {
        const int channelsToWrite = juce::jmin (port->getNumChannels(), buffer.getNumChannels());

        // Host channels beyond the port's count are left as the host passed them.
        for (int c = channelsToWrite; --c >= 0;)
        {
            const auto* source = port->getChannelData (c);
            const auto& record = port->getBuffer().getChannel (c);

            // A channel that nothing wrote this block, that has no data, or whose storage is
            // shorter than the host block is sent as silence rather than as stale or short data.
            if (port->getWriteCount (c) == 0 || source == nullptr || record.size < numSamples)
                buffer.clear (c, 0, numSamples);
            else
                buffer.copyFrom (c, 0, source, numSamples);
        }
    }
}
