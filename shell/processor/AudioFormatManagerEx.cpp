/*
 * Creates the shared manager on first request under a lock; its destructor clears the pointer only
 * when it is the registered instance, so a later request makes a new one.
 */
#include "AudioFormatManagerEx.h"

namespace
{
juce::CriticalSection instanceLock;
AudioFormatManagerEx* instance = nullptr;
} // namespace

AudioFormatManagerEx& AudioFormatManagerEx::getInstance()
{
    const juce::ScopedLock sl (instanceLock);

    if (instance == nullptr)
        instance = new AudioFormatManagerEx();

    return *instance;
}

AudioFormatManagerEx::~AudioFormatManagerEx()
{
    const juce::ScopedLock sl (instanceLock);

    if (instance == this)
        instance = nullptr;
}

juce::String AudioFormatManagerEx::getWildcardString() const
{
    juce::String result;

    for (auto* format : *this)
        for (auto extension : format->getFileExtensions())
            result << "*" << extension << ";";

    return result;
}

bool AudioFormatManagerEx::canHandleFile (const juce::File& file) const
{
    for (auto* format : *this)
        if (format->canHandleFile (file))
            return true;

    return false;
}

juce::AudioFormatReader* AudioFormatManagerEx::createBufferedReaderFor (const juce::File& file, int bufferSize)
{
    // Each claiming format is tried in order, each with a stream of its own; the buffered stream
    // owns the file stream and the reader owns the buffered stream.
    for (auto* format : *this)
        if (format->canHandleFile (file))
            if (auto stream = file.createInputStream())
                if (auto* reader = format->createReaderFor (new juce::BufferedInputStream (stream.release(), bufferSize, true), true))
                    return reader;

    return nullptr;
}
