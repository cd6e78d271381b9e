/*
 * Settles the size an editor opens at and remembers the one its user picks. Opening looks first in
 * the plug-in's state, then, for an instance never restored, in a small text file, and falls back
 * to a fixed size. A resize goes to the state at once but waits in `unwritten` until a periodic
 * call of `keepLastChosen` moves it to the file.
 */
#include "EditorSize.h"

#include "ControlTable.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int smallestWidth = 768, largestWidth = 1920;
constexpr int hostsRounding = 2;   // pixels
}

EditorSize::EditorSize (QMMorvekUnderwaterEffectAudioProcessor& processorToUse) : processor (processorToUse) {}

EditorSize::~EditorSize()
{
    // Makes the two sizes equal, so a size still waiting for its second tick is written now and
    // not lost.
    seenLastTick = unwritten;
    keepLastChosen();
}

juce::File EditorSize::lastChosenFile() const
{
    return processor.presets.userPresetFolder.getChildFile (".editor-size");
}

juce::String EditorSize::format (juce::Point<int> size)
{
    return juce::String (size.x) + "x" + juce::String (size.y);
}

// The corner keeps the width's share of the design's shape, rounded: a height
// more than a pixel from that is no size this editor took.
std::optional<juce::Point<int>> EditorSize::parse (const juce::String& text)
{
    // Text without an "x" leaves the height empty and is refused. At most five digits also keeps
    // getIntValue from overflowing.
    const auto width = text.upToFirstOccurrenceOf ("x", false, false), height = text.fromFirstOccurrenceOf ("x", false, false);
    if (! width.containsOnly ("0123456789") || ! height.containsOnly ("0123456789") || width.isEmpty() || height.isEmpty()
        || width.length() > 5 || height.length() > 5)
        return std::nullopt;
    const juce::Point<int> size { width.getIntValue(), height.getIntValue() };
    if (size.x < smallestWidth || size.x > largestWidth || std::abs ((float) size.y - (float) size.x * designHeight / designWidth) > 1.5f)
        return std::nullopt;
    return size;
}

juce::Point<int> EditorSize::toShow()
{
    takenOfItsOwn = sizeTheStateAsks();
    return takenOfItsOwn;
}

juce::Point<int> EditorSize::sizeTheStateAsks()
{
    const auto [stored, restored] = [this] {
        const juce::ScopedLock lock (processor.stateLock);
        return std::pair { processor.apvts.state.getProperty (QMMorvekUnderwaterEffectAudioProcessor::editorSizeKey).toString(),
                           processor.stateRestoreCount.load() > 0 };
    }();
    if (const auto size = parse (stored))
        return *size;
    if (! restored)
        if (const auto last = parse (lastChosenFile().loadFileAsString().trim()))
        {
            // The first size needs no entry, since a restored state without one opens at it
            // anyway.
            if (*last != juce::Point<int> (firstWidth, firstHeight))
                storeInState (*last);
            return *last;
        }
    return { firstWidth, firstHeight };
}

void EditorSize::storeInState (juce::Point<int> size)
{
    const juce::ScopedLock lock (processor.stateLock);
    processor.apvts.state.setProperty (QMMorvekUnderwaterEffectAudioProcessor::editorSizeKey, format (size), nullptr);
}

void EditorSize::resizedWhileShowing (juce::Point<int> size)
{
    // With 1152x647 taken, a report of 1153x648 is ignored. After one real choice each size
    // counts, even a return to the first.
    if (! chosenByUser && std::abs (size.x - takenOfItsOwn.x) <= hostsRounding && std::abs (size.y - takenOfItsOwn.y) <= hostsRounding)
        return;
    chosenByUser = true;
    storeInState (size);
    unwritten = size;
}

// A drag of the corner resizes many times: the file is written once it stops.
void EditorSize::keepLastChosen()
{
    // Two empty optionals compare equal, hence the first test. A new size is noted on one tick and
    // written on the next if unchanged.
    if (unwritten && unwritten == seenLastTick)
    {
        const auto file = lastChosenFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (format (*unwritten));
        unwritten.reset();
    }
    seenLastTick = unwritten;
}
