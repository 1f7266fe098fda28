#include "LibraryWriterPool.h"

JUCE_IMPLEMENT_SINGLETON (LibraryWriterPool)

LibraryWriterPool::~LibraryWriterPool()
{
    std::map<juce::String, std::shared_ptr<LibraryWriter>> finishing;

    {
        const std::lock_guard<std::mutex> guard (mutex);
        finishing.swap (writers);
    }

    for (auto& entry : finishing)
        entry.second->finishAndStop();

    clearSingletonInstance();
}

std::shared_ptr<LibraryWriter> LibraryWriterPool::writerFor (const juce::File& file)
{
    auto* pool = getInstance();
    if (pool == nullptr)
        return {};

    const std::lock_guard<std::mutex> guard (pool->mutex);
    const auto key = file.getFullPathName();

    // Writers of files no library uses any more, with nothing left to write, end here; their
    // threads are idle, so this is quick.
    for (auto i = pool->writers.begin(); i != pool->writers.end();)
    {
        if (i->first != key && i->second.use_count() == 1 && ! i->second->isBusy())
            i = pool->writers.erase (i);
        else
            ++i;
    }

    auto& writer = pool->writers[key];

    if (writer == nullptr)
        writer = std::make_shared<LibraryWriter>();

    return writer;
}
