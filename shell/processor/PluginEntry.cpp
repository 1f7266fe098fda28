#include "shell/processor/MessageThreadHold.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"

// Every plug-in format calls this to make a new instance: the frame, with the product it owns.
// Hosts call it on threads of their own; the first async updates and change messages that the
// library queues run once the instance is whole.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const MessageThreadHold hold;
    auto* frame = new QwelStudioFrame();
    new CorvaneProduct (*frame);
    return frame;
}
