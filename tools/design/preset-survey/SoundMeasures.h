#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// What a listener hears in a rendered sound, reduced to numbers. Levels are in
// dB, times in seconds, frequencies in hertz. Nothing here knows of presets.
namespace SoundMeasures
{
// K-weighted loudness of the samples [start, end), summed over the channels
// (ITU-R BS.1770, without gating: the survey's music has no pauses).
double loudnessLufs (const juce::AudioBuffer<float>& sound, int start, int end, double sampleRate);

double peakDbfs (const juce::AudioBuffer<float>& sound);
bool allFinite (const juce::AudioBuffer<float>& sound);

// Energy of the side (L - R) against the mid (L + R); very negative for mono.
double widthDb (const juce::AudioBuffer<float>& sound);

// (L + R) / 2, or the one channel.
std::vector<float> midOf (const juce::AudioBuffer<float>& sound);

// Mean power per FFT bin (Hann, half overlap) over [start, end): fftOrder / 2 + 1 bins.
std::vector<double> averagePowerSpectrum (const std::vector<float>& signal, int start, int end, int fftOrder = 13);

// The power-weighted mean frequency of a spectrum from averagePowerSpectrum
// (amplitude weighting would let a faint, wide noise floor pull it up).
double centroidHz (const std::vector<double>& power, double sampleRate);

// The fraction of the power at or above a frequency.
double shareAbove (const std::vector<double>& power, double sampleRate, double frequencyHz);

// RMS level per frame of frameLength samples; silence reads as -200 dB.
std::vector<double> frameLevelsDb (const std::vector<float>& signal, int frameLength);

// Mean-square level of [start, end) in dB.
double levelDb (const std::vector<float>& signal, int start, int end);

// Reverberation time (60 dB) from the slope of the frame levels after
// fromSeconds, fitted over the first 60 dB of fall. A tail that does not fall
// reads as notDecaying.
constexpr double notDecaying = 120.0;
double decaySeconds (const std::vector<double>& levelsDb, double framesPerSecond, double fromSeconds);

// How a sound moves against the same sound held still: the spread (10th to
// 90th percentile) of the level difference frame by frame, and the strongest
// rate in that difference between 0.03 and 10 Hz.
struct Modulation
{
    double depthDb = 0.0, rateHz = 0.0;
};
Modulation modulation (const std::vector<double>& movingDb, const std::vector<double>& stillDb, double framesPerSecond);

// The highest peak of the transfer from input to output (1/12-octave bands from
// 20 Hz to 12 kHz) above the transfer's level in the octaves beside it. Both
// spectra come from averagePowerSpectrum with the same order; 15 resolves 20 Hz.
double resonantPeakDb (const std::vector<double>& outputPower, const std::vector<double>& inputPower, double sampleRate);

double percentile (std::vector<double> values, double fraction);
} // namespace SoundMeasures
