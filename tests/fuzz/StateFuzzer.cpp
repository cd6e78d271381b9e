// setStateInformation with any bytes: no crash, parameters within their ranges,
// and a block that is no state document of ours changes no parameter; the
// other of the two sounds a document brings, switched to and back, too.
#include "FuzzFixture.h"
#include "presets/UntrustedText.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = fuzz::processor();
    const auto before = fuzz::snapshot (p);
    const auto xml = untrusted::isAcceptableStateBlock (data, (int) size) ? juce::AudioProcessor::getXmlFromBinary (data, (int) size) : nullptr;
    const bool isOurs = xml != nullptr && xml->getTagName().equalsIgnoreCase ("PARAMETERS");

    p.setStateInformation (data, (int) size);

    fuzz::expectParametersInRange (p);
    if (! isOurs && ! (fuzz::snapshot (p) == before))
        fuzz::fail ("a rejected state changed the parameters or the preset index");
    fuzz::expectFiniteProcessing (p);
    for (int i = 0; i < 2; ++i)
    {
        p.presets.switchSound();
        fuzz::expectParametersInRange (p);
    }
    return 0;
}
