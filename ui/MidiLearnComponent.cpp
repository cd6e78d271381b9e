/*
 * Shows the steps of MIDI learn and turns clicks and keys into calls on the manager. The step is
 * kept by the manager alone and is read again at each paint, click and key. A pick, by mouseDown()
 * or pickFocusedControl(), counts only once a controller is captured. The layer does not watch the
 * manager, so its owner has to call updateButtonVisibility() and repaint it when the step changes.
 */
#include "MidiLearnComponent.h"

MidiLearnOverlay::MidiLearnOverlay (MidiLearnManager& managerToUse, ParamIdAt paramIdAtToUse, DisplayNameFor displayNameForToUse)
    : manager (managerToUse), paramIdAt (std::move (paramIdAtToUse)), displayNameFor (std::move (displayNameForToUse))
{
    // The layer takes clicks itself, so the controls below do not move while one is being picked,
    // and its buttons still get theirs.
    setInterceptsMouseClicks (true, true);
    for (auto* button : { &okButton, &cancelButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Both buttons just end the learning: by the time OK shows, the mapping has been assigned.
        button->onClick = [this] { manager.endLearn(); };
        addAndMakeVisible (button);
    }
    updateButtonVisibility();
    resized();
    repaint();
}

MidiLearnOverlay::~MidiLearnOverlay()
{
    if (window != nullptr)
        window->removeKeyListener (this);
    // Asked first, so that a layer closing without the focus does not pull it away from wherever
    // it is now.
    const bool hadFocus = hasKeyboardFocus (true);
    if (hadFocus && focusedBefore != nullptr && focusedBefore->isShowing())
        focusedBefore->grabKeyboardFocus();
    else if (hadFocus && window != nullptr)
        window->grabKeyboardFocus();
}

void MidiLearnOverlay::parentHierarchyChanged()
{
    // This is also called when something changes further up, with the parent still the same; the
    // listener is then already in place.
    if (window == getParentComponent())
        return;
    if (window != nullptr)
        window->removeKeyListener (this);
    window = getParentComponent();
    if (window == nullptr)
        return;
    window->addKeyListener (this);
    visibilityChanged();
}

// Shown as it joins the window (JUCE makes a component visible before adding it), or later.
void MidiLearnOverlay::visibilityChanged()
{
    if (! isShowing() || hasKeyboardFocus (true))
        return;
    // Only a focus inside this window is remembered, as that is where the destructor gives it
    // back.
    if (window != nullptr && window->hasKeyboardFocus (true))
        focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    for (auto* button : { &cancelButton, &okButton })
        if (button->isVisible())
            button->grabKeyboardFocus();
}

bool MidiLearnOverlay::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress::escapeKey)
    {
        manager.endLearn();
        return true;
    }
    if (key == juce::KeyPress::returnKey && manager.getLearnState() == MidiLearnManager::assigned)
    {
        manager.endLearn();
        return true;
    }
    // Any other key, or an Enter that picks nothing, is reported as unused and travels on.
    return key == juce::KeyPress::returnKey && pickFocusedControl();
}

// The control with the focus, as a click at its centre would pick it.
bool MidiLearnOverlay::pickFocusedControl()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A focus on the layer's own button, or outside the window, is not a pick.
    if (manager.getLearnState() != MidiLearnManager::capturedController || focused == nullptr || ! paramIdAt
        || isParentOf (focused) || window == nullptr || ! window->isParentOf (focused))
        return false;
    const auto id = paramIdAt (window->getLocalPoint (focused, focused->getLocalBounds().getCentre()));
    if (id.isEmpty())
        return false;
    manager.assignLearnedTo (id);
    return true;
}

juce::Rectangle<int> MidiLearnOverlay::getPanelBounds() const
{
    const int w = getWidth(), h = getHeight();
    // A window 768 wide gives a panel of 422, and one 1920 wide is held at 640. A height of 431
    // would give about 78, so the panel takes its least, 120.
    const int panelWidth = juce::jlimit (360, 640, (int) ((float) w * 0.55f));
    const int panelHeight = (int) juce::jlimit (120.0f, 200.0f, (float) h * 0.18f);
    return { (w - panelWidth) / 2, (int) ((float) h * 0.06f), panelWidth, panelHeight };
}

void MidiLearnOverlay::updateButtonVisibility()
{
    const int state = manager.getLearnState();
    okButton.setVisible (state == MidiLearnManager::assigned);
    cancelButton.setVisible (state == MidiLearnManager::listening || state == MidiLearnManager::capturedController);
}

void MidiLearnOverlay::resized()
{
    const auto panel = getPanelBounds();
    // The buttons share one place, since no step shows both. It is 110 by 30, centred, with 14
    // pixels left below it.
    const juce::Rectangle<int> spot (panel.getX() + panel.getWidth() / 2 - 55, panel.getBottom() - 44, 110, 30);
    okButton.setBounds (spot);
    cancelButton.setBounds (spot);
}

juce::String MidiLearnOverlay::getMessage() const
{
    switch (manager.getLearnState())
    {
        case MidiLearnManager::listening: return "Touch a MIDI control to begin";
        case MidiLearnManager::capturedController: return "Now touch a control in the plugin";
        case MidiLearnManager::assigned:
        {
            const auto& id = manager.getLastLearnedParamId();
            const auto name = displayNameFor ? displayNameFor (id) : id;
            return name + " is now mapped to CC " + juce::String (manager.getPendingCc()) + "  (Ch " + juce::String (manager.getPendingCh()) + ")";
        }
        default: return {};
    }
}

void MidiLearnOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8000000));
    const auto panel = getPanelBounds();
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRoundedRectangle (panel.toFloat(), 10.0f);
    g.setColour (juce::Colour (0x40ffffff));
    g.drawRoundedRectangle (panel.toFloat(), 10.0f, 1.5f);

    g.setColour (juce::Colours::white);
    g.setFont (font.withHeight (std::min (0.16f * (float) panel.getHeight(), 22.0f)));
    // Leaves 16 pixels above and below and 44 for the button: a panel 120 high keeps 44 for the
    // text. The floors at zero keep the area from turning negative.
    const juce::Rectangle<int> textArea (panel.getX() + 24, panel.getY() + 16, std::max (0, panel.getWidth() - 48),
                                         std::max (0, std::max (0, panel.getHeight() - 32) - 44));
    g.drawFittedText (getMessage(), textArea, juce::Justification::centred, 3);
}

void MidiLearnOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (manager.getLearnState() != MidiLearnManager::capturedController)
        return;
    const auto position = event.getPosition();
    // A click on the panel must not pick a control hidden behind it.
    if (getPanelBounds().contains (position) || ! paramIdAt)
        return;
    // The layer covers the window from its top left corner, so its own coordinates serve as the
    // window's.
    const auto id = paramIdAt (position);
    // A click beside the controls gives no id, and the step goes on waiting.
    if (id.isNotEmpty())
        manager.assignLearnedTo (id);
}
