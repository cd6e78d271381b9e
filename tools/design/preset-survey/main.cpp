// Surveys the factory presets: renders each, and the default sound, over the
// same music, measures what a listener hears, and prints a row per preset, the
// catalogue's spread and its goals. Exits 1 when a goal is missed.
//
// Usage: morvek-survey-presets [--presets N,N,...] [FILE.mrvk ...] [--map FILE.png] [--threads N]
//   --presets  only these (0 is the default sound); the goals need them all
//   FILE.mrvk  preset files, as a designer tries a sound before it joins the catalogue
//   --map      also draws the presets on feature maps into a PNG
#include "FeatureMaps.h"
#include "SurveyReport.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<PresetChoice> choices;
    juce::String mapPath;
    int threads = juce::SystemStats::getNumCpus();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const juce::String value = i + 1 < argc ? juce::String (argv[i + 1]) : juce::String();
        if (arg == "--presets" && value.isNotEmpty())
        {
            for (const auto& n : juce::StringArray::fromTokens (value, ",", ""))
            {
                if (! n.containsOnly ("0123456789") || n.isEmpty() || n.getIntValue() > 250)
                {
                    std::cerr << "presets are numbered 0 (the default sound) to 250, not '" << n << "'\n";
                    return 2;
                }
                choices.push_back ({ n.getIntValue(), {} });
            }
            ++i;
        }
        else if (arg == "--map" && value.isNotEmpty())
            mapPath = value, ++i;
        else if (arg == "--threads" && value.getIntValue() > 0)
            threads = value.getIntValue(), ++i;
        else if (arg.endsWith (".mrvk") && juce::File::getCurrentWorkingDirectory().getChildFile (arg).existsAsFile())
            choices.push_back ({ -1, juce::File::getCurrentWorkingDirectory().getChildFile (arg) });
        else
        {
            std::cerr << "usage: morvek-survey-presets [--presets N,N,...] [FILE.mrvk ...] [--map FILE.png] [--threads N]\n";
            return 2;
        }
    }
    if (choices.empty())
        for (int n = 0; n <= 250; ++n)
            choices.push_back ({ n, {} });

    const SurveyReport report (PresetSurvey().survey (choices, threads));
    std::cout << report.text();

    if (mapPath.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (mapPath);
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (drawFeatureMaps (report.presets()), out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "\nmaps written to " << file.getFullPathName() << "\n";
    }
    return report.goals().empty() || report.allGoalsMet() ? 0 : 1;
}
