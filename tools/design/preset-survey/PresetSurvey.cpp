/*
 * Renders presets through the plugin's processor and reduces each to a set of measurements.
 * survey() works in batches: it loads two processors per preset on the calling thread, then one
 * worker per preset renders the programmes and the steady tone and passes the results to
 * measure(). One processor plays normally and the other with its modulators held, which gives
 * measure() a still version to compare against. The inputs and their own loudness and spectrum are
 * computed once in the constructor and only read by the workers.
 */
#include "PresetSurvey.h"

#include "SoundMeasures.h"
#include "SurveyInput.h"
#include "plugin/PluginProcessor.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <algorithm>
#include <thread>

namespace
{
using Processor = QMMorvekUnderwaterEffectAudioProcessor;
constexpr int blockSize = 512;
constexpr int frameLength = (int) (SurveyInput::sampleRate / 50);   // 20 ms
constexpr int resonanceFftOrder = 15;                              // 1.5 Hz bins

// Parsed on first use and kept until the program ends, so the returned reference stays valid.
const std::vector<PresetManager::FactoryPreset>& catalogue()
{
    static const auto presets = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    return presets;
}

std::unique_ptr<Processor> processorFor (const PresetChoice& choice)
{
    auto processor = std::make_unique<Processor>();
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (stereo);
    // A file takes precedence over a number. With neither, the processor keeps the sound it was
    // constructed with.
    if (choice.file != juce::File())
        processor->presets.loadUserPreset (choice.file);
    else if (choice.number > 0)
        processor->presets.loadFactoryPreset (choice.number - 1);
    return processor;
}

// Any thread. The held render freezes the modulators in the engine's settings,
// below the parameters, where the parameter ranges cannot reach.
juce::AudioBuffer<float> render (Processor& processor, const juce::AudioBuffer<float>& input, bool holdModulators)
{
    // Seeding before every render makes the random modulation repeat, so results do not depend on
    // what the processor played before.
    processor.engine.seedRandom (0x4d6f7276);   // as the offline renderer does
    processor.setRateAndBufferSizeDetails (SurveyInput::sampleRate, blockSize);
    processor.prepareToPlay (SurveyInput::sampleRate, blockSize);
    if (holdModulators)
    {
        processor.engine.settings[EngineSetting::lfoDepth].store (0.0f);
        processor.engine.settings[EngineSetting::wavesRate].store (0.0f);
    }
    // The input is shared between threads, so the render works in place on its own copy.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer noMidi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1300 samples run as 512, 512 and 276.
        const int length = std::min (blockSize, output.getNumSamples() - start);
        // Refers to the output's own memory rather than copying it, so processBlock writes
        // straight into the result. The input must have at least two channels.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, noMidi);
    }
    processor.releaseResources();
    return output;
}

// The renders of one preset: every programme as it is, and the music and the
// steady tone also held.
struct Renders
{
    std::vector<juce::AudioBuffer<float>> programmes;
    juce::AudioBuffer<float> still, movingTone, stillTone;
};

PresetSound measure (const Renders& renders, const std::vector<double>& programmeLoudnessLufs, const std::vector<double>& musicPower)
{
    using namespace SoundMeasures;
    constexpr double rate = SurveyInput::sampleRate, framesPerSecond = rate / frameLength;
    const int musicEnd = SurveyInput::musicSamples(), end = SurveyInput::totalSamples();

    const auto& moving = renders.programmes[SurveyInput::music];
    PresetSound sound;
    sound.finite = std::all_of (renders.programmes.begin(), renders.programmes.end(), allFinite);
    // One infinite or NaN sample in a programme render ends the measurement, leaving the other
    // fields at their defaults.
    if (! sound.finite)
        return sound;

    const auto mid = midOf (moving), stillMid = midOf (renders.still);
    const auto power = averagePowerSpectrum (mid, 0, musicEnd);
    sound.centroidHz = centroidHz (power, rate);
    sound.highShare = shareAbove (power, rate, 3000.0);

    const auto levels = frameLevelsDb (mid, frameLength);
    // The fit starts 0.2 s after the music stops.
    sound.decaySeconds = decaySeconds (levels, framesPerSecond, SurveyInput::musicSeconds + 0.2);
    const double musicLevel = levelDb (mid, 0, musicEnd);
    const int oneSecondAfter = musicEnd + (int) rate;
    // Averages five frames, 100 ms, centred one second after the music ends.
    sound.tailDb = levelDb (mid, oneSecondAfter - frameLength * 5 / 2, oneSecondAfter + frameLength * 5 / 2) - musicLevel;
    sound.widthDb = widthDb (moving);

    // A frame per period of the tone; the first two seconds, while the hall
    // fills up, are left out.
    constexpr double periodsPerSecond = rate / SurveyInput::steadyTonePeriod;
    const auto toneLevels = [] (const juce::AudioBuffer<float>& render) {
        const auto all = frameLevelsDb (midOf (render), SurveyInput::steadyTonePeriod);
        return std::vector<double> (all.begin() + (long) (2 * periodsPerSecond), all.end());
    };
    // Comparing the same tone moving and held, period by period, leaves the level changes that
    // come from the modulators.
    const auto held = modulation (toneLevels (renders.movingTone), toneLevels (renders.stillTone), periodsPerSecond);
    sound.modulationDepthDb = held.depthDb;
    sound.modulationRateHz = held.rateHz;
    // Uses the held render so that a moving cutoff does not smear the peak. The order must match
    // the one used for musicPower in the constructor, or the bins would not line up.
    sound.resonanceDb = resonantPeakDb (averagePowerSpectrum (stillMid, 0, musicEnd, resonanceFftOrder), musicPower, rate);

    sound.peakDbfs = peakDbfs (moving);
    for (size_t k = 0; k < renders.programmes.size(); ++k)
    {
        // Relative to the untreated programme, so 0 means the preset leaves the loudness
        // unchanged.
        sound.loudnessDb[k] = loudnessLufs (renders.programmes[k], 0, musicEnd, rate) - programmeLoudnessLufs[k];
        sound.peakDbfs = std::max (sound.peakDbfs, peakDbfs (renders.programmes[k]));
    }

    // A tail that has not fallen by 3 dB over its last 4.5 s is being sustained.
    const double afterOneSecond = levelDb (mid, oneSecondAfter, oneSecondAfter + (int) (0.5 * rate));
    const double atTheEnd = levelDb (mid, end - (int) (0.5 * rate), end);
    // The first condition rules out tails that are level but practically silent. With music at -20
    // dB, 1 s after it at -68 and the end at -70, both hold, since -70 is above -80 and above -71.
    sound.selfOscillating = atTheEnd > musicLevel - 60.0 && atTheEnd > afterOneSecond - 3.0;
    return sound;
}

std::vector<juce::AudioBuffer<float>> allProgrammes()
{
    std::vector<juce::AudioBuffer<float>> programmes;
    // Pushed in enum order, so a SurveyInput::Programme value indexes this list and those built
    // from it.
    for (int k = 0; k < SurveyInput::programmeCount; ++k)
        programmes.push_back (SurveyInput::make ((SurveyInput::Programme) k));
    return programmes;
}

std::vector<double> loudnessOf (const std::vector<juce::AudioBuffer<float>>& programmes)
{
    std::vector<double> loudness;
    for (const auto& programme : programmes)
        loudness.push_back (SoundMeasures::loudnessLufs (programme, 0, SurveyInput::musicSamples(), SurveyInput::sampleRate));
    return loudness;
}
} // namespace

// The loudness and spectrum are computed from programmes, which is declared first in the class and
// therefore initialised first.
PresetSurvey::PresetSurvey()
    : programmes (allProgrammes()),
      steadyTone (SurveyInput::makeSteadyTone()),
      programmeLoudnessLufs (loudnessOf (programmes)),
      musicPower (SoundMeasures::averagePowerSpectrum (SoundMeasures::midOf (programmes[SurveyInput::music]), 0,
                                                       SurveyInput::musicSamples(), resonanceFftOrder))
{
}

juce::String PresetSurvey::nameOf (const PresetChoice& choice)
{
    if (choice.file != juce::File())
        return choice.file.getFileNameWithoutExtension();
    if (choice.number == 0)
        return "Default";
    // Factory numbers start at 1 and the list at 0. Only the text after the first " - " is kept,
    // and a name without that separator gives an empty string.
    return catalogue()[(size_t) choice.number - 1].name.fromFirstOccurrenceOf (" - ", false, false);
}

std::vector<SurveyedPreset> PresetSurvey::survey (const std::vector<PresetChoice>& choices, int threads) const
{
    std::vector<SurveyedPreset> results;
    // Ten presets on four threads run as batches of 4, 4 and 2. threads must be at least 1, or the
    // loop would never advance.
    for (size_t first = 0; first < choices.size(); first += (size_t) threads)
    {
        const size_t count = std::min ((size_t) threads, choices.size() - first);
        // Holding the modulators overwrites engine settings, so the held renders get a processor
        // of their own. Neither processor is shared between workers.
        std::vector<std::unique_ptr<Processor>> moving, still;
        for (size_t k = 0; k < count; ++k)
        {
            const auto& choice = choices[first + k];
            moving.push_back (processorFor (choice));
            still.push_back (processorFor (choice));
            // Every entry of the batch is added before a worker starts, because growing the vector
            // later could move the elements the workers write to.
            results.push_back ({ choice.file != juce::File() ? -1 : choice.number, nameOf (choice), {} });
        }

        std::vector<std::thread> workers;
        // k is captured by value because the loop changes it. Each worker writes only its own
        // entry, and the joins below finish before first changes or the processors are destroyed.
        for (size_t k = 0; k < count; ++k)
            workers.emplace_back ([&, k] {
                Renders renders { {}, render (*still[k], programmes[SurveyInput::music], true),
                                  render (*moving[k], steadyTone, false), render (*still[k], steadyTone, true) };
                for (const auto& programme : programmes)
                    renders.programmes.push_back (render (*moving[k], programme, false));
                results[first + k].sound = measure (renders, programmeLoudnessLufs, musicPower);
            });
        for (auto& worker : workers)
            worker.join();
    }
    return results;
}
