#pragma once

#include "LibraryWriter.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>

// The writers of this process, one per library file, so that two instances on one file write
// in one order. Writers outlive the libraries that use them; the pool finishes their queued
// writes and ends their threads when JUCE shuts down (the last plug-in instance going), before
// the code that runs them can be unloaded. A host that then makes a new instance starts JUCE
// again, and the pool with it: a library without a writer could store nothing.
class LibraryWriterPool : public juce::DeletedAtShutdown
{
public:
    LibraryWriterPool() = default;
    ~LibraryWriterPool() override;

    // The writer of the file; null once the pool is shutting down.
    static std::shared_ptr<LibraryWriter> writerFor (const juce::File& file);

    JUCE_DECLARE_SINGLETON (LibraryWriterPool, false)

private:
    std::mutex mutex;
    std::map<juce::String, std::shared_ptr<LibraryWriter>> writers;
};
