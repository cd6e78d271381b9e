// Compares our LV2 with the plug-ins a user would pick instead (Dragonfly Hall
// Reverb, and x42 fil4's resonant low-pass into it) in two hosts: a plain one on
// lilv alone (morvek-run-plain) and JUCE's LV2 hosting (morvek-run-juce). Every
// figure comes from its own child process, one contender per process:
//   processing      CPU time of the thread calling run(), around run() only, 60 s of music
//   whole process   user + system CPU of the child that loads, activates, processes 60 s and exits
//   peak memory     that child's own peak resident size (VmHWM)
//   start-up        the same child over 0.1 s: CPU and peak memory, with 1 and with 32 instances
//                   in one process, per instance
//   end of silence  run() CPU per second over the last 10 s of 60 s of silence after the music,
//                   against the music's
//   project         16 instances in one process, each given 10 s of music then 50 s of silence,
//                   as the mostly silent tracks of a project: run() CPU of them all
//   instructions    callgrind, once: inside run() per second of audio, and the whole process, over 10 s
// Rounds take the contenders in turn; the tables give medians over the rounds.
//
// Usage: morvek-compare-peers OUR_LV2_BUNDLE [ROUNDS] [--no-instructions]
#include "dsp/WavesStage.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"
#include "ChainArguments.h"
#include "ParameterRanges.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures every contender in both hosts and prints tables of medians and a list of goals.
// contenders() describes the plug-in chains, Host::command() turns one into a runner's command
// line, runChild() runs it and RunnerReport reads what it printed. measureRound() adds the results
// to the Figures kept per host and contender name, and countInstructions() adds callgrind's
// counts. main() has to set LV2_PATH before all of this, because the range lookup searches along
// it and the children inherit it through environ.
extern char** environ;

namespace
{
constexpr double musicSeconds = 60.0, startUpSeconds = 0.1, silenceSeconds = 60.0, callgrindSeconds = 10.0;
constexpr int manyInstances = 32;
// One process runs all the tracks, so the project's CPU time is the sum over 16 copies of the
// chain.
constexpr int projectTracks = 16;
constexpr double projectMusicSeconds = 10.0, projectSilenceSeconds = 50.0;

// Also the prefix of our parameters' keys, as in "urn:qm:morvek-underwater-effects:slope"; its
// colons make the runners take them for patch properties.
const std::string ourUri = "urn:qm:morvek-underwater-effects";
const std::string hallUri = "https://github.com/michaelwillis/dragonfly-reverb";
const std::string lowPassUri = "http://gareus.org/oss/lv2/fil4#stereo";

// Takes a copy because it sorts. {3, 1, 2} gives 2, {1, 2, 3, 10} gives 2.5, and an empty list 0.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The name is half of the key its figures are stored under, so it must be unique. The chain must
// not be empty, as setting() and Host::command() read its first plug-in.
struct Contender
{
    std::string name;
    std::vector<ChainArguments::Plugin> chain;   // values as the plug-ins' descriptions state them
    bool isOurs = false;
    bool inProject = false;   // measured as the tracks of a project too
    std::optional<double> songBeatsPerMinute {};   // the host's transport playing at this tempo

    // Whether ours can have come to rest before the silence's last 10 s: its
    // waves must not sustain themselves, and a hall longer than "Long" (Deep,
    // Extra Long) is still above -140 dBFS 50 s after the music.
    bool restsWithinTheSilence() const
    {
        if (! isOurs)
            return false;
        // Both have to hold: feedback below the self-sustaining limit and a spaceMode of at most
        // 3. When they don't, main() leaves out the goal for the end of the silence.
        return setting ("wavesFeedback") < WavesStage::selfSustainingFeedbackPercent && setting ("spaceMode") <= 3.0f;
    }

    // Looks for a key that ends in ":" and the id, in the chain's first plug-in only, which is
    // enough because ours stands alone in its chains. An id that is not there reads as 0.
    float setting (const std::string& id) const
    {
        // The size test comes first because the subtraction is unsigned and would wrap for a short
        // key. For "slope" the 38-character key above is compared from position 38 - 5 - 1 = 32,
        // where ":slope" begins.
        for (const auto& [key, value] : chain.front().settings)
            if (key.size() > id.size() && key.compare (key.size() - id.size() - 1, std::string::npos, ":" + id) == 0)
                return value;
        return 0.0f;
    }
};

// ok is true only after a normal exit with status 0, so a program that never started counts as
// failed. cpuSeconds is user and system time together.
struct ChildResult
{
    bool ok = false;
    std::string output;
    double cpuSeconds = 0;
};

// What a runner printed; see ChainArguments.h.
struct RunnerReport
{
    double music = 0, silence = 0, silenceEnd = 0, peakMegabytes = 0;

    static std::optional<RunnerReport> of (const ChildResult& child)
    {
        // All four numbers must be there, otherwise there is no report: a runner that exits with 0
        // but prints something else still counts as failed.
        RunnerReport r;
        long peakKilobytes = 0;
        if (! child.ok || std::sscanf (child.output.c_str(), "music %lf silence %lf silence-end %lf peak-kB %ld", &r.music, &r.silence,
                                       &r.silenceEnd, &peakKilobytes) != 4)
            return {};
        // 51200 kB become 50 MB.
        r.peakMegabytes = (double) peakKilobytes / 1024.0;
        return r;
    }
};

// Runs a program, collecting its standard output and what the kernel counted of it.
ChildResult runChild (const std::vector<std::string>& command)
{
    // Holds pointers into the strings of command, which outlive the call to posix_spawnp(). The
    // null at the end marks the end of the list.
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back (const_cast<char*> (word.c_str()));
    argv.push_back (nullptr);

    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // In the child, standard output becomes the pipe's write end. Standard error is left alone, so
    // a runner's messages still reach the terminal.
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);

    pid_t pid = 0;
    // Looks a bare name such as valgrind up along PATH; the runners are given with their folder.
    const bool spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    // Must come before the reading: while this process held a write end itself, read() would never
    // report the end of the output.
    close (pipeEnds[1]);

    ChildResult result;
    char chunk[4096];
    // Reads to the end before waiting for the child. The other way round, a child that prints more
    // than the pipe holds would block on writing while this process waited for it to exit.
    for (ssize_t n; (n = read (pipeEnds[0], chunk, sizeof chunk)) > 0;)
        result.output.append (chunk, (size_t) n);
    close (pipeEnds[0]);
    if (! spawned)
        return result;

    int status = 0;
    rusage usage {};
    // Gives the usage of this one child, where getrusage() would add up all the children waited
    // for so far.
    wait4 (pid, &status, 0, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    result.ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    result.cpuSeconds = seconds (usage.ru_utime) + seconds (usage.ru_stime);
    return result;
}

// The figures of one contender in one host. Each vector gains one value per round; project stays
// empty for a contender that is not measured as one, and the instruction counts stay unset without
// a successful callgrind run.
struct Figures
{
    std::vector<double> processing, wholeProcess, peakMegabytes, startUp, startUpMegabytes, silenceEndRatio;
    std::vector<double> startUpPerInstance, megabytesPerInstance;   // with manyInstances in one process
    std::vector<double> project;
    std::optional<double> instructionsInRunPerSecond, instructionsWholeProcess;
};

// One of the runner programs, with the form in which it takes values: as the plug-in states them,
// or normalised to 0..1.
class Host
{
public:
    Host (std::string nameIn, std::string runnerIn, bool takesNormalisedValues)
        : name (std::move (nameIn)), runner (std::move (runnerIn)), normalised (takesNormalisedValues)
    {
    }

    std::string name;

    // Builds the words ChainArguments::parse() reads, options first. Two instances at 120 BPM over
    // 60 s of music give "--instances 2 --song-at 120.000000 60.000000 0.000000", then the
    // plug-ins. Throws when a value has to be normalised and its range is missing.
    std::vector<std::string> command (const Contender& contender, double music, double silence, int instances = 1) const
    {
        std::vector<std::string> words { runner, "--instances", std::to_string (instances) };
        if (contender.songBeatsPerMinute)
            words.insert (words.end(), { "--song-at", std::to_string (*contender.songBeatsPerMinute) });
        words.insert (words.end(), { std::to_string (music), std::to_string (silence) });
        for (const auto& plugin : contender.chain)
        {
            // Compares addresses, not contents, so the separator goes before every plug-in but the
            // first even if a chain held the same one twice.
            if (&plugin != &contender.chain.front())
                words.push_back ("--");
            words.push_back (plugin.uri);
            for (const auto& [key, value] : plugin.settings)
                words.push_back (key + "=" + std::to_string (normalised ? normalisedSetting (plugin.uri, key, value) : value));
        }
        return words;
    }

private:
    std::string runner;
    bool normalised;
};

// Runs the contender once for each kind of figure. Returns false as soon as a report is missing,
// and main() then gives up the whole comparison.
bool measureRound (const Host& host, const Contender& contender, Figures& figures)
{
    // Has no silence, so that the CPU time of the whole process stands for 60 s of music and
    // nothing else. The silence gets a run of its own below.
    const auto main = runChild (host.command (contender, musicSeconds, 0.0));
    const auto startUp = runChild (host.command (contender, startUpSeconds, 0.0));
    const auto startUpMany = runChild (host.command (contender, startUpSeconds, 0.0, manyInstances));
    const auto withSilence = runChild (host.command (contender, musicSeconds, silenceSeconds));
    const auto mainRun = RunnerReport::of (main), startUpRun = RunnerReport::of (startUp);
    const auto startUpManyRun = RunnerReport::of (startUpMany), silenceRun = RunnerReport::of (withSilence);
    if (! mainRun || ! startUpRun || ! startUpManyRun || ! silenceRun)
        return false;

    figures.processing.push_back (mainRun->music);
    figures.wholeProcess.push_back (main.cpuSeconds);
    figures.peakMegabytes.push_back (mainRun->peakMegabytes);
    figures.startUp.push_back (startUp.cpuSeconds);
    figures.startUpMegabytes.push_back (startUpRun->peakMegabytes);
    figures.startUpPerInstance.push_back (startUpMany.cpuSeconds / manyInstances);
    figures.megabytesPerInstance.push_back (startUpManyRun->peakMegabytes / manyInstances);
    // Both sides are put per second first, as they cover different lengths: 0.03 s over the last
    // 10 s is 0.003, 0.6 s over 60 s of music is 0.01, and the ratio is 0.3.
    figures.silenceEndRatio.push_back ((silenceRun->silenceEnd / ChainArguments::silenceEndSeconds) / (silenceRun->music / musicSeconds));

    if (contender.inProject)
    {
        const auto project = RunnerReport::of (runChild (host.command (contender, projectMusicSeconds, projectSilenceSeconds, projectTracks)));
        if (! project)
            return false;
        // The silence already includes its last 10 s, so silenceEnd is not added.
        figures.project.push_back (project->music + project->silence);
    }
    return true;
}

// One callgrind run of the whole process; the inclusive count of the runner's
// runPlugin() is what the plug-ins' run() cost.
void countInstructions (const Host& host, const Contender& contender, Figures& figures)
{
    const std::string outFile = "callgrind.compare-peers.out";
    auto command = host.command (contender, callgrindSeconds, 0.0);
    // Goes in front of the runner, whose own command line follows unchanged. If valgrind is
    // missing or the run fails, the counts stay unset and the table shows a dash.
    command.insert (command.begin(), { "valgrind", "-q", "--tool=callgrind", "--callgrind-out-file=" + outFile });
    if (! runChild (command).ok)
        return;

    // A threshold of 100 lists every function, so that runPlugin() cannot be cut from the list.
    const auto annotated = runChild ({ "callgrind_annotate", "--inclusive=yes", "--threshold=100", outFile });
    std::remove (outFile.c_str());
    std::istringstream lines (annotated.output);
    for (std::string line; std::getline (lines, line);)
    {
        // Collects the digits before the first bracket or colon, which drops the thousands
        // separators and keeps the percentage out: "1,234,567 (45.6%)" reads as 1234567. Lines
        // without a number there are skipped.
        std::string digits;
        for (const char c : line.substr (0, line.find_first_of ("(:")))
            if (std::isdigit ((unsigned char) c))
                digits += c;
        if (digits.empty())
            continue;
        const double count = std::stod (digits);
        // The totals line gives the whole process, undivided. Of the lines that name runPlugin
        // only the first counts, divided by the 10 s of audio; later ones do not overwrite it.
        if (line.find ("PROGRAM TOTALS") != std::string::npos)
            figures.instructionsWholeProcess = count;
        else if (line.find ("runPlugin(") != std::string::npos && ! figures.instructionsInRunPerSecond)
            figures.instructionsInRunPerSecond = count / callgrindSeconds;
    }
}

// Every parameter of ours as a patch property, with the value the setting leaves it at.
ChainArguments::Plugin ours (const std::function<void (QMMorvekUnderwaterEffectAudioProcessor&, PresetManager&)>& setUp)
{
    // A real processor is built, changed by setUp and read back, so the children get presets and
    // defaults as plain settings. It needs JUCE to be initialised, which main() does before it
    // calls contenders().
    QMMorvekUnderwaterEffectAudioProcessor processor;
    setUp (processor, processor.presets);

    ChainArguments::Plugin plugin { ourUri, {} };
    // A parameter holds its value as 0..1; convertFrom0to1() turns it into the unit the
    // description states, which is what Contender's chain holds.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            plugin.settings.emplace_back (ourUri + ":" + ranged->getParameterID().toStdString(), ranged->convertFrom0to1 (ranged->getValue()));
    return plugin;
}

// Takes the value in the parameter's own unit, such as 100 for a percentage. The id must be one
// the processor has.
void setOurs (QMMorvekUnderwaterEffectAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The name is captured by value because the function runs later, inside ours(). It is compared
// with the end of each preset's name, so whatever stands before it there does not matter; if
// several match, the last one loaded stays.
std::function<void (QMMorvekUnderwaterEffectAudioProcessor&, PresetManager&)> factoryPreset (const juce::String& name)
{
    return [name] (auto&, PresetManager& presets)
    {
        for (size_t i = 0; i < presets.factoryPresets.size(); ++i)
            if (presets.factoryPresets[i].name.endsWith (name))
                presets.loadFactoryPreset ((int) i);
    };
}

// The order matters: main() takes the first as the hall, the second as the pair, the third as our
// default sound and the fourth as our worst case. Add new ones at the end.
std::vector<Contender> contenders()
{
    // fil4's resonant low-pass alone, its other sections off.
    const ChainArguments::Plugin lowPass { lowPassUri, { { "LowPass", 1.0f }, { "LPfreq", 6350.0f }, { "LPQ", 0.84f },
                                                         { "HighPass", 0.0f }, { "LSsec", 0.0f }, { "sec1", 0.0f }, { "sec2", 0.0f },
                                                         { "sec3", 0.0f }, { "sec4", 0.0f }, { "HSsec", 0.0f } } };
    // Without settings of its own, so it runs as it comes up in the host.
    const ChainArguments::Plugin hall { hallUri, {} };

    return {
        { "Dragonfly Hall Reverb", { hall }, false, true },
        { "x42 fil4 low-pass + Dragonfly Hall", { lowPass, hall }, false },
        { "Morvek, default sound", { ours ([] (auto&, auto&) {}) }, true, true },
        { "Morvek, 48 dB/oct, full spread and feedback", { ours ([] (auto& p, auto&) {
              setOurs (p, "slope", 2.0f);
              setOurs (p, "wavesSpread", 100.0f);
              setOurs (p, "wavesFeedback", 100.0f);
          }) }, true },
        { "Morvek, preset Deep Trench", { ours (factoryPreset ("Deep Trench")) }, true },
        { "Morvek, preset Surface Shimmer", { ours (factoryPreset ("Surface Shimmer")) }, true },
        { "Morvek, preset Whale Song", { ours (factoryPreset ("Whale Song")) }, true },
        { "Morvek, default sound, synced, song playing", { ours ([] (auto& p, auto&) {
              for (const auto* id : { "lfoSync", "wavesSync", "preDelaySync" })
                  setOurs (p, id, 1.0f);
          }) }, true, false, 120.0 },
    };
}

// "/a/b/ours.lv2" gives "/a/b". A path without a slash comes back whole, which is why main() makes
// its paths absolute first.
std::string folderOf (const std::string& path)
{
    return path.substr (0, path.find_last_of ('/'));
}

// Follows symbolic links too, which turns /proc/self/exe into the place of this program. A path
// that cannot be resolved is returned as it was given.
std::string absolute (const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath (path.c_str(), resolved) != nullptr ? resolved : path;
}

// A dash stands for a count that was not taken; a scale of 1.0e6 gives millions.
std::string instructionsText (const std::optional<double>& count, double scale)
{
    return count ? juce::String (*count / scale, 0).toStdString() : std::string ("-");
}

// Prints one line per goal and keeps the number missed for the closing line of main().
struct GoalPrinter
{
    int failed = 0;
    void operator() (bool met, const std::string& text)
    {
        std::printf ("  [%s] %s\n", met ? "pass" : "FAIL", text.c_str());
        failed += met ? 0 : 1;
    }
};
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> words (argv + 1, argv + argc);
    // The option may stand anywhere on the command line. It is removed before the words are
    // counted, so that the bundle and the rounds keep their places.
    const bool countInstructionsToo = std::find (words.begin(), words.end(), "--no-instructions") == words.end();
    words.erase (std::remove (words.begin(), words.end(), "--no-instructions"), words.end());
    if (words.empty() || words.size() > 2)
    {
        std::fputs ("usage: morvek-compare-peers OUR_LV2_BUNDLE [ROUNDS] [--no-instructions]\n", stderr);
        return 2;
    }
    // Five rounds by default; a number below 1, or a word that is no number, gives one.
    const int rounds = words.size() == 2 ? std::max (1, std::atoi (words[1].c_str())) : 5;

    // lilv takes absolute folders only; the bundle's folder comes first so that no installed copy shadows it.
    const auto bundle = absolute (words[0]);
    // Replaces any LV2_PATH already set, so the children search the bundle's folder and the
    // system's one and no others.
    setenv ("LV2_PATH", (folderOf (bundle) + ":/usr/lib/lv2").c_str(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    // The runners are expected in the same folder as this program.
    const auto here = folderOf (absolute ("/proc/self/exe"));
    const Host hosts[] { { "plain lilv host", here + "/morvek-run-plain", false },
                         { "JUCE's LV2 hosting", here + "/morvek-run-juce", true } };

    std::vector<Contender> all;
    // Builds each command line once without running it, so that a missing peer shows up here and
    // not after minutes of measuring. Only the JUCE host looks up ranges, so the exception comes
    // from its turn.
    try
    {
        all = contenders();
        for (const auto& host : hosts)
            for (const auto& c : all)
                host.command (c, 1.0, 0.0);   // every setting has a range in every plug-in
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s\n(bench/compare-peers.sh installs the peers)\n", e.what());
        return 1;
    }

    // Keyed by host name and contender name; the first access to a key creates its empty Figures.
    std::map<std::pair<std::string, std::string>, Figures> figures;
    std::printf ("%d rounds at 48000 Hz in 256-sample blocks, every contender in its own processes, in turn\n", rounds);
    for (int round = 0; round < rounds; ++round)
    {
        // Every contender has its turn within a round, so a spell in which the machine runs slower
        // is spread over them instead of falling on one.
        for (const auto& host : hosts)
            for (const auto& c : all)
                if (! measureRound (host, c, figures[{ host.name, c.name }]))
                {
                    // One failure ends the program, so every median in the tables rests on the
                    // same number of rounds.
                    std::fprintf (stderr, "%s failed in the %s\n", c.name.c_str(), host.name.c_str());
                    return 1;
                }
        std::printf ("round %d of %d done\n", round + 1, rounds);
        std::fflush (stdout);
    }
    if (countInstructionsToo)
        for (const auto& host : hosts)
            for (const auto& c : all)
                countInstructions (host, c, figures[{ host.name, c.name }]);

    const auto& hallName = all[0].name;
    const auto& pairName = all[1].name;
    for (const auto& host : hosts)
    {
        // These references stay valid while the loops below look up other keys, since a std::map
        // does not move its elements.
        const auto& hall = figures[{ host.name, hallName }];
        const auto& pair = figures[{ host.name, pairName }];
        std::printf ("\n%s, medians of %d rounds\n", host.name.c_str(), rounds);
        std::printf ("%-44s %28s %8s %23s %17s %22s\n", "", "processing, 60 s of music", "silence", "whole process, 60 s", "start-up, 0.1 s", "instructions, 10 s");
        std::printf ("%-44s %7s %6s %6s %6s %8s %7s %6s %8s %7s %8s %11s %10s\n", "contender", "CPU s", "x rt", "/hall", "/pair", "end/mus.",
                     "CPU s", "/hall", "peak MB", "CPU s", "peak MB", "run() /s", "whole");
        for (const auto& c : all)
        {
            const auto& f = figures[{ host.name, c.name }];
            const double processing = median (f.processing);
            // The two /hall columns run in opposite directions. Under processing it is the hall's
            // time over the contender's, so 2 means half the hall's CPU; under whole process it is
            // the contender's over the hall's, so less is better.
            std::printf ("%-44s %7.3f %6.0f %6.2f %6.2f %8.3f %7.3f %6.2f %8.1f %7.3f %8.1f %11s %10s\n", c.name.c_str(), processing,
                         musicSeconds / processing, median (hall.processing) / processing, median (pair.processing) / processing,
                         median (f.silenceEndRatio), median (f.wholeProcess), median (f.wholeProcess) / median (hall.wholeProcess),
                         median (f.peakMegabytes), median (f.startUp), median (f.startUpMegabytes),
                         instructionsText (f.instructionsInRunPerSecond, 1.0e6).c_str(), instructionsText (f.instructionsWholeProcess, 1.0e6).c_str());
        }
        std::printf ("(/hall, /pair: how many times the peer's CPU time ours is (realtime-factor ratio); end/mus.: run() CPU per second over the\n"
                     " last 10 s of 60 s of silence after the music, against the music's; peak MB: the child's own VmHWM; instructions in millions)\n");

        std::printf ("\n%-44s %20s %20s %26s\n", "", "per instance, alone", "per instance, 32", "project, 16 tracks");
        std::printf ("%-44s %10s %9s %10s %9s %10s %7s %7s\n", "contender", "start ms", "peak MB", "start ms", "peak MB", "run() s", "x rt", "/hall");
        for (const auto& c : all)
        {
            const auto& f = figures[{ host.name, c.name }];
            std::printf ("%-44s %10.1f %9.2f %10.1f %9.2f", c.name.c_str(), 1000.0 * median (f.startUp), median (f.startUpMegabytes),
                         1000.0 * median (f.startUpPerInstance), median (f.megabytesPerInstance));
            // The project columns are filled only for contenders measured as one. The realtime
            // factor sets the 60 s of song against the CPU time of all 16 tracks together: 2 s
            // give 30.
            if (c.inProject)
                std::printf (" %10.3f %7.0f %7.2f", median (f.project), (projectMusicSeconds + projectSilenceSeconds) / median (f.project),
                             median (hall.project) / median (f.project));
            std::printf ("\n");
        }
        std::printf ("(start ms: CPU of a process that loads, activates, processes 0.1 s and exits, over the instances in it;\n"
                     " project: each track 10 s of music then 50 s of silence, x rt for all of them together)\n");
    }

    const auto& plain = hosts[0].name;
    const auto& hall = figures[{ plain, hallName }];
    const auto& pair = figures[{ plain, pairName }];
    // The first median over the second. The processing goals pass the peer first, so more is
    // better; whole process and start-up pass ours first, so less is better.
    const auto ratio = [] (const std::vector<double>& peer, const std::vector<double>& ours) { return median (peer) / median (ours); };
    GoalPrinter goal;
    std::printf ("\ngoals, in the plain host\n");
    for (const auto& c : all)
    {
        if (! c.isOurs)
            continue;
        const auto& f = figures[{ plain, c.name }];
        // Compares addresses, which works because c refers to the element of all itself.
        const bool isDefault = &c == &all[2];
        // The default sound with the sweep, the swell and the pre-delay synced keeps its processing goals.
        const bool soundsAsDefault = isDefault || c.songBeatsPerMinute;
        const bool isWorstCase = &c == &all[3];
        // The default sound, synced or not, has to reach 1.7 times the hall's speed, the worst
        // case 1.4 and the presets 1.25.
        const double hallGoal = soundsAsDefault ? 1.7 : isWorstCase ? 1.4 : 1.25;
        const double againstHall = ratio (hall.processing, f.processing);
        goal (againstHall >= hallGoal, c.name + ": realtime factor " + juce::String (againstHall, 2).toStdString()
                                           + " x Dragonfly Hall's (goal " + juce::String (hallGoal, 2).toStdString() + ")");
        const double silenceEnd = median (f.silenceEndRatio);
        if (c.restsWithinTheSilence())
            goal (silenceEnd <= 0.05, c.name + ": run() over the last 10 s of 60 s of silence " + juce::String (silenceEnd, 3).toStdString()
                                          + " x on music (goal at most 0.05)");
        // The worst case and the presets end here. The synced sound goes on to the pair's goal and
        // ends after it, so what follows that is asked of the plain default sound alone.
        if (! soundsAsDefault)
            continue;
        const double againstPair = ratio (pair.processing, f.processing);
        goal (againstPair >= 2.0, c.name + ": realtime factor " + juce::String (againstPair, 2).toStdString() + " x the low-pass + Dragonfly Hall's (goal 2)");
        if (! isDefault)
            continue;
        // Without both counts the goal is left out and counts neither as met nor as missed.
        if (f.instructionsInRunPerSecond && hall.instructionsInRunPerSecond)
            goal (*f.instructionsInRunPerSecond <= *hall.instructionsInRunPerSecond,
                  c.name + ": instructions in run() " + juce::String (*f.instructionsInRunPerSecond / *hall.instructionsInRunPerSecond, 2).toStdString()
                      + " x Dragonfly Hall's (goal at most 1)");
        const double whole = ratio (f.wholeProcess, hall.wholeProcess);
        goal (whole <= 0.8, c.name + ": whole process over 60 s " + juce::String (whole, 2).toStdString() + " x Dragonfly Hall's CPU (goal at most 0.8)");
        const double startUp = ratio (f.startUp, hall.startUp);
        goal (startUp <= 2.0, c.name + ": start-up " + juce::String (startUp, 2).toStdString() + " x Dragonfly Hall's CPU (goal at most 2)");
        // A difference in megabytes, not a ratio like the goals before it.
        const double extraMemory = median (f.startUpMegabytes) - median (hall.startUpMegabytes);
        goal (extraMemory <= 16.0, c.name + ": start-up peak memory " + juce::String (extraMemory, 1).toStdString() + " MB above Dragonfly Hall's (goal at most 16)");
    }
    // Missed goals are printed but leave the exit status at 0; a status other than 0 means that
    // the measuring itself did not run through.
    std::printf ("%d goal%s missed\n", goal.failed, goal.failed == 1 ? "" : "s");
    return 0;
}
