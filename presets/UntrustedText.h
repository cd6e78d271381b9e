#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Text from outside the program (a host's state, preset files) is checked
// before JUCE 7.0.5's parsers see it. Their faults: they read past the end of
// text that is not valid UTF-8 (a lead byte swallows the closing zero); the
// XML parser never returns from a processing instruction inside an element
// when text follows it; it expands DTD entities without limit (a
// self-referring entity overflows the stack) and reads the files a DTD names;
// it recurses once per nesting level, as the JSON parser does; and it steps
// past the end of the text after a malformed character reference. Documents
// this program writes pass.
namespace untrusted
{
constexpr std::size_t maxXmlBytes = 1 << 20;
constexpr int maxNesting = 32;

// At most maxXmlBytes of valid UTF-8, no DOCTYPE, entity declaration or
// processing instruction after the XML declaration, every "&" a predefined
// entity or a well-formed character reference, and elements nested at most
// maxNesting deep. Comments and CDATA are fine. The document ends at the
// first zero byte, as the parser's does.
bool isAcceptableXml (const char* text, std::size_t sizeInBytes);
bool isAcceptableXml (const juce::String& text);

// Valid UTF-8 with arrays and objects nested at most maxNesting deep: JUCE's
// JSON parser recurses once per level.
bool isAcceptableJson (const juce::String& text);

// The text of a block in the framework's state envelope, as getXmlFromBinary
// reads it; true when there is no text to read, as the framework then reads none.
bool isAcceptableStateBlock (const void* data, int sizeInBytes);
} // namespace untrusted
