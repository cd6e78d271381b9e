/*
 * Scales a plain value by the range in the plug-in's description, cached per URI in a static map;
 * values outside the range are not clamped, and an empty range throws.
 */
#include "ParameterRanges.h"
#include "PlainLv2Host.h"

#include <map>
#include <stdexcept>

float normalisedSetting (const std::string& pluginUri, const std::string& key, float value)
{
    static std::map<std::string, std::unique_ptr<PlainLv2Host>> descriptions;
    auto& description = descriptions[pluginUri];
    if (description == nullptr)
        description = PlainLv2Host::findOnLv2Path (pluginUri);

    const auto range = description->rangeOf (key);
    if (! range || range->second <= range->first)
        throw std::runtime_error (pluginUri + " has no range for " + key);
    return (value - range->first) / (range->second - range->first);
}
