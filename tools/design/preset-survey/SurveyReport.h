#pragma once

#include "PresetSurvey.h"
#include "NamePromises.h"

#include <string>
#include <vector>

// The survey's figures read as a sound designer reads them: a row per preset,
// the catalogue's spread, and the goals the catalogue keeps (distinct sounds,
// names that keep their promises, even levels, no runaway resonance).
class SurveyReport
{
public:
    explicit SurveyReport (std::vector<SurveyedPreset> surveyed);

    struct Goal
    {
        std::string description;
        bool met = false;
        std::vector<std::string> misses;
    };

    // Empty unless the default sound and all 250 presets were surveyed.
    const std::vector<Goal>& goals() const { return catalogueGoals; }
    bool allGoalsMet() const;

    std::string text() const;

    // A promise of the names, its group's label, and the side of the catalogue median it promises.
    struct Promise
    {
        NamePromise promise;
        const char* group;
        bool (*kept) (const PresetSound& sound, const PresetSound& median);
    };
    static const std::vector<Promise>& promises();

    // The promises a name is judged on.
    static std::vector<const Promise*> promisesOf (const juce::String& name);

    static bool nearDuplicates (const PresetSound& a, const PresetSound& b);

    // The middle half of the catalogue, per feature, as the survey reads it.
    struct Spread
    {
        double decaySeconds, widthDb, modulationDepthDb, resonanceDb;
    };
    static Spread middleHalf (const std::vector<SurveyedPreset>& presets);

    const std::vector<SurveyedPreset>& presets() const { return surveyed; }

private:
    std::vector<Goal> judge() const;
    const SurveyedPreset* find (int number) const;

    std::vector<SurveyedPreset> surveyed;
    std::vector<Goal> catalogueGoals;
};
