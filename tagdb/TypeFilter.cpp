#include "TypeFilter.h"

TypeFilter::TypeFilter (TaggedItemTypeDescriptor* d, TaggedItemHandler* h)
    : descriptor (d),
      handler (h)
{
    // Two options make a click on the type's toggle switch it; the toggle shows the type's icon.
    enabled.addOption (new ParameterOption ("off", nullptr, nullptr, 0.0));
    enabled.addOption (new ParameterOption ("on", nullptr, nullptr, 1.0));

    if (descriptor != nullptr)
        enabled.setIconName (descriptor->getIconName());
}

TypeFilter::~TypeFilter() = default;
