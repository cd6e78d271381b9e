// Runs the morvek-render binary as a user would and checks what it leaves behind.
#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Tests the command-line renderer from outside, through its exit status, its printed text and the
// files on disk. A test builds its inputs in the fixture's temporary folder, hands an argument
// list to runRenderer and then compares the results byte for byte or as decoded samples. Runs that
// need relative paths go through runRendererIn, which changes the working folder around the same
// call; runs that must be signalled go through RendererProcess, which passes on the environment
// declared here, as POSIX leaves that declaration to the program. Exit status 0 means success, 1
// an input that failed and 2 a refused command line.
extern char** environ;

namespace
{
// Starts at -1 so that a renderer which could not be launched is never taken for a successful run.
// Tests that expect a refusal look at the output as well, and that stays empty in this case.
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

// The list is taken by value because the binary's path is put in front of it. Each argument
// reaches the process as its own string, without a shell, so paths and preset names with spaces or
// apostrophes need no quoting.
RunResult runRenderer (juce::StringArray arguments)
{
    arguments.insert (0, MORVEK_RENDER_BINARY);
    juce::ChildProcess process;
    if (! process.start (arguments))
        return {};
    RunResult result;
    // Reading comes before waiting: it goes on until the child closes its output, which keeps the
    // pipe drained. A child with much to print would otherwise block on a full pipe while this
    // side waited for it to exit. JUCE collects standard output and standard error together by
    // default, so error lines are found here too.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    // The exit code is asked for only after the wait, since a process that is still running has
    // none to give.
    result.exitCode = (int) process.getExitCode();
    return result;
}

// With the renderer's working folder at the given one, for relative paths.
RunResult runRendererIn (const juce::File& workingFolder, const juce::StringArray& arguments)
{
    // The working folder belongs to the whole test process and the child inherits it at launch, so
    // it is changed before the run and put back afterwards. Without the last step, later tests
    // would start their renderers in a folder that has been deleted.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();
    auto result = runRenderer (arguments);
    previous.setAsCurrentWorkingDirectory();
    return result;
}

// GoogleTest builds a new fixture for each test, so each one works in a folder of its own and may
// use plain names such as out.wav without meeting the files of another test.
class RendererCliTest : public testing::Test
{
protected:
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Only supplies an unused path in the system's temporary folder; SetUp makes a directory
    // there. It has to stay declared before the folder member, whose initialiser reads it, because
    // members are initialised in the order of their declaration.
    juce::TemporaryFile temporaryFolder;
    juce::File folder { temporaryFolder.getFile() };

    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    // JUCE does not follow symbolic links here by default. That matters for the test that puts a
    // link to this very folder inside it.
    void TearDown() override { folder.deleteRecursively(); }
};

// Without an input file the renderer plays its built-in demo clip. The first run also writes the
// dry copy and the second does not, so equal files show too that asking for --dry leaves the
// rendered output alone.
TEST_F (RendererCliTest, RenderingTheSameInputTwiceGivesIdenticalFiles)
{
    const auto first = runRenderer ({ "--tail", "1", "--dry", file ("dry.wav").getFullPathName(),
                                      "-o", file ("a.wav").getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    const auto second = runRenderer ({ "--tail", "1", "-o", file ("b.wav").getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    juce::MemoryBlock a, b;
    ASSERT_TRUE (file ("a.wav").loadFileAsData (a));
    ASSERT_TRUE (file ("b.wav").loadFileAsData (b));
    // Two files that are equally empty or cut short would also compare equal, so a minimum size is
    // asked for first.
    EXPECT_GT (a.getSize(), 100000u);
    EXPECT_TRUE (a == b);

    // A file input, processed as 32-bit float with a parameter set, is repeatable too.
    const juce::StringArray fileRun { file ("dry.wav").getFullPathName(), "--float", "--tail", "0.5",
                                      "--set", "depth=40", "--set", "wet=60", "-b", "100" };
    // Copies the shared argument list before adding the output name, so the two runs differ in
    // nothing but the file they write to.
    auto withOutput = [&] (const char* name) { auto args = fileRun; args.addArray ({ "-o", file (name).getFullPathName() }); return args; };
    ASSERT_EQ (runRenderer (withOutput ("c.wav")).exitCode, 0);
    ASSERT_EQ (runRenderer (withOutput ("d.wav")).exitCode, 0);
    EXPECT_TRUE (file ("c.wav").hasIdenticalContentTo (file ("d.wav")));
}

TEST_F (RendererCliTest, OutputKeepsTheInputLayoutAndAppendsTheTail)
{
    // A one-second mono input at 44.1 kHz, written with JUCE's own WAV writer.
    {
        // 0.0627 radians per sample at 44100 samples per second is 0.0627 * 44100 / 6.2832, a tone
        // of about 440 Hz.
        juce::AudioBuffer<float> tone (1, 44100);
        for (int i = 0; i < 44100; ++i)
            tone.setSample (0, i, 0.3f * std::sin (0.0627f * (float) i));
        // The writer takes over the stream, which is why it is released here. The WAV header gets
        // its final sizes when the writer is destroyed, so the enclosing braces must close before
        // the renderer is started on this file.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file ("mono.wav").createOutputStream().release(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, 44100);
    }

    const auto run = runRenderer ({ file ("mono.wav").getFullPathName(), "--tail", "2", "-o", file ("out.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (file ("out.wav").getFullPathName()));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file ("out.wav")));
    ASSERT_NE (reader, nullptr);
    // The channel count and sample rate follow the input, while the sample size does not: 16 bits
    // went in and 24 come out when --float is absent.
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // One second of input plus the two seconds of --tail, at the input's own rate: 3 * 44100 =
    // 132300 frames.
    EXPECT_EQ (reader->lengthInSamples, 3 * 44100);
}

// One row of a table of refusals. The arguments come from a function because they hold paths
// inside the test's folder, which is known only while the test runs. The message is a part of the
// expected output, not all of it.
struct ErrorCase
{
    const char* what;
    std::function<juce::StringArray (const juce::File& folder)> arguments;
    juce::String message;
};

// Each mistake is one clear line and a non-zero exit, and nothing is left behind.
TEST_F (RendererCliTest, BadInputIsRefusedWithOneClearLine)
{
    file ("not-audio.wav").replaceWithText ("this is not a RIFF file");
    // An ordinary file used as if it were a folder: a-file/out.wav cannot be created below it,
    // whatever rights the user running the tests has.
    file ("a-file").replaceWithText ("x");
    // Stands for a result the user already has. Its text shows later whether a refused run touched
    // the output.
    file ("existing.wav").replaceWithText ("keep me");

    // The rows cover input files, parameter values, options and presets. 251 is one past the last
    // factory preset, as the listing ends at 250.
    const ErrorCase cases[] {
        { "missing input", [] (auto& f) { return juce::StringArray { f.getChildFile ("none.wav").getFullPathName() }; }, "input file not found" },
        { "unreadable input", [] (auto& f) { return juce::StringArray { f.getChildFile ("not-audio.wav").getFullPathName() }; }, "cannot read" },
        { "unknown parameter", [] (auto&) { return juce::StringArray { "--set", "bogus=1" }; }, "unknown parameter 'bogus'" },
        { "value not a number", [] (auto&) { return juce::StringArray { "--set", "depth=deep" }; }, "'deep' is not a number" },
        { "value out of range", [] (auto&) { return juce::StringArray { "--set", "wet=140" }; }, "is outside 0 to 100" },
        { "unwritable output", [] (auto& f) { return juce::StringArray { "--tail", "0", "-o", f.getChildFile ("a-file/out.wav").getFullPathName() }; }, "cannot create folder" },
        { "unknown option", [] (auto&) { return juce::StringArray { "--loud" }; }, "unknown option '--loud'" },
        { "bad block size", [] (auto&) { return juce::StringArray { "-b", "0" }; }, "block size must be" },
        { "unknown preset", [] (auto&) { return juce::StringArray { "--preset", "Nowhere" }; }, "unknown preset 'Nowhere'; 'morvek-render --list-presets'" },
        { "preset number out of range", [] (auto&) { return juce::StringArray { "--preset", "251" }; }, "unknown preset '251'" },
        { "missing preset file", [] (auto& f) { return juce::StringArray { "--preset", f.getChildFile ("none.mrvk").getFullPathName() }; }, "preset file not found: " },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.arguments (folder);
        // Rows that name no output get the existing file, so a refusal is also checked against
        // something that could be lost. The row about the output itself brings its own -o.
        if (! arguments.contains ("-o"))
            arguments.addArray ({ "-o", file ("existing.wav").getFullPathName() });

        const auto run = runRenderer (arguments);
        EXPECT_NE (run.exitCode, 0) << c.what;
        EXPECT_TRUE (run.output.contains ("morvek-render: error: ")) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        EXPECT_EQ (file ("existing.wav").loadFileAsString(), juce::String ("keep me")) << c.what;
    }
    // The three files made at the top of the test. The count is taken once, after all rows, and so
    // also catches a temporary file or a new output under a name nobody thought of.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

// A canonical PCM WAV header followed by dataBytesPresent bytes of silence;
// the data chunk may claim more than is there.
juce::MemoryBlock craftedWav (juce::uint32 sampleRate, juce::uint16 channels, juce::uint32 dataBytesClaimed, size_t dataBytesPresent)
{
    // Fields are written in file order with JUCE's little-endian calls, which is the byte order of
    // a RIFF file. The caller's values go in unchecked, since impossible headers are what the
    // tests want.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Bytes per frame, for example 2 channels * 16 / 8 = 4 and, for the refused three-channel
    // case, 6.
    const juce::uint16 bits = 16, blockAlign = (juce::uint16) (channels * bits / 8);
    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk with its header
    // and 8 of the data chunk's header make 36, plus the claimed data. It agrees with the claim
    // and not with the bytes present.
    out.writeInt ((int) (36 + dataBytesClaimed));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    // The product is unsigned and may wrap without harm: 2147483647 Hz times 4 bytes ends up as
    // 4294967292. The field only has to be filled for the header to have its full length.
    out.writeInt ((int) (sampleRate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) dataBytesClaimed);
    out.writeRepeatedByte (0, dataBytesPresent);
    // The stream may reserve more room in the block than it has written. Flushing trims the block
    // to the written bytes, which must happen before it is returned, or the size of the test file
    // would be wrong.
    out.flush();
    return block;
}

// A chunk that runs past the end is refused before a reader trusts what it claims.
TEST_F (RendererCliTest, FilesWhoseChunksRunPastTheEndAreRefused)
{
    // The literal is split after the hex escape because an escape takes in all hex digits that
    // follow, and the A of AIFF is one. The length of 22 is spelled out as the text contains zero
    // bytes. The chunk's size bytes 00 40 d6 cc mean 4249292 bytes, in a file that ends up with 22
    // + 29 = 51.
    auto aiffWithHugeComments = juce::MemoryBlock ("FORM\0\0\0\xa8" "AIFF" "COMT\0\x40\xd6\xcc\xff\xff", 22);
    aiffWithHugeComments.append (std::string (29, '\xab').data(), 29);
    // Found by the fuzzer: a chunk that ends inside the file but counts far more entries than it holds.
    auto aiffWithCrowdedComments = juce::MemoryBlock ("FORM\0\0\0\x2a" "AIFF" "COMT\0\0\0\x1a\xb4\0", 22);
    // The chunk's size of 26 is honest: 2 bytes of count from the literal and these 24. The count
    // b4 00 means 46080 entries, so a check that compares only chunk sizes with the file's length
    // would let this one pass.
    aiffWithCrowdedComments.append (std::string (24, '\x01').data(), 24);
    auto wavWithLongList = craftedWav (48000, 2, 400, 400);
    // Offset 12 lies just behind RIFF, its size and WAVE, so the new chunk comes before fmt. WAV
    // sizes are little-endian, which makes 00 00 00 10 a claim of 268435456 bytes, with only the
    // rest of a small file behind it.
    wavWithLongList.insert ("LIST\0\0\0\x10", 8, 12);

    for (const auto& [what, bytes] : { std::pair { "AIFF comment chunk claiming 4 MB", aiffWithHugeComments },
                                       std::pair { "AIFF comment chunk of 26 bytes counting 46,080 comments", aiffWithCrowdedComments },
                                       std::pair { "WAV list chunk claiming 256 MB", wavWithLongList } })
    {
        // The name has no extension, so it gives no hint whether the bytes are AIFF or WAV.
        const auto input = file ("crafted");
        ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto run = runRenderer ({ input.getFullPathName(), "--tail", "0.1", "-o", file ("out.wav").getFullPathName() });
        EXPECT_NE (run.exitCode, 0) << what;
        // Compares the whole trimmed output, so a second line, such as a warning from a reader,
        // fails the test as well.
        EXPECT_EQ (run.output.trim(), "morvek-render: error: input claims more than the file holds: " + input.getFullPathName()) << what;
        EXPECT_FALSE (file ("out.wav").exists()) << what;
    }

    // An AIFF with a sample size the readers cannot decode kept them busy for minutes.
    juce::MemoryOutputStream oddSampleSize;
    juce::Base64::convertFromBase64 (oddSampleSize, "Rk9STQAAAKhBSUZGQ09NVAAAABoAAedIaloAAAAQUHJvY2Vzc2VkIGJ5IFNvWENPTU0AAAASAAIAAAAsikFADaxEAAAAAAAAU05EUwAAAGAAAAAAAAAAAAEBDAsWFyEhLCs1NT09RUVMS1BRVlZXWFlZWllYV1VVUlFMTEVFPj40NiwsISEXFwwMAQD19err4ODW1szLw8O7vLW0r6+sq6ippqanp6enrKutrba2tbU=");
    // Unlike the crafted files above, this one carries the extension of its format.
    const auto input = file ("odd.aiff");
    ASSERT_TRUE (input.replaceWithData (oddSampleSize.getData(), oddSampleSize.getDataSize()));
    const auto run = runRenderer ({ input.getFullPathName(), "--tail", "0.1", "-o", file ("out.wav").getFullPathName() });
    EXPECT_NE (run.exitCode, 0);
    // The text starts at the hyphen so that the check leaves open which sample size the message
    // reports.
    EXPECT_TRUE (run.output.contains ("-bit samples; 8, 16, 24 and 32 bits are supported")) << run.output;
}

// Headers are checked before anything is sized from them: a bad one is one
// clear line and a non-zero exit, at once, with the output untouched.
TEST_F (RendererCliTest, AudioFilesWithHeadersItCannotTakeAreRefused)
{
    // The limits are tried from both sides: 7999 and 384001 Hz are refused while 8000 and 384000
    // Hz are rendered. The row with too many frames claims 2000000000 / 4 = 500 million of them
    // and holds 100. A file with no frames is valid and yields output.
    const struct
    {
        const char* what;
        juce::uint32 rate;
        juce::uint16 channels;
        juce::uint32 claimed;
        size_t present;
        const char* message;   // empty: rendered
    } cases[] {
        { "rate 2147483647 Hz", 2147483647u, 2, 4000, 4000, "sample rate of 2147483647 Hz" },
        { "rate 1 Hz", 1, 2, 4000, 4000, "sample rate of 1 Hz" },
        { "just below 8 kHz", 7999, 1, 4000, 4000, "8000 to 384000 Hz" },
        { "just above 384 kHz", 384001, 1, 4000, 4000, "8000 to 384000 Hz" },
        { "8 kHz", 8000, 1, 1600, 1600, "" },
        { "384 kHz", 384000, 2, 40000, 40000, "" },
        { "three channels", 48000, 3, 6000, 6000, "input has 3 channels" },
        { "more frames claimed than present", 48000, 2, 2000000000u, 400, "claims more than the file holds" },
        { "no frames", 48000, 2, 0, 0, "" },
    };

    file ("existing.wav").replaceWithText ("keep me");
    for (const auto& c : cases)
    {
        const auto input = file ("crafted.wav");
        const auto bytes = craftedWav (c.rate, c.channels, c.claimed, c.present);
        ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto run = runRenderer ({ input.getFullPathName(), "--tail", "0.1", "-o", file ("existing.wav").getFullPathName() });
        if (*c.message == 0)
        {
            EXPECT_EQ (run.exitCode, 0) << c.what << ": " << run.output;
            // An accepted row has just rendered over this file, so the text is put back; otherwise
            // the next refused row would find audio there and fail without cause.
            file ("existing.wav").replaceWithText ("keep me");
            continue;
        }
        EXPECT_NE (run.exitCode, 0) << c.what;
        // Stricter than a search: nothing may be printed ahead of the error.
        EXPECT_TRUE (run.output.startsWith ("morvek-render: error: ")) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        // Trimming removes the line end after the message, so any line break still found means a
        // second line.
        EXPECT_FALSE (run.output.trim().containsChar ('\n')) << c.what << ": " << run.output;
        EXPECT_EQ (file ("existing.wav").loadFileAsString(), juce::String ("keep me")) << c.what;
    }
}

// A crafted preset file is refused at once, as "not a preset file".
TEST_F (RendererCliTest, APresetFileThatFailsTheChecksIsNotAPresetFile)
{
    // The first document's entity refers to itself, so expanding it would never finish. In the
    // second, &#63; is the character reference for a question mark, so the entity's text turns
    // into an element with a processing instruction inside. Both have a PARAMETERS root with a
    // plausible attribute, so the root's name alone cannot be the reason to refuse them.
    const char* documents[] {
        "<!DOCTYPE P [<!ENTITY e \"x&e;\">]><PARAMETERS wet=\"10\">&e;</PARAMETERS>",
        "<!DOCTYPE P [<!ENTITY e \"<a><&#63;p?>x</a>\">]><PARAMETERS wet=\"10\">&e;</PARAMETERS>",
    };
    for (const auto* document : documents)
    {
        file ("crafted.mrvk").replaceWithText (document);
        const auto run = runRenderer ({ "--tail", "0", "--preset", file ("crafted.mrvk").getFullPathName(),
                                        "-o", file ("out.wav").getFullPathName() });
        // A preset file that cannot be used counts as an input that failed, hence 1 and not the 2
        // of a refused command line.
        EXPECT_EQ (run.exitCode, 1) << document;
        EXPECT_TRUE (run.output.contains ("not a preset file: " + file ("crafted.mrvk").getFullPathName())) << run.output;
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

// A preset by number, by name in any case, or as its label: the same sound, and not the default one.
TEST_F (RendererCliTest, PresetsAreFoundByNumberOrName)
{
    // The second way is in lower case and the third is the label as the listing prints it, with
    // the number padded to three digits.
    const juce::StringArray ways[] { { "--preset", "5" }, { "--preset", "morvek's lair" }, { "-p", "005 - Morvek's Lair" } };
    for (int i = 0; i < 3; ++i)
    {
        auto args = ways[i];
        // Each way writes a file of its own, p0.wav to p2.wav, so that they can be compared after
        // the loop.
        args.addArray ({ "--tail", "0.5", "-o", file ("p" + juce::String (i) + ".wav").getFullPathName() });
        ASSERT_EQ (runRenderer (args).exitCode, 0) << args.joinIntoString (" ");
    }
    ASSERT_EQ (runRenderer ({ "--tail", "0.5", "-o", file ("default.wav").getFullPathName() }).exitCode, 0);
    EXPECT_TRUE (file ("p0.wav").hasIdenticalContentTo (file ("p1.wav")));
    EXPECT_TRUE (file ("p0.wav").hasIdenticalContentTo (file ("p2.wav")));
    // Without this check, a renderer that ignored --preset altogether would pass the two
    // comparisons above.
    EXPECT_FALSE (file ("p0.wav").hasIdenticalContentTo (file ("default.wav")));

    const auto list = runRenderer ({ "--list-presets" });
    EXPECT_EQ (list.exitCode, 0);
    // Fixes the order as well as the names: the default comes first, followed by the factory
    // presets from 001.
    EXPECT_TRUE (list.output.startsWith ("Default\n001 - Abyssal Drift\n"));
    EXPECT_TRUE (list.output.contains ("250 - Endless Maelstrom"));
}

// Noise at 48 kHz, written by JUCE as WAV (32-bit float) or AIFF (24-bit) after the file's extension.
juce::File writeNoise (const juce::File& target, int channels, int numSamples, juce::int64 seed)
{
    // The seed fully determines the samples, so a caller that repeats a seed and size gets the
    // same noise again. Mapping 0 to 1 onto -1 to 1 and halving it keeps the values within -0.5 to
    // 0.5, with room below full scale.
    juce::AudioBuffer<float> noise (channels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    // Only the aiff extension chooses AIFF. Any other name receives WAV data, which lets tests
    // make readable audio under names the renderer is expected to pass over.
    const bool aiff = target.hasFileExtension ("aiff");
    // The two format classes are siblings, so the conditional expression needs one side cast to
    // their common base before it has a type.
    std::unique_ptr<juce::AudioFormat> format (aiff ? (juce::AudioFormat*) new juce::AiffAudioFormat() : new juce::WavAudioFormat());
    // The writer is declared after the format and is destroyed when the function returns, which
    // completes the header. Callers can therefore use the returned file at once.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        target.createOutputStream().release(), 48000.0, (unsigned int) channels, aiff ? 24 : 32, {}, 0));
    writer->writeFromAudioSampleBuffer (noise, 0, numSamples);
    return target;
}

// Half a second of stereo noise: a short input whose tails are easy to time.
juce::File writeNoiseBurst (const juce::File& target)
{
    return writeNoise (target, 2, 24000, 11);
}

// Decodes the whole file into memory as floats, with as many channels as the file has. The source
// must be a finished file that one of JUCE's basic formats can read, so call it after a successful
// render.
juce::AudioBuffer<float> readWav (const juce::File& source)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// Gives the loudest absolute sample of all channels from the first index up to, but not including,
// the second; both must lie within the buffer. A peak of 0.001 gives -60 dB. Digital silence gives
// the floor of -200 dB, a finite number that still compares as below -90.
float peakDbBetween (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, from, to - from));
    return juce::Decibels::gainToDecibels (peak, -200.0f);
}

// By default a file ends once its output has stayed below -90 dBFS for half a
// second; a sound that never dies (a drone) fades out over the last 2 s of a
// 60 s tail, and the renderer says so.
TEST_F (RendererCliTest, TheDefaultTailRingsOutOrFadesAtTheLimit)
{
    const auto input = writeNoiseBurst (file ("burst.wav"));
    // Two presets that die away and one that does not, so the same test sees both ways in which an
    // automatic tail can end.
    const struct { const char* preset; bool faded; } cases[] { { "Default", false }, { "Whale Song", false }, { "Morvek's Lair", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        // No --tail is given, which is what selects the automatic ending.
        const auto run = runRenderer ({ input.getFullPathName(), "--float", "-p", c.preset, "-o", file ("out.wav").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto audio = readWav (file ("out.wav"));
        const int end = audio.getNumSamples();
        EXPECT_EQ (run.output.contains ("faded out over its last 2 s"), c.faded) << run.output;
        if (c.faded)
        {
            // Half a second of input and the 60 s limit, both at 48 kHz: 24000 + 2880000 = 2904000
            // frames exactly, because a faded tail uses the limit up.
            EXPECT_EQ (end, 24000 + 60 * 48000);
            EXPECT_GT (peakDbBetween (audio, end - 120000, end - 96000), -90.0f);   // still sounding before the fade
            // The last 48 frames are one millisecond, where the fade has all but reached zero.
            EXPECT_LT (peakDbBetween (audio, end - 48, end), -60.0f);
        }
        else
        {
            EXPECT_LT (end, 24000 + 60 * 48000);
            EXPECT_GT (peakDbBetween (audio, 24000, 48000), -90.0f);   // there was a tail to wait for
            // The quiet half second that triggers the ending is part of the file, so its last
            // 24000 frames must all lie below the threshold.
            EXPECT_LT (peakDbBetween (audio, end - 24000, end), -90.0f);
        }
    }
}

// The waves' swell silences the output once per cycle while the resonator rings
// on: the automatic ending waits for the effect itself to go quiet, so the file
// ends only where a longer render (an exact tail, never faded) stays below
// -90 dBFS from then on, or at the limit, faded, and says so.
TEST_F (RendererCliTest, TheDefaultTailWaitsUntilTheEffectItselfHasGoneQuiet)
{
    // Feedback and rate are kept as text because they are pasted into --set as they stand. The
    // values lie close to the border: at the same swell of 0.1 Hz, 52.59 still sounds at the limit
    // and 52.5 dies before it.
    const struct { const char* feedback; const char* rate; bool faded; } cases[] {
        { "52.59", "0.05", true },    // ended in a lull at 55.8 s, coming back at -44.8 dBFS
        { "52.59", "0.1", true },
        { "52.5", "0.1", false },     // ended in a lull at 37.5 s, coming back at -63.6 dBFS; dies within the minute
    };
    // The sample rate of the demo clip these runs render, used to turn seconds into frames.
    constexpr int rate = 48000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("feedback ") + c.feedback + " %, swell at " + c.rate + " Hz");
        juce::StringArray settings { "--float", "--set", juce::String ("wavesFeedback=") + c.feedback, "--set", juce::String ("wavesRate=") + c.rate,
                                     "--set", "wavesDepth=100", "--set", "wet=0", "--set", "wavesMode=0", "--set", "output=12" };
        // Copied before the output is added, so that the reference and the run under test share
        // every sound setting and differ only in tail and file name.
        auto longer = settings;
        longer.addArray ({ "--tail", "90", "-o", file ("longer.wav").getFullPathName() });
        ASSERT_EQ (runRenderer (longer).exitCode, 0);
        settings.addArray ({ "-o", file ("out.wav").getFullPathName() });
        const auto run = runRenderer (settings);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto reference = readWav (file ("longer.wav")), audio = readWav (file ("out.wav"));
        // The clip's length is not written down here but worked out: an exact tail of 90 s adds 90
        // * 48000 = 4320000 frames, and what remains of the reference is the clip.
        const int inputEnd = reference.getNumSamples() - 90 * rate, end = audio.getNumSamples();
        EXPECT_EQ (run.output.contains ("the tail still sounded after 60 s: faded out over its last 2 s"), c.faded) << run.output;
        if (c.faded)
        {
            EXPECT_EQ (end, inputEnd + 60 * rate);
            // From 120000 to 96000 frames before the end, the half second just before the 2 s fade
            // sets in.
            EXPECT_GT (peakDbBetween (audio, end - 5 * rate / 2, end - 2 * rate), -60.0f);   // loud when the fade begins
            EXPECT_LT (peakDbBetween (audio, end - 48, end), -60.0f);
        }
        else
        {
            EXPECT_LT (end, inputEnd + 60 * rate);
            EXPECT_LT (peakDbBetween (audio, end - rate / 2, end), -90.0f);
            // The heart of the test. The reference has the same sound but goes on to 90 s, so it
            // shows what would have followed the point where the automatic run stopped. As that
            // point lies before 60 s, at least 30 s of reference are examined.
            EXPECT_LT (peakDbBetween (reference, end, reference.getNumSamples()), -90.0f) << "the sound came back after the end";
        }
    }
}

// An exact tail shorter than the quiet half second is judged on what it was given.
TEST_F (RendererCliTest, AShortExactTailIsJudgedOnWhatItWasGiven)
{
    {
        // Two seconds of true digital silence, written inside braces so that the writer has
        // finished the file before the first render reads it.
        juce::AudioBuffer<float> silence (2, 2 * 48000);
        silence.clear();
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file ("silence.wav").createOutputStream().release(), 48000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    }
    const auto burst = writeNoiseBurst (file ("burst.wav"));
    // At 48 kHz, 0.3 s is 14400 frames and 0.01 s is 480, both fewer than the 24000 of the quiet
    // half second. A rule that insisted on seeing a full half second of quiet would report silence
    // as cut.
    const struct { juce::File input; const char* tail; bool cut; } cases[] {
        { file ("silence.wav"), "0.3", false },
        { file ("silence.wav"), "0.01", false },
        { burst, "0.3", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getFileName() + " with --tail " + c.tail);
        const auto run = runRenderer ({ c.input.getFullPathName(), "--tail", c.tail, "-o", file ("out.wav").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.output.contains ("the tail was cut"), c.cut) << run.output;
    }
}

// An exact tail keeps its length, for comparisons with hosts, and says when
// the sound was still there at its end.
TEST_F (RendererCliTest, AnExactTailKeepsItsLengthAndSaysWhenItCutTheSound)
{
    const auto input = writeNoiseBurst (file ("burst.wav"));
    // The first setting has a long reverb, so four seconds cannot hold it. The second switches off
    // the wet part and the waves, which leaves a sound that ends well within the tail and must
    // bring no warning.
    const struct { juce::StringArray settings; bool cut; } cases[] {
        { { "-p", "Whale Song" }, true },
        { { "--set", "wet=0", "--set", "wavesDepth=0" }, false },   // the filter alone, which rings briefly
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { input.getFullPathName(), "--float", "--tail", "4", "-o", file ("out.wav").getFullPathName() };
        args.addArray (c.settings);
        const auto run = runRenderer (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        // The length holds for both rows, 24000 + 192000 = 216000 frames: an exact tail is neither
        // shortened when the sound ends early nor extended when it does not.
        EXPECT_EQ (readWav (file ("out.wav")).getNumSamples(), 24000 + 4 * 48000);
        EXPECT_EQ (run.output.contains ("the tail was cut"), c.cut) << run.output;
    }
}

// The one version number of the project, which hosts show for the plug-in.
TEST_F (RendererCliTest, VersionIsTheProjects)
{
    const auto run = runRenderer ({ "--version" });
    EXPECT_EQ (run.exitCode, 0);
    // The expected number comes from a macro and not from a literal, so a new release needs no
    // change in this test. Comparing the whole trimmed output keeps the line free of anything
    // else.
    EXPECT_EQ (run.output.trim(), juce::String ("morvek-render ") + MORVEK_PROJECT_VERSION);
}

// Asking for help is a success and exits with 0. An option added to the renderer belongs in this
// list too; the failure message names the one that the help text lacks.
TEST_F (RendererCliTest, HelpListsTheOptions)
{
    const auto run = runRenderer ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    for (const auto* option : { "--output", "--output-dir", "--jobs", "--block", "--rate", "--bpm", "--tail", "--set", "--float", "--preset", "--list-presets", "--version" })
        EXPECT_TRUE (run.output.contains (option)) << option;
}

// A folder of inputs with a file that is not audio among them: every audio file
// directly inside is rendered, exactly as it would be alone, the bad one is
// reported and skipped, and the exit status says that something failed.
TEST_F (RendererCliTest, ABatchRendersEachFileAsAloneAndSkipsTheOnesItCannotRead)
{
    const auto inputs = file ("inputs");
    // Creates the inputs folder along with the one inside it. The audio placed in the inner folder
    // must not be rendered, as a folder is searched on its own level only.
    ASSERT_TRUE (inputs.getChildFile ("deeper").createDirectory());
    writeNoise (inputs.getChildFile ("one.wav"), 2, 24000, 1);
    writeNoise (inputs.getChildFile ("two.aiff"), 1, 30000, 2);
    writeNoise (inputs.getChildFile ("three.wav"), 2, 9000, 3);
    writeNoise (inputs.getChildFile ("deeper/not-this.wav"), 2, 9000, 4);
    inputs.getChildFile ("broken.wav").replaceWithText ("not a RIFF file");
    inputs.getChildFile ("notes.txt").replaceWithText ("not audio, and not an audio file's name");

    const juce::StringArray settings { "-p", "Whale Song", "--set", "depth=40", "-b", "300" };
    // Puts the same sound settings ahead of the changing part in each batch, so that its files can
    // be compared with the single renders below, which start from the same list.
    const auto batch = [&] (const juce::StringArray& inputsAndJobs) {
        auto args = settings;
        args.addArray (inputsAndJobs);
        args.addArray ({ "--output-dir", file ("out").getFullPathName() });
        return runRenderer (args);
    };

    const auto withBadFile = batch ({ inputs.getFullPathName(), "--jobs", "2" });
    // One unreadable file is enough for status 1, although the other three are rendered.
    EXPECT_EQ (withBadFile.exitCode, 1) << withBadFile.output;
    EXPECT_TRUE (withBadFile.output.contains ("morvek-render: error: cannot read " + inputs.getChildFile ("broken.wav").getFullPathName()))
        << withBadFile.output;
    // The four are one.wav, two.aiff, three.wav and broken.wav. The text file and the audio in the
    // inner folder do not count.
    EXPECT_TRUE (withBadFile.output.contains ("1 of 4 files failed")) << withBadFile.output;
    // Each file gets a progress number, the failed one included. With two jobs it is not fixed
    // which file gets which number, so only the presence of all four is checked.
    for (const auto* finished : { "[1/4]", "[2/4]", "[3/4]", "[4/4]" })
        EXPECT_TRUE (withBadFile.output.contains (finished)) << withBadFile.output;

    // The search promises no order, so the list is sorted to line up with the stems below, which
    // are alphabetical: one, three, two.
    auto outputs = file ("out").findChildFiles (juce::File::findFiles, false);
    outputs.sort();
    ASSERT_EQ (outputs.size(), 3) << withBadFile.output;
    const char* stems[] { "one", "three", "two" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (stems[i]);
        EXPECT_EQ (outputs[i].getFileName(), juce::String (stems[i]) + "-underwater.wav");
        // The extension is left open because one of the inputs is an AIFF file while the outputs
        // are all WAV.
        const auto input = inputs.findChildFiles (juce::File::findFiles, false, juce::String (stems[i]) + ".*")[0];
        auto alone = settings;
        alone.addArray ({ input.getFullPathName(), "-o", file ("alone.wav").getFullPathName() });
        ASSERT_EQ (runRenderer (alone).exitCode, 0);
        // Compares the bytes of the two files, so neither the parallel job nor the files rendered
        // before it in the same process may leave a trace in the sound.
        EXPECT_TRUE (outputs[i].hasIdenticalContentTo (file ("alone.wav")));
    }

    // Named one by one, three at a time, with nothing failing: the same files and a clean exit.
    ASSERT_TRUE (file ("out").deleteRecursively());
    // The files are named in another order than a sorted folder gives, and broken.wav is left out,
    // so nothing stands in the way of status 0.
    const auto allGood = batch ({ inputs.getChildFile ("two.aiff").getFullPathName(), inputs.getChildFile ("one.wav").getFullPathName(),
                                  inputs.getChildFile ("three.wav").getFullPathName(), "-j", "3" });
    EXPECT_EQ (allGood.exitCode, 0) << allGood.output;
    auto again = file ("out").findChildFiles (juce::File::findFiles, false);
    again.sort();
    ASSERT_EQ (again.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (again[i].hasIdenticalContentTo (outputs[i])) << stems[i];
}

// Commands that cannot give one output per input are refused before anything renders.
TEST_F (RendererCliTest, ABatchThatCannotNameItsOutputsIsRefusedBeforeRendering)
{
    // The names are chosen to collide. An output is named after the input without its extension,
    // so a/x.wav and b/x.aiff both lead to x-underwater.wav, and rendering c/z.wav into c would
    // land on the input z-underwater.wav.
    for (const auto* name : { "a/x.wav", "b/x.aiff", "b/y.wav", "c/z.wav", "c/z-underwater.wav" })
    {
        ASSERT_TRUE (file (name).getParentDirectory().createDirectory());
        writeNoise (file (name), 1, 4800, 5);
    }
    ASSERT_TRUE (file ("empty").createDirectory());
    const auto path = [&] (const char* name) { return file (name).getFullPathName(); };
    // This folder is never created by the test, so its mere existence after a run shows that the
    // renderer started work before refusing.
    const auto out = path ("out");

    // These functions use the path helper captured by reference and ignore the folder passed to
    // them. The captured names live in this test's scope and outlast the loop that calls the
    // functions.
    const ErrorCase cases[] {
        { "same name from two folders", [&] (auto&) { return juce::StringArray { path ("a"), path ("b"), "--output-dir", out }; },
          "would both be rendered to " + file ("out/x-underwater.wav").getFullPathName() },
        { "an output among the inputs", [&] (auto&) { return juce::StringArray { path ("c"), "--output-dir", path ("c") }; },
          "is one of the inputs" },
        { "-o with several inputs", [&] (auto&) { return juce::StringArray { path ("a/x.wav"), path ("b/y.wav"), "-o", path ("o.wav") }; },
          "with several inputs use --output-dir" },
        { "-o with a folder", [&] (auto&) { return juce::StringArray { path ("a"), "-o", path ("o.wav") }; }, "with several inputs use --output-dir" },
        { "--dry with a folder", [&] (auto&) { return juce::StringArray { path ("a"), "--dry", path ("d.wav"), "--output-dir", out }; },
          "--dry takes one input file" },
        { "a folder without audio", [&] (auto&) { return juce::StringArray { path ("empty"), "--output-dir", out }; }, "no WAV or AIFF file in" },
        { "-o and --output-dir", [&] (auto&) { return juce::StringArray { path ("a/x.wav"), "-o", path ("o.wav"), "--output-dir", out }; },
          "cannot be used together" },
        { "no jobs", [&] (auto&) { return juce::StringArray { path ("a"), "--jobs", "0", "--output-dir", out }; }, "jobs must be a whole number" },
    };
    for (const auto& c : cases)
    {
        const auto run = runRenderer (c.arguments (folder));
        EXPECT_NE (run.exitCode, 0) << c.what;
        EXPECT_TRUE (run.output.contains ("morvek-render: error: ")) << c.what << ": " << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        EXPECT_FALSE (file ("out").exists()) << c.what;
        EXPECT_FALSE (file ("o.wav").exists() || file ("d.wav").exists()) << c.what;
        // The folder that serves as both input and output must still hold just its two files. The
        // count also reveals a temporary file left beside them.
        EXPECT_EQ (file ("c").getNumberOfChildFiles (juce::File::findFiles), 2) << c.what;
    }
}

// No spelling of a path lets a render write over a file it reads, nor two of
// its files land on one: "./song.wav", an absolute path and a symbolic link are
// all refused as a command line, in every mode, before anything is written.
TEST_F (RendererCliTest, ARenderNeverWritesOverAnInput)
{
    // Gives the absolute form of a name. The arguments below are mostly relative while the
    // messages use full paths, so the table also fixes how the renderer spells paths when it
    // reports them.
    const auto path = [&] (const char* name) { return file (name).getFullPathName(); };
    // When a link is involved, a message names the output as the user reached it and the input as
    // the file behind it. In the last row, here is a link to the folder itself, so
    // here/song-underwater.wav, the output for song.wav, is the second input under another name.
    const struct
    {
        const char* what;
        juce::StringArray arguments;   // run in the test's folder
        juce::String message;
    } cases[] {
        { "-o as ./", { "song.wav", "-o", "./song.wav" }, "the output " + path ("song.wav") + " is one of the inputs" },
        { "-o as an absolute path", { "./song.wav", "-o", path ("song.wav") }, "the output " + path ("song.wav") + " is one of the inputs: " + path ("song.wav") },
        { "-o through a link", { "song.wav", "-o", "link.wav" }, "the output " + path ("link.wav") + " is one of the inputs: " + path ("song.wav") },
        { "--dry over the input", { "song.wav", "--dry", "./song.wav", "-o", "new.wav" }, "the dry copy " + path ("song.wav") + " is one of the inputs" },
        { "--dry through a link", { "link.wav", "--dry", path ("song.wav"), "-o", "new.wav" }, "the dry copy " + path ("song.wav") + " is one of the inputs" },
        { "--dry and -o on one file", { "song.wav", "--dry", "d.wav", "-o", path ("d.wav") }, path ("song.wav") + " and the dry copy would both be rendered to " + path ("d.wav") },
        { "the demo's --dry and -o through a link", { "--dry", "d.wav", "-o", "sub/../linked-d.wav" },
          "the demo clip and the dry copy would both be rendered to " + path ("d.wav") },
        { "a batch output through a link", { "song.wav", "other.wav", "--output-dir", "out" },
          "the output " + path ("out/other-underwater.wav") + " is one of the inputs: " + path ("song.wav") },
        { "a batch output through a linked folder", { "./song.wav", "song-underwater.wav", "--output-dir", "here" },
          "the output " + path ("here/song-underwater.wav") + " is one of the inputs: " + path ("song-underwater.wav") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row starts from a folder built anew, so a run that did write something cannot spoil
        // the rows after it. The folder sub must exist for the path that goes through sub/.. to
        // resolve.
        ASSERT_TRUE (folder.deleteRecursively() && folder.getChildFile ("sub").createDirectory() && folder.getChildFile ("out").createDirectory());
        writeNoise (file ("song.wav"), 2, 4800, 21);
        writeNoise (file ("other.wav"), 1, 4800, 22);
        // A separate file with equal content, not a link, so it counts as an input of its own in
        // the last row.
        ASSERT_TRUE (file ("song.wav").copyFileTo (file ("song-underwater.wav")));
        ASSERT_TRUE (file ("song.wav").createSymbolicLink (file ("link.wav"), false));
        ASSERT_TRUE (file ("d.wav").createSymbolicLink (file ("linked-d.wav"), false));   // dangling until d.wav is written
        // Placed where the batch would put the output for other.wav, so that writing it would go
        // through the link into song.wav.
        ASSERT_TRUE (file ("song.wav").createSymbolicLink (file ("out/other-underwater.wav"), false));
        // A link from the folder to itself. Anything that walks the tree must not follow links, or
        // it would go round in circles.
        ASSERT_TRUE (folder.createSymbolicLink (file ("here"), false));
        juce::MemoryBlock original;
        ASSERT_TRUE (file ("song.wav").loadFileAsData (original));
        // Counts links as entries without entering them. Comparing this number before and after
        // finds new files under any name, while the comparison of bytes below finds a changed
        // song.wav, which a count cannot.
        const auto before = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size();

        auto arguments = c.arguments;
        arguments.addArray ({ "--tail", "0.1" });
        const auto run = runRendererIn (folder, arguments);
        // Status 2 marks a refused command line; a 1 would mean that the work had begun and an
        // input had failed.
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains ("morvek-render: error: " + c.message)) << run.output;
        juce::MemoryBlock after;
        EXPECT_TRUE (file ("song.wav").loadFileAsData (after) && after == original);
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size(), before) << "something was written";
    }
}

// The renderer as a process of its own, to be signalled; what it prints goes nowhere.
class RendererProcess
{
public:
    // Uses posix_spawn and not juce::ChildProcess because the test needs the process id to send
    // signals to and the raw wait status to tell a death by signal from a normal exit.
    explicit RendererProcess (const juce::StringArray& arguments)
    {
        // All strings are in place before any pointer to them is taken. Adding one later could
        // move the vector's contents and leave argv pointing at freed memory.
        std::vector<std::string> strings { MORVEK_RENDER_BINARY };
        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());
        std::vector<char*> argv;
        for (auto& string : strings)
            argv.push_back (string.data());
        // The argument array has to end with a null pointer, as for exec.
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Descriptors 1 and 2, standard output and standard error, go to the null device. Nothing
        // reads from this child, so a pipe could fill up and stop it.
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        // The first argument is used as a path, without a search through PATH. A result other than
        // 0 is an error number and means that there is no child, which the id of -1 records for
        // started() and the destructor.
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    // Covers a test that leaves early through a fatal assertion while the renderer still has
    // minutes of tail to go. SIGKILL cannot be caught, so the wait that follows ends soon and
    // leaves no zombie. After wait() the id is -1 and nothing is done.
    ~RendererProcess()
    {
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }
    // Call only between a successful start and wait(). With an id of -1, kill would address every
    // process the user may signal.
    void send (int signal) const { kill (pid, signal); }

    // Blocks until the child has ended and returns the raw status, to be read with WIFSIGNALED and
    // its relatives. The id is dropped because the system may give it to another process once the
    // child is reaped, and the destructor must not kill that one.
    int wait()
    {
        int status = 0;
        waitpid (pid, &status, 0);
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
};

// Polls until the condition holds, for at most a minute.
bool eventually (const std::function<bool()>& condition)
{
    // The steady clock is not affected when the system time is set, so the limit holds in any
    // case.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    // The condition is tested before the deadline, so it is evaluated at least once and a state
    // that already holds returns without any sleep.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// SIGINT (Ctrl+C) or SIGTERM while files render: every temporary file goes,
// and the renderer dies of the signal, as its parent (a shell: 130, 143) expects.
TEST_F (RendererCliTest, AnInterruptedRenderLeavesNoTemporaryFileBehind)
{
    // Three inputs for two jobs, so that one file is still waiting when the signal arrives.
    const auto inputs = file ("in"), out = file ("out");
    ASSERT_TRUE (inputs.createDirectory());
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
        writeNoise (inputs.getChildFile (name), 2, 48000, 31);

    // Both signals are tried on a single render and on a batch, where more than one temporary file
    // is open at a time.
    const struct { const char* what; int signal; bool batch; } cases[] {
        { "one file, SIGINT", SIGINT, false },
        { "one file, SIGTERM", SIGTERM, false },
        { "a batch two at a time, SIGINT", SIGINT, true },
        { "a batch two at a time, SIGTERM", SIGTERM, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (out.deleteRecursively() && out.createDirectory());
        // A long tail keeps the renders going until the signal comes.
        const juce::StringArray expected = c.batch ? juce::StringArray { "a-underwater.wav", "b-underwater.wav", "c-underwater.wav" }
                                                   : juce::StringArray { "demo.wav" };
        // A tail of 600 s is 28.8 million frames at 48 kHz, far more than can be finished between
        // the first sign of a file and the signal. The single render uses the demo clip and so
        // needs no input.
        RendererProcess renderer (c.batch ? juce::StringArray { inputs.getFullPathName(), "--tail", "600", "-j", "2", "--output-dir", out.getFullPathName() }
                                          : juce::StringArray { "--tail", "600", "-o", out.getChildFile ("demo.wav").getFullPathName() });
        ASSERT_TRUE (renderer.started());
        // Lists the folder afresh at each call, since it is used both to see the render begin and
        // to see what is left after it.
        const auto filesWritten = [&] { return out.findChildFiles (juce::File::findFiles, false); };
        // Any file in the folder proves that rendering has begun, whatever its name. The batch
        // waits for two, so that both jobs have a file open when the signal comes.
        ASSERT_TRUE (eventually ([&] { return filesWritten().size() >= (c.batch ? 2 : 1); })) << "the render never started";

        renderer.send (c.signal);
        const int status = renderer.wait();
        // A renderer that caught the signal and then called exit(130) would fail here. A shell
        // derives 130 and 143 itself, as 128 + 2 and 128 + 15, but only for a process that really
        // died of the signal.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == c.signal) << "wait status " << status;
        // A finished output under its final name is allowed, as a render may complete before the
        // signal; every other name is a leftover.
        for (const auto& left : filesWritten())
            EXPECT_TRUE (expected.contains (left.getFileName())) << "left behind: " << left.getFileName();
    }
}

// What an interrupted render of an earlier version left (a .wav, named after
// its target) is no input for a batch, whether in a folder or named.
TEST_F (RendererCliTest, ABatchSkipsWhatAnInterruptedRenderLeftBehind)
{
    const auto inputs = file ("in");
    ASSERT_TRUE (inputs.createDirectory());
    writeNoise (inputs.getChildFile ("take.wav"), 2, 4800, 41);
    // All three hold readable noise, so only their names can tell the renderer to leave them out.
    // Two end in .wav like proper inputs, which makes the part before the extension decisive.
    for (const auto* leftover : { "take-underwater_temp644dc0ad.wav", "take-underwater_tempa1b2.wav", "take-underwater.wav.1a2b3c4d.partial" })
        writeNoise (inputs.getChildFile (leftover), 2, 4800, 42);

    const auto leftover = inputs.getChildFile ("take-underwater_temp644dc0ad.wav").getFullPathName();
    // The first list finds the leftovers by searching the folder; the second names one of them
    // outright, which must not override the skipping.
    for (const auto& named : { juce::StringArray { inputs.getFullPathName() },
                               juce::StringArray { inputs.getChildFile ("take.wav").getFullPathName(), leftover } })
    {
        SCOPED_TRACE (named.joinIntoString (" "));
        ASSERT_TRUE (file ("out").deleteRecursively());
        auto arguments = named;
        arguments.addArray ({ "--tail", "0.1", "--output-dir", file ("out").getFullPathName() });
        const auto run = runRenderer (arguments);
        // Skipping is no failure, so the status stays 0 even when the user named the file.
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("skipped " + leftover)) << run.output;
        const auto outputs = file ("out").findChildFiles (juce::File::findFiles, false);
        ASSERT_EQ (outputs.size(), 1) << run.output;
        EXPECT_EQ (outputs[0].getFileName(), "take-underwater.wav");
    }
}

// Values as the editor and hosts show them: each setting written as a user
// would gives the same file as the number it stands for, and not the default sound.
TEST_F (RendererCliTest, SettingsAreTakenAsTheEditorShowsThem)
{
    const auto input = writeNoise (file ("short.wav"), 2, 9600, 51);
    // Returns only the run's result; the audio stays on disk under the given name for the
    // comparisons below.
    const auto render = [&] (const juce::StringArray& settings, const juce::String& name) {
        juce::StringArray arguments { input.getFullPathName(), "--tail", "0.5", "-o", file (name).getFullPathName() };
        arguments.addArray (settings);
        return runRenderer (arguments);
    };
    ASSERT_EQ (render ({}, "default.wav").exitCode, 0);

    // Each pair has the text a user might type and the plain number it must equal. Names are
    // matched in any case, units may follow a value, and "-inf dB" is taken as -24. Slope has the
    // indices 0 to 2, so 48 can only be meant as the text of its third choice, index 2.
    const struct { const char* written; const char* meaning; } cases[] {
        { "spaceMode=Long", "spaceMode=3" },
        { "SPACEMODE=extra long", "spaceMode=5" },
        { "wavesMode=Deep", "wavesMode=0" },
        { "lfoShape=Saw", "lfoShape=2" },
        { "on=off", "on=0" },
        { "depth=60%", "depth=60" },
        { "Depth=60", "depth=60" },
        { "output=-12 dB", "output=-12" },
        { "input=-inf dB", "input=-24" },
        { "preDelay=250 ms", "preDelay=250" },
        { "wavesRate=2 Hz", "wavesRate=2" },
        { "slope=48", "slope=2" },   // a choice's text wins over an index
        { "slope=48 dB/oct", "slope=2" },
        { "slope=0", "slope=0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        const auto written = render ({ "--set", c.written }, "written.wav");
        ASSERT_EQ (written.exitCode, 0) << written.output;
        ASSERT_EQ (render ({ "--set", c.meaning }, "meant.wav").exitCode, 0);
        EXPECT_TRUE (file ("written.wav").hasIdenticalContentTo (file ("meant.wav")));
        // If a setting were accepted but had no effect, both files would be alike and pass the
        // check above. This one catches that, so a new row must use a value that differs audibly
        // from the default.
        EXPECT_FALSE (file ("written.wav").hasIdenticalContentTo (file ("default.wav")));
    }
}

// The largest gap between samples at the same place, for example 0.25 for 0.5 against 0.25.
// Buffers of different shape give infinity, so a wrong length or channel count can never pass as
// the same sound.
float peakDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();
    float peak = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return peak;
}

// The tempo synced parts follow is the renderer's song, playing from its first
// bar at the first sample: the same times in seconds sound the same whatever
// tempo and division make them, and with every sync off the tempo is not heard.
TEST_F (RendererCliTest, TheSongARenderPlaysIsAtTheTempoAsked)
{
    const auto input = writeNoise (file ("short.wav"), 2, 19200, 53);
    // Entries that begin with two hyphens are options and are split at the first space only:
    // "--preset Deep Trench" becomes --preset and "Deep Trench", with the name kept whole. All
    // other entries are parameters and get --set in front.
    const auto render = [&] (const juce::StringArray& settings, const juce::String& name) {
        juce::StringArray arguments { input.getFullPathName(), "--float", "--tail", "0.6", "-o", file (name).getFullPathName() };
        for (const auto& setting : settings)
            arguments.addArray (setting.startsWith ("--") ? juce::StringArray { setting.upToFirstOccurrenceOf (" ", false, false),
                                                                                setting.fromFirstOccurrenceOf (" ", false, false) }
                                                          : juce::StringArray { "--set", setting });
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readWav (file (name));
    };
    // Turns on both synced movements and gives them enough depth to be heard. With little depth,
    // two tempos could sound alike and the rows that expect a difference would prove nothing.
    const juce::StringArray synced { "lfoSync=on", "wavesSync=on", "wavesDepth=80", "lfoDepth=80", "depth=70", "resonance=60" };
    // Takes the base list by value, so each row extends a copy and the shared list stays as it is.
    const auto with = [] (juce::StringArray settings, const juce::StringArray& more) { settings.addArray (more); return settings; };

    // Two tempos' phases differ only in the rounding of the song's position
    // (about -130 dB); any change heard is far above this.
    constexpr float sameSound = 1.0e-5f;
    // The pairs rest on equal lengths in seconds. A quarter at 80 is 60 / 80 = 0.75 s, as is a
    // dotted quarter at 120, 0.5 * 1.5. A quarter triplet at 80 is 0.75 * 2 / 3 = 0.5 s, a plain
    // quarter at 120. A sixteenth at 100 is 0.6 / 4 = 0.15 s, the 150 ms of the unsynced row.
    const struct { const char* what; juce::StringArray a, b; bool same; } cases[] {
        { "the default tempo is 120", {}, { "--bpm 120" }, true },
        { "every sync off", { "--bpm 96" }, { "--bpm 120" }, true },
        { "every sync off, from a preset", { "--bpm 96", "--preset Deep Trench" }, { "--preset Deep Trench" }, true },
        { "synced at two tempos", with (synced, { "--bpm 96" }), with (synced, { "--bpm 120" }), false },
        { "synced, quarters at 80 and dotted quarters at 120",
          with (synced, { "--bpm 80", "lfoDivision=1/4", "wavesDivision=1/2" }),
          with (synced, { "--bpm 120", "lfoDivision=1/4.", "wavesDivision=1/2." }), true },
        { "synced, triplets at 80 and straight notes at 120",
          with (synced, { "--bpm 80", "lfoDivision=1/4T", "wavesDivision=1/2T" }),
          with (synced, { "--bpm 120", "lfoDivision=1/4", "wavesDivision=1/2" }), true },
        { "a synced pre-delay and its time", { "--bpm 100", "preDelaySync=on", "preDelayDivision=1/16" }, { "--bpm 100", "preDelay=150" }, true },
        { "a synced pre-delay at two tempos", { "--bpm 100", "preDelaySync=on" }, { "--bpm 120", "preDelaySync=on" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto a = render (c.a, "a.wav"), b = render (c.b, "b.wav");
        // Checks that there is output beyond the input's 19200 frames, as two empty results would
        // have no difference at all.
        ASSERT_GT (a.getNumSamples(), 19200);
        // The two limits are kept apart: the same sound must stay below 0.00001, about -100 dB,
        // and a different one must exceed 0.001, about -60 dB. A result between them fails either
        // way and is not read as one or the other.
        const auto difference = peakDifference (a, b);
        if (c.same)
            EXPECT_LT (difference, sameSound);
        else
            EXPECT_GT (difference, 100.0f * sameSound);
    }
}

// A division is written as the editor shows it, in any case: a dotted or a
// triplet note is a division of its own, each text the index it stands for.
TEST_F (RendererCliTest, DivisionsAreTakenByTheirTexts)
{
    const auto input = writeNoise (file ("short.wav"), 2, 9600, 54);
    // All three syncs are on in each run, so whichever division the tested setting names is in
    // use. The whole file is returned as bytes, because the names written.wav and meant.wav are
    // used again for each row.
    const auto render = [&] (const juce::String& setting, const juce::String& name) {
        const auto run = runRenderer ({ input.getFullPathName(), "--tail", "0.6", "-o", file (name).getFullPathName(),
                                        "--set", "lfoSync=on", "--set", "wavesSync=on", "--set", "preDelaySync=on", "--set", setting });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::MemoryBlock data;
        EXPECT_TRUE (file (name).loadFileAsData (data));
        return data;
    };
    // The index is the place in the parameter's own list, counted from 0. The LFO's list starts at
    // 8/1 and reaches 1/8 as its eleventh entry, hence 10. The pre-delay's list runs from short to
    // long: a sixteenth triplet, 1/24 of a whole note, is 2 and a dotted 1/32, which is 3/64, is
    // 3.
    const struct { const char* written; const char* meaning; } cases[] {
        { "lfoDivision=1/8", "lfoDivision=10" },
        { "lfoDivision=1/8.", "lfoDivision=11" },
        { "lfoDivision=1/8T", "lfoDivision=12" },
        { "lfoDivision=1/8t", "lfoDivision=12" },
        { "LFODIVISION=8/1", "lfoDivision=0" },
        { "lfoDivision=1/32", "lfoDivision=16" },
        { "wavesDivision=1/2.", "wavesDivision=5" },
        { "wavesDivision=1/16T", "wavesDivision=15" },
        { "preDelayDivision=1/64", "preDelayDivision=0" },
        { "preDelayDivision=1/32.", "preDelayDivision=3" },
        { "preDelayDivision=1/16T", "preDelayDivision=2" },
    };
    const auto defaults = render ("lfoDivision=1/4", "default.wav");
    // Keyed by the plain setting, so that 1/8T and 1/8t, which both mean 12, are stored once. As
    // separate entries they would be compared below and fail for being equal.
    std::map<juce::String, juce::MemoryBlock> byMeaning;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        const auto written = render (c.written, "written.wav");
        EXPECT_TRUE (written == render (c.meaning, "meant.wav"));
        EXPECT_FALSE (written == defaults);
        byMeaning.emplace (c.meaning, written);
    }
    // Compares each unordered pair once. The 11 rows have 10 distinct meanings, which makes 45
    // pairs. It would reveal two divisions that lead to the same sound, something the comparison
    // of text and index cannot show.
    for (auto one = byMeaning.begin(); one != byMeaning.end(); ++one)
        for (auto other = std::next (one); other != byMeaning.end(); ++other)
            EXPECT_FALSE (one->second == other->second) << one->first << " sounds as " << other->first;
}

// Every command line that cannot be carried out exits with 2 and says what
// would do; a preset file that cannot be read is an input that failed (1).
TEST_F (RendererCliTest, ARefusedCommandLineSaysWhatWouldDo)
{
    file ("bad.mrvk").replaceWithText ("not a preset");
    // The expected text gives the parameter in its proper spelling, even where the user wrote
    // spacemode, but repeats the value as typed. Several messages are checked with their list of
    // choices, so a changed choice or range has to be changed here too. The tempo rows include
    // inf, which some number parsers accept.
    const struct { const char* what; juce::StringArray arguments; juce::String message; int exitCode; } cases[] {
        { "unknown parameter", { "--set", "Depth2=60" },
          "unknown parameter 'Depth2'; the parameters are on, input, mix, output, wavesMode,", 2 },
        { "unknown choice", { "--set", "slope=96" }, "--set slope: '96' is not one of its choices; Slope takes 12 dB/oct, 24 dB/oct, 48 dB/oct (or 0 to 2)", 2 },
        { "unknown reverb mode", { "--set", "spacemode=Longest" }, "--set spaceMode: 'Longest' is not one of its choices; Reverb Mode takes Short, Standard, Medium, Long, Deep, Extra Long (or 0 to 5)", 2 },
        { "neither on nor off", { "--set", "on=maybe" }, "--set on: 'maybe' is not on or off", 2 },
        { "the wrong unit", { "--set", "depth=60 dB" }, "--set depth: '60 dB' is not a number; Depth takes 0 to 100 %", 2 },
        { "out of range", { "--set", "wet=140%" }, "--set wet: '140%' is outside 0 to 100 %", 2 },
        { "unknown division", { "--set", "lfoDivision=1/7" },
          "--set lfoDivision: '1/7' is not one of its choices; LFO Division takes 8/1, 4/1, 2/1, 1/1, 1/2, 1/2., 1/2T, 1/4, 1/4., 1/4T, 1/8, 1/8., 1/8T, 1/16, 1/16., 1/16T, 1/32 (or 0 to 16)", 2 },
        { "a tempo of nothing", { "--bpm", "0" }, "tempo must be a number of beats per minute from 1 to 1000, not '0'", 2 },
        { "a tempo going back", { "--bpm", "-96" }, "tempo must be a number of beats per minute from 1 to 1000, not '-96'", 2 },
        { "a tempo past the fastest", { "--bpm", "1000.5" }, "tempo must be a number of beats per minute from 1 to 1000, not '1000.5'", 2 },
        { "a tempo without end", { "--bpm", "inf" }, "tempo must be a number of beats per minute from 1 to 1000, not 'inf'", 2 },
        { "a tempo in words", { "--bpm", "fast" }, "tempo must be a number of beats per minute from 1 to 1000, not 'fast'", 2 },
        { "a tempo with a unit", { "--bpm", "96bpm" }, "tempo must be a number of beats per minute from 1 to 1000, not '96bpm'", 2 },
        { "unknown preset", { "--preset", "Nowhere" }, "unknown preset 'Nowhere'; 'morvek-render --list-presets' shows them", 2 },
        { "preset number out of range", { "--preset", "251" }, "unknown preset '251'", 2 },
        { "an output that is no WAV", { "-o", "out.mp3" }, "the renderer writes WAV files: out.mp3 must end in .wav", 2 },
        { "a dry copy that is no WAV", { "--dry", "dry.aiff", "-o", "out.wav" }, "the renderer writes WAV files: dry.aiff must end in .wav", 2 },
        { "a missing preset file", { "--preset", "none.mrvk", "-o", "out.wav" }, "preset file not found: " + file ("none.mrvk").getFullPathName(), 1 },
        { "a preset file that is no preset", { "--preset", "bad.mrvk", "-o", "out.wav" }, "not a preset file: " + file ("bad.mrvk").getFullPathName(), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto arguments = c.arguments;
        // No tail is asked for, so that a row which is wrongly accepted does not hold up the test
        // with a long render.
        arguments.addArray ({ "--tail", "0" });
        // Runs in the test's folder because several rows use bare names. The messages for the
        // preset files must nevertheless show full paths.
        const auto run = runRendererIn (folder, arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains ("morvek-render: error: " + c.message)) << run.output;
        // These are the output names that occur in the rows, including those with an extension the
        // renderer does not write.
        EXPECT_FALSE (file ("out.mp3").exists() || file ("out.wav").exists() || file ("dry.aiff").exists());
    }
}

// The listing names every parameter with its name, range or choices and
// default, in values that --set takes back as they are written.
TEST_F (RendererCliTest, TheParameterListingShowsWhatEachParameterTakes)
{
    const auto list = runRenderer ({ "--list-parameters" });
    ASSERT_EQ (list.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (list.output.trim());
    // One line for each entry of the table and nothing else, no heading for instance. The loop
    // below depends on it, as it pairs line and entry by index and so also checks their order.
    ASSERT_EQ (lines.size(), (int) kParameterTable.size()) << list.output;

    juce::StringArray defaults { file ("short.wav").getFullPathName(), "--tail", "0.2", "-o", file ("listed.wav").getFullPathName() };
    for (size_t i = 0; i < kParameterTable.size(); ++i)
    {
        const auto& spec = kParameterTable[i];
        const auto& line = lines[(int) i];
        SCOPED_TRACE (line);
        // The space after the id makes sure that the whole id was matched and not just the
        // beginning of a longer one.
        EXPECT_TRUE (line.startsWith (juce::String (spec.id) + " ") && line.contains (spec.name));
        for (int choice = 0; choice < spec.numChoices(); ++choice)
            EXPECT_TRUE (line.contains (spec.choices[(size_t) choice]));
        // Parameters with whole-number values are left out here, because their lines need not show
        // a range of this form.
        if (! spec.isWholeNumber())
        {
            EXPECT_TRUE (line.contains (juce::String (spec.start) + " to " + juce::String (spec.end)));
        }
        ASSERT_TRUE (line.contains ("; default "));
        // Takes the text behind the last default marker to the end of the line, unit included, and
        // hands it back through --set. The settings of all lines gather in one command.
        defaults.addArray ({ "--set", juce::String (spec.id) + "=" + line.fromLastOccurrenceOf ("; default ", false, false) });
    }

    writeNoise (file ("short.wav"), 2, 4800, 52);
    const auto listed = runRenderer (defaults);
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    ASSERT_EQ (runRenderer ({ file ("short.wav").getFullPathName(), "--tail", "0.2", "-o", file ("default.wav").getFullPathName() }).exitCode, 0);
    // The listed defaults, all set by hand, must give the same file as a run that sets nothing. A
    // default listed wrongly, or rounded too far to be read back exactly, would show up here if it
    // changes the sound.
    EXPECT_TRUE (file ("listed.wav").hasIdenticalContentTo (file ("default.wav")));
}

// The renderer's home for one test: user presets live in its documents folder.
class ScopedHome
{
public:
    // The old value is read in the initialiser, before the body overwrites it. The renderer
    // inherits this process's environment when it is started, so each run during the object's
    // lifetime sees the new home.
    explicit ScopedHome (const juce::File& home) : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

// A preset saved from the editor is found by its name, in any case, and listed after the factory ones.
TEST_F (RendererCliTest, PresetsSavedFromTheEditorAreFoundByName)
{
    // Must come before the first run and live to the end of the test. It goes out of scope before
    // TearDown deletes the folder that HOME points to.
    const ScopedHome home (file ("home"));
    const auto saved = file ("home/Documents/QM Morvek Presets");
    ASSERT_TRUE (saved.createDirectory());
    // Written before the other preset although its name sorts after it, so that the listing's
    // order at the end shows sorting and not the order of creation.
    saved.getChildFile ("Night Dive.mrvk").replaceWithText ("<PARAMETERS><PARAM id=\"wet\" value=\"80\"/></PARAMETERS>");
    saved.getChildFile ("My Sound.mrvk").replaceWithText ("<PARAMETERS><PARAM id=\"depth\" value=\"20\"/><PARAM id=\"wet\" value=\"10\"/></PARAMETERS>");
    const auto input = writeNoise (file ("short.wav"), 2, 9600, 53);

    const auto render = [&] (const juce::String& preset, const juce::String& name) {
        return runRenderer ({ input.getFullPathName(), "--tail", "0.5", "--preset", preset, "-o", file (name).getFullPathName() });
    };
    const auto byName = render ("my sound", "by-name.wav");
    ASSERT_EQ (byName.exitCode, 0) << byName.output;
    // The same preset by its full path serves as the yardstick: the path leaves no doubt which
    // file is meant, so equal output proves that the name led to it.
    ASSERT_EQ (render (saved.getChildFile ("My Sound.mrvk").getFullPathName(), "by-file.wav").exitCode, 0);
    ASSERT_EQ (render ("Default", "default.wav").exitCode, 0);
    EXPECT_TRUE (file ("by-name.wav").hasIdenticalContentTo (file ("by-file.wav")));
    // Rules out that both the name and the path were accepted and then ignored.
    EXPECT_FALSE (file ("by-name.wav").hasIdenticalContentTo (file ("default.wav")));

    const auto list = runRenderer ({ "--list-presets" });
    EXPECT_EQ (list.exitCode, 0);
    EXPECT_TRUE (list.output.startsWith ("Default\n001 - Abyssal Drift\n")) << list.output;
    // Saved presets follow the last factory preset in alphabetical order, without a number and
    // without the file extension.
    EXPECT_TRUE (list.output.endsWith ("250 - Endless Maelstrom\nMy Sound\nNight Dive\n")) << list.output;
}

// A folder's files that are not WAV or AIFF are named, one line each, as skipped.
TEST_F (RendererCliTest, ABatchNamesTheFilesOfAFolderItSkips)
{
    const auto inputs = file ("in");
    ASSERT_TRUE (inputs.getChildFile ("deeper").createDirectory());
    // The one file that should be rendered. Its stem is shared with the file made next, so only
    // the extension sets the two apart.
    writeNoise (inputs.getChildFile ("take.wav"), 2, 4800, 54);
    writeNoise (inputs.getChildFile ("take.flac"), 2, 4800, 55);   // audio, but not a format the renderer reads
    inputs.getChildFile ("notes.txt").replaceWithText ("not audio");

    const auto run = runRenderer ({ inputs.getFullPathName(), "--tail", "0.1", "--output-dir", file ("out").getFullPathName() });
    // Files passed over in a folder do not count as failures, so the run still ends with 0.
    EXPECT_EQ (run.exitCode, 0) << run.output;
    for (const auto* skipped : { "take.flac", "notes.txt" })
        EXPECT_TRUE (run.output.contains ("morvek-render: skipped " + inputs.getChildFile (skipped).getFullPathName() + ": not a WAV or AIFF file"))
            << run.output;
    // The folder inside is neither entered nor reported: only files get a line.
    EXPECT_FALSE (run.output.contains ("deeper")) << run.output;
    EXPECT_TRUE (file ("out/take-underwater.wav").existsAsFile());
}
} // namespace
