#include "UntrustedText.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace untrusted
{
namespace
{
bool startsWith (std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare (at, prefix.size(), prefix) == 0;
}

// The parser skips to the end of the first "<?xml" it finds anywhere and looks
// for "<!DOCTYPE" anywhere after it, so these are judged on the raw text:
// a declaration may only open the document, and "<!" may only open a comment
// or a CDATA section.
bool hasOnlyHarmlessMarkupDeclarations (std::string_view text)
{
    std::size_t start = 0;
    if (startsWith (text, 0, "\xEF\xBB\xBF"))
        start = 3;
    while (start < text.size() && juce::CharacterFunctions::isWhitespace (text[start]))
        ++start;
    if (startsWith (text, start, "<?xml"))
    {
        const auto end = text.find ("?>", start);
        if (end == std::string_view::npos)
            return false;
        start = end + 2;
    }
    if (text.find ("<?", start) != std::string_view::npos)
        return false;

    for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
        if (! startsWith (text, at, "<!--") && ! startsWith (text, at, "<![CDATA["))
            return false;
    return true;
}

// Counts open elements as the parser nests them. A stray end tag never lowers
// the count below zero, and anything unterminated is refused.
bool isNestedAtMost (std::string_view text, int maxDepth)
{
    int depth = 0;
    for (auto at = text.find ('<'); at != std::string_view::npos; at = text.find ('<', at))
    {
        if (startsWith (text, at, "<!--") || startsWith (text, at, "<![CDATA[") || startsWith (text, at, "<?"))
        {
            const auto terminator = startsWith (text, at, "<!--") ? "-->" : startsWith (text, at, "<?") ? "?>" : "]]>";
            const auto end = text.find (terminator, at + 2);
            if (end == std::string_view::npos)
                return false;
            at = end + std::strlen (terminator);
            continue;
        }

        // The end of the tag, outside quoted attribute values.
        char quote = 0;
        auto end = at + 1;
        for (; end < text.size(); ++end)
        {
            const char c = text[end];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (end >= text.size())
            return false;

        if (text[at + 1] == '/')
            depth = juce::jmax (0, depth - 1);
        else if (text[end - 1] != '/' && ++depth > maxDepth)
            return false;
        at = end + 1;
    }
    return true;
}
} // namespace

bool isValidUtf8 (const char* text, std::size_t sizeInBytes)
{
    return sizeInBytes <= (std::size_t) std::numeric_limits<int>::max()
        && juce::CharPointer_UTF8::isValidString (text, (int) sizeInBytes);
}

bool isValidUtf8 (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return isValidUtf8 (raw, std::strlen (raw));
}

bool isAcceptableXml (const char* text, std::size_t sizeInBytes)
{
    // The parser stops at the first zero, so that is where the document ends.
    const std::string_view document (text, strnlen (text, sizeInBytes));
    return document.size() <= maxXmlBytes && isValidUtf8 (document.data(), document.size())
        && hasOnlyHarmlessMarkupDeclarations (document) && isNestedAtMost (document, maxXmlNesting);
}

bool isAcceptableXml (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return isAcceptableXml (raw, std::strlen (raw));
}

bool isAcceptableStateBlock (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return true;
    const auto* text = static_cast<const char*> (data) + 8;
    return isAcceptableXml (text, (std::size_t) juce::jmin (sizeInBytes - 8, length));
}
} // namespace untrusted
