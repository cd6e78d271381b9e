/*
 * Turns ID=VALUE text into a table ID and a checked plain value, and describes the table's entries
 * for the listing and the refusals. parse splits the text, finds the entry and then goes by its
 * ValueText kind: on or off, a choice, or a number with an optional unit that must lie in range.
 * Both the refusals and the listing take their wording from valuesOf, so they agree on what a
 * parameter accepts. Nothing is kept between calls.
 */
#include "ParameterText.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
juce::String unitOf (ValueText text)
{
    switch (text)
    {
        case ValueText::gain:         return "dB";
        case ValueText::percent:      return "%";
        case ValueText::frequency:    return "Hz";
        case ValueText::milliseconds: return "ms";
        case ValueText::onOff:
        case ValueText::choice:       break;
    }
    return {};
}

// Case and spaces aside: "48 dB/oct", "48db/oct".
juce::String squeezed (const juce::String& text)
{
    return text.removeCharacters (" \t").toLowerCase();
}

// A number, then nothing or the unit.
std::optional<float> parseNumber (const juce::String& text, const juce::String& unit)
{
    // Needs a name of its own: end points into this string and is read further down.
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // strtod leaves end at the start when it finds no number. It also accepts "inf" and "nan",
    // which isfinite turns away.
    if (end == utf8.c_str() || ! std::isfinite (value))
        return std::nullopt;
    // "-12 dB" leaves " dB", which squeezes to "db" and matches the unit; "250 s" is refused where
    // the unit is ms.
    const auto rest = squeezed (juce::String (juce::CharPointer_UTF8 (end)));
    if (rest.isNotEmpty() && rest != squeezed (unit))
        return std::nullopt;
    return (float) value;
}

juce::String number (float value) { return juce::String (value); }

juce::String withUnit (float value, const ParameterSpec& spec)
{
    const auto unit = unitOf (spec.text);
    return number (value) + (unit.isEmpty() ? "" : " " + unit);
}

juce::String choicesOf (const ParameterSpec& spec)
{
    juce::StringArray texts;
    for (int i = 0; i < spec.numChoices(); ++i)
        texts.add (spec.choices[(size_t) i]);
    return texts.joinIntoString (", ");
}

// What a parameter takes, as the refusals and the listing say it.
juce::String valuesOf (const ParameterSpec& spec)
{
    if (spec.text == ValueText::onOff)
        return "on or off";
    if (spec.text == ValueText::choice)
        return choicesOf (spec) + " (or 0 to " + juce::String (spec.numChoices() - 1) + ")";
    // The unit is written once, after the upper end.
    return number (spec.start) + " to " + withUnit (spec.end, spec);
}

juce::String defaultOf (const ParameterSpec& spec)
{
    if (spec.text == ValueText::onOff)
        return spec.defaultValue >= 0.5f ? "on" : "off";
    // A choice's default is stored as its index, so it is looked up here to show the text.
    if (spec.text == ValueText::choice)
        return spec.choices[(size_t) spec.defaultValue];
    return withUnit (spec.defaultValue, spec);
}

// A choice's text wins over an index: "48" is the third slope, "48 dB/oct".
std::optional<float> parseChoice (const juce::String& text, const ParameterSpec& spec)
{
    const auto wanted = squeezed (text);
    for (int i = 0; i < spec.numChoices(); ++i)
    {
        const juce::String choice (spec.choices[(size_t) i]);
        // The part before the first space stands for the choice only if it is a bare number; the
        // first word of a choice in words does not match by itself.
        const auto number = choice.upToFirstOccurrenceOf (" ", false, false);
        if (wanted == squeezed (choice) || (number.containsOnly ("0123456789.") && wanted == number))
            return (float) i;
    }
    const auto index = parseNumber (text, {});
    // As an index the number must be whole and in the list: with three choices "2" passes, while
    // "3", "-1" and "1.5" do not.
    if (index && *index >= 0.0f && *index < (float) spec.numChoices() && *index == std::floor (*index))
        return index;
    return std::nullopt;
}

std::optional<float> parseOnOff (const juce::String& text)
{
    const auto wanted = squeezed (text);
    if (wanted == "on" || wanted == "1")
        return 1.0f;
    if (wanted == "off" || wanted == "0")
        return 0.0f;
    return std::nullopt;
}

// Returns the table's own entry, from which parse takes the ID as the table spells it, whatever
// case the user typed.
const ParameterSpec* findSpec (const juce::String& id)
{
    for (const auto& spec : kParameterTable)
        if (id.equalsIgnoreCase (spec.id))
            return &spec;
    return nullptr;
}

juce::String allIds()
{
    juce::StringArray ids;
    for (const auto& spec : kParameterTable)
        ids.add (spec.id);
    return ids.joinIntoString (", ");
}
} // namespace

std::optional<ParameterText::Setting> ParameterText::parse (const juce::String& idAndValue, juce::String& error)
{
    const auto id = idAndValue.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = idAndValue.fromFirstOccurrenceOf ("=", false, false).trim();
    // Without an equals sign upToFirstOccurrenceOf returns the whole text, which would pass for an
    // ID with an empty value, hence the separate test.
    if (! idAndValue.contains ("=") || id.isEmpty())
    {
        error = "--set takes ID=VALUE, not '" + idAndValue + "'";
        return std::nullopt;
    }
    const auto* spec = findSpec (id);
    if (spec == nullptr)
    {
        error = "unknown parameter '" + id + "'; the parameters are " + allIds() + " ('morvek-render --list-parameters' shows their values)";
        return std::nullopt;
    }

    // Hands back nullopt so that a branch can set the error and return in one statement.
    const auto refuse = [&] (const juce::String& why) {
        error = "--set " + juce::String (spec->id) + ": " + why + "; " + spec->name + " takes " + valuesOf (*spec);
        return std::nullopt;
    };
    if (spec->text == ValueText::onOff)
    {
        if (const auto value = parseOnOff (text))
            return Setting { spec->id, *value };
        return refuse ("'" + text + "' is not on or off");
    }
    if (spec->text == ValueText::choice)
    {
        if (const auto value = parseChoice (text, *spec))
            return Setting { spec->id, *value };
        return refuse ("'" + text + "' is not one of its choices");
    }

    // The editor shows a gain's bottom as "-inf dB".
    const bool silenced = spec->text == ValueText::gain && (squeezed (text) == "-inf" || squeezed (text) == "-infdb");
    // "-inf" becomes the bottom of the range here, because parseNumber refuses infinite values.
    const auto value = silenced ? std::optional<float> (spec->start) : parseNumber (text, unitOf (spec->text));
    if (! value)
        return refuse ("'" + text + "' is not a number");
    // Both ends are allowed. A value beyond them is refused, not clamped, so the user learns of
    // it.
    if (*value < spec->start || *value > spec->end)
    {
        error = "--set " + juce::String (spec->id) + ": '" + text + "' is outside " + valuesOf (*spec);
        return std::nullopt;
    }
    return Setting { spec->id, *value };
}

juce::String ParameterText::listAll()
{
    // The longest ID sets the column's width, and the extra 1 keeps a space after it: 8 characters
    // give a width of 9.
    int idWidth = 0;
    for (const auto& spec : kParameterTable)
        idWidth = std::max (idWidth, (int) std::strlen (spec.id) + 1);
    juce::String listing;
    for (const auto& spec : kParameterTable)
        listing << juce::String (spec.id).paddedRight (' ', idWidth) << juce::String (spec.name) + ": " << valuesOf (spec)
                << "; default " << defaultOf (spec) << "\n";
    return listing;
}
