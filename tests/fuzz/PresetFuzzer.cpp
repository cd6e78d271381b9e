// Preset documents, as a user file (loadUserPreset) or as parsed XML
// (loadPresetFromXml): no crash, parameters within their ranges, and a file
// that is refused changes nothing.
#include "FuzzFixture.h"
#include "presets/UntrustedText.h"
#include "presets/PresetManager.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto& p = fuzz::processor();
    auto& presets = p.presets;
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("morvek-fuzz-" + juce::String (juce::Time::getCurrentTime().toMilliseconds()) + ".mrvk");

    const bool asFile = (data[0] & 1) == 0;
    const juce::MemoryBlock document (data + 1, size - 1);
    const auto before = fuzz::snapshot (p);
    const auto nameBefore = presets.current().name;
    const auto indexBefore = presets.current().index;

    if (asFile)
    {
        if (! file.replaceWithData (document.getData(), document.getSize()))
            fuzz::fail ("cannot write the temporary preset file");
        if (! presets.loadUserPreset (file)
            && ! (fuzz::snapshot (p) == before && presets.current().name == nameBefore && presets.current().index == indexBefore))
            fuzz::fail ("a refused preset file changed something");
    }
    else
    {
        // Callers hand over parsed documents; the program parses only text that passes this check.
        if (const auto text = document.toString(); untrusted::isAcceptableXml (text))
            presets.loadPresetFromXml (juce::parseXML (text));
        if (presets.current().name != nameBefore || presets.current().index != indexBefore)
            fuzz::fail ("loading XML changed the current preset");
    }

    fuzz::expectParametersInRange (p);
    fuzz::expectFiniteProcessing (p);
    return 0;
}
