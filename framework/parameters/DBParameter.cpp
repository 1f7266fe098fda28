#include "DBParameter.h"

#include <cmath>

DBParameter::DBParameter (const juce::String& parameterName, double minimumDb, double maximumDb, double defaultDb)
    : SimpleParameter (parameterName, minimumDb, maximumDb, defaultDb)
{
    // The base constructor's quantize ran before this class could compute the gain.
    quantize (getValue());
    setIconName ("volume");
}

DBParameter::~DBParameter() = default;

void DBParameter::quantize (double newValue)
{
    SimpleParameter::quantize (newValue);

    // A preset or host chunk may bring a level outside the range, and it is kept as written;
    // the gain that reaches the audio never leaves the range.
    const auto db = std::isfinite (getValue()) ? juce::jlimit (getMinimum(), getMaximum(), getValue()) : getMinimum();
    const auto linear = (float) std::pow (10.0, db / 20.0);
    gain.store (linear, std::memory_order_relaxed);
    storeAudioValue (linear);
}

juce::String DBParameter::convertToText (Parameter& parameter)
{
    return juce::String (parameter.getValue(), 2) + "db";
}

double DBParameter::readValue (Parameter&, const juce::String& text)
{
    return text.getDoubleValue();
}
