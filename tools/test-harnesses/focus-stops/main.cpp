// Lists every control of the editor that the keyboard reaches, with its bounds
// on the 1920 x 1080 design canvas, in no particular order: the controls, the
// sync switches and the On switch from the control table, the preset bar's
// buttons as the bar lays them out. One "NAME X Y WIDTH HEIGHT" line a
// control; a control is named by the parameter it moves, a switch by its
// parameter, a bar button by its accessible title.
//
// Usage: morvek-focus-stops
#include "plugin/PluginProcessor.h"
#include "ui/ControlTable.h"
#include "ui/TaskbarComponent.h"

#include <iostream>

namespace
{
void print (const juce::String& name, juce::Rectangle<float> bounds)
{
    std::cout << name.removeCharacters (" ") << ' ' << bounds.getX() << ' ' << bounds.getY() << ' ' << bounds.getWidth() << ' '
              << bounds.getHeight() << '\n';
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI messageThread;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    TaskbarComponent bar (processor);
    bar.setBounds (kPresetBarDesignBounds.toNearestInt());
    for (auto* button : bar.getChildren())
        print (button->getTitle(), button->getBounds().toFloat() + kPresetBarDesignBounds.getPosition());
    for (const auto& spec : getSliderSpecs())
    {
        print (spec.parameter.id, spec.bounds);
        if (spec.hasSyncToggle())
            print (spec.parameter.tempoLock->switchId, *spec.syncToggle);
    }
    print (getOnSwitchSpec().parameter.id, getOnSwitchSpec().bounds);
    return 0;
}
