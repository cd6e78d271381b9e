// Any MIDI through processBlock, with mappings in place and the learn sequence
// on or off: no crash, parameters within their ranges, finite output, and the
// message-thread side drains the queue without harm.
#include "FuzzFixture.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto& p = fuzz::processor();
    static const bool mapped = [&] {
        auto& learn = p.midiLearn;
        for (const auto& [cc, id] : { std::pair { 7, "mix" }, std::pair { 74, "depth" }, std::pair { 1, "slope" }, std::pair { 64, "on" } })
        {
            learn.beginLearn();
            juce::MidiBuffer controller;
            controller.addEvent (juce::MidiMessage::controllerEvent (1, cc, 0), 0);
            learn.handleIncomingMidi (controller);
            learn.timerCallback();
            learn.assignLearnedTo (id);
        }
        return learn.getMappings().size() == 4;
    }();
    if (! mapped)
        fuzz::fail ("the mappings could not be learned");

    // The first byte chooses the learn state; then each event is a sample
    // position, a length of 1 to 3 and up to three bytes.
    if ((data[0] & 1) != 0 && p.midiLearn.getLearnState() == MidiLearnManager::idle)
        p.midiLearn.beginLearn();
    else if ((data[0] & 1) == 0)
        p.midiLearn.endLearn();

    juce::MidiBuffer midi;
    for (size_t i = 1; i + 4 < size; i += 5)
        midi.addEvent (data + i + 2, 1 + data[i + 1] % 3, data[i] % 64);

    fuzz::expectFiniteProcessing (p, midi);
    p.midiLearn.timerCallback();
    fuzz::expectParametersInRange (p);
    return 0;
}
