/*
 * Judges a set of measured presets against the goals for the catalogue and prints the measurements
 * with the verdict. The constructor stores the presets and runs judge() once; allGoalsMet() and
 * text() read the stored goals. Both the tables and the goals rest on the same helpers, which pull
 * one feature out of each factory preset and take percentiles of it, so a preset is mostly judged
 * relative to the rest of the catalogue. The helpers pass around pointers into the stored vector,
 * which must therefore stay unchanged while they are in use.
 */
#include "SurveyReport.h"

#include "SoundMeasures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>

namespace
{
// The middle half of the catalogue before its redesign, as this survey read it:
// the spread the redesign had to at least double.
constexpr SurveyReport::Spread spreadBeforeRedesign { 5.24, 1.74, 2.67, 1.86 };

constexpr int factoryPresetCount = 250, morveksLair = 5;
// Left out of the loudness goal and of the loudness lists. The numbers also stand in the texts of
// judge() and text(), which need the same change when this list changes.
constexpr std::array<int, 3> givenWhole { 1, morveksLair, 250 };
// The figure of 6 dB is also written out in the goal's description and in the report's headings.
constexpr double levelToleranceDb = 6.0;

bool isGivenWhole (const SurveyedPreset& p) { return std::find (givenWhole.begin(), givenWhole.end(), p.number) != givenWhole.end(); }

// Number 0 is the default sound, which is surveyed but is no factory preset. The result points
// into presets, so it is valid only while that vector lives and is not resized.
std::vector<const SurveyedPreset*> factoryPresetsOf (const std::vector<SurveyedPreset>& presets)
{
    std::vector<const SurveyedPreset*> factory;
    for (const auto& p : presets)
        if (p.number > 0)
            factory.push_back (&p);
    return factory;
}

using Feature = std::function<double (const PresetSound&)>;

struct NamedFeature
{
    std::string name;
    Feature value;
};

// Captures the programme by value, because features() keeps the returned function long after this
// call has ended.
Feature loudnessOn (SurveyInput::Programme programme)
{
    return [programme] (const PresetSound& s) { return s.loudnessDb[programme]; };
}

// The columns of the table and the rows of the percentile list, in printing order. Built on the
// first call and shared from then on. The table pads headings to 14 characters without cutting
// them, so a longer one would push its column out of line.
const std::vector<NamedFeature>& features()
{
    static const std::vector<NamedFeature> all = [] {
        std::vector<NamedFeature> named {
            { "centroid Hz", [] (const PresetSound& s) { return s.centroidHz; } },
            { "above 3 kHz %", [] (const PresetSound& s) { return 100.0 * s.highShare; } },
            { "decay s", [] (const PresetSound& s) { return s.decaySeconds; } },
            { "tail +1 s dB", [] (const PresetSound& s) { return s.tailDb; } },
            { "width dB", [] (const PresetSound& s) { return s.widthDb; } },
            { "motion dB", [] (const PresetSound& s) { return s.modulationDepthDb; } },
            { "motion Hz", [] (const PresetSound& s) { return s.modulationRateHz; } },
            { "resonance dB", [] (const PresetSound& s) { return s.resonanceDb; } },
            { "peak dBFS", [] (const PresetSound& s) { return s.peakDbfs; } },
        };
        // Taken from the enum, so a new programme gets its column without a change here.
        for (int k = 0; k < SurveyInput::programmeCount; ++k)
            named.push_back ({ std::string (SurveyInput::nameOf ((SurveyInput::Programme) k)) + " dB",
                               loudnessOn ((SurveyInput::Programme) k) });
        return named;
    }();
    return all;
}

double percentileOf (const std::vector<const SurveyedPreset*>& presets, const Feature& feature, double fraction)
{
    std::vector<double> values;
    for (const auto* p : presets)
        values.push_back (feature (p->sound));
    return SoundMeasures::percentile (values, fraction);
}

// Takes the median of each field separately, so the result is usually no preset that exists. Only
// the six fields listed below are filled in; a promise that compares another field needs it added
// here first, or it would be judged against the field's initial value.
PresetSound medianOf (const std::vector<const SurveyedPreset*>& presets)
{
    const auto median = [&] (double PresetSound::* member) {
        return percentileOf (presets, [member] (const PresetSound& s) { return s.*member; }, 0.5);
    };
    PresetSound m;
    for (auto member : { &PresetSound::centroidHz, &PresetSound::decaySeconds, &PresetSound::tailDb,
                         &PresetSound::modulationDepthDb, &PresetSound::modulationRateHz, &PresetSound::resonanceDb })
        m.*member = median (member);
    return m;
}

// Both values are always passed on; printf ignores the second when the pattern has one conversion.
// Patterns must use floating-point conversions, which is why callers cast counts to double and
// print them with %.0f. Text beyond 159 characters is cut.
std::string format (const char* pattern, double a, double b = 0.0)
{
    char text[160];
    std::snprintf (text, sizeof (text), pattern, a, b);
    return text;
}

std::string labelOf (const SurveyedPreset& p)
{
    return juce::String (p.number).paddedLeft ('0', 3).toStdString() + " " + p.name.toStdString();
}

// The presets judged on their level, ordered by their distance above the
// programme's median (the loudest first), with that distance.
std::vector<std::pair<double, const SurveyedPreset*>> levelsAgainstMedian (const std::vector<const SurveyedPreset*>& factory,
                                                                           SurveyInput::Programme programme)
{
    // The median is taken over all factory presets, including those given whole, which are skipped
    // only in the loop below. With a median of -24 dB, a preset at -17.5 dB is listed at +6.5.
    const double median = percentileOf (factory, loudnessOn (programme), 0.5);
    std::vector<std::pair<double, const SurveyedPreset*>> levels;
    for (const auto* p : factory)
        if (! isGivenWhole (*p))
            levels.emplace_back (p->sound.loudnessDb[programme] - median, p);
    // Stable, so presets at the same level stay in catalogue order and the report does not change
    // between runs.
    std::stable_sort (levels.begin(), levels.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    return levels;
}
} // namespace

// Members are initialised in the order of their declaration, and judge() reads surveyed, so
// surveyed must be declared before catalogueGoals.
SurveyReport::SurveyReport (std::vector<SurveyedPreset> surveyedPresets)
    : surveyed (std::move (surveyedPresets)), catalogueGoals (judge())
{
}

// Each test compares a preset with the catalogue's median, strictly, so a preset exactly on the
// median keeps no promise. Storm needs a higher rate or a greater depth, while calm needs both to
// be lower: a fast but shallow sound passes as storm and fails as calm. The vector is static, so
// pointers to its entries stay valid.
const std::vector<SurveyReport::Promise>& SurveyReport::promises()
{
    using S = const PresetSound&;
    static const std::vector<Promise> all {
        { NamePromise::dark, "dark", [] (S s, S m) { return s.centroidHz < m.centroidHz; } },
        { NamePromise::bright, "bright", [] (S s, S m) { return s.centroidHz > m.centroidHz; } },
        { NamePromise::big, "big", [] (S s, S m) { return s.decaySeconds > m.decaySeconds; } },
        { NamePromise::small, "small", [] (S s, S m) { return s.decaySeconds < m.decaySeconds; } },
        { NamePromise::distant, "distant", [] (S s, S m) { return s.tailDb > m.tailDb; } },
        { NamePromise::storm, "storm", [] (S s, S m) { return s.modulationRateHz > m.modulationRateHz || s.modulationDepthDb > m.modulationDepthDb; } },
        { NamePromise::calm, "calm", [] (S s, S m) { return s.modulationRateHz < m.modulationRateHz && s.modulationDepthDb < m.modulationDepthDb; } },
        { NamePromise::ringing, "ringing", [] (S s, S m) { return s.resonanceDb > m.resonanceDb; } },
    };
    return all;
}

std::vector<const SurveyReport::Promise*> SurveyReport::promisesOf (const juce::String& name)
{
    std::vector<const Promise*> judged;
    // The leading :: selects the free function; without it the name would find this member. A
    // promise without an entry in promises() is dropped silently.
    for (const auto promise : ::promisesOf (name.toStdString()))
        for (const auto& p : promises())
            if (p.promise == promise)
                judged.push_back (&p);
    return judged;
}

// Two sounds count as duplicates only when all seven features are close; one clear difference is
// enough to tell them apart. Loudness, peak and the share above 3 kHz are not compared, so a mere
// change of level does not make a preset distinct.
bool SurveyReport::nearDuplicates (const PresetSound& a, const PresetSound& b)
{
    const auto within = [] (double x, double y, double tolerance) { return std::abs (x - y) <= tolerance; };
    // Frequencies are compared in octaves: 1000 and 1070 Hz are 0.098 octaves apart and match,
    // 1000 and 1080 Hz are 0.111 apart and do not. Decay may differ by 15 % of the longer one. The
    // floor of 0.001 Hz keeps a motionless sound's rate of zero out of the division and the
    // logarithm.
    return within (std::log2 (a.centroidHz / b.centroidHz), 0.0, 0.1)
        && std::abs (a.decaySeconds - b.decaySeconds) <= 0.15 * std::max (a.decaySeconds, b.decaySeconds)
        && within (a.tailDb, b.tailDb, 2.0) && within (a.widthDb, b.widthDb, 2.0)
        && within (a.modulationDepthDb, b.modulationDepthDb, 2.0)
        && within (std::log2 (std::max (a.modulationRateHz, 1.0e-3) / std::max (b.modulationRateHz, 1.0e-3)), 0.0, 0.5)
        && within (a.resonanceDb, b.resonanceDb, 2.0);
}

// The distance from the 25th to the 75th percentile, per feature, over the factory presets;
// outliers at either end hardly move it.
SurveyReport::Spread SurveyReport::middleHalf (const std::vector<SurveyedPreset>& presets)
{
    const auto factory = factoryPresetsOf (presets);
    const auto range = [&factory] (double PresetSound::* member) {
        const Feature f = [member] (const PresetSound& s) { return s.*member; };
        return percentileOf (factory, f, 0.75) - percentileOf (factory, f, 0.25);
    };
    // Filled by position, so the order must match the fields of Spread, as in
    // spreadBeforeRedesign.
    return { range (&PresetSound::decaySeconds), range (&PresetSound::widthDb), range (&PresetSound::modulationDepthDb),
             range (&PresetSound::resonanceDb) };
}

const SurveyedPreset* SurveyReport::find (int number) const
{
    for (const auto& p : surveyed)
        if (p.number == number)
            return &p;
    return nullptr;
}

// No goals means that judge() had an incomplete catalogue. The check for empty is needed because
// all_of is true for an empty range, which would report success for a partial survey.
bool SurveyReport::allGoalsMet() const
{
    return ! catalogueGoals.empty()
        && std::all_of (catalogueGoals.begin(), catalogueGoals.end(), [] (const Goal& g) { return g.met; });
}

std::vector<SurveyReport::Goal> SurveyReport::judge() const
{
    const auto factory = factoryPresetsOf (surveyed);
    const auto* defaultSound = find (0);
    // The median and the percentiles speak for the catalogue only when all of it is there. The
    // default sound has to be present too, though its values enter no goal.
    if (factory.size() != (size_t) factoryPresetCount || defaultSound == nullptr)
        return {};

    std::vector<Goal> goals;

    Goal distinct { "no two presets are near-duplicates", false, {} };
    // Starting j at i + 1 visits each pair once, 31125 pairs for 250 presets.
    for (size_t i = 0; i < factory.size(); ++i)
        for (size_t j = i + 1; j < factory.size(); ++j)
            if (nearDuplicates (factory[i]->sound, factory[j]->sound))
                distinct.misses.push_back (labelOf (*factory[i]) + " ~ " + labelOf (*factory[j]));
    distinct.met = distinct.misses.empty();
    goals.push_back (distinct);

    const auto median = medianOf (factory);
    for (const auto& promise : promises())
    {
        Goal kept { std::string ("\"") + promise.group + "\" names keep their promise (95 %)", false, {} };
        int judged = 0;
        for (const auto* p : factory)
        {
            const auto groups = promisesOf (p->name);
            // Compares addresses: promisesOf() returns pointers into the same static vector that
            // this loop walks by reference. Looping over copies would match nothing.
            if (std::find (groups.begin(), groups.end(), &promise) == groups.end())
                continue;
            ++judged;
            if (! promise.kept (p->sound, median))
                kept.misses.push_back (labelOf (*p));
        }
        // With 40 names judged, two misses pass and three fail; with fewer than 20, a single miss
        // fails. A group that no name belongs to passes as 0 of 0.
        kept.met = (double) kept.misses.size() <= 0.05 * judged;
        kept.description += format (": %.0f of %.0f", (double) (judged - (int) kept.misses.size()), (double) judged);
        goals.push_back (kept);
    }

    Goal level { "loudness within 6 dB of the catalogue's median on every programme (1, 5 and 250 are given whole)", false, {} };
    // A preset appears once for each programme it misses on. Exactly 6 dB still passes.
    for (int k = 0; k < SurveyInput::programmeCount; ++k)
        for (const auto& [fromMedian, p] : levelsAgainstMedian (factory, (SurveyInput::Programme) k))
            if (std::abs (fromMedian) > levelToleranceDb)
                level.misses.push_back (labelOf (*p) + format (" %+.1f dB", fromMedian) + " on " + SurveyInput::nameOf ((SurveyInput::Programme) k));
    level.met = level.misses.empty();
    goals.push_back (level);

    const auto now = middleHalf (surveyed);
    Goal spread { "the middle half spans at least twice the old catalogue's", false, {} };
    // The decay, for instance, has to span at least 2 * 5.24 = 10.48 s.
    const auto compare = [&spread] (const char* what, double before, double after) {
        if (after < 2.0 * before)
            spread.misses.push_back (std::string (what) + format (": %.2f, was %.2f", after, before));
    };
    compare ("decay s", spreadBeforeRedesign.decaySeconds, now.decaySeconds);
    compare ("width dB", spreadBeforeRedesign.widthDb, now.widthDb);
    compare ("motion dB", spreadBeforeRedesign.modulationDepthDb, now.modulationDepthDb);
    compare ("resonance dB", spreadBeforeRedesign.resonanceDb, now.resonanceDb);
    spread.met = spread.misses.empty();
    goals.push_back (spread);

    Goal safe { "finite, below 0 dBFS, and sustaining itself only in preset 5", false, {} };
    // The last comparison works both ways: another preset that sustains itself is a miss, and so
    // is preset 5 if it does not.
    for (const auto* p : factory)
        if (! p->sound.finite || p->sound.peakDbfs >= 0.0 || p->sound.selfOscillating != (p->number == morveksLair))
            safe.misses.push_back (labelOf (*p) + format (" peak %.1f dBFS", p->sound.peakDbfs)
                                   + (p->sound.selfOscillating ? ", sustains itself" : "") + (p->sound.finite ? "" : ", not finite"));
    safe.met = safe.misses.empty();
    goals.push_back (safe);
    return goals;
}

// Prints the table of every surveyed sound, then the percentiles, the loudness outliers and the
// goals. The later parts cover the factory presets alone, and a partial survey still gets as much
// of the report as its presets allow.
std::string SurveyReport::text() const
{
    std::ostringstream out;
    out << "  #  name                   ";
    for (const auto& f : features())
        out << juce::String (f.name).paddedLeft (' ', 14);
    out << "\n";
    for (const auto& p : surveyed)
    {
        // Names are padded and then cut to 22 characters, so a long one cannot shift the columns.
        out << juce::String (p.number).paddedLeft (' ', 3) << "  " << p.name.paddedRight (' ', 22).substring (0, 22) << " ";
        for (const auto& f : features())
            out << juce::String (f.value (p.sound), 2).paddedLeft (' ', 14);
        out << (p.sound.selfOscillating ? "  sustains itself" : "") << (p.sound.finite ? "" : "  NOT FINITE") << "\n";
    }

    const auto factory = factoryPresetsOf (surveyed);
    // A survey of the default sound alone ends here, as there is nothing to take percentiles of.
    if (factory.empty())
        return out.str();
    out << "\nThe " << factory.size() << " factory presets surveyed: 10th, 25th, 50th, 75th, 90th percentile\n";
    for (const auto& f : features())
    {
        out << "  " << juce::String (f.name).paddedRight (' ', 16);
        for (const double fraction : { 0.1, 0.25, 0.5, 0.75, 0.9 })
            out << juce::String (percentileOf (factory, f.value, fraction), 2).paddedLeft (' ', 10);
        out << "\n";
    }
    const auto spread = middleHalf (surveyed);
    out << format ("  middle half: decay %.2f s, width %.2f dB, ", spread.decaySeconds, spread.widthDb)
        << format ("motion %.2f dB, resonance %.2f dB\n", spread.modulationDepthDb, spread.resonanceDb);

    out << "\nLoudness per programme, against the programme's own: the catalogue's median, the presets farthest\n"
           "above and below it (1, 5 and 250 aside), and how many lie more than 6 dB from it\n";
    for (int k = 0; k < SurveyInput::programmeCount; ++k)
    {
        const auto programme = (SurveyInput::Programme) k;
        const auto levels = levelsAgainstMedian (factory, programme);
        // Happens when only presets given whole were surveyed.
        if (levels.empty())
            continue;
        // Rank 0 is the loudest, since levelsAgainstMedian() sorts downwards; the list below
        // counts back from the end to start with the quietest. With fewer than six presets the two
        // lists overlap: of four, ranks 1 and 2 appear in both.
        const auto farthest = [&levels] (size_t rank) {
            const auto& [fromMedian, p] = levels[rank];
            return labelOf (*p) + format (" %+.1f", fromMedian);
        };
        const auto beyond = std::count_if (levels.begin(), levels.end(), [] (const auto& l) { return std::abs (l.first) > levelToleranceDb; });
        out << "  " << juce::String (SurveyInput::nameOf (programme)).paddedRight (' ', 8)
            << format ("median %+.1f dB, beyond 6 dB: %.0f\n", percentileOf (factory, loudnessOn (programme), 0.5), (double) beyond);
        out << "            above:";
        for (size_t rank = 0; rank < std::min<size_t> (3, levels.size()); ++rank)
            out << "  " << farthest (rank);
        out << "\n            below:";
        for (size_t rank = 0; rank < std::min<size_t> (3, levels.size()); ++rank)
            out << "  " << farthest (levels.size() - 1 - rank);
        out << "\n";
    }

    if (catalogueGoals.empty())
    {
        out << "\nGoals: judged only over the default sound and all 250 presets.\n";
        return out.str();
    }
    out << "\nGoals\n";
    for (const auto& goal : catalogueGoals)
    {
        out << (goal.met ? "  pass  " : "  FAIL  ") << goal.description << "\n";
        for (const auto& miss : goal.misses)
            out << "          " << miss << "\n";
    }
    return out.str();
}
