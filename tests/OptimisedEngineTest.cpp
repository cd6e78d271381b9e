#include "EngineFixture.h"
#include "ProcessorFixture.h"
#include "presets/PresetManager.h"
#include "reference/ReferenceSettings.h"

#include <cmath>

// The engine's fast paths against the engine as first written: the same input
// and settings must give the same output, within rounding where sums are reordered.
// Both share the hall; from 88.2 kHz the equaliser's saturation no longer
// oversamples, as the first equaliser always did, so the rates compared lie below.
namespace
{
constexpr juce::int64 randomSeed = 4242;

// Noise with two tones, loud enough to drive the console's curves.
juce::AudioBuffer<float> programme (int channels, int samples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (77);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
        {
            const double t = i / sampleRate;
            buffer.setSample (ch, i, (float) (0.3 * (random.nextFloat() - 0.5f) + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                              + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * (3000.0 + 500.0 * ch) * t)));
        }
    return buffer;
}

struct Case
{
    const char* preset;   // "" is the default sound
    double sampleRate;
    int channels;
    int blockSize;
    // Of the peak. A drone that sustains itself through the soft clip (tanh
    // there correctly rounded, the first engine's up to two units in the last
    // place off) drifts slowly in phase: about -100 dB after 3 s. Waves fed
    // back near sustaining carry those differences for long: about -110 dB.
    float tolerance = 1.0e-6f;
};

class OptimisedEngineTest : public ProcessorFixture, public testing::WithParamInterface<Case>
{
};
} // namespace

TEST_P (OptimisedEngineTest, MatchesTheStraightforwardEngine)
{
    const auto& c = GetParam();
    prepare (c.sampleRate, c.blockSize, c.channels);
    if (juce::String (c.preset).isNotEmpty())
    {
        auto& presets = processor.presets;
        const auto& factory = presets.factoryPresets;
        const auto found = std::find_if (factory.begin(), factory.end(),
                                         [&] (const auto& p) { return p.name.endsWith (c.preset); });
        ASSERT_NE (found, factory.end()) << c.preset;
        presets.loadFactoryPreset ((int) std::distance (factory.begin(), found));
    }

    auto& fast = processor.engine;
    fast.seedRandom (randomSeed);
    fast.prepare (c.sampleRate, c.blockSize, c.channels);
    reference::MorvekUnderwaterEffect slow (randomSeed);
    reference::copySettings (fast, slow);
    slow.prepare (c.sampleRate, c.blockSize, c.channels);

    const int length = (int) (3.0 * c.sampleRate);
    auto fastOut = programme (c.channels, length, c.sampleRate);
    auto slowOut = fastOut;
    juce::ScopedNoDenormals noDenormals;
    EngineFixture::forEachBlock (fastOut, { c.blockSize }, [&] (auto& block) { fast.process (block); });
    EngineFixture::forEachBlock (slowOut, { c.blockSize }, [&] (auto& block) { slow.process (block); });

    float peak = 0.0f, worst = 0.0f;
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            peak = std::max (peak, std::abs (slowOut.getSample (ch, i)));
            worst = std::max (worst, std::abs (fastOut.getSample (ch, i) - slowOut.getSample (ch, i)));
        }
    ASSERT_GT (peak, 0.01f);
    EXPECT_LE (worst, c.tolerance * peak) << "peak " << peak;
}

INSTANTIATE_TEST_SUITE_P (Presets, OptimisedEngineTest,
                          testing::Values (Case { "", 48000.0, 2, 512 },
                                           Case { "Abyssal Drift", 48000.0, 2, 256 },           // 48 dB/oct, sine
                                           Case { "Shallow Current", 44100.0, 2, 512 },         // 12 dB/oct, triangle
                                           Case { "Vast Descent", 64000.0, 2, 333 },            // 48 dB/oct, saw
                                           Case { "Echoing Echo", 48000.0, 2, 64 },             // square
                                           Case { "Sacred Garden", 44100.0, 1, 512 },           // mono
                                           Case { "Ebbing Descent", 48000.0, 2, 256, 1.0e-5f }, // waves fed back near sustaining
                                           Case { "Morvek's Lair", 48000.0, 2, 480, 1.0e-5f }), // sustains itself
                          [] (const testing::TestParamInfo<Case>& param) {
                              const auto name = juce::String (param.param.preset).isEmpty() ? juce::String ("Default") : juce::String (param.param.preset);
                              return name.removeCharacters (" '").toStdString() + "_" + std::to_string ((int) param.param.sampleRate)
                                     + (param.param.channels == 1 ? "_mono" : "_stereo");
                          });
