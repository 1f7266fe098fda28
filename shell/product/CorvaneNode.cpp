#include "CorvaneNode.h"

CorvaneNode::CorvaneNode()
    : Corvane (juce::File())
{
    registerFileTypes();
    outputPort = addAudioOutput (new AudioPort (this, true, 2));
    setName ("Corvane");
}

CorvaneNode::~CorvaneNode() = default;

void CorvaneNode::renderBlock (int numSamples)
{
    auto buffer = outputPort->getBuffer().wrap (numSamples);

    // Both channels always count as written, so an idle preview reaches the host as silence.
    outputPort->markWritten (0);
    outputPort->markWritten (1);
    buffer.clear();
    getPlayer().render (buffer);
}
