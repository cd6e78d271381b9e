#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Text from outside the program (a host's state, preset files) is checked
// before JUCE 7.0.5's parsers see it, for two faults of theirs: they read past
// the end of text that is not valid UTF-8 (a lead byte swallows the closing
// zero), and the XML parser never returns from a processing instruction inside
// an element when text follows it. Documents this program writes pass.
namespace untrusted
{
inline bool isValidUtf8 (const char* text, int maxBytes)
{
    return juce::CharPointer_UTF8::isValidString (text, maxBytes);
}

inline bool isValidUtf8 (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return isValidUtf8 (raw, (int) std::strlen (raw));
}

// Valid UTF-8, and no processing instruction after the XML declaration.
inline bool isParsableXml (const juce::String& text)
{
    if (! isValidUtf8 (text))
        return false;
    auto rest = text.trimStart();
    if (rest[0] == 0xfeff)   // a byte-order mark
        rest = rest.substring (1);
    if (rest.startsWith ("<?"))
        rest = rest.fromFirstOccurrenceOf ("?>", false, false);
    return ! rest.contains ("<?");
}

// The text of a block in the framework's state envelope, as getXmlFromBinary
// reads it; true when there is no text to read, as the framework then reads none.
inline bool isParsableStateBlock (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return true;
    const auto* text = static_cast<const char*> (data) + 8;
    const int bytes = juce::jmin (sizeInBytes - 8, length);
    return isValidUtf8 (text, bytes) && isParsableXml (juce::String::fromUTF8 (text, bytes));
}
} // namespace untrusted
