#include "UntrustedText.h"

#include <cstdint>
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

// Every "&" opens one of the five predefined entities or a character reference
// to a character a string can hold. The parser steps over the end of the text
// after a bad hexadecimal reference ("&#x" at the end), takes any character in
// a decimal one, and writes code points past Unicode's range that later reads
// overrun. The program writes "&#" decimal references for what it escapes.
bool hasOnlyWellFormedReferences (std::string_view text)
{
    for (auto at = text.find ('&'); at != std::string_view::npos; at = text.find ('&', at + 1))
    {
        const auto rest = text.substr (at + 1);
        if (startsWith (rest, 0, "amp;") || startsWith (rest, 0, "lt;") || startsWith (rest, 0, "gt;")
            || startsWith (rest, 0, "quot;") || startsWith (rest, 0, "apos;"))
            continue;

        const bool isHex = startsWith (rest, 0, "#x");
        if (! isHex && ! startsWith (rest, 0, "#"))
            return false;

        const auto digits = rest.substr (isHex ? 2 : 1);
        const auto end = digits.find (';');
        const std::size_t maxDigits = isHex ? 6 : 7;   // 0x10FFFF, 1114111
        if (end == std::string_view::npos || end == 0 || end > maxDigits)
            return false;

        std::uint32_t codePoint = 0;
        for (std::size_t i = 0; i < end; ++i)
        {
            const auto value = isHex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) digits[i])
                                     : (juce::CharacterFunctions::isDigit (digits[i]) ? digits[i] - '0' : -1);
            if (value < 0)
                return false;
            codePoint = codePoint * (isHex ? 16u : 10u) + (std::uint32_t) value;
        }

        if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
    }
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
} // namespace

bool isAcceptableXml (const char* text, std::size_t sizeInBytes)
{
    // The parser stops at the first zero, so that is where the document ends.
    const std::string_view document (text, text != nullptr ? strnlen (text, sizeInBytes) : 0);
    return document.size() <= maxXmlBytes && isValidUtf8 (document.data(), document.size())
        && hasOnlyHarmlessMarkupDeclarations (document) && hasOnlyWellFormedReferences (document)
        && isNestedAtMost (document, maxNesting);
}

bool isAcceptableXml (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return isAcceptableXml (raw, std::strlen (raw));
}

bool isAcceptableJson (const juce::String& text)
{
    if (! isValidUtf8 (text))
        return false;

    // Arrays and objects nest at most maxNesting deep, counted outside strings.
    int depth = 0;
    bool inString = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            // A backslash skips the character it escapes.
            if (c != '\\')
                inString = c != '"';
            else if ((++p).isEmpty())
                break;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > maxNesting)
            return false;
        else if (c == ']' || c == '}')
            depth = juce::jmax (0, depth - 1);
    }
    return true;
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
