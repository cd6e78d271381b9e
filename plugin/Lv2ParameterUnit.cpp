// The LV2 unit of each parameter, which the LV2 client writes into the plug-in's
// description (plugin/juce-lv2-client.patch) for hosts' generic editors. The VST3
// keeps its unit labels empty: its value texts carry the units.
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

juce::String lv2ParameterUnit (const juce::AudioProcessorParameter& parameter)
{
    const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    if (withID == nullptr)
        return {};

    for (const auto& spec : kParameterTable)
    {
        if (withID->paramID != spec.id)
            continue;
        switch (spec.text)
        {
            case ValueText::gain:         return "units:db";
            case ValueText::percent:      return "units:pc";
            case ValueText::frequency:    return "units:hz";
            case ValueText::milliseconds: return "units:ms";
            case ValueText::onOff:
            case ValueText::choice:       return {};
        }
    }
    return {};
}
