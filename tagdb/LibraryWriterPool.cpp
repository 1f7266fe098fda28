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
    auto& writer = pool->writers[file.getFullPathName()];

    if (writer == nullptr)
        writer = std::make_shared<LibraryWriter>();

    return writer;
}
