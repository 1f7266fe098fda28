/*
 * Gives the plug-in stereo input and output buses, both enabled, and answers the state and
 * index-based parameter queries by forwarding to the derived class's XML hooks and to
 * pluginParameters.
 */
#include "AudioProcessorLight.h"

AudioProcessorLight::AudioProcessorLight()
    : juce::AudioPluginInstance (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      pluginParameters ("pluginParameters")
{
}

AudioProcessorLight::~AudioProcessorLight() = default;

bool AudioProcessorLight::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Stereo to stereo passes and stereo to mono fails; in the standalone app with no input, the
    // mono or stereo output alone decides.
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const bool monoOrStereo = out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();

    // Nothing is read from the input: the standalone app opens none, so it has no feedback
    // to warn about. Hosts keep the matching layouts they know.
    if (wrapperType == wrapperType_Standalone && in.isDisabled())
        return monoOrStereo;

    return in == out && monoOrStereo;
}

const juce::String AudioProcessorLight::getProgramName (int index)
{
    // Index 3 gives "getProgramName(3)".
    return "getProgramName(" + juce::String (index) + ")";
}

void AudioProcessorLight::getStateInformation (juce::MemoryBlock& destData)
{
    // With no XML from the derived class, destData is left untouched.
    if (auto xml = createStateXml())
        copyXmlToBinary (*xml, destData);
}

void AudioProcessorLight::setStateInformation (const void* data, int sizeInBytes)
{
    // Absent or empty data leaves the state as it is, as does a block that does not decode to XML.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        restoreStateFromXml (*xml);
}

juce::String AudioProcessorLight::channelName (const char* prefix, int channelIndex)
{
    // Channels pair up as L and R: index 0 gives "In 1 L", index 3 gives "Out 2 R".
    return juce::String (prefix) + " " + juce::String (channelIndex / 2 + 1) + " " + ((channelIndex % 2) == 0 ? "L" : "R");
}

const juce::String AudioProcessorLight::getInputChannelName (int channelIndex) const
{
    return channelName ("In", channelIndex);
}

const juce::String AudioProcessorLight::getOutputChannelName (int channelIndex) const
{
    return channelName ("Out", channelIndex);
}

int AudioProcessorLight::getNumParameters()
{
    return pluginParameters.getNumParameters();
}

const juce::String AudioProcessorLight::getParameterName (int index)
{
    if (auto* p = pluginParameters.getParameter (index))
        return p->getName();

    return {};
}

float AudioProcessorLight::getParameter (int index)
{
    // An index outside the list reads as 0.
    if (auto* p = pluginParameters.getParameter (index))
        return (float) p->getNormalized();

    return 0.0f;
}

const juce::String AudioProcessorLight::getParameterText (int index)
{
    if (auto* p = pluginParameters.getParameter (index))
        return p->getText();

    return {};
}

void AudioProcessorLight::setParameter (int index, float newValue)
{
    // A host value of 1.5 is clamped to 1.0 before it reaches the parameter.
    if (auto* p = pluginParameters.getParameter (index))
        p->setNormalized (nullptr, true, juce::jlimit (0.0, 1.0, (double) newValue));
}
