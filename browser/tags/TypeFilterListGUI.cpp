/*
 * Builds one toggle per type filter of the library and lays them out side by side as squares as
 * high as the row. The types listed in placeOf come first in that order, and any other type
 * follows in the library's own order.
 */
#include "TypeFilterListGUI.h"

#include "tagdb/Corvane.h"

#include <algorithm>

namespace
{
// The types from left to right; a type registered later follows them.
int placeOf (const TypeFilter& filter)
{
    static const juce::StringArray order { "flac", "aiff", "mac", "wav" };
    const auto index = order.indexOf (filter.getDescriptor().getIconName());
    // An icon name that is not listed gets order.size(), one past the last listed place. For
    // example, a fifth type sorts at place 4, after "wav".
    return index >= 0 ? index : order.size();
}
} // namespace

TypeFilterListGUI::TypeFilterListGUI (Corvane& lib)
    : library (&lib)
{
    juce::Array<TypeFilter*> filters;

    for (auto* filter : lib.getTypeFilters())
        filters.add (filter);

    // stable_sort keeps the library's order among filters that share a place, so unlisted types,
    // which all share order.size(), stay as the library lists them.
    std::stable_sort (filters.begin(), filters.end(), [] (auto* a, auto* b) { return placeOf (*a) < placeOf (*b); });

    for (auto* filter : filters)
    {
        auto& descriptor = filter->getDescriptor();
        auto* toggle = toggles.add (new ParameterSlider (1, &filter->getParameter(), descriptor.getTypeName(), false));
        toggle->setTooltip (descriptor.getTypeName());
        addAndMakeVisible (toggle);
    }
}

TypeFilterListGUI::~TypeFilterListGUI() = default;

void TypeFilterListGUI::resized()
{
    const auto side = getHeight();

    // Each toggle is a square of the row's height at x = i * side; at height 20 the third toggle
    // spans x 40 to 60.
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds (i * side, 0, side, side);
}
