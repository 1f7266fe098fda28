/*
 * Declares the base processor that a derived frame extends by supplying an editor and overriding
 * createStateXml and restoreStateFromXml, which the state chunk methods call. Program and
 * current-program state calls fall back to the single full state, and the index-based parameter
 * calls are declared with deprecation warnings silenced.
 */
#pragma once

#include "TeardownHold.h"
#include "framework/parameters/ParameterList.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The processor the hosts see, with neutral answers to every host query, the list of
// host-visible parameters and the state chunk as XML. Hosts create, restore and delete it on
// threads of their own (TeardownHold).
class AudioProcessorLight : public virtual TeardownHold,
                            public juce::AudioPluginInstance
{
public:
    AudioProcessorLight();
    ~AudioProcessorLight() override;

    // QwelFrame replaces this with its product's preset type and falls back to it.
    const juce::String getName() const override { return "unnamed"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer as the host passed it.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioPluginInstance::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool silenceInProducesSilenceOut() const override { return false; }
    bool hasEditor() const override { return true; }
    // QwelFrame overrides this with its own editor.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // Exactly the two layouts the plug-in offers: mono to mono and stereo to stereo.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // No programs are offered; selecting or renaming one does nothing.
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // Program state is the whole state.
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override { setStateInformation (data, sizeInBytes); }

    void fillInPluginDescription (juce::PluginDescription&) const override {}

    // The host-visible parameters, by their position in the list.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float newValue) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    // Every channel, on either side, is reported as part of a stereo pair.
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    virtual void restoreStateFromXml (const juce::XmlElement&) {}
    // Hooks for the state chunk: the default XML is null, so getStateInformation writes nothing,
    // and the default restore ignores what it is given.
    virtual std::unique_ptr<juce::XmlElement> createStateXml() { return nullptr; }

    ParameterList& getPluginParameters() noexcept { return pluginParameters; }

protected:
    // Protected so a derived frame can save and load it with its presets.
    ParameterList pluginParameters;

private:
    // Shared by the input and output channel names.
    static juce::String channelName (const char* prefix, int channelIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorLight)
};
