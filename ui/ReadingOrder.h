#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Tab and Shift+Tab through a window's controls as one reads them: top to
// bottom by the top edges of their design bounds, left to right along a row,
// round from the last to the first. A hidden, disabled or unfocusable control
// is passed over. The places are asked for at each key, so a control that
// appears (an overlay's button) takes its place at once.
class ReadingOrder final : public juce::ComponentTraverser
{
public:
    struct Place
    {
        juce::Component* component;
        juce::Rectangle<float> designBounds;
    };
    using Places = std::function<std::vector<Place>()>;

    explicit ReadingOrder (Places placesToUse);

    // The controls that take the focus now, in order.
    std::vector<juce::Component*> getAllComponents (juce::Component*) override;
    juce::Component* getDefaultComponent (juce::Component*) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;

private:
    juce::Component* step (juce::Component* current, int direction);

    Places places;
};
