// The editor steered from the keyboard: what each key does to the focused
// control and what the host hears of it, the Tab order, and what JUCE's
// accessibility reads of each control.
#include "ProcessorFixture.h"
#include "ui/PluginEditor.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Editor = QMMorvekUnderwaterEffectAudioProcessorEditor;

// What a host hears, in order: "begin ID", "set ID", "end ID".
struct HostLog final : juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ("set", index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("begin", index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("end", index); }

    void add (const char* what, int index)
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        events.push_back (std::string (what) + " " + parameter->paramID.toStdString());
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};

std::vector<std::string> oneGesture (const std::string& id)
{
    return { "begin " + id, "set " + id, "end " + id };
}

int controlOf (const char* parameterId)
{
    const auto& specs = getSliderSpecs();
    for (int i = 0; i < numControls; ++i)
        if (juce::String (specs[(size_t) i].parameter.id) == parameterId)
            return i;
    return -1;
}

class KeyboardTest : public ProcessorFixture
{
protected:
    float value (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    juce::Slider& slider (const char* id) { return editor->getSlider (controlOf (id)); }

    // Keys pressed in turn on one control, each leaving a value in the parameter's own units.
    struct Press
    {
        int key;
        float expected;
    };
    void pressInTurn (const char* control, const char* movedId, std::initializer_list<Press> presses)
    {
        auto& target = slider (control);
        int step = 0;
        for (const auto& press : presses)
        {
            ++step;
            const float before = value (movedId);
            HostLog log (processor);
            EXPECT_TRUE (target.keyPressed (juce::KeyPress (press.key))) << control << " step " << step;
            EXPECT_NEAR (value (movedId), press.expected, 1.0e-4f) << control << " step " << step;
            const auto expectedLog = value (movedId) == before ? std::vector<std::string>() : oneGesture (movedId);
            EXPECT_EQ (log.events, expectedLog) << control << " step " << step;
        }
    }

    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor.createEditor()) };
};

using Key = juce::KeyPress;

// JUCE gives accessibility handlers only to components in a window.
class KeyboardWindowTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        prepare (48000.0, 64);
        installLenientXErrorHandler();   // after JUCE's display set-up, which installs its own
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        if (editor->isOnDesktop())
            editor->removeFromDesktop();
    }

    // Escape in the window of the bar's open list of presets, and the list gone.
    bool escapeFromList()
    {
        juce::ComponentPeer* listWindow = nullptr;
        const auto listShown = [&] {
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                if (auto* other = juce::ComponentPeer::getPeer (i); other != editor->getPeer())
                    listWindow = other;
            return listWindow != nullptr;
        };
        if (! waitFor (listShown))
            return false;
        listWindow->handleKeyPress (Key (Key::escapeKey));
        return waitFor ([&] { return ! editor->getTaskbar().getPresetBox().isPopupActive(); });
    }

    template <typename Condition>
    static bool waitFor (Condition condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }
};

// Fine steps are 1 % of the travel and coarse ones 10 %, a choice moving one
// entry at least; each key that moves a control is one gesture, and one that
// cannot move it (Home at the start) tells the host nothing.
TEST_F (KeyboardTest, KeysStepResetAndEndTheFocusedControlAsOneGestureEach)
{
    pressInTurn ("depth", "depth",
                 { { Key::homeKey, 0.0f }, { Key::upKey, 1.0f }, { Key::rightKey, 2.0f }, { Key::pageUpKey, 12.0f },
                   { Key::downKey, 11.0f }, { Key::pageDownKey, 1.0f }, { Key::endKey, 100.0f }, { Key::leftKey, 99.0f },
                   { Key::deleteKey, 80.0f }, { Key::homeKey, 0.0f }, { Key::homeKey, 0.0f }, { Key::backspaceKey, 80.0f } });
    // A skewed range steps along its travel: slowly at the bottom, at least one interval.
    pressInTurn ("wavesRate", "wavesRate",
                 { { Key::endKey, 20.0f }, { Key::pageDownKey, 14.08f }, { Key::homeKey, 0.01f }, { Key::upKey, 0.011f },
                   { Key::pageUpKey, 0.047f }, { Key::deleteKey, 0.4f } });
    pressInTurn ("slope", "slope",
                 { { Key::homeKey, 0.0f }, { Key::upKey, 1.0f }, { Key::pageUpKey, 2.0f }, { Key::upKey, 2.0f },
                   { Key::pageDownKey, 1.0f }, { Key::endKey, 2.0f }, { Key::deleteKey, 1.0f } });
    pressInTurn ("tone", "tone", { { Key::homeKey, -100.0f }, { Key::pageUpKey, -80.0f }, { Key::endKey, 100.0f }, { Key::deleteKey, 40.0f } });
}

// Keys the controls leave to the window change nothing and tell the host nothing.
TEST_F (KeyboardTest, OtherKeysAndModifiedArrowsLeaveTheControlAlone)
{
    auto& depth = slider ("depth");
    const float before = value ("depth");
    HostLog log (processor);
    const Key unused[] { Key ('a'), Key (Key::upKey, juce::ModifierKeys::shiftModifier, 0),
                         Key (Key::homeKey, juce::ModifierKeys::ctrlModifier, 0), Key (Key::tabKey), Key (Key::escapeKey) };
    for (const auto& key : unused)
        EXPECT_FALSE (depth.keyPressed (key)) << key.getTextDescription();
    EXPECT_EQ (value ("depth"), before);
    EXPECT_TRUE (log.events.empty());
}

// A switched control steps the division while synced and the rate again once not,
// each keeping what the keys gave it.
TEST_F (KeyboardTest, ASyncedControlStepsItsDivisionAndThenItsRateAgain)
{
    set ("lfoSync", 1.0f);
    pressInTurn ("lfoRate", "lfoDivision",
                 { { Key::homeKey, 0.0f }, { Key::upKey, 1.0f }, { Key::pageUpKey, 3.0f }, { Key::endKey, 16.0f }, { Key::deleteKey, 7.0f } });
    set ("lfoSync", 0.0f);
    pressInTurn ("lfoRate", "lfoRate", { { Key::endKey, 20.0f }, { Key::deleteKey, 0.25f } });
    set ("lfoSync", 1.0f);
    EXPECT_EQ (value ("lfoDivision"), 7.0f);
    pressInTurn ("lfoRate", "lfoDivision", { { Key::downKey, 6.0f } });
}

// Enter opens the control's value for typing; what is typed is one gesture, if it changes the value.
TEST_F (KeyboardTest, EnterOnAControlTypesItsValue)
{
    const int index = controlOf ("depth");
    auto& label = editor->getValueLabel (index);
    ASSERT_TRUE (editor->getSlider (index).keyPressed (Key (Key::returnKey)));
    ASSERT_TRUE (label.isBeingEdited());
    HostLog log (processor);
    label.getCurrentTextEditor()->setText ("42", false);
    label.hideEditor (false);
    EXPECT_EQ (value ("depth"), 42.0f);
    EXPECT_EQ (log.events, oneGesture ("depth"));
    EXPECT_EQ (label.getText(), juce::String ("42.0 %"));

    // The value it has, typed again, tells the host nothing.
    log.events.clear();
    ASSERT_TRUE (editor->getSlider (index).keyPressed (Key (Key::returnKey)));
    label.getCurrentTextEditor()->setText ("42", false);
    label.hideEditor (false);
    EXPECT_TRUE (log.events.empty()) << log.events.front();
    EXPECT_EQ (label.getText(), juce::String ("42.0 %"));
}

// Every control in the window once, ordered as the window shows them (by top
// edge, then left to right), and round from the end to the start.
TEST_F (KeyboardTest, TabRunsThroughEveryControlInReadingOrderAndRoundAgain)
{
    std::set<juce::Component*> expected;
    for (auto* button : editor->getTaskbar().getChildren())
        expected.insert (button);
    for (int i = 0; i < numControls; ++i)
    {
        expected.insert (&editor->getSlider (i));
        if (auto* toggle = editor->getSyncToggle (i))
            expected.insert (toggle);
    }
    ASSERT_NE (editor->getOnSwitch(), nullptr);
    expected.insert (editor->getOnSwitch());

    auto* constrainer = editor->getConstrainer();
    for (const int width : { constrainer->getMinimumWidth(), 1152, constrainer->getMaximumWidth() })
    {
        editor->setSize (width, juce::jmin (constrainer->getMaximumHeight(), juce::roundToInt ((float) width * designHeight / designWidth)));
        auto traverser = editor->createKeyboardFocusTraverser();
        const auto order = traverser->getAllComponents (editor.get());
        EXPECT_EQ (std::set<juce::Component*> (order.begin(), order.end()), expected) << width;
        EXPECT_EQ (order.size(), expected.size()) << width;
        ASSERT_FALSE (order.empty());
        for (size_t i = 1; i < order.size(); ++i)
        {
            const auto a = editor->getLocalArea (order[i - 1], order[i - 1]->getLocalBounds());
            const auto b = editor->getLocalArea (order[i], order[i]->getLocalBounds());
            EXPECT_TRUE (a.getY() < b.getY() || (a.getY() == b.getY() && a.getX() < b.getX()))
                << width << ": stop " << i - 1 << " at " << a.toString() << " before stop " << i << " at " << b.toString();
            EXPECT_EQ (traverser->getNextComponent (order[i - 1]), order[i]) << width << ": " << i;
            EXPECT_EQ (traverser->getPreviousComponent (order[i]), order[i - 1]) << width << ": " << i;
        }
        EXPECT_EQ (traverser->getNextComponent (order.back()), order.front()) << width;
        EXPECT_EQ (traverser->getPreviousComponent (order.front()), order.back()) << width;
        EXPECT_EQ (traverser->getNextComponent (editor.get()), order.front()) << width;
        EXPECT_EQ (traverser->getDefaultComponent (editor.get()), order.front()) << width;
        EXPECT_EQ (order.front(), editor->getTaskbar().getChildComponent (0)) << width;   // the menu, top left
    }
}

// The learn overlay's button joins the order while it shows, and leaves with it.
TEST_F (KeyboardTest, TheLearnOverlaysButtonTakesItsPlaceInTheOrderWhileItShows)
{
    const auto inOrder = [this] (juce::Component* c) {
        const auto order = editor->createKeyboardFocusTraverser()->getAllComponents (editor.get());
        return std::find (order.begin(), order.end(), c) != order.end();
    };
    const auto before = editor->createKeyboardFocusTraverser()->getAllComponents (editor.get());
    editor->startMidiLearn();
    auto* overlay = editor->getMidiLearnOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (inOrder (&overlay->cancelButton));
    EXPECT_FALSE (inOrder (&overlay->okButton));   // hidden until a mapping is made
    EXPECT_TRUE (inOrder (&editor->getSlider (0)));
    processor.midiLearn.endLearn();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (editor->getMidiLearnOverlay() != nullptr && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (editor->getMidiLearnOverlay(), nullptr);
    EXPECT_EQ (editor->createKeyboardFocusTraverser()->getAllComponents (editor.get()), before);
}

// What a screen reader gets of each control: its parameter's name, its value as
// the label shows it, its range; a value set through it is one gesture.
TEST_F (KeyboardWindowTest, EachControlTellsAccessibilityItsNameValueAndRange)
{
    for (const char* id : { "depth", "wavesMode", "tone", "lfoRate" })
        set (id, processor.apvts.getParameter (id)->convertFrom0to1 (0.37f));
    editor->timerCallback();
    for (int i = 0; i < numControls; ++i)
    {
        const auto& spec = getSliderSpecs()[(size_t) i];
        auto* parameter = processor.apvts.getParameter (spec.parameter.id);
        auto* handler = editor->getSlider (i).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << spec.parameter.id;
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider) << spec.parameter.id;
        EXPECT_EQ (handler->getTitle(), parameter->getName (64)) << spec.parameter.id;
        auto* valueInterface = handler->getValueInterface();
        ASSERT_NE (valueInterface, nullptr) << spec.parameter.id;
        EXPECT_EQ (valueInterface->getCurrentValueAsString(), editor->getValueLabel (i).getText()) << spec.parameter.id;
        EXPECT_TRUE (handler->getDescription().contains (parameter->getText (0.0f, 64))) << spec.parameter.id;
        EXPECT_TRUE (handler->getDescription().contains (parameter->getText (1.0f, 64))) << spec.parameter.id;
        EXPECT_TRUE (handler->getHelp().contains ("Delete")) << spec.parameter.id;
    }
    EXPECT_EQ (slider ("depth").getAccessibilityHandler()->getDescription(), juce::String ("From 0 % to 100.0 %, default 80.0 %"));

    HostLog log (processor);
    slider ("depth").getAccessibilityHandler()->getValueInterface()->setValueAsString ("55 %");
    EXPECT_EQ (value ("depth"), 55.0f);
    EXPECT_EQ (log.events, oneGesture ("depth"));
}

// A synced control reads out as its division; the switches and the bar's buttons have names too.
TEST_F (KeyboardWindowTest, ASyncedControlReadsOutItsDivisionAndEveryOtherControlIsNamed)
{
    const int index = controlOf ("wavesRate");
    set ("wavesSync", 1.0f);
    editor->timerCallback();
    auto* handler = editor->getSlider (index).getAccessibilityHandler();
    EXPECT_EQ (handler->getTitle(), juce::String ("Waves Division"));
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), editor->getValueLabel (index).getText());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), juce::String ("1/1"));

    auto* toggle = editor->getSyncToggle (index);
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getAccessibilityHandler()->getTitle(), juce::String ("Waves Sync"));
    EXPECT_TRUE (toggle->getAccessibilityHandler()->getCurrentState().isChecked());
    auto* onSwitch = editor->getOnSwitch();
    ASSERT_NE (onSwitch, nullptr);
    EXPECT_EQ (onSwitch->getAccessibilityHandler()->getTitle(), juce::String ("On"));
    EXPECT_TRUE (onSwitch->getAccessibilityHandler()->getDescription().isNotEmpty());
    EXPECT_TRUE (onSwitch->getAccessibilityHandler()->getCurrentState().isChecked());
    std::set<juce::String> titles;
    for (auto* button : editor->getTaskbar().getChildren())
    {
        auto* barHandler = button->getAccessibilityHandler();
        ASSERT_NE (barHandler, nullptr);
        EXPECT_TRUE (barHandler->getTitle().isNotEmpty());
        EXPECT_TRUE (barHandler->getDescription().isNotEmpty()) << barHandler->getTitle();
        titles.insert (barHandler->getTitle());
    }
    EXPECT_EQ (titles.size(), (size_t) editor->getTaskbar().getNumChildComponents());
}

// In a real window: the first control takes the focus when the window shows,
// Enter on a control while MIDI learn waits picks it, and Escape leaves learn
// with the focus back on the control that had it.
TEST_F (KeyboardWindowTest, InAWindowTheFocusStartsOnTheFirstControlAndLearnWorksByKeys)
{
    auto* menu = editor->getTaskbar().getChildComponent (0);
    ASSERT_TRUE (waitFor ([&] { return menu->hasKeyboardFocus (false); }));
    EXPECT_TRUE (waitFor ([&] { return editor->getFocusMark().getMarked() == menu; }));
    EXPECT_EQ (editor->getFocusMark().ringBounds().getSmallestIntegerContainer().getCentre(),
               editor->getLocalArea (menu, menu->getLocalBounds()).getCentre());
    auto* peer = editor->getPeer();

    // Tab from the panel's button, which has the focus, to the dial below it; Enter picks it; Enter confirms.
    editor->startMidiLearn();
    auto* overlay = editor->getMidiLearnOverlay();
    ASSERT_TRUE (waitFor ([&] { return overlay->cancelButton.hasKeyboardFocus (false); }));
    sendController (0xB0, 21, 64);
    ASSERT_TRUE (waitFor ([&] { return processor.midiLearn.getLearnState() == MidiLearnManager::capturedController; }));
    auto& depth = slider ("depth");
    peer->handleKeyPress (Key (Key::tabKey));
    ASSERT_TRUE (depth.hasKeyboardFocus (false));
    peer->handleKeyPress (Key (Key::returnKey));
    ASSERT_TRUE (waitFor ([&] { return processor.midiLearn.getLearnState() == MidiLearnManager::assigned; }));
    ASSERT_EQ (processor.midiLearn.getMappings().size(), 1u);
    EXPECT_EQ (processor.midiLearn.getMappings()[0].param, "depth");
    EXPECT_FALSE (editor->getValueLabel (controlOf ("depth")).isBeingEdited());
    peer->handleKeyPress (Key (Key::returnKey));
    ASSERT_TRUE (waitFor ([&] { return editor->getMidiLearnOverlay() == nullptr; }));
    EXPECT_EQ (processor.midiLearn.getLearnState(), MidiLearnManager::idle);

    // Escape, with the panel's button focused, leaves learn and gives the focus back.
    depth.grabKeyboardFocus();
    editor->startMidiLearn();
    overlay = editor->getMidiLearnOverlay();
    ASSERT_TRUE (waitFor ([&] { return overlay->cancelButton.hasKeyboardFocus (false); }));
    peer->handleKeyPress (Key (Key::escapeKey));
    ASSERT_TRUE (waitFor ([&] { return editor->getMidiLearnOverlay() == nullptr; }));
    EXPECT_EQ (processor.midiLearn.getLearnState(), MidiLearnManager::idle);
    EXPECT_TRUE (depth.hasKeyboardFocus (false));
    EXPECT_EQ (processor.midiLearn.getMappings().size(), 1u);
}
// The mouse on a control, as the window system delivers it: a gesture begins
// with the first change, so a click that moves nothing tells the host
// nothing, a double-click to the default (two clicks, then the return) is one
// gesture, and a drag is one however far it goes.
TEST_F (KeyboardWindowTest, AClickThatMovesNothingIsNoGestureADoubleClickOrADragIsOne)
{
    ASSERT_TRUE (waitFor ([&] { return editor->isShowing(); }));
    auto& mix = slider ("mix");
    auto* peer = editor->getPeer();
    const auto centre = editor->getLocalPoint (&mix, mix.getLocalBounds().getCentre()).toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto mouse = [&] (juce::Point<float> at, bool down) {
        time += 40;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };
    const auto click = [&] (juce::Point<float> at) {
        mouse (at, true);
        mouse (at, false);
    };

    set ("mix", 30.0f);
    {
        HostLog log (processor);
        click (centre);
        EXPECT_TRUE (log.events.empty()) << log.events.front();
        time += 1000;   // the next click is no double-click with this one
    }
    {
        HostLog log (processor);
        click (centre);
        click (centre);
        EXPECT_EQ (value ("mix"), 100.0f);
        EXPECT_EQ (log.events, oneGesture ("mix"));
        time += 1000;
    }
    {
        HostLog log (processor);
        mouse (centre, true);
        for (const float dx : { -20.0f, -60.0f, -90.0f })
            mouse (centre.translated (dx, 0.0f), true);
        mouse (centre.translated (-90.0f, 0.0f), false);
        EXPECT_LT (value ("mix"), 100.0f);
        ASSERT_GE (log.events.size(), 3u);
        EXPECT_EQ (log.events.front(), "begin mix");
        EXPECT_EQ (log.events.back(), "end mix");
        EXPECT_EQ (std::count (log.events.begin(), log.events.end(), "begin mix"), 1);
        EXPECT_EQ (std::count (log.events.begin(), log.events.end(), "end mix"), 1);
    }
}

// Enter flips the On switch, one gesture; while MIDI learn waits for a
// control, Enter on a switch picks it instead, leaving it as it is.
TEST_F (KeyboardWindowTest, EnterFlipsTheOnSwitchAndPicksItWhileLearning)
{
    auto* onSwitch = editor->getOnSwitch();
    ASSERT_NE (onSwitch, nullptr);
    auto* peer = editor->getPeer();
    onSwitch->grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return onSwitch->hasKeyboardFocus (false); }));
    for (const float expected : { 0.0f, 1.0f })
    {
        HostLog log (processor);
        peer->handleKeyPress (Key (Key::returnKey));
        EXPECT_TRUE (waitFor ([&] { return value ("on") == expected; })) << expected;
        EXPECT_EQ (log.events, oneGesture ("on")) << expected;
    }

    for (auto* toggle : { onSwitch, editor->getSyncToggle (controlOf ("lfoRate")) })
    {
        const auto id = juce::String (toggle == onSwitch ? "on" : "lfoSync");
        const float before = value (id.toRawUTF8());
        editor->startMidiLearn();
        sendController (0xB0, 30, 64);
        ASSERT_TRUE (waitFor ([&] { return processor.midiLearn.getLearnState() == MidiLearnManager::capturedController; }));
        toggle->grabKeyboardFocus();
        peer->handleKeyPress (Key (Key::returnKey));
        ASSERT_TRUE (waitFor ([&] { return processor.midiLearn.getLearnState() == MidiLearnManager::assigned; })) << id;
        EXPECT_EQ (processor.midiLearn.getLastLearnedParamId(), id);
        peer->handleKeyPress (Key (Key::returnKey));
        // The overlay goes through the message queue, after any click the first Enter would have queued.
        ASSERT_TRUE (waitFor ([&] { return editor->getMidiLearnOverlay() == nullptr; })) << id;
        EXPECT_EQ (value (id.toRawUTF8()), before) << id << " was flipped as it was picked";
    }
}
} // namespace

namespace
{
// Enter on the preset name opens the browser, its search field taking the
// keys; Escape closes it with the focus back on the name, and again from the
// magnifier, which Tab reaches after the name and the ring marks. The list of
// presets opens at Alt+Down, the arrows and Escape working it as the burger menu's.
TEST_F (KeyboardWindowTest, EnterOnThePresetNameOpensTheBrowserAndAltDownTheList)
{
    auto& bar = editor->getTaskbar();
    auto& box = bar.getPresetBox();
    auto& magnifier = bar.getBrowseButton();
    auto* peer = editor->getPeer();
    box.grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return box.hasKeyboardFocus (true); }));
    EXPECT_EQ (editor->createKeyboardFocusTraverser()->getNextComponent (&box), &magnifier);

    for (auto* opener : { static_cast<juce::Component*> (&box), static_cast<juce::Component*> (&magnifier) })
    {
        SCOPED_TRACE (opener->getTitle());
        opener->grabKeyboardFocus();
        ASSERT_TRUE (waitFor ([&] { return editor->getFocusMark().getMarked() == opener; }));
        EXPECT_EQ (editor->getFocusMark().ringBounds().getSmallestIntegerContainer().getCentre(),
                   editor->getLocalArea (opener, opener->getLocalBounds()).getCentre());
        peer->handleKeyPress (Key (Key::returnKey));
        ASSERT_TRUE (waitFor ([&] { return editor->getPresetBrowser() != nullptr && editor->getPresetBrowser()->getSearchBox().hasKeyboardFocus (false); }));
        EXPECT_FALSE (box.isPopupActive());
        peer->handleKeyPress (Key (Key::escapeKey));
        ASSERT_TRUE (waitFor ([&] { return editor->getPresetBrowser() == nullptr; }));
        EXPECT_TRUE (opener->hasKeyboardFocus (false));
    }

    box.grabKeyboardFocus();
    peer->handleKeyPress (Key (Key::downKey, juce::ModifierKeys::altModifier, 0));
    ASSERT_TRUE (waitFor ([&] { return box.isPopupActive(); }));
    EXPECT_EQ (editor->getPresetBrowser(), nullptr);

    EXPECT_TRUE (escapeFromList());
    EXPECT_EQ (processor.presets.current().index, -1);   // nothing chosen
}

// The sound buttons and the lock follow the magnifier in the Tab order, the
// ring marking each, and Enter presses them.
TEST_F (KeyboardWindowTest, TabReachesTheSoundButtonsAndTheLockAndEnterPressesThem)
{
    auto& bar = editor->getTaskbar();
    auto& presets = processor.presets;
    auto* peer = editor->getPeer();
    const auto wet = [this] { return value ("wet"); };
    bar.getBrowseButton().grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return bar.getBrowseButton().hasKeyboardFocus (false); }));

    const struct { juce::Button& button; std::function<void()> before; std::function<bool()> done; } steps[] {
        { bar.getSoundButton(), [&] { set ("wet", 20.0f); }, [&] { return presets.playingSound() == PresetManager::Sound::b; } },
        { bar.getCopyButton(), [&] { set ("wet", 70.0f); },
          [&] {
              presets.switchSound();
              const bool copied = wet() == 70.0f;
              presets.switchSound();
              return copied;
          } },
        { bar.getLockButton(), [] {}, [&] { return presets.isMixLocked(); } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.button.getTitle());
        peer->handleKeyPress (Key (Key::tabKey));
        ASSERT_TRUE (waitFor ([&] { return editor->getFocusMark().getMarked() == &step.button; }));
        step.before();
        peer->handleKeyPress (Key (Key::returnKey));
        EXPECT_TRUE (waitFor (step.done));
    }
    peer->handleKeyPress (Key (Key::tabKey));
    EXPECT_TRUE (waitFor ([&] { return editor->getFocusMark().getMarked() == bar.getChildComponent (3); })) << "then the previous preset";
}

// The window system gives the window itself the focus as it first comes to
// the front, after a control took it: the control keeps it, and with none
// known the first control takes it.
TEST_F (KeyboardWindowTest, TheFocusTheWindowSystemGivesGoesBackToTheControlThatHadIt)
{
    auto* menu = editor->getTaskbar().getChildComponent (0);
    ASSERT_TRUE (waitFor ([&] { return menu->hasKeyboardFocus (false); }));
    auto& depth = slider ("depth");
    depth.grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return editor->getFocusMark().getMarked() == &depth; }));
    editor->getPeer()->handleFocusGain();
    EXPECT_TRUE (depth.hasKeyboardFocus (false));

    depth.setVisible (false);
    editor->getPeer()->handleFocusGain();
    EXPECT_TRUE (menu->hasKeyboardFocus (false));
    depth.setVisible (true);
}

// By the mouse, the name and the arrow at the box's end open the list, and the
// magnifier between them the browser.
TEST_F (KeyboardWindowTest, AClickOnTheNameOrItsArrowOpensTheListAndOnTheMagnifierTheBrowser)
{
    auto& bar = editor->getTaskbar();
    auto& box = bar.getPresetBox();
    auto* peer = editor->getPeer();
    ASSERT_TRUE (waitFor ([&] { return editor->isShowing(); }));
    const auto click = [&] (juce::Point<int> inBox) {
        const auto at = editor->getLocalPoint (&box, inBox).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        for (const int buttons : { (int) juce::ModifierKeys::leftButtonModifier, 0 })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (buttons),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };
    const int middle = box.getHeight() / 2;

    for (const float across : { 0.2f, 0.97f })   // the name; the arrow
    {
        click ({ juce::roundToInt ((float) box.getWidth() * across), middle });
        EXPECT_TRUE (waitFor ([&] { return box.isPopupActive(); })) << across;
        EXPECT_EQ (editor->getPresetBrowser(), nullptr) << across;
        ASSERT_TRUE (escapeFromList());
    }
    click (box.getLocalPoint (&bar.getBrowseButton(), bar.getBrowseButton().getLocalBounds().getCentre()));
    EXPECT_TRUE (waitFor ([&] { return editor->getPresetBrowser() != nullptr; }));
    EXPECT_FALSE (box.isPopupActive());
}
} // namespace
