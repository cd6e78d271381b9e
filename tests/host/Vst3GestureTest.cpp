// The built VST3 through JUCE's hosting, its editor in a real window (under
// Xvfb in the test run), steered as a user steers it: pointer and key events
// on the display, through XTest. A host that records the plug-in's edits for
// undo hears, per parameter, when a gesture begins, each value and when it
// ends: each action of the user must be one gesture per parameter it changes.
#include "plugin/PluginProcessor.h"
#include "ui/ControlTable.h"
#include "ui/TaskbarComponent.h"
#include "HostedVst3.h"
#include "../TemporaryHome.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
const juce::String vst3Bundle = builtVst3Bundle();

// The pointer and the keyboard of the display, as the X server has them from a
// person. The keys go to the window that has the focus, the last one clicked.
class UserInput
{
public:
    UserInput() : display (XOpenDisplay (nullptr)) {}
    ~UserInput()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const noexcept { return display != nullptr; }

    void click (juce::Point<int> screen, int times = 1)
    {
        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
        for (int i = 0; i < times; ++i)
        {
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
        }
        XFlush (display);
    }

    void press (KeySym key, bool withShift = false)
    {
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);
        if (withShift)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        if (withShift)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);
        XFlush (display);
    }

    // Whether a window of another client shows inside this one: the plug-in's
    // own, which the host's window embeds once the plug-in has made it.
    bool showsAWindowOfAnotherClientInside (Window outer, Window searched = 0) const
    {
        constexpr XID clientBits = ~(XID) 0x1fffff;   // the server's resource-ID base of each client
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, searched != 0 ? searched : outer, &root, &parent, &children, &count) == 0)
            return false;
        bool shown = false;
        for (unsigned int i = 0; i < count && ! shown; ++i)
        {
            XWindowAttributes attributes;
            shown = ((children[i] & clientBits) != (outer & clientBits) && XGetWindowAttributes (display, children[i], &attributes) != 0
                     && attributes.map_state == IsViewable)
                    || showsAWindowOfAnotherClientInside (outer, children[i]);
        }
        if (children != nullptr)
            XFree (children);
        return shown;
    }

private:
    Display* display;
};

// What the host hears of each parameter, in order: "b" a gesture begun, "s" a
// value, "e" a gesture ended.
struct HostRecord final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events[index] += "s"; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events[index] += "b";
        ++open;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events[index] += "e";
        --open;
    }

    std::map<int, juce::String> events;
    int open = 0;   // gestures begun and not yet ended
};

class Vst3GestureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || ! input.isOpen())
            GTEST_SKIP() << "no display";
        userPreset.getParentDirectory().createDirectory();
        userPreset.replaceWithText (R"(<PARAMETERS mix="40" wet="12" depth="55"/>)");

        formats.addFormat (new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        formats.getFormat (0)->findAllTypesForFile (found, vst3Bundle);
        ASSERT_EQ (found.size(), 1) << "no plug-in at " << vst3Bundle;
        description = *found[0];
        instance = createInstance();
        ASSERT_NE (instance, nullptr);
        for (auto* hosted : instance->getParameters())
            for (auto* ours : mirror.getParameters())
                if (hosted->getName (100) == ours->getName (100))
                    ourIndexOf[hosted->getParameterIndex()] = ours->getParameterIndex();
        ASSERT_EQ ((int) ourIndexOf.size(), mirror.getParameters().size());
        instance->addListener (&host);

        window.reset (instance->createEditor());
        installLenientXErrorHandler();
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        ASSERT_TRUE (waitUntil ([this] {
            return window->isShowing() && window->getWidth() > 0
                && input.showsAWindowOfAnotherClientInside ((Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle());
        }));
    }

    void TearDown() override
    {
        window.reset();
        if (instance != nullptr)
            instance->removeListener (&host);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto created = formats.createPluginInstance (description, rate, blockSize, error);
        EXPECT_NE (created, nullptr) << error;
        return created;
    }

    // A point of the design canvas, on the screen where the host's window shows it.
    juce::Point<int> onScreen (juce::Point<float> design) const
    {
        return window->localPointToGlobal (juce::Point<int> (juce::roundToInt (design.x * (float) window->getWidth() / designWidth),
                                                             juce::roundToInt (design.y * (float) window->getHeight() / designHeight)));
    }

    // The centre of the preset bar's button of this accessible title, as the bar lays them out.
    juce::Point<int> barButton (const juce::String& title)
    {
        TaskbarComponent bar (mirror);
        bar.setBounds (kPresetBarDesignBounds.toNearestInt());
        for (auto* button : bar.getChildren())
            if (button->getTitle() == title)
                return onScreen (button->getBounds().toFloat().getCentre() + kPresetBarDesignBounds.getPosition());
        ADD_FAILURE() << "no button " << title << " in the bar";
        return {};
    }

    // Shift+Tab from the bar's ◀ to the preset name, past every stop the bar lays out between them.
    void backToThePresetName()
    {
        TaskbarComponent bar (mirror);
        bar.setBounds (kPresetBarDesignBounds.toNearestInt());
        int nameX = 0, previousX = 0;
        for (auto* child : bar.getChildren())
        {
            if (child->getTitle() == "Preset")
                nameX = child->getX();
            if (child->getTitle() == "Previous Preset")
                previousX = child->getX();
        }
        int stops = 1;
        for (auto* child : bar.getChildren())
            if (child->getX() > nameX && child->getX() < previousX && child->getWantsKeyboardFocus())
                ++stops;
        for (int i = 0; i < stops; ++i)
            input.press (XK_Tab, true);
    }

    juce::Point<int> control (const char* parameterId) const
    {
        for (const auto& spec : getSliderSpecs())
            if (juce::String (spec.parameter.id) == parameterId)
                return onScreen (spec.bounds.getCentre());
        return {};
    }

    std::vector<float> hostedValues() const
    {
        std::vector<float> values ((size_t) mirror.getParameters().size());
        for (const auto& [hosted, ours] : ourIndexOf)
            values[(size_t) ours] = instance->getParameters()[hosted]->getValue();
        return values;
    }

    std::vector<float> mirroredValues() const
    {
        std::vector<float> values;
        for (auto* ours : mirror.getParameters())
            values.push_back (ours->getValue());
        return values;
    }

    // The events the host heard of our parameter `index`.
    juce::String heardOf (int index)
    {
        for (const auto& [hosted, ours] : ourIndexOf)
            if (ours == index)
                return host.events[hosted];
        return {};
    }

    // Where the host's values stand against those before and those expected, and what it heard.
    juce::String describe (const std::vector<float>& before, const std::vector<float>& expected)
    {
        juce::String text;
        const auto now = hostedValues();
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != expected[i] || heardOf ((int) i).isNotEmpty())
                text << "\n  " << mirror.getParameters()[(int) i]->getName (100) << ": before " << before[i] << ", expected " << expected[i]
                     << ", now " << now[i] << ", heard \"" << heardOf ((int) i) << "\"";
        return text;
    }

    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 256;
    TemporaryHome home;   // before any instance: the plug-in finds the user's folder when it is made
    const juce::File userPreset { home.getFolder().getChildFile ("Documents/QM Morvek Presets/Mine.mrvk") };
    UserInput input;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    HostRecord host;
    // The same actions on the classes themselves, for the values each must leave.
    QMMorvekUnderwaterEffectAudioProcessor mirror;
    std::map<int, int> ourIndexOf;   // by the hosted parameter's index
};

// In turn, as a user might: each action, however many parameters it moves, is
// one gesture for each of them and none for the others, all ended when it is
// done, so the host records it as one step. The keys go only where what they
// open has opened by the time the next key comes: Enter on the preset's name
// opens the browser at once (on a button it clicks later, from the message
// queue), and a pop-up menu of JUCE's (the bar's menu, the name's drop-down
// list) in a window embedded by JUCE's hosting, on a display with no window
// manager, now and then closes as it opens, when the keys meant for it press
// the button under it. So the list is stepped with the arrow keys on the name.
TEST_F (Vst3GestureTest, EachActionIsOneGesturePerParameterItChanges)
{
    auto& presets = mirror.presets;
    juce::ValueTree soundBeforeBrowsing;
    const auto defaultOf = [this] (const char* id) {
        auto* parameter = mirror.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    };
    const struct
    {
        const char* action;
        std::function<void()> byTheUser;
        std::function<void()> onTheMirror;
    } steps[] {
        { "the bar's next arrow, from the default sound", [this] { input.click (barButton ("Next Preset")); },
          [&] { presets.loadFactoryPreset (0); } },
        { "the next arrow again", [this] { input.click (barButton ("Next Preset")); }, [&] { presets.loadFactoryPreset (1); } },
        { "the previous arrow", [this] { input.click (barButton ("Previous Preset")); }, [&] { presets.loadFactoryPreset (0); } },
        { "the list, a step down from the preset's name, reached by Shift+Tab",
          [this] { backToThePresetName(); input.press (XK_Down); },
          [&] { presets.loadFactoryPreset (1); } },
        { "the browser, opened from the name by Enter, trying the preset after it",
          [this] { input.press (XK_Return); input.press (XK_Down); },
          [&] { soundBeforeBrowsing = presets.captureSound(); presets.loadFactoryPreset (2); } },
        { "the browser, trying the next", [this] { input.press (XK_Down); }, [&] { presets.loadFactoryPreset (3); } },
        { "the browser, Escape going back to the sound from before", [this] { input.press (XK_Escape); },
          [&] { presets.restoreSound (soundBeforeBrowsing); } },
        { "the previous arrow, from the preset the browser went back to", [this] { input.click (barButton ("Previous Preset")); },
          [&] { presets.loadFactoryPreset (0); } },
        { "the previous arrow, to the default sound", [this] { input.click (barButton ("Previous Preset")); },
          [&] { presets.loadDefaultPreset(); } },
        { "the browser, a user preset (the last entry, Up from none) kept",
          [this] { backToThePresetName(); input.press (XK_Return); input.press (XK_Up); input.press (XK_Return); },
          [&] { ASSERT_TRUE (presets.loadUserPreset (userPreset)); } },
        { "a double-click on Mix, to its default", [this] { input.click (control ("mix"), 2); }, [&] { defaultOf ("mix"); } },
        { "the previous arrow, from a user preset to the default sound", [this] { input.click (barButton ("Previous Preset")); },
          [&] { presets.loadDefaultPreset(); } },
        { "the next arrow, once the sound is copied to the other (which moves no parameter)",
          [this] { input.click (barButton ("Copy A to B")); input.click (barButton ("Next Preset")); },
          [&] { presets.copySoundToOther(); presets.loadFactoryPreset (0); } },
        { "the sound switch, to the other sound", [this] { input.click (barButton ("Sound A/B")); }, [&] { presets.switchSound(); } },
        { "the sound switch, back to the first", [this] { input.click (barButton ("Sound A/B")); }, [&] { presets.switchSound(); } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.action);
        const auto before = hostedValues();
        step.onTheMirror();
        const auto expected = mirroredValues();
        ASSERT_NE (expected, before) << "the step changes nothing: it shows nothing";
        host.events.clear();
        step.byTheUser();
        ASSERT_TRUE (waitUntil ([&] { return hostedValues() == expected && host.open == 0; }))
            << "the values did not arrive, or a gesture stayed open (" << host.open << ")" << describe (before, expected);

        int changed = 0;
        for (int i = 0; i < (int) before.size(); ++i)
        {
            const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID*> (mirror.getParameters()[i])->paramID;
            const auto heard = heardOf (i);
            if (expected[(size_t) i] != before[(size_t) i])
            {
                ++changed;
                EXPECT_EQ (heard, "bse") << id;
            }
            else
            {
                EXPECT_FALSE (heard.containsAnyOf ("be")) << id << ": " << heard;
            }
        }
        EXPECT_LT (changed, (int) before.size()) << "every parameter changed: nothing shows that the others are left alone";
    }
}
} // namespace

namespace
{
// Noise the same for every instance, block after block.
class NoiseSource
{
public:
    void fill (juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }

private:
    juce::Random random { 45 };
};

// Clicked, then switched by Enter (the click gave it the focus), then clicked
// again: each is one gesture on "on" alone, and the sound follows it. Off, the
// output is the input itself from floor(0.012 x rate) samples after the
// switch, not before; on again, it is what an instance never switched plays.
TEST_F (Vst3GestureTest, TheOnSwitchIsOneGesturePerClickOrKeyAndTheSoundFollowsIt)
{
    auto neverSwitched = createInstance();
    ASSERT_NE (neverSwitched, nullptr);
    for (auto* each : { instance.get(), neverSwitched.get() })
    {
        each->setPlayConfigDetails (2, 2, rate, blockSize);
        each->prepareToPlay (rate, blockSize);
    }
    const int crossfade = (int) std::floor (0.012 * rate);
    NoiseSource noise;
    juce::MidiBuffer midi;
    // Blocks from the switch on, both channels a frame at a time: the input,
    // this instance's output and the other's.
    struct Heard
    {
        std::vector<float> input, output, reference;
    };
    const auto append = [] (std::vector<float>& frames, const juce::AudioBuffer<float>& block) {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                frames.push_back (block.getSample (ch, i));
    };
    const auto play = [&] (int samples) {
        Heard heard;
        juce::AudioBuffer<float> block (2, blockSize), other (2, blockSize);
        for (int played = 0; played < samples; played += blockSize)
        {
            noise.fill (block);
            other.makeCopyOf (block);
            append (heard.input, block);
            instance->processBlock (block, midi);
            neverSwitched->processBlock (other, midi);
            append (heard.output, block);
            append (heard.reference, other);
        }
        return heard;
    };
    // The first frame from `from` on where the two differ in either channel, -1 for none.
    const auto firstDifference = [] (const std::vector<float>& a, const std::vector<float>& b, int from) {
        for (size_t i = 2 * (size_t) from; i < a.size(); ++i)
            if (a[i] != b[i])
                return (int) (i / 2);
        return -1;
    };

    const auto settled = play (4 * crossfade);
    ASSERT_EQ (firstDifference (settled.output, settled.reference, 0), -1) << "two instances of the same settings play apart";
    ASSERT_NE (firstDifference (settled.output, settled.input, 0), -1) << "the effect changes nothing of this input";

    int on = -1;
    for (auto* hosted : instance->getParameters())
        if (hosted->getName (100) == mirror.apvts.getParameter ("on")->getName (100))
            on = hosted->getParameterIndex();
    ASSERT_GE (on, 0);
    const auto onSwitch = onScreen (getOnSwitchSpec().bounds.getCentre());
    const struct
    {
        const char* how;
        std::function<void()> byTheUser;
        bool switchedOn;
    } switches[] {
        { "a click", [&] { input.click (onSwitch); }, false },
        { "Enter", [&] { input.press (XK_Return); }, true },
        { "another click", [&] { input.click (onSwitch); }, false },
    };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.how);
        host.events.clear();
        s.byTheUser();
        ASSERT_TRUE (waitUntil ([&] { return (instance->getParameters()[on]->getValue() >= 0.5f) == s.switchedOn && host.open == 0; }));
        for (const auto& [index, heard] : host.events)
            EXPECT_EQ (heard, index == on ? juce::String ("bse") : juce::String()) << instance->getParameters()[index]->getName (100);

        const auto heard = play (4 * crossfade);
        if (s.switchedOn)
        {
            EXPECT_EQ (firstDifference (heard.output, heard.reference, crossfade), -1) << "the effect did not come back as it plays";
            EXPECT_NE (firstDifference (heard.output, heard.input, crossfade), -1);
        }
        else
        {
            EXPECT_EQ (firstDifference (heard.output, heard.input, crossfade), -1) << "not the input itself after the crossfade";
            const int inCrossfade = firstDifference (heard.output, heard.input, crossfade / 2);
            EXPECT_TRUE (inCrossfade >= 0 && inCrossfade < crossfade) << "the switch did not fade: " << inCrossfade;
        }
    }
    for (auto* each : { instance.get(), neverSwitched.get() })
        each->releaseResources();
}
} // namespace
