#pragma once

#include <juce_core/juce_core.h>

// The description texts that drag sources and drop targets agree on; compared ignoring case.
namespace DragDescriptions
{
// The contents are in the shared drag description.
inline constexpr const char* shared = "qweldndsource";
inline constexpr const char* treeItem = "plinthtreeitem";
inline constexpr const char* chainElement = "pluginchainelement";
inline constexpr const char* browserFiles = "browserfiles";
inline constexpr const char* object = "qweldndobject";
inline constexpr const char* tag = "tag";

inline bool is (const juce::var& description, const char* name)
{
    return description.toString().equalsIgnoreCase (name);
}
} // namespace DragDescriptions
