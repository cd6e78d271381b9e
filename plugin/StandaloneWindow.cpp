#include "StandaloneWindow.h"

#include "plugin/StandaloneTempo.h"

#include <cmath>

namespace
{
// The buttons step a whole beat a minute; a typed or dragged tempo keeps two decimals.
juce::NormalisableRange<double> tempoRange()
{
    juce::NormalisableRange<double> range (
        StandaloneTempo::slowest, StandaloneTempo::fastest,
        [] (double start, double end, double proportion) { return start + proportion * (end - start); },
        [] (double start, double end, double value) { return (value - start) / (end - start); },
        [] (double start, double end, double value) { return juce::jlimit (start, end, std::round (value * 100.0) / 100.0); });
    range.interval = 1.0;
    return range;
}

juce::String tempoText (double beatsPerMinute)
{
    return juce::String (beatsPerMinute, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " BPM";
}
} // namespace

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertiesFile& settings,
                                    const juce::String& preferredDefaultDeviceName, StandaloneTempo& tempoToUse)
    : StandaloneFilterWindow (title, backgroundColour, &settings, false, preferredDefaultDeviceName), tempo (tempoToUse)
{
    tempoControl.setTitle ("Tempo");
    tempoControl.setSliderStyle (juce::Slider::IncDecButtons);
    tempoControl.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    tempoControl.setNormalisableRange (tempoRange());
    tempoControl.textFromValueFunction = tempoText;
    tempoControl.valueFromTextFunction = [] (const juce::String& text) { return text.getDoubleValue(); };
    tempoControl.setValue (tempo.beatsPerMinute(), juce::dontSendNotification);
    tempoControl.onValueChange = [this] { tempo.setBeatsPerMinute (tempoControl.getValue()); };
    // A window's children go in its content; the title bar's go around it, as JUCE's own button does.
    Component::addAndMakeVisible (tempoControl);
    // The window system gives the window the focus as it first comes to the
    // front, after the editor's first control took it: a window that takes no
    // focus itself leaves it there.
    setWantsKeyboardFocus (false);
    resized();
    hearTempo();
}

void StandaloneWindow::resized()
{
    StandaloneFilterWindow::resized();
    const int height = getTitleBarHeight() - 8;
    // Right of JUCE's options button, which spans 8 to 68.
    tempoControl.setBounds (76, 6, 116, height);
    tempoControl.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 76, height);
}

// The window makes a new content, holding the editor, for each new processor
// before it plays.
void StandaloneWindow::childrenChanged()
{
    StandaloneFilterWindow::childrenChanged();
    hearTempo();
}

// JUCE's player lends a processor without a play head one of its own for each
// block, and takes it back after it; under the callback lock the tempo cannot
// arrive within such a block, only to be taken back with the loan.
void StandaloneWindow::hearTempo()
{
    auto* processor = getAudioProcessor();
    if (processor == nullptr || processor->getPlayHead() == &tempo)
        return;
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setPlayHead (&tempo);
}
