/*
 * Drives the editor on a live processor and checks both directions: what a control writes into the
 * parameters, and what labels, frames, bounds and pixels show of them. Tests call timerCallback by
 * hand where they need the editor's periodic work, and run the message loop where a change arrives
 * as a message. Background decoding and queued clicks are polled with a deadline of ten seconds,
 * so a failure ends the wait instead of hanging. Pixel tests take their reference from a second
 * editor opened on the same processor, which therefore has the same settings. Tests of the image
 * library use a library of their own, some with times passed in, so idle time needs no waiting.
 */
#include "ProcessorFixture.h"
#include "SamePixels.h"
#include "TestArtefacts.h"
#include "ui/PluginEditor.h"

#include <thread>

namespace
{
// Editors are owned by the test bodies or by a derived fixture, so they are destroyed before the
// processor of the base fixture, to which they refer.
class EditorTest : public ProcessorFixture
{
protected:
    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> openEditor()
    {
        // createEditor hands over a raw pointer that the caller must delete; the unique_ptr takes
        // it, so a test can close the window early with reset(). An editor of another type would
        // come back as null.
        return std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> (
            dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));
    }
};

// The expected bounds are whole window pixels at the first size, so a change to the design table
// or to the way it is rounded shows here first.
TEST_F (EditorTest, OpensAtSixtyPercentWithTheScaledLayout)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1152);
    EXPECT_EQ (editor->getHeight(), 647);

    // One component of each kind of placement: the bar, a flat slider, the label below it and a
    // large dial.
    const struct { const char* what; juce::Rectangle<int> actual, expected; } cases[] {
        { "preset bar", editor->getTaskbar().getBounds(), { 452, 68, 248, 22 } },
        { "Slider_1", editor->getSlider (0).getBounds(), { 129, 208, 207, 14 } },
        { "Slider_1 label", editor->getValueLabel (0).getBounds(), { 252, 224, 84, 18 } },
        { "Logo", editor->getSlider (5).getBounds(), { 446, 132, 260, 250 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
    // A fortieth of the window's height: 647 / 40 = 16.175. The smallest window follows the same
    // rule with 432 / 40 = 10.8.
    EXPECT_NEAR (editor->getValueLabel (0).getFont().getHeight(), 16.175f, 1.0e-5f);
    // The ratio comes from the width, 1152 / 1920 = 0.6; 647 / 1079 would be slightly less.
    EXPECT_FLOAT_EQ (editor->getTaskbar().getWindowRatio(), 0.6f);
}

// Presets live with the instance, not the window: one loaded, or applied by a
// host, while no editor is open is the one the bar shows when it opens.
TEST_F (EditorTest, APresetChosenWithTheWindowClosedShowsWhenItOpens)
{
    // The editor is a temporary that lives until the end of this expression, so the window is
    // closed again before the next preset is loaded.
    const auto opensShowing = [this] { return openEditor()->getTaskbar().getPresetBox().getText(); };
    processor.presets.loadFactoryPreset (7);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 30.0f);
    // Indices count from zero and the names from one, so index 7 reads 008.
    EXPECT_EQ (opensShowing(), juce::String ("008 - Whale Song"));

    // A state as a host's preset brings it: a preset index together with a value of its own for
    // one parameter. It is packed into JUCE's binary form because setStateInformation takes that
    // form.
    const auto xml = juce::parseXML (R"(<PARAMETERS presetIndex="11" hostPreset="1"><PARAM id="wet" value="3"/></PARAMETERS>)");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.presets.current().index, 11);
    EXPECT_EQ (opensShowing(), juce::String ("012 - Riptide"));
    // Read after an editor has opened and closed: naming preset 11 in the bar must not change the
    // wet value the state brought.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 3.0f);

    // Stepping on from there, with the window closed again.
    processor.presets.loadFactoryPreset (processor.presets.current().index + 1);
    EXPECT_EQ (opensShowing(), juce::String ("013 - Nautical Chamber"));
}

// Reads the limits from the constrainer, then sets the smallest size directly: setSize does not
// pass through the constrainer.
TEST_F (EditorTest, KeepsItsLimitsAndAspectRatio)
{
    auto editor = openEditor();
    auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 768);
    EXPECT_EQ (constrainer->getMinimumHeight(), 431);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1920);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1079);
    // This is 16 / 9 rounded to float and widened again, so an exact comparison needs these
    // digits; the double quotient 16.0 / 9.0 would differ.
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 1.7777777910232544);

    // At the smallest window the text and its row shrink together, the row keeping room for the text.
    editor->setSize (768, 432);
    // The text takes 10.8 of the row's 12 pixels. A row that shrank faster than its font would cut
    // the letters.
    EXPECT_FLOAT_EQ (editor->getValueLabel (3).getFont().getHeight(), 10.8f);
    EXPECT_EQ (editor->getValueLabel (3).getHeight(), 12);
}

// The cases fit the proportion times 128, rounded down and capped at 127: 0.2499 gives 31.99 and
// so frame 31, 0.25 gives exactly 32, and 1.0 would give 128, one past the last frame.
TEST (FrameRuleTest, ProportionPicksOneOf128Frames)
{
    // With a range of 0 to 1 and no interval the slider's value is its own proportion and is not
    // snapped, so the table can probe just beside a frame's border.
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    const struct { double proportion; int frame; } cases[] {
        { 0.0, 0 }, { 31.0 / 128.0, 31 }, { 0.2499, 31 }, { 0.25, 32 }, { 0.5, 64 }, { 0.99999, 127 }, { 1.0, 127 },
    };
    for (const auto& c : cases)
    {
        slider.setValue (c.proportion, juce::dontSendNotification);
        EXPECT_EQ (FilmstripRenderer::frameIndexFor (slider), c.frame) << c.proportion;
    }
}

// Four quarter files of 32 cells, each cell filled with its own frame number as red.
FilmstripRenderer::Quarters numberedQuarters (int cellWidth)
{
    FilmstripRenderer::Quarters quarters;
    for (int q = 0; q < 4; ++q)
    {
        // The images start out transparent, which lets a test tell an area that was never filled
        // from frame 0, whose red is 0 too but which is opaque.
        quarters[(size_t) q] = juce::Image (juce::Image::ARGB, cellWidth * 32, 4, true);
        juce::Graphics g (quarters[(size_t) q]);
        for (int cell = 0; cell < 32; ++cell)
        {
            // Red runs from 0 to 127 over the four files, so a drawn pixel names its frame:
            // quarter 2, cell 3 is 2 x 32 + 3 = 67. The fixed blue plays no part in the checks.
            g.setColour (juce::Colour ((juce::uint8) (q * 32 + cell), 0, 200));
            g.fillRect (cell * cellWidth, 0, cellWidth, 4);
        }
    }
    return quarters;
}

// The frames chosen are the first and last of each quarter, where a slip of one in choosing the
// file or the cell would show.
TEST (DrawQTest, DrawsExactlyTheChosenFrameAndNothingForAMissingQuarter)
{
    auto quarters = numberedQuarters (10);
    quarters[2] = juce::Image();   // frames 64 to 95 are missing
    for (const int frame : { 0, 31, 32, 63, 64, 95, 96, 127 })
    {
        // A new transparent target for each frame, so nothing drawn for the previous one can be
        // mistaken for this one.
        juce::Image target (juce::Image::ARGB, 40, 20, true);
        {
            // The context lives in its own block and is gone before the pixels are read, so its
            // drawing is complete by then.
            juce::Graphics g (target);
            FilmstripRenderer::drawQ (g, quarters.data(), frame, { 5.0f, 5.0f, 30.0f, 10.0f });
        }
        const auto centre = target.getPixelAt (20, 10);
        if (frame >= 64 && frame < 96)
        {
            // The target keeps its transparent pixel: a null quarter is skipped without a
            // substitute from a neighbouring quarter.
            EXPECT_EQ (centre.getAlpha(), 0) << frame;
        }
        else
        {
            EXPECT_EQ (centre.getRed(), frame) << frame;
            // A second point near the far corner of the destination, which spans x 5 to 35 and y 5
            // to 15. If the source area reached into the next cell, the two would differ.
            EXPECT_EQ (target.getPixelAt (20, 10).getRed(), target.getPixelAt (33, 14).getRed()) << frame;
        }
        EXPECT_EQ (target.getPixelAt (2, 2).getAlpha(), 0) << "outside the destination, frame " << frame;
    }

    // A file width that is not a multiple of 32 gives fractional cells: 3210 / 32 = 100.3125.
    const auto wide = numberedQuarters (100);
    // Cell 5 now runs from 5 x 100.3125 = 501.5625 to 601.875, while its colour was painted from
    // column 500 up to 600. The centre of the drawn cell, near column 552, lies well inside both.
    // The last ten columns of the file stay transparent.
    FilmstripRenderer::Quarters fractional { juce::Image (juce::Image::ARGB, 3210, 4, true), wide[1], wide[2], wide[3] };
    {
        juce::Graphics g (fractional[0]);
        g.drawImageAt (wide[0], 0, 0);
    }
    juce::Image target (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (target);
        FilmstripRenderer::drawQ (g, fractional.data(), 5, { 0.0f, 0.0f, 10.0f, 10.0f });
    }
    EXPECT_EQ (target.getPixelAt (5, 5).getRed(), 5);
}

// No audio is processed in this test, so outputLevel keeps the value written here and each call of
// timerCallback is one step of the easing.
TEST_F (EditorTest, GlowEasesTowardsTheOutputLevel)
{
    auto editor = openEditor();
    processor.outputLevel = 0.5f;
    // The glow aims at the level raised to the power 0.6, which lifts quiet sound: 0.5 becomes
    // about 0.66.
    const float target = std::pow (0.5f, 0.6f);
    // From a glow of zero, each tick covers 35 % of what is left, so the share reached after n
    // ticks is 1 - 0.65^n: 0.35, then 0.5775, then 0.725375.
    for (const float fraction : { 0.35f, 0.5775f, 0.725375f })
    {
        editor->timerCallback();
        EXPECT_NEAR (editor->getGlowLevel(), fraction * target, 1.0e-5f);
    }

    // From full level into silence: 35 % of the remaining distance per tick,
    // until a step would be 0.004 or less.
    processor.outputLevel = 1.0f;
    // Sixty ticks are far more than the rise needs. It too stops once a step would be 0.004 or
    // less, so the glow rests at about 0.989 rather than at 1.
    for (int tick = 0; tick < 60; ++tick)
        editor->timerCallback();
    processor.outputLevel = 0.0f;
    int ticks = 0;
    float previous = editor->getGlowLevel();
    // The loop leaves on the first tick that changes nothing, and the break skips the increment,
    // so ticks counts just the ticks that moved the glow. The bound of 50 ends a glow that never
    // settles.
    for (; ticks < 50; ++ticks)
    {
        editor->timerCallback();
        if (editor->getGlowLevel() == previous)
            break;
        previous = editor->getGlowLevel();
    }
    // From 0.989, ten ticks leave about 0.0133, whose next step of 0.0047 is still taken. The
    // eleventh leaves about 0.0087, whose step would be 0.003, so the glow stays there.
    EXPECT_EQ (ticks, 11);
    // 0.65^11 is 0.00875, the value for a start at exactly 1; the tolerance covers the slightly
    // lower start.
    EXPECT_NEAR (editor->getGlowLevel(), 0.00875f, 0.0005f);
}

// The label must end up with the parameter's own formatting, not with the text as typed.
TEST_F (EditorTest, EditingALabelSetsTheParameterAndShowsItsFormatting)
{
    auto editor = openEditor();
    auto& wetLabel = editor->getValueLabel (15);
    // The order matters: the empty entry expects the 12.5 the first case left behind. 250 is
    // limited to the parameter's top of 100, and a unit typed after the number is accepted.
    const struct { const char* typed; float expected; const char* shown; } cases[] {
        { "12.5", 12.5f, "12.5 %" }, { "", 12.5f, "12.5 %" }, { "250", 100.0f, "100.0 %" }, { "40 %", 40.0f, "40.0 %" },
    };
    for (const auto& c : cases)
    {
        // The synchronous notification runs the label's listeners before setText returns, so both
        // the parameter and the rewritten text can be read at once, without the message loop.
        wetLabel.setText (c.typed, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), c.expected) << c.typed;
        EXPECT_EQ (wetLabel.getText(), juce::String (c.shown)) << c.typed;
    }
}

// The timer is what carries a parameter's value to the label. It has to pass over a label with an
// open text editor, or it would overwrite the user's typing.
TEST_F (EditorTest, LabelsFollowParametersButNotWhileBeingEdited)
{
    auto editor = openEditor();
    set ("depth", 33.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->getValueLabel (5).getText(), juce::String ("33.0 %"));
    // The frame must match the slider after the same tick, so the artwork and the number beside it
    // agree.
    EXPECT_EQ (editor->getRenderer().frameIndex[5], FilmstripRenderer::frameIndexFor (editor->getSlider (5)));

    auto& label = editor->getValueLabel (6);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    // While editing, getText still gives the label's own text and not the contents of the text
    // editor, so it shows whether the tick touched the label.
    const auto before = label.getText();
    set ("resonance", 77.0f);
    editor->timerCallback();
    EXPECT_EQ (label.getText(), before);
    // Passing true discards the typed contents, so closing the editor does not write the old text
    // back into the parameter.
    label.hideEditor (true);
}

// Comparing addresses, not contents, shows that the second window reuses the first one's library
// and decoded body; equal pictures decoded twice would pass a comparison by content.
TEST_F (EditorTest, ASecondEditorShowsTheSameValuesAndSharesTheImages)
{
    set ("tone", -12.0f);
    auto first = openEditor();
    auto second = openEditor();
    EXPECT_EQ (second->getValueLabel (14).getText(), juce::String ("-12.0 %"));
    EXPECT_EQ (&second->getLibrary(), &first->getLibrary());
    EXPECT_EQ (second->getLibrary().body().getPixelData(), first->getLibrary().body().getPixelData());
}

// Loading a project or scanning plug-ins opens no editor: nothing may be decoded
// then, and what the editors decoded goes with the last of them.
TEST_F (EditorTest, ImagesAreDecodedOnlyWhileAnEditorIsOpen)
{
    // A processor alone must decode nothing. The byte count covers the whole process, so editors
    // left open by another test would make this fail as well.
    QMMorvekUnderwaterEffectAudioProcessor another;
    EXPECT_EQ (FilmstripLibrary::bytesInProcess(), 0u);

    auto editor = openEditor();
    // Taking a snapshot paints the whole window, so whatever its picture needs has been asked for
    // by now.
    editor->createComponentSnapshot (editor->getLocalBounds());
    const auto& depthStrip = editor->getLibrary().strip (5);
    // A frame divided by the frames in a file gives its quarter: with 32 frames to a file, frame
    // 70 lies in quarter 2.
    const auto shownQuarter = (size_t) (editor->getRenderer().frameIndex[5] / FilmstripRenderer::framesPerFile);
    EXPECT_TRUE (depthStrip[shownQuarter].isValid());
    EXPECT_EQ (std::count_if (depthStrip.begin(), depthStrip.end(), [] (auto& q) { return q.isValid(); }), 1)
        << "an untouched control needs one quarter of its strip";
    EXPECT_GT (FilmstripLibrary::bytesInProcess(), 0u);

    editor.reset();
    // The fixture's processor and the extra one are both still alive here, so the images must go
    // with the last editor and not with the last instance.
    EXPECT_EQ (FilmstripLibrary::bytesInProcess(), 0u);
}

// The second argument of need and the argument of releaseIdle are times in milliseconds. Passing
// them in lets ten seconds of idleness be tested at once.
TEST (FilmstripLibraryTest, DecodesQuartersWhenNeededAndReleasesThoseNotDrawnForTenSeconds)
{
    FilmstripLibrary library (FilmstripRenderer::findResourcesFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile)));
    // A key holds whether the shadow is meant, the control's index and the quarter. The late pair
    // differs only in the first field, which shows that strip and shadow are kept apart.
    const FilmstripLibrary::QuarterKey early { false, 3, 0 }, late { false, 3, 2 }, shadow { true, 3, 2 };
    library.need ({ early }, 1000);
    library.need ({ late, shadow }, 9000);
    // need decodes before it returns, so the result can be read without polling. Quarter 1 was not
    // named and must stay null.
    ASSERT_TRUE (library.strip (3)[0].isValid()) << "no images beside the test program";
    EXPECT_TRUE (library.strip (3)[2].isValid());
    EXPECT_TRUE (library.shadow (3)[2].isValid());
    EXPECT_FALSE (library.strip (3)[1].isValid());

    // At 12000 the early quarter has been idle for 11000 ms and goes; the other two were needed
    // 3000 ms ago and stay.
    library.releaseIdle (12000);
    EXPECT_FALSE (library.strip (3)[0].isValid());
    EXPECT_TRUE (library.strip (3)[2].isValid());
    EXPECT_TRUE (library.shadow (3)[2].isValid());

    // A quarter decoded ahead arrives from the background without being asked for again.
    library.decodeAhead ({ false, 3, 1 });
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! library.strip (3)[1].isValid() && juce::Time::getMillisecondCounter() < deadline)
    {
        // The library's clock is held at 12000 while real time sets the deadline, so however long
        // the decoding takes, no quarter ages out during the wait.
        library.releaseIdle (12000);
        juce::Thread::yield();
    }
    EXPECT_TRUE (library.strip (3)[1].isValid());
}

// An absent folder is an ordinary case: all three calls must return normally, and the getters
// still hand out images that can be tested with isValid.
TEST (FilmstripLibraryTest, MissingFilesLeaveImagesNullAndCostNothing)
{
    FilmstripLibrary library (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-morvek-resources"));
    library.need ({ { false, 0, 0 }, { true, 1, 3 } });
    library.decodeAhead ({ false, 2, 1 });
    library.releaseIdle();
    EXPECT_FALSE (library.body().isValid());
    EXPECT_FALSE (library.strip (0)[0].isValid());
    EXPECT_FALSE (library.shadow (1)[3].isValid());
}

TEST_F (EditorTest, ClearingMappingsFromTheBarRemovesThemAtOnce)
{
    juce::MemoryBlock state;
    // A state with a single mapping, controller 7 on channel 1 to mix, and no parameter values.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><MIDI_MAPPINGS><MAP cc=\"7\" ch=\"1\" param=\"mix\"/></MIDI_MAPPINGS></PARAMETERS>"), state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    auto editor = openEditor();
    // The editor must have attached its handler to the bar before the test may call it directly,
    // without opening a menu.
    ASSERT_TRUE (editor->getTaskbar().onClearMidiMappings);
    editor->getTaskbar().onClearMidiMappings();
    // No message loop runs between the call and this check, so the mappings must be gone when the
    // handler returns.
    EXPECT_TRUE (processor.midiLearn.getMappings().empty());
}

// Renders the window as a host would show it and keeps the picture as a test artefact.
TEST_F (EditorTest, DrawsTheWholeWindowFromItsImages)
{
    set ("depth", 62.0f);
    set ("mix", 70.0f);
    auto editor = openEditor();
    // Missing image files would make the pixel checks fail for a reason that has nothing to do
    // with drawing; stopping here names that reason. The other picture tests begin the same way.
    ASSERT_TRUE (editor->getLibrary().body().isValid()) << "no images beside the test program";
    // The first size and the largest. The same editor is resized, so its art must be fitted again
    // to a new size as well as to the one it opened with.
    for (const auto& size : { juce::Point<int> (1152, 647), juce::Point<int> (1920, 1079) })
    {
        editor->setSize (size.x, size.y);
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), size.x);
        // The body is drawn (not the black fill) and the "Logo" dial sits over it.
        EXPECT_NE (snapshot.getPixelAt (size.x / 2, size.y / 20), juce::Colours::black);
        EXPECT_TRUE (keepPicture (snapshot, "editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png"));
    }
}
// Moved controls are composed again in their own areas only: the picture must
// be what an editor opened afresh at the new settings draws in whole.
TEST_F (EditorTest, AMovedControlRedrawsAsAFreshEditorDraws)
{
    // This editor is painted once before anything moves, so the later snapshot rests on pictures
    // it already composed, whereas the fresh editor has nothing to reuse.
    auto editor = openEditor();
    ASSERT_TRUE (editor->getLibrary().body().isValid()) << "no images beside the test program";
    editor->setSize (1400, 786);
    editor->createComponentSnapshot (editor->getLocalBounds());   // composes everything once
    // The synchronous notification writes the parameter before move returns. The fresh editor
    // reads the parameters, so without it the two windows would show different settings.
    const auto move = [&] (int index, double proportion) {
        auto& slider = editor->getSlider (index);
        slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    };
    move (1, 1.0);    // a control with a shadow
    move (12, 0.0);   // another, whose shadow overlaps others
    move (7, 0.37);
    // The value labels follow; frames in quarters not yet decoded arrive from the background.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // The loop body runs at least once even if every frame is already right, because the labels
    // are brought up to date by the tick.
    do
        editor->timerCallback();
    while (! editor->showsEveryValue() && juce::Time::getMillisecondCounter() < deadline);
    // A frame still waiting for its quarter would differ from the fresh drawing, so the comparison
    // is worthless unless this holds.
    ASSERT_TRUE (editor->showsEveryValue());
    const auto moved = editor->createComponentSnapshot (editor->getLocalBounds());

    auto fresh = openEditor();
    fresh->setSize (1400, 786);
    // Confirms that the new window took over a moved value; two windows at different settings
    // could not be compared by pixels.
    ASSERT_EQ (fresh->getSlider (1).getValue(), editor->getSlider (1).getValue());
    const auto expected = fresh->createComponentSnapshot (fresh->getLocalBounds());
    int differing = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            differing += moved.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    // No tolerance is allowed: a single stale pixel at the rim of a redrawn area is the kind of
    // error this looks for. Counting first gives one message instead of one for each pixel.
    EXPECT_EQ (differing, 0);
}

// A value's colour comes from the panel its control is described to sit on,
// and the body image beneath its label must be what that colour stands out from.
TEST_F (EditorTest, EveryValueStandsOutFromWhatItSitsOn)
{
    auto editor = openEditor();
    ASSERT_TRUE (editor->getLibrary().body().isValid()) << "no images beside the test program";
    for (const auto& size : { juce::Point<int> (1152, 647), juce::Point<int> (1920, 1079) })
    {
        editor->setSize (size.x, size.y);
        // The body scaled to the window has the same coordinates as the components, so a label's
        // bounds can index its pixels directly.
        const auto& body = editor->getLibrary().scaledBody (size.x, size.y);
        for (int i = 0; i < numControls; ++i)
        {
            const auto& label = editor->getValueLabel (i);
            // Cut to the image so that pixels outside it, which would read as transparent, do not
            // distort the average.
            const auto area = label.getBounds().getIntersection (body.getBounds());
            ASSERT_FALSE (area.isEmpty()) << getSliderSpecs()[(size_t) i].name;
            double beneath = 0.0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    beneath += body.getPixelAt (x, y).getPerceivedBrightness();
            // The average over the label's whole area, divided by its number of pixels; the
            // assertion above keeps that from being zero.
            beneath /= (double) (area.getWidth() * area.getHeight());
            const double text = label.findColour (juce::Label::textColourId).getPerceivedBrightness();
            // Brightness runs from 0 to 1, so text and background must lie more than half the
            // scale apart. Text at 0.9 passes over an average of 0.3 and fails over 0.45.
            EXPECT_GT (std::abs (text - beneath), 0.5) << getSliderSpecs()[(size_t) i].name << " at " << size.x;
        }
    }
}
} // namespace

namespace
{
// The controls whose rate or time can follow the tempo, found through the tables.
std::vector<int> tempoLockedControls()
{
    // Collected from the specifications and not listed by hand, so a control that is given a tempo
    // lock is covered by these tests without a change here.
    std::vector<int> controls;
    for (int i = 0; i < numControls; ++i)
        if (getSliderSpecs()[(size_t) i].parameter.tempoLock)
            controls.push_back (i);
    return controls;
}

// Gives the index of the control whose own parameter has this id, comparing the text. An unknown
// id gives the number of controls, one past the last valid index, so callers must pass an id from
// the table. The id of a division or a switch is not found here.
int controlOf (const char* parameterId)
{
    const auto& specs = getSliderSpecs();
    return (int) std::distance (specs.begin(), std::find_if (specs.begin(), specs.end(), [parameterId] (const SliderSpec& spec) {
                                    return juce::String (spec.parameter.id) == parameterId;
                                }));
}

// Counts the gestures a host hears.
struct GestureCounter final : juce::AudioProcessorListener
{
    // Value changes are left out on purpose: the tests ask which parameters were held and let go,
    // and in what order.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.push_back (index); }
    // Parameter indices in order of arrival. With begins and ends kept apart, a gesture left open
    // shows as an index missing from ended.
    std::vector<int> begun, ended;
};

// Adds helpers that read raw parameter values and operate controls. They check the parameters and
// not the widgets, so a switch that merely looks pressed does not count.
class SyncToggleTest : public EditorTest
{
protected:
    float value (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // A click as the mouse makes it, which arrives through the message queue.
    void click (ParameterToggle& toggle, const char* switchId)
    {
        // The value before the click is the reference for the wait: the message loop runs in steps
        // of 5 ms until the parameter differs from it.
        const float before = value (switchId);
        toggle.triggerClick();
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (value (switchId) == before && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // A failed assertion leaves only this helper, and the calling test goes on to its own
        // checks.
        ASSERT_NE (value (switchId), before) << switchId;
    }

    static void moveTo (juce::Slider& slider, double proportion)
    {
        // The proportion is of the slider's current range, so the same 0.7 means a rate while the
        // switch is off and a position in the list of divisions while it is on.
        slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    }

    // The raw value of a choice parameter is the index of the choice, stored as a float, so it can
    // pick the name directly.
    static juce::String textOf (const ParameterSpec& choice, float index) { return choice.choices[(size_t) index]; }
};

// On, off and on again: each switch hands its control between the rate (or
// time) and the division, each keeping its value while the other is shown.
TEST_F (SyncToggleTest, ASwitchHandsItsControlBetweenTheRateAndTheDivision)
{
    // The list must not be empty, or the loop below would pass without testing anything.
    const auto controls = tempoLockedControls();
    ASSERT_FALSE (controls.empty());
    for (const int i : controls)
    {
        const auto& rate = getSliderSpecs()[(size_t) i].parameter;
        const auto& lock = *rate.tempoLock;
        const auto& division = parameterSpec (lock.divisionId);
        const auto switchIndex = processor.apvts.getParameter (lock.switchId)->getParameterIndex();
        // A point 37 % into the range, such as 3.7 for 0 to 10, which is neither end and so can be
        // told from a value that was reset or clamped.
        set (rate.id, rate.start + 0.37f * (rate.end - rate.start));
        // Read back from the parameter instead of reusing the number, since the parameter may
        // round what it is given.
        const float rateValue = value (rate.id);
        const float divisionDefault = value (lock.divisionId);

        // Opened after the rate was set, once for each control, so every round starts from a new
        // window.
        auto editor = openEditor();
        auto* toggle = editor->getSyncToggle (i);
        ASSERT_NE (toggle, nullptr) << rate.id;
        auto& slider = editor->getSlider (i);
        auto& label = editor->getValueLabel (i);
        GestureCounter gestures;
        processor.addListener (&gestures);

        click (*toggle, lock.switchId);
        EXPECT_EQ (value (lock.switchId), 1.0f) << rate.id;
        // Exactly one gesture, on the switch: handing the control over must not announce a change
        // of the rate or the division to the host.
        EXPECT_EQ (gestures.begun, std::vector<int> { switchIndex }) << rate.id;
        EXPECT_EQ (gestures.ended, std::vector<int> { switchIndex }) << rate.id;
        // The slider now holds the index of a division, so its value is compared with the raw
        // value of that parameter.
        EXPECT_EQ (slider.getValue(), divisionDefault) << rate.id;
        EXPECT_EQ (label.getText(), textOf (division, divisionDefault)) << rate.id;
        moveTo (slider, 0.7);
        const float chosen = value (lock.divisionId);
        EXPECT_NE (chosen, divisionDefault) << rate.id;
        // The slider has moved, yet the rate keeps its value: the control must be detached from
        // the rate while it shows the division.
        EXPECT_EQ (value (rate.id), rateValue) << rate.id;
        editor->timerCallback();
        EXPECT_EQ (label.getText(), textOf (division, chosen)) << rate.id;
        EXPECT_EQ (editor->getRenderer().frameIndex[(size_t) i], FilmstripRenderer::frameIndexFor (slider)) << rate.id;
        // A label takes the name of a division as text and must turn it into the index, here 2.
        label.setText (textOf (division, 2.0f), juce::sendNotificationSync);   // a division typed in
        EXPECT_EQ (value (lock.divisionId), 2.0f) << rate.id;
        EXPECT_EQ (value (rate.id), rateValue) << rate.id;
        // Puts the division back to the value of chosen, which the checks after the next two
        // clicks expect.
        moveTo (slider, 0.7);

        click (*toggle, lock.switchId);
        EXPECT_EQ (value (lock.switchId), 0.0f) << rate.id;
        EXPECT_FLOAT_EQ ((float) slider.getValue(), rateValue) << rate.id;
        EXPECT_EQ (value (rate.id), rateValue) << rate.id;
        EXPECT_EQ (label.getText(), processor.apvts.getParameter (rate.id)->getCurrentValueAsText()) << rate.id;
        // The mirror of the earlier check: with the switch off, moving the slider changes the rate
        // and must leave the division at chosen.
        moveTo (slider, 0.2);
        const float movedRate = value (rate.id);
        EXPECT_NE (movedRate, rateValue) << rate.id;
        EXPECT_EQ (value (lock.divisionId), chosen) << rate.id;

        click (*toggle, lock.switchId);
        EXPECT_EQ (slider.getValue(), chosen) << rate.id;
        EXPECT_EQ (label.getText(), textOf (division, chosen)) << rate.id;
        EXPECT_EQ (value (rate.id), movedRate) << rate.id;
        moveTo (slider, 1.0);
        // The right end of the slider is the last choice: with n divisions the index is n - 1.
        EXPECT_EQ (value (lock.divisionId), (float) (division.numChoices() - 1)) << rate.id;
        EXPECT_EQ (value (rate.id), movedRate) << rate.id;

        // The counter is a local of this round while the processor lasts for the whole test, so it
        // must be removed before the closing brace.
        processor.removeListener (&gestures);
        set (lock.switchId, 0.0f);
    }
}

// A project loaded, or a host's automation, while the window is open.
TEST_F (SyncToggleTest, AControlFollowsItsSwitchFromARestoredStateAndFromTheHostsThread)
{
    // Builds the state in a second processor. Both states carry division 12 and rate 3, so they
    // differ in the switches alone, and a control showing 12 or 3 tells which parameter it
    // follows.
    const auto stateWith = [this] (float synced) {
        QMMorvekUnderwaterEffectAudioProcessor other;
        for (const char* id : { "lfoSync", "wavesSync", "preDelaySync" })
            other.apvts.getParameter (id)->setValueNotifyingHost (synced);
        // setValueNotifyingHost takes a value from 0 to 1, so real values are converted first; for
        // the switches above, 0 and 1 are already in that form.
        other.apvts.getParameter ("lfoDivision")->setValueNotifyingHost (other.apvts.getParameter ("lfoDivision")->convertTo0to1 (12.0f));
        other.apvts.getParameter ("lfoRate")->setValueNotifyingHost (other.apvts.getParameter ("lfoRate")->convertTo0to1 (3.0f));
        juce::MemoryBlock state;
        other.getStateInformation (state);
        return state;
    };
    const auto restore = [this] (const juce::MemoryBlock& state) { processor.setStateInformation (state.getData(), (int) state.getSize()); };
    const auto synced = stateWith (1.0f), free = stateWith (0.0f);
    const int lfoRate = controlOf ("lfoRate");

    auto editor = openEditor();
    auto& slider = editor->getSlider (lfoRate);
    // Synced, free, synced: the window passes through a change in each direction, the second time
    // to a state it has shown before.
    for (const auto* state : { &synced, &free, &synced })
    {
        // No tick and no message loop follows: a state restored on the message thread must have
        // reached the switches, sliders and labels when the call returns.
        restore (*state);
        const bool on = state == &synced;
        EXPECT_EQ (editor->getSyncToggle (lfoRate)->isOn(), on);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), on ? 12.0f : 3.0f);
        EXPECT_EQ (editor->getValueLabel (lfoRate).getText(),
                   on ? textOf (parameterSpec ("lfoDivision"), 12.0f) : processor.apvts.getParameter ("lfoRate")->getCurrentValueAsText());
        for (const int i : tempoLockedControls())
        {
            const auto& parameter = getSliderSpecs()[(size_t) i].parameter;
            EXPECT_EQ (editor->getSyncToggle (i)->getToggleState(), on) << parameter.id;
            // The upper end of the range tells what a slider is attached to: the last index of its
            // division list, or the end of its rate or time.
            EXPECT_EQ (editor->getSlider (i).getMaximum(), on ? (double) parameterSpec (parameter.tempoLock->divisionId).numChoices() - 1 : (double) parameter.end)
                << parameter.id;
        }
    }

    // Automation arrives on the host's thread; the window follows on its own.
    std::thread host ([this] { processor.apvts.getParameter ("lfoSync")->setValueNotifyingHost (0.0f); });
    // The join makes sure the parameter has been written before the wait begins. The window itself
    // cannot have followed on that thread; it needs the message loop below.
    host.join();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (editor->getSyncToggle (lfoRate)->isOn() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (editor->getSyncToggle (lfoRate)->isOn());
    EXPECT_FLOAT_EQ ((float) slider.getValue(), 3.0f);
    // A last move shows that the slider is attached to the rate again: the division keeps its 12.
    moveTo (slider, 0.0);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("lfoDivision")->load(), 12.0f);
}

// The host switching sync while the hand is on the control: the gesture begun
// on the rate ends on the rate, and the control switches once let go.
TEST_F (SyncToggleTest, ASwitchDuringADragWaitsForTheDragsEnd)
{
    auto editor = openEditor();
    const int knob = controlOf ("lfoRate");
    auto& slider = editor->getSlider (knob);
    // Makes an event with the left button held and the slider's centre as the point where it went
    // down, so a drag's distance is measured from there. Calling the slider's handlers with it
    // needs no real mouse.
    const auto mouse = [&slider] (juce::Point<float> position) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, slider.getLocalBounds().getCentre().toFloat(), now, 1, false);
    };
    const auto indexOf = [this] (const char* id) { return processor.apvts.getParameter (id)->getParameterIndex(); };
    GestureCounter gestures;
    processor.addListener (&gestures);

    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouse (centre));
    slider.mouseDrag (mouse (centre.translated (0.0f, -20.0f)));
    set ("lfoSync", 1.0f);
    // The switch is already on when this tick runs, so the tick has its chance to hand the control
    // over and must decline while the button is held.
    editor->timerCallback();
    EXPECT_EQ (slider.getMaximum(), (double) parameterSpec ("lfoRate").end) << "switched under the hand";
    slider.mouseUp (mouse (centre.translated (0.0f, -20.0f)));
    // Once the button is up, the next tick makes the change that was held back, and the label
    // follows in the same tick.
    editor->timerCallback();
    EXPECT_EQ (slider.getMaximum(), (double) parameterSpec ("lfoDivision").numChoices() - 1);
    EXPECT_EQ (editor->getValueLabel (knob).getText(), processor.apvts.getParameter ("lfoDivision")->getCurrentValueAsText());
    processor.removeListener (&gestures);
    // One begin and one end on the same parameter. A control handed over during the drag would
    // have ended the gesture on the division and left the rate's open.
    EXPECT_EQ (gestures.begun, std::vector<int> { indexOf ("lfoRate") });
    EXPECT_EQ (gestures.ended, std::vector<int> { indexOf ("lfoRate") });
}

// A host closing the window while the hand drags a control: the gesture the
// drag began ends with the window, none is left open.
TEST_F (SyncToggleTest, AWindowClosedDuringADragEndsItsGesture)
{
    auto editor = openEditor();
    auto& slider = editor->getSlider (controlOf ("depth"));
    const auto mouse = [&slider] (juce::Point<float> position) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, slider.getLocalBounds().getCentre().toFloat(), now, 1, false);
    };
    GestureCounter gestures;
    processor.addListener (&gestures);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouse (centre));
    slider.mouseDrag (mouse (centre.translated (0.0f, -30.0f)));
    const auto depth = processor.apvts.getParameter ("depth")->getParameterIndex();
    EXPECT_EQ (gestures.begun, std::vector<int> { depth });
    // The gesture must still be open here, or the check after the window closes would prove
    // nothing.
    EXPECT_TRUE (gestures.ended.empty());
    // The window goes without a mouseUp, so its destruction is what has to end the gesture. The
    // listener stays attached until afterwards in order to hear that.
    editor.reset();
    processor.removeListener (&gestures);
    EXPECT_EQ (gestures.ended, std::vector<int> { depth });
}

// A switch's artwork shows its state, drawn as a window opened afresh draws
// it: each sync switch, and the On switch.
TEST_F (SyncToggleTest, TheSwitchShowsItsStateAsAFreshWindowDrawsIt)
{
    auto editor = openEditor();
    ASSERT_TRUE (editor->getLibrary().body().isValid()) << "no images beside the test program";
    // Takes the whole window and cuts out the area, so the body beneath the switch is compared
    // along with the switch.
    const auto picture = [] (QMMorvekUnderwaterEffectAudioProcessorEditor& e, juce::Rectangle<int> area) {
        return e.createComponentSnapshot (e.getLocalBounds()).getClippedImage (area);
    };
    std::vector<std::pair<ParameterToggle*, const char*>> switches;
    for (const int i : tempoLockedControls())
        switches.emplace_back (editor->getSyncToggle (i), getSliderSpecs()[(size_t) i].parameter.tempoLock->switchId);
    switches.emplace_back (editor->getOnSwitch(), getOnSwitchSpec().parameter.id);
    for (const auto& [toggle, id] : switches)
    {
        ASSERT_NE (toggle, nullptr) << id;
        const auto area = toggle->getBounds();
        const auto before = picture (*editor, area);
        click (*toggle, id);
        const auto after = picture (*editor, area);
        // Without this check, a switch drawn alike in both states would pass the comparison with
        // the fresh window.
        EXPECT_FALSE (samePixels (after, before)) << id;
        // Opened after the click, so it reads the new state from the parameter and has no earlier
        // picture to leave traces of.
        auto fresh = openEditor();
        EXPECT_TRUE (samePixels (after, picture (*fresh, area))) << id;
    }
}

// No two components of the window overlap at its smallest and largest sizes,
// and a switch (the sync switches, the On switch) keeps clear of every other
// component at every size between.
TEST_F (EditorTest, NoTwoComponentsOverlap)
{
    auto editor = openEditor();
    auto* constrainer = editor->getConstrainer();
    std::vector<juce::Component*> toggles;
    // Controls without a tempo lock give null here and are left out.
    for (int i = 0; i < numControls; ++i)
        if (auto* toggle = editor->getSyncToggle (i))
            toggles.push_back (toggle);
    ASSERT_FALSE (toggles.empty());
    ASSERT_NE (editor->getOnSwitch(), nullptr);
    toggles.push_back (editor->getOnSwitch());
    const auto isToggle = [&] (juce::Component* c) { return std::find (toggles.begin(), toggles.end(), c) != toggles.end(); };

    const int smallest = constrainer->getMinimumWidth(), largest = constrainer->getMaximumWidth();
    // Each width is tried because rounding to whole pixels moves neighbours by different amounts,
    // so two components can touch at one width and be apart at the next.
    for (int width = smallest; width <= largest; ++width)
    {
        // Follows the design's proportions, rounded to a whole pixel, and capped because rounding
        // can pass the largest height allowed.
        const int height = juce::jmin (constrainer->getMaximumHeight(), juce::roundToInt ((float) width * designHeight / designWidth));
        editor->setSize (width, height);
        // At the sizes between, only pairs with a switch are compared, which keeps a loop over
        // more than a thousand widths affordable.
        const bool everyPair = width == smallest || width == largest;
        const auto children = editor->getChildren();
        for (int a = 0; a < children.size(); ++a)
            for (int b = a + 1; b < children.size(); ++b)
            {
                const bool checked = everyPair || isToggle (children[a]) || isToggle (children[b]);
                if (checked && children[a]->isVisible() && children[b]->isVisible())
                {
                    // An assertion that stops at the first overlap, as the same pair would
                    // otherwise be reported again for width after width.
                    ASSERT_FALSE (children[a]->getBounds().intersects (children[b]->getBounds()))
                        << width << " x " << height << ": child " << a << " at " << children[a]->getBounds().toString() << " and child "
                        << b << " at " << children[b]->getBounds().toString();
                }
            }
    }
}
} // namespace

namespace
{
// Plays the user's part in MIDI learning: a controller moved, then a click on the overlay. The
// learning state sits in the processor and the overlay in the editor, so each step is followed by
// settle() before the result is read.
class MidiLearnOverlayTest : public EditorTest
{
protected:
    // The processor is prepared before the window opens, so controller messages can be sent from
    // the first test step on.
    void SetUp() override
    {
        prepare (48000.0, 64);
        editor = openEditor();
    }

    void moveController (juce::uint8 status, juce::uint8 controller)
    {
        // The low four bits of the status byte are the channel counted from zero, so 0xB0 is a
        // controller on channel 1 and 0xB3 one on channel 4.
        sendController (status, controller, 64);
        settle();
    }

    // The editor reacts to learn-state changes through the message queue.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    // Needs a running learn session, as the overlay is used without a check. The position is in
    // the editor's coordinates, which serve for the overlay too because it covers the whole
    // editor.
    void clickAt (juce::Point<int> position)
    {
        auto* overlay = editor->getMidiLearnOverlay();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), {}, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, overlay, overlay, now, position.toFloat(), now, 1, false);
        // The overlay receives the click, not the control below it, and has to find out by
        // position which control is meant.
        overlay->mouseDown (event);
        settle();
    }

    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> editor;
};

TEST_F (MidiLearnOverlayTest, LeadsFromControllerToControlToConfirmation)
{
    editor->startMidiLearn();
    auto* overlay = editor->getMidiLearnOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (overlay->getMessage(), juce::String ("Touch a MIDI control to begin"));
    EXPECT_TRUE (overlay->cancelButton.isVisible());
    EXPECT_FALSE (overlay->okButton.isVisible());

    moveController (0xB0, 74);
    EXPECT_EQ (overlay->getMessage(), juce::String ("Now touch a control in the plugin"));

    clickAt (overlay->getPanelBounds().getCentre());   // the panel is no control
    // State 2 is the one with a controller captured and a control awaited; a click that hits no
    // control must neither map anything nor end the session.
    EXPECT_EQ (processor.midiLearn.getLearnState(), 2);
    clickAt (editor->getSlider (1).getBounds().getCentre());   // "Waves Rate"

    EXPECT_EQ (overlay->getMessage(), juce::String ("Waves Rate is now mapped to CC 74  (Ch 1)"));
    EXPECT_TRUE (overlay->okButton.isVisible());
    EXPECT_FALSE (overlay->cancelButton.isVisible());
    ASSERT_EQ (processor.midiLearn.getMappings().size(), 1u);
    EXPECT_EQ (processor.midiLearn.getMappings()[0].param, "wavesRate");

    // triggerClick queues the click instead of carrying it out, so the overlay is still there
    // until settle() has run the message loop.
    overlay->okButton.triggerClick();
    settle();
    EXPECT_EQ (editor->getMidiLearnOverlay(), nullptr);
    EXPECT_EQ (processor.midiLearn.getLearnState(), 0);
}

// A control maps what it moves at the moment of the click: the division while
// synced, the rate again once not; a switch maps itself.
TEST_F (MidiLearnOverlayTest, LearningMapsWhatTheControlShowsAndTheSwitchItself)
{
    const int knob = controlOf ("lfoRate");
    // Runs one whole session and returns its confirmation. The text is fetched before OK is
    // clicked, because the overlay is gone after that.
    const auto learn = [&] (juce::uint8 controller, juce::Component& target) {
        editor->startMidiLearn();
        moveController (0xB0, controller);
        clickAt (target.getBounds().getCentre());
        const auto message = editor->getMidiLearnOverlay()->getMessage();
        editor->getMidiLearnOverlay()->okButton.triggerClick();
        settle();
        return message;
    };
    // Gives the parameter of the first mapping for this controller, or an empty string if there is
    // none, which no expected id equals.
    const auto mappedTo = [this] (int controller) {
        for (const auto& mapping : processor.midiLearn.getMappings())
            if (mapping.cc == controller)
                return mapping.param;
        return juce::String();
    };

    set ("lfoSync", 1.0f);
    EXPECT_EQ (learn (20, editor->getSlider (knob)), juce::String ("LFO Division is now mapped to CC 20  (Ch 1)"));
    EXPECT_EQ (mappedTo (20), juce::String ("lfoDivision"));
    sendController (0xB0, 20, 127);
    // The controller's top value of 127 reaches the last choice, so the 128 steps span the whole
    // list of divisions.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("lfoDivision")->load(), (float) (parameterSpec ("lfoDivision").numChoices() - 1));

    EXPECT_EQ (learn (21, *editor->getSyncToggle (knob)), juce::String ("LFO Sync is now mapped to CC 21  (Ch 1)"));
    sendController (0xB0, 21, 0);
    // The parameter has changed as soon as the controller was processed; the switch in the window
    // follows only after settle().
    EXPECT_EQ (processor.apvts.getRawParameterValue ("lfoSync")->load(), 0.0f);
    settle();
    EXPECT_FALSE (editor->getSyncToggle (knob)->isOn());

    EXPECT_EQ (learn (22, editor->getSlider (knob)), juce::String ("LFO Rate is now mapped to CC 22  (Ch 1)"));
    // The same knob has now been learned twice, for two parameters. The second mapping must not
    // replace the first, since they belong to different parameters and controllers.
    EXPECT_EQ (mappedTo (20), juce::String ("lfoDivision"));
    EXPECT_EQ (mappedTo (21), juce::String ("lfoSync"));
    EXPECT_EQ (mappedTo (22), juce::String ("lfoRate"));

    // The On switch, which moves no control, learns as a sync switch does, and its controller switches the effect.
    ASSERT_NE (editor->getOnSwitch(), nullptr);
    EXPECT_EQ (learn (23, *editor->getOnSwitch()), juce::String ("On is now mapped to CC 23  (Ch 1)"));
    EXPECT_EQ (mappedTo (23), juce::String ("on"));
    // 10 comes last to show that a low value other than zero also switches off, after 127 has
    // switched on.
    for (const auto& [controller, on] : { std::pair { 0, false }, std::pair { 127, true }, std::pair { 10, false } })
    {
        sendController (0xB0, 23, (juce::uint8) controller);
        EXPECT_EQ (processor.apvts.getRawParameterValue ("on")->load(), on ? 1.0f : 0.0f) << controller;
        settle();
        EXPECT_EQ (editor->getOnSwitch()->isOn(), on) << controller;
    }
}

// The controller is captured first, so cancelling has something to discard; no control has been
// clicked, so no mapping may exist afterwards.
TEST_F (MidiLearnOverlayTest, CancelDiscardsTheCapturedController)
{
    editor->startMidiLearn();
    moveController (0xB3, 20);
    editor->getMidiLearnOverlay()->cancelButton.triggerClick();
    settle();
    EXPECT_EQ (editor->getMidiLearnOverlay(), nullptr);
    EXPECT_TRUE (processor.midiLearn.getMappings().empty());
}

TEST_F (MidiLearnOverlayTest, PanelFollowsTheWindowSize)
{
    editor->startMidiLearn();
    auto* overlay = editor->getMidiLearnOverlay();
    // 633 of 1152 pixels is 55 %, with (1152 - 633) / 2 = 259 on the left. The button is centred
    // in the panel: 520 + 55 and 259 + 316 are both 575.
    EXPECT_EQ (overlay->getPanelBounds(), juce::Rectangle<int> (259, 38, 633, 120));
    EXPECT_EQ (overlay->cancelButton.getBounds(), juce::Rectangle<int> (520, 114, 110, 30));
    editor->setSize (1920, 1079);
    // 55 % of 1920 would be 1056, so the expected 640 is an upper limit on the panel's width. The
    // overlay must follow the resize at once, without a tick.
    EXPECT_EQ (overlay->getPanelBounds().getWidth(), 640);
}

TEST_F (MidiLearnOverlayTest, ClosingTheEditorDuringLearnLeavesNoDanglingCallback)
{
    editor->startMidiLearn();
    editor.reset();
    // The processor outlives the window, so the callback that refers to the editor has to be
    // cleared when the editor goes.
    EXPECT_FALSE (processor.midiLearn.onStateChanged);
    processor.midiLearn.endLearn();   // must not reach the closed editor
    settle();
}
} // namespace

namespace
{
// Collects the key of each quarter of each strip, then those of the shadows, and asks for all of
// them in one call. It returns the library it was given, with the images decoded.
FilmstripLibrary& libraryWithEveryQuarter (FilmstripLibrary& library)
{
    std::vector<FilmstripLibrary::QuarterKey> keys;
    for (int i = 0; i < numControls; ++i)
        for (int q = 0; q < FilmstripRenderer::filesPerStrip; ++q)
            keys.push_back ({ false, i, q });
    // Shadow keys are added only where the specification has a shadow; the other controls have
    // none to decode.
    for (int i = 0; i < numControls; ++i)
        if (getSliderSpecs()[(size_t) i].shadow)
            for (int q = 0; q < FilmstripRenderer::filesPerStrip; ++q)
                keys.push_back ({ true, i, q });
    library.need (keys);
    return library;
}
} // namespace

// In the largest window no control's frame may be enlarged, or it shows soft.
TEST (ArtworkTest, EveryFrameIsAtLeastAsLargeAsItsPlaceInTheLargestWindow)
{
    FilmstripLibrary library (FilmstripRenderer::findResourcesFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile)));
    libraryWithEveryQuarter (library);
    const auto& specs = getSliderSpecs();
    for (int i = 0; i < numControls; ++i)
    {
        // Width and height are scaled separately, as the largest window of 1920 x 1079 need not
        // have exactly the design's proportions.
        const auto place = scaleToWindow (specs[(size_t) i].bounds, 1920.0f / designWidth, 1079.0f / designHeight);
        for (const auto& quarter : library.strip (i))
        {
            ASSERT_TRUE (quarter.isValid()) << specs[(size_t) i].name;
            // The integer division gives the whole pixels of one frame, rounded down: a file 3210
            // wide counts as 100 a frame, which keeps the test on the strict side.
            EXPECT_GE (quarter.getWidth() / FilmstripRenderer::framesPerFile, place.getWidth()) << specs[(size_t) i].name;
            EXPECT_GE (quarter.getHeight(), place.getHeight()) << specs[(size_t) i].name;
        }
        if (specs[(size_t) i].hasSyncToggle())
        {
            const auto togglePlace = scaleToWindow (*specs[(size_t) i].syncToggle, 1920.0f / designWidth, 1079.0f / designHeight);
            const auto& toggle = library.syncToggle (i);
            ASSERT_TRUE (toggle.isValid()) << specs[(size_t) i].name;
            // Halved because the image holds two pictures side by side, one for each state of the
            // switch. The On switch below is built the same way.
            EXPECT_GE (toggle.getWidth() / 2, togglePlace.getWidth()) << specs[(size_t) i].name;
            EXPECT_GE (toggle.getHeight(), togglePlace.getHeight()) << specs[(size_t) i].name;
        }
    }
    const auto onPlace = scaleToWindow (getOnSwitchSpec().bounds, 1920.0f / designWidth, 1079.0f / designHeight);
    const auto& onSwitch = library.onSwitch();
    ASSERT_TRUE (onSwitch.isValid());
    EXPECT_GE (onSwitch.getWidth() / 2, onPlace.getWidth());
    EXPECT_GE (onSwitch.getHeight(), onPlace.getHeight());
}

// A shadow must fade out inside its own image (no edge shows where it is cut)
// and never reach past its slider's ends.
TEST (ArtworkTest, ShadowsFadeOutInsideTheirImagesAndStayWithinTheirTracks)
{
    FilmstripLibrary library (FilmstripRenderer::findResourcesFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile)));
    libraryWithEveryQuarter (library);
    for (int i = 0; i < numControls; ++i)
    {
        const auto& spec = getSliderSpecs()[(size_t) i];
        if (! spec.shadow)
            continue;
        const auto& shadow = *spec.shadow;
        for (const auto& quarter : library.shadow (i))
        {
            ASSERT_TRUE (quarter.isValid()) << spec.name;
            const int frameWidth = quarter.getWidth() / FilmstripRenderer::framesPerFile, height = quarter.getHeight();
            // Image pixels for one unit of the design. A frame 150 pixels wide for a shadow 100
            // units wide gives 1.5.
            const float pixelsPerUnit = (float) frameWidth / shadow.getWidth();
            // Whole pixel columns outside the slider's span.
            const int trackStart = (int) std::floor ((spec.bounds.getX() - shadow.getX()) * pixelsPerUnit);
            // The start is rounded down and the end up, so a column that lies partly within the
            // slider counts as inside. At 1.5 pixels a unit, a slider beginning 5 units into the
            // shadow starts at 7.5, and column 7 is still allowed.
            const int trackEnd = (int) std::ceil ((spec.bounds.getRight() - shadow.getX()) * pixelsPerUnit);
            int misplaced = 0;
            for (int cell = 0; cell < FilmstripRenderer::framesPerFile; ++cell)
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < frameWidth; ++x)
                    {
                        // The border is that of each frame, not of the file: frames lie side by
                        // side, so an inner edge is also a place where the shadow is cut.
                        const bool onBorder = x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1;
                        const bool pastTrack = x < trackStart || x >= trackEnd;
                        // Alpha must be exactly zero, since even a faint remainder would draw a
                        // visible line along the cut.
                        if ((onBorder || pastTrack) && quarter.getPixelAt (cell * frameWidth + x, y).getAlpha() != 0)
                            ++misplaced;
                    }
            EXPECT_EQ (misplaced, 0) << spec.name;
        }
    }
}

// The corner JUCE makes anew whenever the limits change must still wear the editor's colours.
TEST_F (EditorTest, TheResizeCornerIsDrawnInTheEditorsStyle)
{
    auto editor = openEditor();
    // JUCE keeps the corner as an ordinary child of the editor, so it is found by its type.
    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;
    ASSERT_NE (corner, nullptr);
    // getLookAndFeel falls back to the parent's or the default one when none was set on the
    // corner, so the type tells whether the editor's own is in use.
    EXPECT_NE (dynamic_cast<CornerResizerLookAndFeel*> (&corner->getLookAndFeel()), nullptr);
}

// On a display scaled by 2 the controls are drawn at device pixels from the
// art, once: the depth dial must come out as a window of twice the size draws it,
// not as the small window's picture enlarged.
TEST_F (EditorTest, OnADoubleScaleDisplayTheArtIsDrawnAtDevicePixels)
{
    auto small = openEditor();
    small->setSize (900, 506);
    // The last argument is the scale: a window of 900 x 506 gives a picture of 1800 x 1012, the
    // size of the larger window below.
    const auto doubled = small->createComponentSnapshot (small->getLocalBounds(), true, 2.0f);
    auto large = openEditor();
    large->setSize (1800, 1012);
    const auto native = large->createComponentSnapshot (large->getLocalBounds());
    ASSERT_EQ (doubled.getBounds(), native.getBounds());

    // The dial's place in the larger window, which is also its place in the doubled picture.
    const auto dial = scaleToWindow (getSliderSpecs()[5].bounds, 1800.0f / designWidth, 1012.0f / designHeight);
    int differing = 0;
    for (int y = dial.getY(); y < dial.getBottom(); ++y)
        for (int x = dial.getX(); x < dial.getRight(); ++x)
        {
            const auto a = doubled.getPixelAt (x, y), b = native.getPixelAt (x, y);
            // The differences of the three channels are added up, and a pixel counts from 7 on: 2
            // + 2 + 2 is let through, 3 + 2 + 2 is not.
            differing += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 6 ? 1 : 0;
        }
    // Fewer than one pixel in a hundred may differ. An enlarged picture would be softer along
    // every edge of the dial and exceed that.
    EXPECT_LT (differing, dial.getWidth() * dial.getHeight() / 100);

    EXPECT_TRUE (keepPicture (doubled, "editor-900x506-at-scale-2.png"));
}

// The dial's quarter file takes longer to decode than a timer tick: a control
// moving into a quarter not decoded yet must not wait for it on the message thread.
TEST_F (EditorTest, AControlEnteringAnUndecodedQuarterDoesNotWaitForIt)
{
    auto editor = openEditor();
    editor->createComponentSnapshot (editor->getLocalBounds());
    auto& dial = editor->getSlider (5);
    const int shownQuarter = editor->getRenderer().frameIndex[5] / FilmstripRenderer::framesPerFile;
    // Picks the far end of the range so that the quarter surely changes: 0.99 x 128 gives frame
    // 126 in quarter 3, and 0.01 x 128 gives frame 1 in quarter 0.
    const double target = shownQuarter == 0 ? 0.99 : 0.01;
    const auto decodedBefore = FilmstripLibrary::bytesInProcess();

    dial.setValue (dial.proportionOfLengthToValue (target), juce::sendNotificationSync);
    editor->timerCallback();
    EXPECT_EQ (editor->getRenderer().frameIndex[5] / FilmstripRenderer::framesPerFile, shownQuarter) << "kept its quarter while the new one decodes";
    // Painting while the new quarter is still missing must work as well, with the frame the
    // control has kept.
    editor->createComponentSnapshot (editor->getLocalBounds());

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! editor->showsEveryValue() && juce::Time::getMillisecondCounter() < deadline)
    {
        // The tick is what takes up a quarter once it has arrived, so the wait has to keep calling
        // it; yielding leaves time for the decoding thread.
        editor->timerCallback();
        juce::Thread::yield();
    }
    EXPECT_TRUE (editor->showsEveryValue());
    EXPECT_EQ (editor->getRenderer().frameIndex[5], FilmstripRenderer::frameIndexFor (dial));
    // The quarter left behind has not been idle long enough to be released, so the new one adds to
    // the total.
    EXPECT_GT (FilmstripLibrary::bytesInProcess(), decodedBefore);
}
