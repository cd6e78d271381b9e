// Writes the factory preset catalogue and the 250 preset files.
//
// Usage: generate-factory-presets OUTPUT_FOLDER
//   writes OUTPUT_FOLDER/presets.json and OUTPUT_FOLDER/presets/NNN_Name.mrvk
//
// Every name is two words, a mood and a place ("Deep Trench"). Each word
// carries a few traits, and the sound follows from them:
//   darkness   -1 bright ... +1 dark:  depth (cutoff), slope, tone, damp, waves register, mix
//   size        0 small  ...  1 vast:  reverb mode, wet, pre-delay, spread
//   motion      0 still  ...  1 fast:  LFO and waves rates, waves depth
//   turbulence  0 calm   ...  1 wild:  LFO depth, waves depth, a random LFO when wild
//   resonance   0 plain  ...  1 ringing: filter resonance, waves feedback
// The place also picks the LFO's shape: sines for still water, triangles for
// waves, saws for pulls and descents, squares for bells and pulses. The mood
// weighs 55 %, the place 45 %. A hash of the whole name nudges each value a
// little, so that names sharing a word still differ. Presets 1, 5 and 250 are
// fixed sounds, given whole.
#include "FactoryPresetNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// The tables below fill this by position, in the order darkness, size, motion, turbulence,
// resonance. All five are doubles, so a reordered field would still compile and quietly swap the
// traits of each word. Darkness alone runs from -1 to 1; designPreset shifts it to 0 ... 1 before
// use.
struct Traits
{
    double darkness, size, motion, turbulence, resonance;
};

// What the second word of a name adds: traits in the same order as a mood's, and an LFO shape that
// designPreset gives up when the blended turbulence reaches 0.75.
struct Place
{
    Traits traits;
    int lfoShape;   // 0 sine, 1 triangle, 2 saw, 3 square, 4 random
};

// Keyed by the first word of a name, exactly as spelled and cased. A first word missing here ends
// the program in designPreset. "Hollow" stands in both tables, which is no clash, since each table
// is searched with its own half of the name.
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

// These numbers go into the preset files as lfoShape, so renumbering them changes what the written
// presets mean.
constexpr int sine = 0, triangle = 1, saw = 2, square = 3, randomShape = 4;

// Keyed by all that follows the first space. The empty key serves one-word names: its darkness of
// 0 pulls the mood toward the middle, so "Surface" alone blends to -0.55 rather than -1.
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

// The values of one preset, in the host's parameter order.
struct Preset
{
    // The field order matters, as fixedPresets fills these by position. designPreset sets all but
    // on, input and output, so those three defaults reach the files of the designed presets.
    int on = 1;
    double input = 0, mix = 100, output = 0;
    int wavesMode = 2;
    double wavesRate = 0.4, wavesDepth = 50, wavesFeedback = 0, wavesSpread = 50, depth = 80, resonance = 30;
    int slope = 1, lfoShape = 0;
    double lfoRate = 0.25, lfoDepth = 50;
    int spaceMode = 2;
    double preDelay = 0, damp = 50, tone = 40, wet = 35;
};

// Given whole: the first preset, the plug-in's namesake and the last.
const std::map<int, Preset> fixedPresets {
    { 1, { 1, 0, 100, 0, 0, 0.15, 45, 25, 60, 80, 30, 2, 0, 0.10, 55, 4, 40, 75, -30, 55 } },
    { 5, { 1, 0, 100, 0, 0, 0.40, 65, 70, 55, 75, 50, 2, 4, 0.30, 65, 4, 50, 70, -40, 55 } },
    { 250, { 1, 0, 90, 0, 1, 0.16, 32, 30, 71, 92, 43, 1, 0, 0.06, 36, 2, 10, 52, -31, 61 } },
};

// The result depends on the letters and their order alone, so a name gets the same nudges on each
// run. Changing this function would shift the values of the designed presets. An empty name
// returns the starting value.
unsigned nameHash (const std::string& name)
{
    unsigned hash = 2166136261u;   // FNV-1a
    // The cast keeps a byte above 127 from being sign-extended, which would make the result depend
    // on whether char is signed. The unsigned product wraps on overflow, as the hash needs.
    for (const char c : name)
        hash = (hash ^ (unsigned char) c) * 16777619u;
    return hash;
}

// Adding 0.0 turns a negative zero into a plain one: -0.003 rounds to -0.0, which would otherwise
// print as "-0.00".
double hundredths (double x) { return std::round (x * 100.0) / 100.0 + 0.0; }
// Halves round away from zero, so 12.5 becomes 15 and -2.5 becomes -5; the callers clamp the
// negative results to 0.
double fives (double x) { return std::round (x / 5.0) * 5.0; }

// Splits the name, blends the traits of its two words, then derives each value as a base plus a
// trait's share plus a nudge, rounded and clamped last. "Deep Trench", the example below, blends
// to dark 0.9275, size 0.755, motion 0.15, turbulence 0.2 and resonance 0.3.
Preset designPreset (const std::string& name)
{
    // Without a space this is npos, and the substr below then takes the whole name as the mood.
    const auto space = name.find (' ');
    const std::string moodWord = name.substr (0, space);
    // The one-word case needs its own branch: npos + 1 wraps to 0, and substr would return the
    // whole name as the place.
    const std::string placeWord = space == std::string::npos ? "" : name.substr (space + 1);
    const auto moodIt = moods.find (moodWord);
    const auto placeIt = places.find (placeWord);
    // An unknown word stops the whole run. Preset files already written stay on disk, but main has
    // not yet written the catalogue.
    if (moodIt == moods.end() || placeIt == places.end())
    {
        std::fprintf (stderr, "no traits for '%s'\n", name.c_str());
        std::exit (1);
    }
    const Traits& a = moodIt->second;
    const Traits& b = placeIt->second.traits;
    // The weights add up to 1, so a blend never leaves the range of the two values it mixes.
    const auto blend = [] (double mood, double place) { return 0.55 * mood + 0.45 * place; };
    // Maps -1 ... 1 to 0 ... 1. For "Deep Trench": 0.55 * 0.9 + 0.45 * 0.8 = 0.855, and (0.855 +
    // 1) / 2 = 0.9275.
    const double dark = (blend (a.darkness, b.darkness) + 1.0) * 0.5;
    const double size = blend (a.size, b.size);
    const double motion = blend (a.motion, b.motion);
    const double turbulence = blend (a.turbulence, b.turbulence);
    const double resonance = blend (a.resonance, b.resonance);

    // Sixteen small nudges in -0.5 ... 0.5 from the name.
    const unsigned hash = nameHash (name);
    // Takes four bits of the hash starting at bit 2k: 0 gives -0.5, 15 gives 0.5. Neighbouring k
    // share two bits, and two values using the same k would move together, so each value below has
    // its own. With a 32-bit hash, k must stay below 16, as a shift by the full width is
    // undefined.
    const auto nudge = [hash] (int k) { return (double) ((hash >> (2 * k)) & 0xF) / 15.0 - 0.5; };

    Preset p;
    // The comparisons are strict, so a dark of exactly 0.5 takes the lower step, 85.
    p.mix = dark > 0.7 ? 100 : dark > 0.5 ? 90 : dark > 0.3 ? 85 : 80;
    // The mode number falls as the sound darkens: 0 is for the darkest names, 3 for the brightest.
    p.wavesMode = dark > 0.75 ? 0 : dark > 0.5 ? 1 : dark > 0.25 ? 2 : 3;
    // The exponent holds small motions back: 0.15 gives 0.05 + 2.94 * 0.048, about 0.19, and 0.5
    // about 1.02, well short of half the range. At motion 0 the nudge could bring the rate down to
    // 0; the clamp keeps it at 0.05.
    p.wavesRate = std::clamp (hundredths (0.05 + 2.94 * std::pow (motion, 1.6) + 0.1 * nudge (0)), 0.05, 2.99);
    // The three shares add up to 1, so the value reaches 85 when motion and turbulence are both 1,
    // and a still, calm name keeps 39.5 before its nudge. "Deep Trench" gets 20 + 65 * 0.4225,
    // about 47.5.
    p.wavesDepth = std::clamp (hundredths (20 + 65 * (0.3 + 0.35 * motion + 0.35 * turbulence) + 5 * nudge (1)), 20.0, 85.0);
    // The nudge goes in before the rounding, so it can tip a value to the next step of five:
    // resonance 0.3 gives about 10.7, and a nudge of up to 2.5 either way ends at 10 or 15.
    p.wavesFeedback = std::clamp (fives (65 * std::pow (resonance, 1.5) + 5 * nudge (2)), 0.0, 80.0);
    p.wavesSpread = std::clamp (hundredths (30 + 60 * size + 5 * nudge (3)), 30.0, 90.0);
    p.depth = std::clamp (hundredths (30 + 62 * dark + 4 * nudge (4)), 30.0, 92.0);
    p.resonance = std::clamp (hundredths (15 + 40 * resonance + 3 * nudge (5)), 15.0, 55.0);
    // These steps differ from those of mix and wavesMode, so the three do not switch together: a
    // dark of 0.68 gives slope 2 but wavesMode 1 and mix 90.
    p.slope = dark > 0.65 ? 2 : dark > 0.35 ? 1 : 0;
    // Tests the blend, not either word: "Stormy Whirlpool" reaches 0.91 and turns random, while
    // "Stormy Trench" stops at 0.64 and keeps its sine.
    p.lfoShape = turbulence >= 0.75 ? randomShape : placeIt->second.lfoShape;
    p.lfoRate = std::clamp (hundredths (0.03 + 1.94 * std::pow (motion, 1.5) + 0.05 * nudge (6)), 0.03, 1.97);
    // A quarter of the range is given whatever the turbulence, so the calmest name still has 32.5
    // before its nudge. "Deep Trench" gets 20 + 50 * 0.4 = 40.
    p.lfoDepth = std::clamp (hundredths (20 + 50 * (0.25 + 0.75 * turbulence) + 4 * nudge (7)), 20.0, 70.0);
    // Rounds to the nearest of six modes: 0.755 * 5 = 3.775 gives 4. No nudge is added, so names
    // with equal size share a mode.
    p.spaceMode = std::clamp ((int) std::lround (size * 5), 0, 5);
    // Size 0.755 gives about 52.5, which the nudge of up to 5 either way and the rounding turn
    // into 45, 50 or 55.
    p.preDelay = std::clamp (fives (80 * std::pow (size, 1.5) + 10 * nudge (8)), 0.0, 100.0);
    p.damp = std::clamp (hundredths (30 + 50 * dark + 4 * nudge (9)), 30.0, 80.0);
    // Falls as darkness rises and crosses zero near dark 0.45. "Deep Trench" gets about -52 before
    // its nudge.
    p.tone = std::clamp (hundredths (50 - 110 * dark + 6 * nudge (10)), -60.0, 50.0);
    p.wet = std::clamp (hundredths (25 + 45 * size + 4 * nudge (11)), 25.0, 70.0);
    return p;
}

// Rounding through hundredths first also clears a negative zero, which the clamps in designPreset
// let through. The program sets no locale, so the decimal mark is a point.
std::string fixedPoint (double x)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", hundredths (x));
    return text;
}

// Builds one XML element with a parameter per attribute. The ids are the keys of the file format,
// so a renamed field must keep its id here.
std::string presetFileText (const Preset& p)
{
    std::string line = "<PARAMETERS";
    // Puts a space before each attribute, so the calls need no separators. Nothing is escaped,
    // which holds as long as the values are plain numbers.
    const auto add = [&line] (const char* id, const std::string& value) { line += std::string (" ") + id + "=\"" + value + "\""; };
    const auto whole = [] (int x) { return std::to_string (x); };
    add ("on", whole (p.on));
    add ("input", fixedPoint (p.input));
    add ("mix", fixedPoint (p.mix));
    add ("output", fixedPoint (p.output));
    add ("wavesMode", whole (p.wavesMode));
    add ("wavesRate", fixedPoint (p.wavesRate));
    add ("wavesDepth", fixedPoint (p.wavesDepth));
    add ("wavesFeedback", fixedPoint (p.wavesFeedback));
    add ("wavesSpread", fixedPoint (p.wavesSpread));
    add ("depth", fixedPoint (p.depth));
    add ("resonance", fixedPoint (p.resonance));
    add ("slope", whole (p.slope));
    add ("lfoShape", whole (p.lfoShape));
    add ("lfoRate", fixedPoint (p.lfoRate));
    add ("lfoDepth", fixedPoint (p.lfoDepth));
    add ("spaceMode", whole (p.spaceMode));
    add ("preDelay", fixedPoint (p.preDelay));
    add ("damp", fixedPoint (p.damp));
    add ("tone", fixedPoint (p.tone));
    add ("wet", fixedPoint (p.wet));
    return "<?xml version='1.0' encoding='UTF-8'?>\r\n" + line + " />\r\n";
}

// "Morvek's Lair" at position 5 gives "005_Morveks_Lair.mrvk".
std::string presetFileName (int position, const std::string& name)
{
    // Room for six digits, the underscore and the closing zero. The number keeps two files apart
    // even when their names reduce to the same stem.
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

// Binary mode keeps the "\r\n" in the texts as written; text mode on Windows would turn each into
// "\r\r\n". A failed open needs no test of its own, as it leaves the stream in the failed state
// that the return value reports.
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
    const std::filesystem::path folder (argv[1]);
    // Makes the output folder too if it is missing, and accepts folders that already exist. On
    // failure this overload throws.
    std::filesystem::create_directories (folder / "presets");

    std::string catalogue = "[";
    // Positions count from 1, as in the file names and fixedPresets, while the name table counts
    // from 0.
    for (int position = 1; position <= (int) kFactoryPresetNames.size(); ++position)
    {
        const std::string name = kFactoryPresetNames[(size_t) position - 1];
        const auto fixed = fixedPresets.find (position);
        // Fixed sounds belong to a position, not a name: reordering the names leaves these three
        // sounds in place under other names.
        const Preset preset = fixed != fixedPresets.end() ? fixed->second : designPreset (name);
        const std::string fileName = presetFileName (position, name);
        if (! writeFile (folder / "presets" / fileName, presetFileText (preset)))
            return 1;

        // The index counts from 0, one less than the number in the file name: "005_..." has index
        // 4. The name goes in unescaped, so it must hold no double quote or backslash.
        catalogue += std::string (position == 1 ? "" : ",") + "\r\n  {\r\n    \"index\": " + std::to_string (position - 1)
                   + ",\r\n    \"name\": \"" + name + "\",\r\n    \"filename\": \"" + fileName + "\"\r\n  }";
    }
    catalogue += "\r\n]";
    // Written last, so that a run which fails on a preset file does not write a catalogue naming
    // files it never made.
    return writeFile (folder / "presets.json", catalogue) ? 0 : 1;
}
