// XML from outside (a host's saved state, a user preset file) passes one gate
// before the framework's parser sees it: DTDs, entity declarations, processing
// instructions and malformed references are refused, as are documents nested
// too deep or too large. Refused text changes nothing; everything this program writes passes.
#include "ProcessorFixture.h"
#include "presets/UntrustedText.h"
#include "presets/PresetManager.h"

namespace
{
// Builds a document whose deepest element sits at the given depth, the root counting as level 1:
// nested (32) is PARAMETERS with 31 N elements inside one another. The PARAM is closed before they
// open, so it adds nothing to the depth and sits where a restore finds it.
std::string nested (int depth)
{
    std::string open, close;
    for (int i = 1; i < depth; ++i)
    {
        open += "<N>";
        close = "</N>" + close;
    }
    return "<PARAMETERS><PARAM id=\"wet\" value=\"10\"/>" + open + close + "</PARAMETERS>";
}

// Padded with spaces inside the root to exactly the given number of bytes.
std::string ofSize (std::size_t bytes)
{
    const std::string head = "<PARAMETERS><PARAM id=\"wet\" value=\"10\"/>", tail = "</PARAMETERS>";
    // Needs at least 53 bytes, 40 of head and 13 of tail: with fewer the unsigned subtraction
    // wraps round to a huge count.
    return head + std::string (bytes - head.size() - tail.size(), ' ') + tail;
}

// One text and the verdict expected of it. Both tests below run the same list, so the file path
// and the host path have to agree.
struct Document
{
    const char* what;
    // A std::string with its own length, since two of the texts hold a zero byte that would cut a
    // C string short.
    std::string text;
    bool accepted;
};

std::vector<Document> documents()
{
    // Each accepted text sets wet to 10, one of them spelling it "1&#48;", so the tests can tell
    // it was applied. Limits come in pairs: 32 and 33 levels, 1114111 (the last code point,
    // 0x10FFFF) and 1114112. The three stray end tags before nested (33) would make its depth read
    // as 30 if the count could go negative. The explicit 57 is 53 bytes of document, the zero and
    // three bytes after it.
    return {
        { "self-referring entity", "<!DOCTYPE P [<!ENTITY e \"x&e;\">]><PARAMETERS><PARAM id=\"wet\" value=\"10\"/>&e;</PARAMETERS>", false },
        { "entity expanding to an instruction", "<!DOCTYPE P [<!ENTITY e \"<a><&#63;p?>x</a>\">]><PARAMETERS><PARAM id=\"wet\" value=\"10\"/>&e;</PARAMETERS>", false },
        { "external DTD", "<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS SYSTEM \"/etc/passwd\"><PARAMETERS><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "lower-case doctype", "<!doctype p><PARAMETERS><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "entity declaration inside", "<PARAMETERS><!ENTITY e \"x\"><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "declaration hidden after a comment", "<!-- <?xml ?> --><!DOCTYPE P><PARAMETERS><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "inner processing instruction", "<PARAMETERS><PARAM <?pi?> text<PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "unterminated tag", "<PARAMETERS><PARAM id=\"wet\" value=\"10\"/><N a=\">", false },
        { "nested 32 deep", nested (32), true },
        { "nested 33 deep", nested (33), false },
        { "exactly 1 MiB", ofSize (untrusted::maxXmlBytes), true },
        { "1 MiB and one byte", ofSize (untrusted::maxXmlBytes + 1), false },
        { "declaration, comment and CDATA", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS><!-- <N><N> --><![CDATA[<N>]]>"
                                            "<PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", true },
        { "character references and predefined entities", "<PARAMETERS note=\"&lt;&gt;&amp;&quot;&apos;\">"
                                                          "<PARAM id=\"wet\" value=\"1&#48;\" x=\"&#x3c;/N>\"/></PARAMETERS>", true },
        { "an end tag never lowers the count below the root", "</N></N></N>" + nested (33), false },
        { "references to characters of every plane", "<PARAMETERS note=\"&#7;&#233;&#x1F600;&#1114111;\">"
                                                     "<PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", true },
        { "hexadecimal reference cut off by the end", "<PARAMETERS><PARAM id=\"wet\" value=\"10\"/>&#x", false },
        { "hexadecimal reference with a control character", "<PARAMETERS><PARAM id=\"wet\" value=\"10\"/>&#x41\x07;</PARAMETERS>", false },
        { "decimal reference with a letter", "<PARAMETERS><PARAM id=\"wet\" value=\"1&#4T;\"/></PARAMETERS>", false },
        { "reference past Unicode", "<PARAMETERS note=\"&#1114112;\"><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "reference to a surrogate", "<PARAMETERS note=\"&#xD800;\"><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "unknown entity", "<PARAMETERS note=\"&nbsp;\"><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "bare ampersand", "<PARAMETERS note=\"a & b\"><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>", false },
        { "text after a zero byte is not read", std::string ("<PARAMETERS><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>\0&#x", 57), true },
        { "a zero byte, then a byte-order mark", std::string ("\0\xEF\xBB\xBF", 4), false },
    };
}

class UntrustedXmlTest : public ProcessorFixture
{
protected:
    float wet() const { return processor.apvts.getRawParameterValue ("wet")->load(); }

    juce::TemporaryFile presetFile { ".mrvk" };
};

TEST_F (UntrustedXmlTest, AUserPresetFileIsAppliedOnlyWhenItPassesTheGate)
{
    auto& presets = processor.presets;
    for (const auto& document : documents())
    {
        // Set anew for each document: after an accepted one wet is 10, and a refusal could not be
        // told from a load.
        set ("wet", 50.0f);
        // Written by length, so that bytes after a zero reach the file too.
        presetFile.getFile().replaceWithData (document.text.data(), document.text.size());
        EXPECT_EQ (presets.loadUserPreset (presetFile.getFile()), document.accepted) << document.what;
        EXPECT_EQ (wet(), document.accepted ? 10.0f : 50.0f) << document.what;
    }
}

TEST_F (UntrustedXmlTest, AHostStateIsRestoredOnlyWhenItPassesTheGate)
{
    for (const auto& document : documents())
    {
        set ("wet", 50.0f);
        // None of the documents has a presetIndex, so an accepted one must take this away by
        // replacing the whole state, while a refused one must leave it.
        processor.apvts.state.setProperty ("presetIndex", 7, nullptr);
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        // The layout of AudioProcessor::copyXmlToBinary, written by hand because that function
        // takes a parsed element and the malformed texts have none.
        out.writeInt (0x21324356);
        // The length counts the closing zero byte. Text of exactly 1 MiB must still pass, so the
        // limit applies to the text, not to the larger block.
        out.writeInt ((int) document.text.size() + 1);
        out.write (document.text.data(), document.text.size());
        out.writeByte (0);
        // The stream may have grown the block beyond what was written; flushing trims it, so
        // getSize() below is the true length.
        out.flush();

        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (wet(), document.accepted ? 10.0f : 50.0f) << document.what;
        EXPECT_EQ (processor.apvts.state.hasProperty ("presetIndex"), ! document.accepted) << document.what;
    }
}

// What the program writes itself always passes, whatever the values.
TEST_F (UntrustedXmlTest, SavedStatesAndPresetsPass)
{
    // A mapping gives the saved state a nested child element besides the parameters' own.
    processor.midiLearn.loadFromState (juce::ValueTree::fromXml (
        "<PARAMETERS><MIDI_MAPPINGS><MAP cc=\"7\" ch=\"1\" param=\"mix\"/></MIDI_MAPPINGS></PARAMETERS>"));
    processor.apvts.state.setProperty ("presetIndex", 249, nullptr);
    // The writer escapes these as character references.
    processor.apvts.state.setProperty ("note", juce::String::fromUTF8 ("tab\t bell\x07 <&>\" \xC3\xA9 \xF0\x9F\x98\x80"), nullptr);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The bell is written as &#7;, which XML 1.0 itself forbids, so a gate stricter about control
    // characters would refuse the program's own state.
    EXPECT_TRUE (untrusted::isAcceptableStateBlock (state.getData(), (int) state.getSize()));

    auto& presets = processor.presets;
    // Asserted, as the load below means nothing without a written file.
    ASSERT_TRUE (presets.saveUserPreset (presetFile.getFile()));
    EXPECT_TRUE (presets.loadUserPreset (presetFile.getFile()));
}
} // namespace
