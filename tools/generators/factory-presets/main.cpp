// Writes the factory preset catalogue and the 250 preset files.
//
// Usage: generate-factory-presets OUTPUT_FOLDER
//   writes OUTPUT_FOLDER/presets.json and OUTPUT_FOLDER/presets/NNN_Name.mrvk
//
// Every name is two words, a mood and a place ("Deep Trench"). Each word
// carries a few traits, and the sound follows from them:
//   darkness   -1 bright ... +1 dark:  depth (cutoff), slope, tone, damp, waves register, mix
//   size        0 small  ...  1 vast:  reverb mode, a little of wet
//   motion      0 still  ...  1 fast:  LFO and waves rates
//   turbulence  0 calm   ...  1 wild:  LFO depth, waves depth and feedback, a random LFO when wild
//   resonance   0 plain  ...  1 ringing: filter resonance, waves feedback
// The place also picks the LFO's shape: sines for still water, triangles for
// waves, saws for pulls and descents, squares for bells and pulses. Of the two
// words, the one further from neutral weighs more. A hash of the whole name
// spreads what no word decides (wet, pre-delay, spread, how wild the motion
// is) over its whole range, so that names sharing a word still sound apart.
// Last, the words' promises to a listener (NamePromises.h: darker, longer,
// ringing, ...) move the values that carry them well onto the promised side;
// the preset survey (tools/design/preset-survey) measures that they are kept.
// Then the level rules keep each preset near the catalogue's loudness on any
// music, which the survey measures too.
// Presets 1, 5 and 250 are fixed sounds, given value by value. The catalogue
// lists each preset's tags, read from its values and its name (tagRules).
#include "FactoryPresetNames.h"
#include "NamePromises.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Traits
{
    double darkness, size, motion, turbulence, resonance;
};

struct Place
{
    Traits traits;
    int lfoShape;   // 0 sine, 1 triangle, 2 saw, 3 square, 4 random
};

const std::map<std::string, Traits> moods {
    { "Abyssal", { 1.0, 0.9, 0.15, 0.2, 0.3 } },     { "Ancient", { 0.5, 0.8, 0.1, 0.2, 0.4 } },
    { "Bitter", { 0.2, 0.4, 0.4, 0.4, 0.6 } },       { "Bottomless", { 0.9, 0.95, 0.15, 0.2, 0.3 } },
    { "Boundless", { 0.0, 1.0, 0.3, 0.3, 0.2 } },    { "Buried", { 0.9, 0.4, 0.15, 0.2, 0.2 } },
    { "Cavernous", { 0.5, 0.95, 0.2, 0.2, 0.4 } },   { "Cold", { -0.2, 0.5, 0.15, 0.1, 0.3 } },
    { "Coral", { -0.3, 0.4, 0.35, 0.3, 0.4 } },      { "Cresting", { -0.4, 0.4, 0.6, 0.4, 0.4 } },
    { "Crystal", { -0.9, 0.5, 0.3, 0.2, 0.6 } },     { "Dark", { 0.9, 0.6, 0.2, 0.2, 0.3 } },
    { "Deep", { 0.9, 0.8, 0.15, 0.2, 0.3 } },        { "Distant", { 0.3, 0.9, 0.2, 0.2, 0.2 } },
    { "Drifting", { 0.1, 0.5, 0.3, 0.4, 0.2 } },     { "Drowned", { 0.7, 0.6, 0.2, 0.2, 0.3 } },
    { "Ebbing", { 0.1, 0.4, 0.3, 0.2, 0.2 } },       { "Echoing", { 0.0, 0.8, 0.3, 0.2, 0.4 } },
    { "Emerald", { -0.4, 0.5, 0.3, 0.2, 0.4 } },     { "Endless", { 0.4, 1.0, 0.2, 0.3, 0.3 } },
    { "Fathomless", { 1.0, 1.0, 0.15, 0.2, 0.3 } },  { "Floating", { -0.3, 0.55, 0.2, 0.2, 0.2 } },
    { "Flowing", { -0.1, 0.45, 0.5, 0.3, 0.2 } },    { "Frozen", { -0.6, 0.6, 0.02, 0.05, 0.4 } },
    { "Gentle", { -0.3, 0.4, 0.15, 0.1, 0.2 } },     { "Ghostly", { 0.3, 0.75, 0.3, 0.6, 0.4 } },
    { "Glacial", { -0.3, 0.75, 0.05, 0.1, 0.4 } },   { "Hidden", { 0.5, 0.4, 0.25, 0.3, 0.3 } },
    { "Hollow", { 0.2, 0.7, 0.2, 0.2, 0.6 } },       { "Icy", { -0.7, 0.5, 0.1, 0.1, 0.4 } },
    { "Liquid", { -0.2, 0.4, 0.5, 0.3, 0.3 } },      { "Lost", { 0.5, 0.8, 0.25, 0.4, 0.3 } },
    { "Midnight", { 0.8, 0.7, 0.15, 0.2, 0.3 } },    { "Misty", { 0.2, 0.6, 0.2, 0.3, 0.2 } },
    { "Molten", { 0.3, 0.5, 0.5, 0.5, 0.6 } },       { "Moonlit", { -0.1, 0.6, 0.2, 0.2, 0.4 } },
    { "Murky", { 0.8, 0.4, 0.25, 0.3, 0.2 } },       { "Nautical", { 0.0, 0.5, 0.4, 0.3, 0.3 } },
    { "Nocturnal", { 0.6, 0.6, 0.2, 0.2, 0.3 } },    { "Oceanic", { 0.2, 0.8, 0.3, 0.3, 0.3 } },
    { "Pearl", { -0.6, 0.4, 0.3, 0.2, 0.5 } },       { "Phantom", { 0.4, 0.7, 0.35, 0.6, 0.4 } },
    { "Primal", { 0.6, 0.6, 0.4, 0.5, 0.5 } },       { "Restless", { 0.0, 0.45, 0.8, 0.8, 0.3 } },
    { "Riptide", { 0.0, 0.4, 0.9, 0.7, 0.3 } },      { "Rippling", { -0.4, 0.35, 0.6, 0.3, 0.3 } },
    { "Sacred", { -0.1, 0.9, 0.1, 0.1, 0.5 } },      { "Sapphire", { -0.5, 0.5, 0.3, 0.2, 0.5 } },
    { "Secret", { 0.4, 0.4, 0.25, 0.3, 0.3 } },      { "Serene", { -0.2, 0.5, 0.1, 0.1, 0.2 } },
    { "Shallow", { -0.8, 0.15, 0.5, 0.3, 0.2 } },    { "Shrouded", { 0.6, 0.6, 0.2, 0.3, 0.2 } },
    { "Silent", { 0.3, 0.6, 0.05, 0.05, 0.1 } },     { "Slow", { 0.2, 0.5, 0.05, 0.2, 0.3 } },
    { "Somber", { 0.6, 0.6, 0.1, 0.1, 0.3 } },       { "Starless", { 0.8, 0.8, 0.1, 0.2, 0.2 } },
    { "Stormy", { 0.2, 0.6, 0.9, 1.0, 0.3 } },       { "Submerged", { 0.6, 0.5, 0.25, 0.2, 0.3 } },
    { "Sunken", { 0.6, 0.6, 0.2, 0.2, 0.3 } },       { "Surface", { -1.0, 0.0, 0.6, 0.3, 0.2 } },
    { "Tidal", { 0.1, 0.5, 0.5, 0.3, 0.3 } },        { "Turbulent", { 0.1, 0.5, 0.85, 0.9, 0.3 } },
    { "Twilight", { 0.3, 0.55, 0.25, 0.2, 0.3 } },   { "Under", { -0.2, 0.5, 0.1, 0.1, 0.3 } },
    { "Vast", { 0.2, 1.0, 0.2, 0.2, 0.2 } },         { "Velvet", { 0.4, 0.5, 0.15, 0.1, 0.2 } },
    { "Wandering", { 0.0, 0.5, 0.4, 0.5, 0.2 } },    { "Weeping", { 0.3, 0.6, 0.2, 0.3, 0.5 } },
    { "Whale", { 0.5, 0.8, 0.1, 0.2, 0.9 } },        { "Whispering", { -0.3, 0.45, 0.3, 0.3, 0.2 } },
    { "Windless", { 0.0, 0.5, 0.02, 0.05, 0.2 } },   { "Yawning", { 0.5, 0.85, 0.15, 0.2, 0.3 } },
};

constexpr int sine = 0, triangle = 1, saw = 2, square = 3, randomShape = 4;

const std::map<std::string, Place> places {
    { "", { { 0.0, 0.5, 0.5, 0.5, 0.3 }, triangle } },   // a one-word name
    { "Abyss", { { 1.0, 1.0, 0.1, 0.2, 0.3 }, sine } },        { "Basin", { { 0.2, 0.6, 0.2, 0.2, 0.3 }, sine } },
    { "Bell", { { -0.4, 0.6, 0.2, 0.1, 0.9 }, square } },      { "Bloom", { { -0.5, 0.6, 0.3, 0.2, 0.4 }, triangle } },
    { "Breath", { { -0.2, 0.4, 0.3, 0.2, 0.2 }, sine } },      { "Cathedral", { { 0.1, 1.0, 0.1, 0.1, 0.5 }, sine } },
    { "Cavern", { { 0.4, 0.85, 0.15, 0.2, 0.5 }, sine } },     { "Chamber", { { 0.2, 0.55, 0.15, 0.2, 0.5 }, sine } },
    { "Chant", { { 0.2, 0.8, 0.1, 0.1, 0.7 }, sine } },        { "Chasm", { { 0.9, 0.95, 0.1, 0.2, 0.3 }, sine } },
    { "Chime", { { -0.6, 0.5, 0.4, 0.1, 0.9 }, square } },     { "Column", { { 0.1, 0.6, 0.2, 0.2, 0.4 }, triangle } },
    { "Cradle", { { -0.1, 0.4, 0.15, 0.1, 0.3 }, sine } },     { "Crypt", { { 0.8, 0.6, 0.1, 0.2, 0.4 }, sine } },
    { "Current", { { -0.2, 0.4, 0.5, 0.3, 0.2 }, triangle } }, { "Depths", { { 0.9, 0.8, 0.1, 0.2, 0.3 }, sine } },
    { "Descent", { { 0.7, 0.7, 0.3, 0.3, 0.3 }, saw } },       { "Dirge", { { 0.6, 0.7, 0.05, 0.1, 0.6 }, sine } },
    { "Dream", { { -0.1, 0.7, 0.3, 0.5, 0.3 }, triangle } },   { "Drift", { { 0.1, 0.5, 0.2, 0.3, 0.2 }, sine } },
    { "Echo", { { 0.0, 0.8, 0.2, 0.2, 0.5 }, square } },       { "Expanse", { { 0.1, 1.0, 0.15, 0.2, 0.2 }, sine } },
    { "Fathom", { { 0.6, 0.6, 0.15, 0.2, 0.3 }, sine } },      { "Garden", { { -0.4, 0.5, 0.3, 0.3, 0.3 }, triangle } },
    { "Grotto", { { 0.3, 0.6, 0.2, 0.2, 0.5 }, sine } },       { "Gulf", { { 0.3, 0.8, 0.3, 0.3, 0.2 }, sine } },
    { "Halls", { { 0.1, 0.95, 0.15, 0.1, 0.3 }, sine } },      { "Hollow", { { 0.2, 0.7, 0.2, 0.2, 0.6 }, sine } },
    { "Hymn", { { 0.1, 0.85, 0.1, 0.1, 0.7 }, sine } },        { "Ice", { { -0.6, 0.6, 0.05, 0.1, 0.4 }, sine } },
    { "Lagoon", { { -0.4, 0.4, 0.3, 0.2, 0.2 }, sine } },      { "Lair", { { 0.7, 0.6, 0.2, 0.4, 0.5 }, randomShape } },
    { "Lullaby", { { -0.2, 0.5, 0.1, 0.1, 0.5 }, sine } },     { "Maelstrom", { { 0.3, 0.8, 0.8, 0.9, 0.4 }, randomShape } },
    { "Mist", { { 0.1, 0.6, 0.2, 0.4, 0.1 }, randomShape } },  { "Nadir", { { 1.0, 0.8, 0.05, 0.1, 0.3 }, sine } },
    { "Nautilus", { { 0.2, 0.5, 0.3, 0.3, 0.6 }, triangle } }, { "Palace", { { -0.1, 0.85, 0.2, 0.2, 0.4 }, sine } },
    { "Passage", { { 0.1, 0.55, 0.35, 0.3, 0.3 }, triangle } },{ "Plume", { { 0.1, 0.5, 0.5, 0.5, 0.3 }, randomShape } },
    { "Pull", { { 0.3, 0.5, 0.4, 0.3, 0.3 }, saw } },          { "Pulse", { { 0.0, 0.4, 0.7, 0.3, 0.5 }, square } },
    { "Reef", { { -0.3, 0.4, 0.4, 0.4, 0.3 }, randomShape } }, { "Requiem", { { 0.5, 0.85, 0.05, 0.1, 0.6 }, sine } },
    { "Ridge", { { -0.2, 0.5, 0.3, 0.3, 0.3 }, triangle } },   { "Sanctuary", { { 0.0, 0.9, 0.1, 0.1, 0.4 }, sine } },
    { "Shimmer", { { -1.0, 0.1, 0.7, 0.4, 0.3 }, triangle } }, { "Shoals", { { -0.6, 0.2, 0.5, 0.4, 0.2 }, randomShape } },
    { "Sinking", { { 0.6, 0.6, 0.2, 0.2, 0.3 }, saw } },       { "Slumber", { { 0.5, 0.6, 0.05, 0.1, 0.2 }, sine } },
    { "Song", { { 0.0, 0.6, 0.15, 0.1, 0.8 }, sine } },        { "Sound", { { 0.0, 0.6, 0.3, 0.2, 0.4 }, triangle } },
    { "Strait", { { 0.0, 0.5, 0.4, 0.3, 0.2 }, triangle } },   { "Surge", { { 0.0, 0.6, 0.7, 0.6, 0.4 }, saw } },
    { "Swell", { { 0.0, 0.6, 0.4, 0.3, 0.3 }, sine } },        { "Temple", { { 0.0, 0.9, 0.1, 0.1, 0.5 }, sine } },
    { "Throne", { { 0.4, 0.8, 0.1, 0.1, 0.4 }, sine } },       { "Tomb", { { 0.9, 0.5, 0.05, 0.1, 0.4 }, sine } },
    { "Trench", { { 0.8, 0.7, 0.15, 0.2, 0.3 }, sine } },      { "Undertow", { { 0.5, 0.5, 0.4, 0.4, 0.3 }, saw } },
    { "Veil", { { 0.2, 0.6, 0.2, 0.3, 0.2 }, sine } },         { "Vigil", { { 0.3, 0.6, 0.05, 0.1, 0.4 }, sine } },
    { "Void", { { 0.7, 1.0, 0.1, 0.2, 0.2 }, sine } },         { "Vortex", { { 0.2, 0.6, 0.8, 0.7, 0.5 }, saw } },
    { "Wake", { { 0.0, 0.5, 0.4, 0.4, 0.3 }, triangle } },     { "Wave", { { -0.2, 0.5, 0.5, 0.3, 0.3 }, triangle } },
    { "Whirlpool", { { 0.2, 0.6, 0.9, 0.8, 0.4 }, saw } },     { "Whisper", { { -0.4, 0.4, 0.3, 0.3, 0.1 }, randomShape } },
};

// The index of a parameter in the table; the ID must be one of the table's.
size_t indexOf (const char* id) { return (size_t) (&parameterSpec (id) - kParameterTable.data()); }

// A preset's values in the parameters' own units, by ID, as the design rules
// below set them; a value no rule sets keeps its parameter's default.
class Preset
{
public:
    Preset()
    {
        for (size_t i = 0; i < kParameterTable.size(); ++i)
            values[i] = kParameterTable[i].defaultValue;
    }

    Preset (std::initializer_list<std::pair<const char*, double>> given) : Preset()
    {
        for (const auto& [id, value] : given)
            (*this)[id] = value;
    }

    double& operator[] (const char* id) { return values[indexOf (id)]; }
    double operator[] (const char* id) const { return values[indexOf (id)]; }

    // In the table's order.
    double at (size_t index) const { return values[index]; }

private:
    std::array<double, kParameterTable.size()> values;
};

// Pairs the preset survey found alike in every measure it takes: one of each
// moves away from its twin by a reverb mode (a step changes the decay by 20 %
// or more) or by its rates (a factor of two or more takes the motion's rate
// past half an octave), in a direction its name's promises leave open.
struct Separation
{
    int reverbModeStep = 0;
    double rateFactor = 1.0;
};

const std::map<std::string, Separation> separations {
    { "Slow Column", { -1 } },        { "Bottomless Grotto", { -1 } }, { "Floating Throne", { -1 } },
    { "Liquid Sound", { +1 } },       { "Echoing Column", { +1, 0.4 } }, { "Drowned Fathom", { +1 } },
    { "Distant Dirge", { 0, 5.0 } },  { "Bitter Vortex", { 0, 0.5 } },   { "Weeping Veil", { -1 } },
    { "Moonlit Expanse", { -1 } },    { "Lost Void", { -1 } },           { "Twilight Pull", { -1 } },
    { "Windless Abyss", { -1 } },     { "Turbulent Pulse", { -1 } },     { "Twilight Passage", { +1 } },
    { "Frozen Plume", { -1 } },       { "Somber Slumber", { +1 } },      { "Rippling Strait", { +1 } },
    { "Starless Lullaby", { -1 } },   { "Phantom Passage", { 0, 2.0 } }, { "Drifting Surge", { +1 } },
    { "Boundless Crypt", { -1 } },    { "Molten Gulf", { -1 } },         { "Sunken Palace", { -1 } },
    { "Wandering Basin", { -1 } },    { "Tidal Lair", { -1 } },
};

// Given whole: the first preset, the plug-in's namesake and the last. The
// frame ("on", "input", "output") stays at its defaults.
const std::map<int, Preset> fixedPresets {
    { 1, { { "mix", 100 }, { "wavesMode", 0 }, { "wavesRate", 0.15 }, { "wavesDepth", 45 }, { "wavesFeedback", 25 },
           { "wavesSpread", 60 }, { "depth", 80 }, { "resonance", 30 }, { "slope", 2 }, { "lfoShape", 0 },
           { "lfoRate", 0.10 }, { "lfoDepth", 55 }, { "spaceMode", 4 }, { "preDelay", 40 }, { "damp", 75 },
           { "tone", -30 }, { "wet", 55 } } },
    { 5, { { "mix", 100 }, { "wavesMode", 0 }, { "wavesRate", 0.40 }, { "wavesDepth", 65 }, { "wavesFeedback", 70 },
           { "wavesSpread", 55 }, { "depth", 75 }, { "resonance", 50 }, { "slope", 2 }, { "lfoShape", 4 },
           { "lfoRate", 0.30 }, { "lfoDepth", 65 }, { "spaceMode", 4 }, { "preDelay", 50 }, { "damp", 70 },
           { "tone", -40 }, { "wet", 55 } } },
    { 250, { { "mix", 90 }, { "wavesMode", 1 }, { "wavesRate", 0.16 }, { "wavesDepth", 32 }, { "wavesFeedback", 30 },
             { "wavesSpread", 71 }, { "depth", 92 }, { "resonance", 43 }, { "slope", 1 }, { "lfoShape", 0 },
             { "lfoRate", 0.06 }, { "lfoDepth", 36 }, { "spaceMode", 2 }, { "preDelay", 10 }, { "damp", 52 },
             { "tone", -31 }, { "wet", 61 } } },
};

unsigned nameHash (const std::string& name)
{
    unsigned hash = 2166136261u;   // FNV-1a
    for (const char c : name)
        hash = (hash ^ (unsigned char) c) * 16777619u;
    return hash;
}

double hundredths (double x) { return std::round (x * 100.0) / 100.0 + 0.0; }
double fives (double x) { return std::round (x / 5.0) * 5.0; }

// A word far from the neutral value of a trait speaks louder than one near it,
// so "Sunken Cathedral" is as vast as a cathedral and "Cold Hymn" still rings.
double blend (double moodValue, double placeValue, double neutral)
{
    const double moodWeight = 0.2 + std::abs (moodValue - neutral), placeWeight = 0.2 + std::abs (placeValue - neutral);
    return (moodWeight * moodValue + placeWeight * placeValue) / (moodWeight + placeWeight);
}

// Pushes a trait in 0 ... 1 away from its middle, to use the ends of each range.
double stretch (double x, double factor) { return std::clamp (0.5 + factor * (x - 0.5), 0.0, 1.0); }

// An exponential sweep from low to high, for rates heard on a ratio scale.
double sweep (double low, double high, double x) { return low * std::pow (high / low, std::clamp (x, 0.0, 1.0)); }

// Moves the values that carry each of the name's promises well onto the
// promised side of the catalogue. The bounds come from the preset survey:
// decay grows with the reverb mode (about 5, 8, 11, 13, 18 and 24 s), the
// tail after a second with the mode and "wet", brightness falls with "depth",
// the register and "mix", the resonant peak rises with the waves feedback and
// register, and motion is measured as rate and level swing.
// `spread` is the name's nudge k in -0.5 ... 0.5, to keep presets sharing a
// promise from sharing its values too.
void keepPromises (Preset& p, const std::vector<NamePromise>& promises, const std::function<double (int)>& spread)
{
    const auto makes = [&promises] (NamePromise n) { return makesPromise (promises, n); };
    if (makes (NamePromise::dark))
    {
        p["depth"] = std::max (p["depth"], 76.0);
        p["slope"] = 2;
        p["mix"] = 100;
        p["wavesMode"] = 0;
        p["tone"] = std::min (p["tone"], -25.0);
    }
    if (makes (NamePromise::bright))
    {
        p["depth"] = std::min (p["depth"], 48.0);
        p["slope"] = 0;
        p["mix"] = 80;
        p["wavesMode"] = std::max (p["wavesMode"], 2.0);
        p["tone"] = std::max (p["tone"], 10.0);
    }
    if (makes (NamePromise::big))
        p["spaceMode"] = std::max (p["spaceMode"], 4.0);
    if (makes (NamePromise::small))
        p["spaceMode"] = std::min (p["spaceMode"], makes (NamePromise::distant) ? 3.0 : 1.0);
    if (makes (NamePromise::distant))
    {
        // The tail after the music is heard against the music's last seconds:
        // a filter that barely moves and quiet waves keep it from depending
        // on where the sweep happens to stand when the music stops.
        p["wet"] = hundredths (64 + 12 * spread (12));
        p["tone"] = std::max (p["tone"], -20.0);
        p["damp"] = std::min (p["damp"], 40.0);
        p["lfoDepth"] = 20;
        if (! makes (NamePromise::dark))
            p["depth"] = std::min (p["depth"], hundredths (54 + 12 * spread (4)));
        p["wavesDepth"] = std::min (p["wavesDepth"], hundredths (28 + 15 * spread (1)));
        p["wavesFeedback"] = std::min (p["wavesFeedback"], 15.0);
        p["spaceMode"] = std::max (p["spaceMode"], makes (NamePromise::small) ? 3.0 : 4.0);
    }
    // Storms and calms each spread their rates over two octaves and more, as
    // pushing them all to one bound made near-twins of presets alike in the rest.
    if (makes (NamePromise::storm))
    {
        p["lfoRate"] = hundredths (sweep (0.45, 1.97, spread (6) + 0.5));
        p["wavesRate"] = hundredths (sweep (0.6, 2.99, spread (6) + 0.5));
    }
    if (makes (NamePromise::calm))
    {
        p["lfoShape"] = sine;
        p["lfoRate"] = hundredths (sweep (0.03, 0.12, spread (6) + 0.5));
        p["wavesRate"] = hundredths (sweep (0.05, 0.16, spread (6) + 0.5));
        p["lfoDepth"] = std::min (p["lfoDepth"], 26.0);
        p["wavesDepth"] = std::min (p["wavesDepth"], 26.0);
        p["wavesFeedback"] = std::min (p["wavesFeedback"], 25.0);
    }
    if (makes (NamePromise::ringing))
    {
        // The ring is heard where the waves' register stands above the filter:
        // high and soft for a calm bell, high and loud for others; a dark bell
        // rings in the low register above a filter closed further, its tone
        // darkened so that the ring does not brighten it.
        const bool calm = makes (NamePromise::calm);
        p["resonance"] = std::max (p["resonance"], 45.0);
        if (makes (NamePromise::dark))
        {
            p["wavesMode"] = 1;
            p["wavesFeedback"] = 50;
            p["wavesDepth"] = 25;
            p["depth"] = std::max (p["depth"], 80.0);
            p["slope"] = 2;
            p["tone"] = -60;
        }
        else if (calm)
        {
            p["wavesMode"] = 3;
            p["wavesFeedback"] = 40;
            p["depth"] = std::max (p["depth"], 70.0);
        }
        else
        {
            p["wavesMode"] = 3;
            p["wavesFeedback"] = 50;
            p["wavesDepth"] = 85;
        }
    }
}

// Keeps a preset near the catalogue's loudness on any music, not only on
// music with lows: the survey reads it over its music, notes from 50 Hz to
// 2 kHz, drums of noise, pink noise and speech.
// - A depth filter closed below about 130 Hz passes nothing of a voice or of
//   hats: 20 dB and more below the rest on speech. Its waves leave the 50 Hz
//   register for the one where a voice's fundamental lies, and carry it: soft
//   waves more the further the filter is closed, and through a gentler slope;
//   waves fed back near sustaining themselves are loud on their own and swell
//   at a storm's depth.
// - A dark name keeps the weight below that register: its slope stays steep
//   where its waves ring (fed back) unless the filter is closed below about
//   85 Hz (a gentler slope then has a low peak, which would stand above the
//   weight), its waves carry a voice and no more, and waves fed back near
//   sustaining ring softer over a resonant filter, a slow swell (which spends
//   whole phrases near its crest) fed back less. A calm name's waves stay
//   shallow, or, where the filter is closed below 75 Hz and the waves carry
//   the sound, swell slower.
// - A resonator fed back in the highest register rings where a voice's first
//   formant lies, 10 dB louder there than the rest, and so does a filter
//   open to it (above about 200 Hz) with its peak: both ring softer and, but
//   where a name promises distance, the hall adds less. A ringing name keeps
//   more of its ring, a bright one through less hall, and its filter closes
//   below the ring (about 280 Hz), which then stands out of what the filter
//   passes instead of being loud on a voice.
void keepLevel (Preset& p, const std::vector<NamePromise>& promises)
{
    const auto makes = [&promises] (NamePromise n) { return makesPromise (promises, n); };
    const bool fedBack = p["wavesFeedback"] >= 50, dark = makes (NamePromise::dark);
    if (p["depth"] >= 70)
    {
        if (p["wavesMode"] == 0)
            p["wavesMode"] = 1;
        if (fedBack && dark)
        {
            p["wavesDepth"] = 35;
            p["resonance"] = std::max (p["resonance"], 45.0);
            if (p["wavesRate"] < 0.15)
                p["wavesFeedback"] = 45;
        }
        else if (fedBack)
            p["wavesDepth"] = 60;
        else
        {
            if (! dark || p["depth"] >= 78 || p["wavesFeedback"] < 40)
            {
                p["slope"] = std::min (p["slope"], 1.0);
                if (dark && p["depth"] < 78)
                    p["resonance"] = std::min (p["resonance"], 20.0);
            }
            const bool calm = makes (NamePromise::calm);
            const double most = dark ? 70.0 : calm ? 40.0 : 85.0;
            const double raised = std::max (p["wavesDepth"], std::min (hundredths (50 + 5 * (p["depth"] - 75)), most));
            if (calm && raised > p["wavesDepth"] && p["depth"] >= 80)
            {
                p["lfoRate"] = std::min (p["lfoRate"], 0.05);
                p["wavesRate"] = std::min (p["wavesRate"], 0.07);
            }
            p["wavesDepth"] = raised;
        }
    }
    if (fedBack && p["wavesMode"] == 3)
    {
        const bool ringing = makes (NamePromise::ringing) && ! makes (NamePromise::distant);
        const bool bright = makes (NamePromise::bright);
        p["wavesDepth"] = std::min (p["wavesDepth"], ringing ? (bright ? 42.0 : 45.0) : 38.0);
        if (ringing)
            p["depth"] = std::max (p["depth"], 60.0);
        if (p["depth"] < 65)
            p["resonance"] = std::min (p["resonance"], 35.0);
        if (! makes (NamePromise::distant))
            p["wet"] = std::min (p["wet"], ringing && bright ? 25.0 : 30.0);
    }
}

Preset designPreset (const std::string& name)
{
    const auto space = name.find (' ');
    const std::string moodWord = name.substr (0, space);
    const std::string placeWord = space == std::string::npos ? "" : name.substr (space + 1);
    const auto moodIt = moods.find (moodWord);
    const auto placeIt = places.find (placeWord);
    if (moodIt == moods.end() || placeIt == places.end())
    {
        std::fprintf (stderr, "no traits for '%s'\n", name.c_str());
        std::exit (1);
    }
    const Traits& a = moodIt->second;
    const Traits& b = placeIt->second.traits;
    const double dark = (blend (a.darkness, b.darkness, 0.0) + 1.0) * 0.5;
    const double size = stretch (blend (a.size, b.size, 0.5), 1.8);
    const double motion = stretch (blend (a.motion, b.motion, 0.3), 1.3);
    const double resonance = blend (a.resonance, b.resonance, 0.3);

    // Sixteen nudges in -0.5 ... 0.5 from the name. The values no word
    // decides (wet, pre-delay, spread, how wild the motion is) spread over
    // their whole range, so that names sharing a word still sound apart.
    const unsigned hash = nameHash (name);
    const auto nudge = [hash] (int k) { return (double) ((hash >> (2 * k)) & 0xF) / 15.0 - 0.5; };
    const double wildness = std::clamp (blend (a.turbulence, b.turbulence, 0.3) + 0.1 + 0.9 * nudge (13), 0.0, 1.0);

    Preset p;
    p["mix"] = dark > 0.7 ? 100 : dark > 0.5 ? 90 : dark > 0.3 ? 85 : 80;
    p["wavesMode"] = dark > 0.75 ? 0 : dark > 0.5 ? 1 : dark > 0.25 ? 2 : 3;
    p["wavesRate"] = std::clamp (hundredths (sweep (0.05, 2.99, 0.3 + 0.7 * motion + 0.7 * nudge (6))), 0.05, 2.99);
    p["wavesDepth"] = std::clamp (hundredths (20 + 65 * wildness + 6 * nudge (1)), 20.0, 85.0);
    p["wavesFeedback"] = std::clamp (fives (20 + 40 * nudge (2) + 20 * (resonance - 0.3)), 0.0, 40.0);
    p["wavesSpread"] = std::clamp (hundredths (60 + 60 * nudge (3)), 30.0, 90.0);
    p["depth"] = std::clamp (hundredths (32 + 54 * dark + 16 * nudge (4)), 30.0, 82.0);
    p["resonance"] = std::clamp (hundredths (15 + 40 * resonance + 6 * nudge (5)), 15.0, 55.0);
    p["slope"] = dark > 0.65 ? 2 : dark > 0.35 ? 1 : 0;
    p["lfoShape"] = wildness >= 0.75 ? randomShape : placeIt->second.lfoShape;
    p["lfoRate"] = std::clamp (hundredths (sweep (0.03, 1.97, 0.3 + 0.7 * motion + 0.7 * nudge (6))), 0.03, 1.97);
    p["lfoDepth"] = std::clamp (hundredths (20 + 50 * wildness + 6 * nudge (7)), 20.0, 70.0);
    p["spaceMode"] = std::clamp ((int) std::lround (size * 5 + nudge (8)), 0, 5);
    p["preDelay"] = std::clamp (fives (50 + 100 * nudge (9)), 0.0, 100.0);
    p["damp"] = std::clamp (hundredths (30 + 50 * dark + 8 * nudge (10)), 30.0, 80.0);
    p["tone"] = std::clamp (hundredths (50 - 110 * dark + 30 * nudge (11)), -60.0, 50.0);
    p["wet"] = std::clamp (hundredths (47.5 + 45 * nudge (12) + 8 * (size - 0.5)), 25.0, 70.0);

    // Wild water swells hard: the waves resonator near sustaining itself in
    // the lowest register, swept in and out (6 to 11 dB of swing in the survey,
    // against 1 dB or less without), and in the dark a steep filter swept deep.
    // The resonator is loud at 50 % feedback: a low waves depth keeps such a
    // preset near the catalogue's level, and wet kept to 40 or less keeps the
    // hall from smoothing the swell away.
    if (wildness >= 0.34)
    {
        p["wavesMode"] = 0;
        p["wavesFeedback"] = 50;
        p["wavesDepth"] = 40;
        p["lfoDepth"] = std::max (p["lfoDepth"], 55.0);
        p["wet"] = hundredths (25 + (p["wet"] - 25) * 15 / 45);
        if (dark > 0.6)
        {
            p["depth"] = std::max (p["depth"], 78.0);
            p["slope"] = 2;
        }
    }
    // Of the calmer sounds with a closed filter, four in five ring: a register
    // above the filter, fed back (a 12 to 17 dB peak in the survey, 3 to 5 without).
    else if (p["depth"] >= 64 && nudge (14) > -0.3)
    {
        p["wavesMode"] = 3;
        p["wavesFeedback"] = 40;
    }
    const auto promises = promisesOf (name);
    keepPromises (p, promises, nudge);
    keepLevel (p, promises);
    if (const auto found = separations.find (name); found != separations.end())
    {
        const Separation& apart = found->second;
        p["spaceMode"] = std::clamp (p["spaceMode"] + apart.reverbModeStep, 0.0, 5.0);
        p["lfoRate"] = std::clamp (hundredths (p["lfoRate"] * apart.rateFactor), 0.03, 1.97);
        p["wavesRate"] = std::clamp (hundredths (p["wavesRate"] * apart.rateFactor), 0.05, 2.99);
    }
    return p;
}

// The catalogue's tags, each heard in the values that carry it: the filter's
// depth and the tone for the colour, the reverb mode for the size, the hall's
// share and pre-delay for distance, the LFO for motion, the filter's peak or
// the waves fed back in the highest register for a ring, and waves fed back
// near sustaining themselves, slowly swept, for a drone. A designed preset's
// name tags it too, as its values were pushed to keep the name's promises
// (keepPromises); a fixed preset's name promised nothing to its values.
struct TagRule
{
    const char* tag;
    std::optional<NamePromise> promise;
    std::function<bool (const Preset&)> heard;
};

const std::vector<TagRule> tagRules {
    { "Dark", NamePromise::dark, [] (const Preset& p) { return p["depth"] >= 70 && p["tone"] <= -20; } },
    { "Bright", NamePromise::bright, [] (const Preset& p) { return p["depth"] <= 55 && p["tone"] >= 0; } },
    { "Warm", std::nullopt, [] (const Preset& p) { return p["depth"] >= 48 && p["depth"] < 70 && p["tone"] >= -30 && p["tone"] < 0; } },
    { "Big", NamePromise::big, [] (const Preset& p) { return p["spaceMode"] >= 4; } },
    { "Small", NamePromise::small, [] (const Preset& p) { return p["spaceMode"] <= 1; } },
    { "Distant", NamePromise::distant, [] (const Preset& p) { return p["wet"] >= 60 || (p["preDelay"] >= 80 && p["wet"] >= 45); } },
    { "Storm", NamePromise::storm,
      [] (const Preset& p) { return (p["lfoDepth"] >= 50 && p["lfoRate"] >= 0.2) || (p["lfoDepth"] >= 30 && p["lfoRate"] >= 0.45); } },
    { "Calm", NamePromise::calm,
      [] (const Preset& p) { return p["lfoRate"] <= 0.12 && p["lfoDepth"] <= 30 && p["wavesFeedback"] < 50; } },
    { "Ringing", NamePromise::ringing,
      [] (const Preset& p) { return p["resonance"] >= 45 || (p["wavesMode"] == 3 && p["wavesFeedback"] >= 40); } },
    { "Drone", std::nullopt, [] (const Preset& p) { return p["wavesFeedback"] >= 50 && p["wavesRate"] <= 0.2; } },
};

std::vector<std::string> tagsOf (const Preset& p, const std::string& name, bool designed)
{
    const auto promises = designed ? promisesOf (name) : std::vector<NamePromise>();
    std::vector<std::string> tags;
    for (const auto& rule : tagRules)
        if (rule.heard (p) || (rule.promise && makesPromise (promises, *rule.promise)))
            tags.push_back (rule.tag);
    return tags;
}

// A preset tagged with both of a pair says nothing by either.
bool tagsContradict (const std::vector<std::string>& tags)
{
    const auto has = [&tags] (const char* tag) { return std::find (tags.begin(), tags.end(), tag) != tags.end(); };
    return (has ("Dark") && has ("Bright")) || (has ("Big") && has ("Small")) || (has ("Storm") && has ("Calm"));
}

std::string tagsJson (const std::vector<std::string>& tags)
{
    std::string text = "[";
    for (size_t i = 0; i < tags.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + tags[i] + "\"";
    return text + "]";
}

std::string fixedPoint (double x)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", hundredths (x));
    return text;
}

std::string presetFileText (const Preset& p)
{
    std::string line = "<PARAMETERS";
    for (size_t i = 0; i < kParameterTable.size(); ++i)
    {
        const auto& spec = kParameterTable[i];
        if (spec.absentFromOlderPresets)
            continue;
        const auto text = spec.isWholeNumber() ? std::to_string ((int) p.at (i)) : fixedPoint (p.at (i));
        line += std::string (" ") + spec.id + "=\"" + text + "\"";
    }
    return "<?xml version='1.0' encoding='UTF-8'?>\r\n" + line + " />\r\n";
}

// The length of a file whose values are all zero: each value in the fewest
// characters it can take, one digit or one before the point.
size_t zeroFileSize()
{
    Preset zeros;
    for (const auto& spec : kParameterTable)
        if (! spec.absentFromOlderPresets)
            zeros[spec.id] = 0;
    return presetFileText (zeros).size();
}

// "Morvek's Lair" at position 5 gives "005_Morveks_Lair.mrvk".
std::string presetFileName (int position, const std::string& name)
{
    char number[8];
    std::snprintf (number, sizeof (number), "%03d_", position);
    std::string stem;
    for (const char c : name)
        if (c == ' ')
            stem += '_';
        else if (std::isalnum ((unsigned char) c))
            stem += c;
    return number + stem + ".mrvk";
}

bool writeFile (const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary);
    out << text;
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: generate-factory-presets OUTPUT_FOLDER\n");
        return 2;
    }
    for (const auto& [name, apart] : separations)
        if (std::find (kFactoryPresetNames.begin(), kFactoryPresetNames.end(), name) == kFactoryPresetNames.end())
        {
            std::fprintf (stderr, "'%s' is not in the catalogue\n", name.c_str());
            return 1;
        }
    const std::filesystem::path folder (argv[1]);
    std::filesystem::create_directories (folder / "presets");

    // A file's values take 9 to 14 characters more than zeros would: one digit
    // before the point everywhere the design lets them (mix below 100,
    // feedback, pre-delay, tone) would make 8 more.
    const size_t shortest = zeroFileSize() + 9, longest = zeroFileSize() + 14;
    std::string catalogue = "[";
    for (int position = 1; position <= (int) kFactoryPresetNames.size(); ++position)
    {
        const std::string name = kFactoryPresetNames[(size_t) position - 1];
        const auto fixed = fixedPresets.find (position);
        Preset preset = fixed != fixedPresets.end() ? fixed->second : designPreset (name);
        while (presetFileText (preset).size() < shortest)
            preset["preDelay"] += 5;
        const std::string text = presetFileText (preset);
        if (text.size() > longest)
        {
            std::fprintf (stderr, "'%s' would be %zu bytes, more than %zu\n", name.c_str(), text.size(), longest);
            return 1;
        }
        const std::string fileName = presetFileName (position, name);
        if (! writeFile (folder / "presets" / fileName, text))
            return 1;

        const auto tags = tagsOf (preset, name, fixed == fixedPresets.end());
        if (tags.empty() || tagsContradict (tags))
        {
            std::fprintf (stderr, "'%s' has no tag or contradicting ones\n", name.c_str());
            return 1;
        }
        catalogue += std::string (position == 1 ? "" : ",") + "\r\n  {\r\n    \"index\": " + std::to_string (position - 1)
                   + ",\r\n    \"name\": \"" + name + "\",\r\n    \"filename\": \"" + fileName + "\",\r\n    \"tags\": "
                   + tagsJson (tags) + "\r\n  }";
    }
    catalogue += "\r\n]";
    return writeFile (folder / "presets.json", catalogue) ? 0 : 1;
}
