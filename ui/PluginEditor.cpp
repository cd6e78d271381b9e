/*
 * Builds the plugin's window and keeps its picture in step with the parameters. The sliders and
 * switches take the input, while their art is composed into one image laid out in design units. A
 * value moves from the slider to a wanted frame, through showFrame() into renderer.frameIndex, and
 * from there into the image when paint() finds that the frame differs from the composed one. The
 * timer runs the same path for the sliders and adds restored sizes, late decodes and the glow.
 * Until initializeControls() has finished, paint(), resized() and the timer do little or nothing.
 */
#include "PluginEditor.h"

#include "plugin/PluginProcessor.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr int refreshPeriodMs = 33;
constexpr float glowEasing = 0.35f, glowThreshold = 0.004f;

// What a screen reader says of a control beside its name and value.
juce::String describeRange (const juce::RangedAudioParameter& parameter)
{
    // The 0 and 1 are the normalised ends, so the text names the range in the parameter's own
    // units.
    return "From " + parameter.getText (0.0f, 64) + " to " + parameter.getText (1.0f, 64) + ", default "
           + parameter.getText (parameter.getDefaultValue(), 64);
}
} // namespace

juce::AudioProcessorEditor* createEditorFor (QMMorvekUnderwaterEffectAudioProcessor& processor)
{
    return new QMMorvekUnderwaterEffectAudioProcessorEditor (processor);
}

QMMorvekUnderwaterEffectAudioProcessorEditor::QMMorvekUnderwaterEffectAudioProcessorEditor (QMMorvekUnderwaterEffectAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), editorSize (p), stateRestoresSeen (p.stateRestoreCount.load()), taskbar (p),
      focusMark (*this)
{
    setResizable (true, true);
    setResizeLimits (768, 431, 1920, 1079);   // makes the corner anew
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (&cornerLookAndFeel);
    getConstrainer()->setFixedAspectRatio ((double) (designWidth / designHeight));
    const auto opening = editorSize.toShow();
    // The resized() this causes stops early, as there are no controls yet; initializeControls()
    // ends by calling it again for the whole layout.
    setSize (opening.x, opening.y);

    initializeControls();
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (refreshPeriodMs);
}

QMMorvekUnderwaterEffectAudioProcessorEditor::~QMMorvekUnderwaterEffectAudioProcessorEditor()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (nullptr);
    // The manager belongs to the processor, which outlives the window, so the callback must not
    // stay behind.
    processor.midiLearn.onStateChanged = nullptr;
    for (auto& slider : sliders)
    {
        // A component does not own its look-and-feel and must let go of it before it is destroyed.
        slider.setLookAndFeel (nullptr);
        slider.removeListener (this);
    }
}

// The parameter the control moves at present, which for a synced control is the note division. It
// depends on attachControl() having filled in the id, and gives null where the processor has no
// such parameter.
juce::RangedAudioParameter* QMMorvekUnderwaterEffectAudioProcessorEditor::parameterFor (int index) const
{
    return processor.apvts.getParameter (shownIds[(size_t) index]);
}

// A switched control keeps its place and takes the other parameter's value.
// The old attachment goes first: the new one sets the slider, which the old
// one would write into the parameter it leaves. A control being dragged
// switches once the drag is over (the timer sees to it), so that the gesture
// it began on one parameter ends on that parameter.
void QMMorvekUnderwaterEffectAudioProcessorEditor::attachControl (size_t index, bool synced)
{
    const auto& parameter = getSliderSpecs()[index].parameter;
    // `synced` may be true only for a control with a tempo lock. The callers see to this by
    // passing the state of a sync switch, which is made just for those controls.
    const char* id = synced ? parameter.tempoLock->divisionId : parameter.id;
    // With the right parameter already attached there is nothing to do, which lets the timer call
    // this for each switched control on every tick.
    if (attachments[index] != nullptr && (dragging[index] || juce::String (shownIds[index]) == id))
        return;
    attachments[index].reset();
    // Set before the check below, so that a missing parameter leaves the control detached and
    // parameterFor() answers null instead of the parameter just left.
    shownIds[index] = id;
    if (processor.apvts.getParameter (id) == nullptr)
        return;
    attachments[index] = std::make_unique<GestureSliderAttachment> (*processor.apvts.getParameter (id), sliders[index]);
    sliders[index].setTitle (parameterFor ((int) index)->getName (64));
    sliders[index].setDescription (describeRange (*parameterFor ((int) index)));
    // A switched control takes its new place at once: a switch's control has
    // small frames, quick to decode, unlike the dial's.
    if (controlsInitialised)
    {
        wantedFrameIndex[index] = FilmstripRenderer::frameIndexFor (sliders[index]);
        // Comes before showFrame(), which would settle for a nearby frame if the wanted quarter
        // were not ready.
        library->need (quartersHolding (index, wantedFrameIndex[index]));
        if (showFrame (index, wantedFrameIndex[index]))
            repaint (areaOfControl (index, getWidth(), getHeight()));
    }
    auto& label = valueLabels[index];
    // Text being typed was meant for the parameter just left. It is thrown away, or
    // applyLabelEdit() would write it into the new one.
    if (label.isBeingEdited())
        label.hideEditor (true);
    label.setText (parameterFor ((int) index)->getCurrentValueAsText(), juce::dontSendNotification);
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::initializeControls()
{
    if (controlsInitialised)
        return;

    rotaryLookAndFeel = std::make_unique<TransparentSliderLAF>();
    horizontalLookAndFeel = std::make_unique<TransparentHorizontalSliderLAF>();
    customFont = juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::DMSansRegular_ttf, BinaryData::DMSansRegular_ttfSize));

    // Enter picks a control, rather than working it, while MIDI learn waits for one.
    const std::function<bool()> whileLearning = [this] { return midiLearnOverlay != nullptr; };
    const auto& specs = getSliderSpecs();
    for (int i = 0; i < numControls; ++i)
    {
        const auto& spec = specs[(size_t) i];
        auto& slider = sliders[(size_t) i];
        if (spec.isRotary())
        {
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider.setLookAndFeel (rotaryLookAndFeel.get());
        }
        else
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setLookAndFeel (horizontalLookAndFeel.get());
            // A click on the track does not make the value jump to the mouse; the drag moves it
            // from where it stands.
            slider.setSliderSnapsToMousePosition (false);
        }
        // The value is shown by a separate label, which resized() places.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        slider.addListener (this);
        // Enter types a value.
        slider.onReturnKey = [this, i, whileLearning] {
            if (whileLearning())
                return false;
            valueLabels[(size_t) i].showEditor();
            return true;
        };
        addAndMakeVisible (slider);

        auto& label = valueLabels[(size_t) i];
        label.setJustificationType (spec.isRotary() ? juce::Justification::centred : juce::Justification::centredRight);
        // A double-click opens the editor and a single click does not; clicking elsewhere keeps
        // what was typed.
        label.setEditable (false, true, false);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setColour (juce::Label::textColourId, valueTextColour (spec.panel));
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xf00b1622));
        label.setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff3a86c8));
        label.setMinimumHorizontalScale (0.7f);
        label.onTextChange = [this, i] { applyLabelEdit (i); };
        // A value typed from the keyboard hands the focus back to its control.
        label.onEditorHide = [this, i] {
            // The focus is still in the editor when Enter or Escape closes it. If a click
            // elsewhere closed it, the focus has already moved and is left there.
            if (! valueLabels[(size_t) i].isParentOf (juce::Component::getCurrentlyFocusedComponent()))
                return;
            // The editor is still being taken down at this point, so the focus moves in a later
            // message, by which time the window itself may be gone.
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<QMMorvekUnderwaterEffectAudioProcessorEditor> (this), i] {
                if (safeThis != nullptr)
                    safeThis->sliders[(size_t) i].grabKeyboardFocus();
            });
        };
        addAndMakeVisible (label);

        // Null for a control without a sync switch, or when the processor lacks the parameter; the
        // control then stays on its own parameter for good.
        auto* switchParameter = spec.hasSyncToggle() ? processor.apvts.getParameter (spec.parameter.tempoLock->switchId) : nullptr;
        if (switchParameter != nullptr)
        {
            const auto index = (size_t) i;
            const auto onSync = [this, index] (bool synced) {
                attachControl (index, synced);
                if (const auto area = areaOfSyncToggle (index, getWidth(), getHeight()); ! area.isEmpty())
                    repaint (area);
            };
            syncToggles[index] = std::make_unique<ParameterToggle> (*switchParameter, "Locks the control beside it to the song's tempo, in note lengths",
                                                                    onSync);
            syncToggles[index]->leavesReturnToWindow = whileLearning;
            addAndMakeVisible (*syncToggles[index]);
        }
        // The switch is made first because its state decides which parameter the control starts
        // on. Its callback hears only of later changes, so the first attachment is made here.
        attachControl ((size_t) i, syncToggles[(size_t) i] != nullptr && syncToggles[(size_t) i]->isOn());
    }

    // The callback needs no value: it only asks for a repaint, and drawOnSwitch() reads the state
    // from the switch.
    if (auto* onParameter = processor.apvts.getParameter (getOnSwitchSpec().parameter.id))
    {
        onSwitch = std::make_unique<ParameterToggle> (*onParameter, "Switches the effect off, to hear the sound without it, and on again", [this] (bool) {
            if (const auto area = areaInPicture (getOnSwitchSpec().bounds, getWidth(), getHeight()); ! area.isEmpty())
                repaint (area);
        });
        onSwitch->leavesReturnToWindow = whileLearning;
        addAndMakeVisible (*onSwitch);
    }

    addAndMakeVisible (taskbar);
    taskbar.onMidiLearn = [this] { startMidiLearn(); };
    taskbar.onBrowse = [this] { openPresetBrowser(); };
    taskbar.onClearMidiMappings = [this] { processor.midiLearn.clearAllMappings(); };
    // Set only now, so that attachControl() above skipped its frames, and before resized() below,
    // which would otherwise stop early.
    controlsInitialised = true;

    // The first frames are set directly: nothing has been drawn yet, so there is no earlier frame
    // to fall back on while the right one decodes.
    for (int i = 0; i < numControls; ++i)
        wantedFrameIndex[(size_t) i] = renderer.frameIndex[(size_t) i] = FilmstripRenderer::frameIndexFor (sliders[(size_t) i]);

    repaint();
    resized();
}

// The label always ends showing the parameter's own formatting; an empty edit changes nothing.
void QMMorvekUnderwaterEffectAudioProcessorEditor::applyLabelEdit (int index)
{
    // Looked up at the time of the edit, so the text is read by the parameter the control shows
    // now.
    auto* parameter = parameterFor (index);
    if (parameter == nullptr)
        return;
    auto& label = valueLabels[(size_t) index];
    const auto text = label.getText();
    // A value typed as it stands changes nothing, and is no gesture.
    if (const float value = parameter->getValueForText (text); text.isNotEmpty() && value != parameter->getValue())
    {
        parameter->beginChangeGesture();
        parameter->setValue (value);
        // setValue() alone only stores the value. This message tells the host and the attachments,
        // and through them the slider moves.
        parameter->sendValueChangedMessageToListeners (value);
        parameter->endChangeGesture();
    }
    label.setText (parameter->getCurrentValueAsText(), juce::dontSendNotification);
}

// Lists what Tab can reach, with places in design units whatever the window's size. The value
// labels are left out, since Enter on a slider opens its label.
std::vector<ReadingOrder::Place> QMMorvekUnderwaterEffectAudioProcessorEditor::focusPlaces()
{
    // At half the design size, a child at 100 pixels is put at 200. The least size of 1 keeps the
    // division below from meeting a zero in a window not yet sized.
    const float rx = (float) juce::jmax (1, getWidth()) / designWidth, ry = (float) juce::jmax (1, getHeight()) / designHeight;
    std::vector<ReadingOrder::Place> places;
    const auto addAsPlaced = [&] (juce::Component& holder) {
        for (auto* child : holder.getChildren())
        {
            const auto area = getLocalArea (child, child->getLocalBounds()).toFloat();
            places.push_back ({ child, { area.getX() / rx, area.getY() / ry, area.getWidth() / rx, area.getHeight() / ry } });
        }
    };
    // While the browser is open it is the only thing Tab can reach.
    if (presetBrowser != nullptr && presetBrowser->isVisible())
    {
        addAsPlaced (*presetBrowser);
        return places;
    }
    addAsPlaced (taskbar);
    // The layer's buttons join the controls instead of replacing them, as Tab must still reach a
    // control for Enter to pick it.
    if (midiLearnOverlay != nullptr)
        addAsPlaced (*midiLearnOverlay);
    const auto& specs = getSliderSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        places.push_back ({ &sliders[i], specs[i].bounds });
        if (syncToggles[i] != nullptr)
            places.push_back ({ syncToggles[i].get(), *specs[i].syncToggle });
    }
    if (onSwitch != nullptr)
        places.push_back ({ onSwitch.get(), getOnSwitchSpec().bounds });
    return places;
}

std::unique_ptr<juce::ComponentTraverser> QMMorvekUnderwaterEffectAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<ReadingOrder> ([this] { return focusPlaces(); });
}

// The first control takes the focus once the window shows, if the host lets the
// window have it; a host may give it a moment after showing the window.
void QMMorvekUnderwaterEffectAudioProcessorEditor::takeFocusOnOpen()
{
    // The timer calls this on each tick, so the tries are spread over time and none is spent while
    // the window is hidden.
    if (focusTriesLeft == 0 || ! isShowing())
        return;
    // Once the focus is inside, by whatever way, the tries end, so that it is not pulled back to
    // the first control later.
    if (hasKeyboardFocus (true))
    {
        focusTriesLeft = 0;
        return;
    }
    --focusTriesLeft;
    if (auto* first = createKeyboardFocusTraverser()->getDefaultComponent (this))
        first->grabKeyboardFocus();
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::startMidiLearn()
{
    auto& learn = processor.midiLearn;
    // Comes before the layer is made, because the layer's constructor reads the step to choose
    // which button to show.
    learn.beginLearn();

    // A control maps what it moves at the moment of the click.
    const auto paramIdAt = [this] (juce::Point<int> position) -> juce::String {
        // Within a pair the switch is tested before its slider, so it wins where their bounds
        // overlap.
        for (size_t i = 0; i < (size_t) numControls; ++i)
        {
            if (auto* toggle = syncToggles[i].get(); toggle != nullptr && toggle->isVisible() && toggle->getBounds().contains (position))
                return getSliderSpecs()[i].parameter.tempoLock->switchId;
            if (sliders[i].isVisible() && sliders[i].getBounds().contains (position))
                return shownIds[i];
        }
        if (onSwitch != nullptr && onSwitch->isVisible() && onSwitch->getBounds().contains (position))
            return getOnSwitchSpec().parameter.id;
        return {};
    };
    const auto displayNameFor = [this] (const juce::String& id) -> juce::String {
        auto* parameter = processor.apvts.getParameter (id);
        return parameter != nullptr ? parameter->getName (256) : juce::String();
    };
    midiLearnOverlay = std::make_unique<MidiLearnOverlay> (learn, paramIdAt, displayNameFor);
    midiLearnOverlay->font = customFont;
    midiLearnOverlay->repaint();
    addAndMakeVisible (*midiLearnOverlay);
    midiLearnOverlay->setBounds (getLocalBounds());
    // Brought forward without the focus, which the layer takes for its own button.
    midiLearnOverlay->toFront (false);

    // The reaction always runs later, never inside the caller: OK and Cancel end
    // inside their own click handling, and only then is their overlay deleted.
    learn.onStateChanged = [safeThis = juce::Component::SafePointer<QMMorvekUnderwaterEffectAudioProcessorEditor> (this)] {
        juce::MessageManager::callAsync ([safeThis] {
            if (safeThis == nullptr || safeThis->midiLearnOverlay == nullptr)
                return;
            // The step is read when the message runs, not when it was sent, so several quick
            // changes all end at the latest one.
            if (safeThis->processor.midiLearn.getLearnState() != MidiLearnManager::idle)
            {
                safeThis->midiLearnOverlay->updateButtonVisibility();
                safeThis->midiLearnOverlay->resized();
                safeThis->midiLearnOverlay->repaint();
            }
            else
            {
                // Deleting the layer also hands the focus back, in its destructor.
                safeThis->midiLearnOverlay.reset();
            }
        });
    };
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::focusGained (FocusChangeType cause)
{
    // Focus given to the window by a click or by Tab stays with it. Given directly, as when the
    // host returns to the window, it is passed on to a control.
    if (cause != focusChangedDirectly)
        return;
    auto traverser = createKeyboardFocusTraverser();
    const auto stops = traverser->getAllComponents (this);
    auto* back = focusedLast.getComponent();
    // The last control may have been deleted or may no longer be reachable, such as a button of a
    // closed browser. A null is not among the stops either, so both cases lead to the default.
    if (std::find (stops.begin(), stops.end(), back) == stops.end())
        back = traverser->getDefaultComponent (this);
    if (back != nullptr)
        back->grabKeyboardFocus();
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    // The window is not its own parent, so a focus on the window itself leaves the last control
    // remembered for focusGained(). A null, when nothing has the focus, is passed over too.
    if (isParentOf (focused))
        focusedLast = focused;
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::openPresetBrowser()
{
    // A browser that is hidden but not yet deleted does not count as open, and is replaced below.
    if (presetBrowser != nullptr && presetBrowser->isVisible())
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Opened while the focus was elsewhere, the browser gives it back to the button that opens it.
    focusedBeforeBrowsing = taskbar.isParentOf (focused) ? focused : &taskbar.getBrowseButton();
    presetBrowser = std::make_unique<PresetBrowser> (processor.presets);
    presetBrowser->setFont (customFont);
    presetBrowser->onPresetLoaded = [this] { taskbar.updatePresetDisplay(); };
    // Closed from inside its own key or click handling: deleted only after it.
    // Hidden, it has left the focus to the window, if it had it.
    presetBrowser->onClose = [safeThis = juce::Component::SafePointer<QMMorvekUnderwaterEffectAudioProcessorEditor> (this)] {
        if (auto* back = safeThis->focusedBeforeBrowsing.getComponent(); back != nullptr && safeThis->hasKeyboardFocus (true) && back->isShowing())
            back->grabKeyboardFocus();
        juce::MessageManager::callAsync ([safeThis] {
            // Checked again because the browser may have been opened anew before this message ran,
            // and a visible one must stay.
            if (safeThis != nullptr && safeThis->presetBrowser != nullptr && ! safeThis->presetBrowser->isVisible())
                safeThis->presetBrowser.reset();
        });
    };
    addAndMakeVisible (*presetBrowser);
    presetBrowser->setBounds (getLocalBounds());
    presetBrowser->toFront (false);
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::resized()
{
    const float rx = (float) getWidth() / designWidth;
    const float ry = (float) getHeight() / designHeight;
    // Done before the check below, so the taskbar knows the ratio even from the first sizing in
    // the constructor.
    taskbar.setWindowRatio (rx);
    for (auto* overlay : std::initializer_list<juce::Component*> { midiLearnOverlay.get(), presetBrowser.get() })
        if (overlay != nullptr)
            overlay->setBounds (getLocalBounds());
    if (! controlsInitialised)
        return;

    // Only a size chosen in a window on screen is noted; the timer raises the flag while it
    // applies a size from a restored state.
    if (isShowing() && ! showingRestoredSize)
        editorSize.resizedWhileShowing ({ getWidth(), getHeight() });
    // The next paint composes the whole picture anew and drops the scaled glow with it.
    backgroundDirty = true;
    taskbar.setBounds (scaleToWindow (kPresetBarDesignBounds, rx, ry));

    const float fontHeight = kTextHeight * ry;
    const int labelHeight = roundHalfToEven (kValueRowHeight * ry);
    const auto& specs = getSliderSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        sliders[i].setBounds (scaleToWindow (spec.bounds, rx, ry));

        // Horizontal sliders keep their value at their right end; a knob's is centred below it.
        const float labelWidth = spec.kind == ControlKind::horizontalSlider ? kSliderValueWidth
                               : spec.kind == ControlKind::knob             ? kKnobValueWidth
                                                                            : spec.bounds.getWidth();
        // A knob's label may be wider than the knob and then sticks out evenly: a centre at 100
        // with a width of 60 starts the label at 70.
        const float labelX = spec.isRotary() ? spec.bounds.getCentreX() - labelWidth * 0.5f : spec.bounds.getRight() - labelWidth;
        valueLabels[i].setBounds (roundHalfToEven (labelX * rx), roundHalfToEven (spec.labelY * ry),
                                  roundHalfToEven (labelWidth * rx), labelHeight);
        valueLabels[i].setFont (customFont.withHeight (fontHeight));
        if (syncToggles[i] != nullptr)
            syncToggles[i]->setBounds (scaleToWindow (*spec.syncToggle, rx, ry));
    }
    if (onSwitch != nullptr)
        onSwitch->setBounds (scaleToWindow (getOnSwitchSpec().bounds, rx, ry));
}

// Draws one frame of a control, or of its shadow, into the composed picture. The scale comes from
// that picture and not from the window, as the two differ on a scaled display.
void QMMorvekUnderwaterEffectAudioProcessorEditor::drawStrip (juce::Graphics& g, bool shadow, int control,
                                                              juce::Rectangle<float> designBounds, juce::Rectangle<int> clip)
{
    const int width = composed.getWidth(), height = composed.getHeight();
    const float rx = (float) width / designWidth;
    const float ry = (float) height / designHeight;
    const juce::Rectangle<float> destination (designBounds.getX() * rx, designBounds.getY() * ry,
                                              designBounds.getWidth() * rx, designBounds.getHeight() * ry);
    // The destination is already in pixels, so the ratios are 1. Rounding serves the test against
    // the clip only, and the drawing keeps the exact place.
    const auto rounded = scaleToWindow (destination, 1.0f, 1.0f);
    if (rounded.getWidth() <= 0 || rounded.getHeight() <= 0 || ! rounded.intersects (clip))
        return;
    const auto& quarters = shadow ? library->shadow (control) : library->strip (control);
    // The frame is the one showFrame() settled on, which may trail the wanted one while its
    // quarter decodes.
    library->scaledFrame (shadow, control, width, height).draw (g, quarters, renderer.frameIndex[(size_t) control], destination);
}

// The body, shadows and strips are composed into one picture at the window's
// size in device pixels (twice the window's on a display scaled by 2), and
// only a moved control's area is composed again, so a repaint copies pixels
// and scales nothing, and the art is resampled once only.
void QMMorvekUnderwaterEffectAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    if (! controlsInitialised || width <= 0 || height <= 0)
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    // Never below 1, so the picture has at least the window's own pixels. At a scale of 1.5, a
    // window of 1000 by 562 gets a picture of 1500 by 843.
    const float pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int deviceWidth = juce::roundToInt ((float) width * pixelScale), deviceHeight = juce::roundToInt ((float) height * pixelScale);
    // Has to come before any composing, which draws from these quarters.
    library->need (shownQuarters());
    if (backgroundDirty || composed.getWidth() != deviceWidth || composed.getHeight() != deviceHeight)
    {
        composed = juce::Image (juce::Image::ARGB, deviceWidth, deviceHeight, false);
        compose (composed.getBounds());
        // Noting what the new picture holds keeps the comparisons below from composing the same
        // areas again.
        composedFrame = renderer.frameIndex;
        for (size_t i = 0; i < syncToggles.size(); ++i)
            composedSync[i] = syncToggles[i] != nullptr && syncToggles[i]->isOn();
        composedOn = onSwitch != nullptr && onSwitch->isOn();
        cachedGlow = {};
        backgroundDirty = false;
    }
    // What is composed again follows from this comparison and not from the area being repainted,
    // so several moves between two paints cost one drawing of the last frame.
    for (size_t i = 0; i < composedFrame.size(); ++i)
        if (composedFrame[i] != renderer.frameIndex[i])
        {
            compose (areaOfControl (i, deviceWidth, deviceHeight));
            composedFrame[i] = renderer.frameIndex[i];
        }
    for (size_t i = 0; i < syncToggles.size(); ++i)
        if (syncToggles[i] != nullptr && composedSync[i] != syncToggles[i]->isOn())
        {
            compose (areaOfSyncToggle (i, deviceWidth, deviceHeight));
            composedSync[i] = syncToggles[i]->isOn();
        }
    if (onSwitch != nullptr && composedOn != onSwitch->isOn())
    {
        compose (areaInPicture (getOnSwitchSpec().bounds, deviceWidth, deviceHeight));
        composedOn = onSwitch->isOn();
    }
    // At equal sizes the pixels are copied as they are. Otherwise the larger picture is fitted to
    // the window's units, which the display's scale brings back to one pixel for one.
    if (deviceWidth == width && deviceHeight == height)
        g.drawImageAt (composed, 0, 0);
    else
        g.drawImage (composed, 0, 0, width, height, 0, 0, deviceWidth, deviceHeight);

    // The glow is laid over the finished picture and never composed into it, so a change of level
    // leaves the picture as it is.
    if (glowLevel > 0.001f && library->glow().isValid())
        drawGlow (g);
}

// Over the learn overlay too, whose buttons take the focus.
void QMMorvekUnderwaterEffectAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    focusMark.paint (g);
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::compose (juce::Rectangle<int> area)
{
    juce::Graphics g (composed);
    // An empty area, or one outside the picture, leaves nothing to draw.
    if (! g.reduceClipRegion (area))
        return;
    // Drawing the body first wipes the old frame inside the area; the clip keeps the rest of the
    // picture untouched.
    g.drawImageAt (library->scaledBody (composed.getWidth(), composed.getHeight()), 0, 0);
    const auto& specs = getSliderSpecs();
    // All the shadows go down before any control, so that none falls on a neighbour. Each control
    // is tried because a neighbour may reach into the area, and drawStrip() drops those that do
    // not.
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].shadow)
            drawStrip (g, true, (int) i, *specs[i].shadow, area);
    for (size_t i = 0; i < specs.size(); ++i)
        drawStrip (g, false, (int) i, specs[i].bounds, area);
    for (size_t i = 0; i < specs.size(); ++i)
        drawSyncToggle (g, i, area);
    drawOnSwitch (g, area);
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::drawSyncToggle (juce::Graphics& g, size_t control, juce::Rectangle<int> clip)
{
    // The check for a switch comes first: without one, the design bounds read below may not exist.
    if (syncToggles[control] == nullptr || ! areaOfSyncToggle (control, composed.getWidth(), composed.getHeight()).intersects (clip))
        return;
    drawSwitch (g, library->syncToggle ((int) control), syncToggles[control]->isOn(), *getSliderSpecs()[control].syncToggle);
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::drawOnSwitch (juce::Graphics& g, juce::Rectangle<int> clip)
{
    const auto& design = getOnSwitchSpec().bounds;
    if (onSwitch != nullptr && areaInPicture (design, composed.getWidth(), composed.getHeight()).intersects (clip))
        drawSwitch (g, library->onSwitch(), onSwitch->isOn(), design);
}

// A switch's two frames, off and on, side by side in one image.
void QMMorvekUnderwaterEffectAudioProcessorEditor::drawSwitch (juce::Graphics& g, const juce::Image& frames, bool on, juce::Rectangle<float> design)
{
    const float rx = (float) composed.getWidth() / designWidth, ry = (float) composed.getHeight() / designHeight;
    FilmstripRenderer::drawCell (g, frames, 2, on ? 1 : 0, { design.getX() * rx, design.getY() * ry, design.getWidth() * rx, design.getHeight() * ry });
}

juce::Rectangle<int> QMMorvekUnderwaterEffectAudioProcessorEditor::areaOfSyncToggle (size_t index, int pictureWidth, int pictureHeight) const
{
    const auto& spec = getSliderSpecs()[index];
    return spec.syncToggle ? areaInPicture (*spec.syncToggle, pictureWidth, pictureHeight) : juce::Rectangle<int>();
}

// Serves for two sizes: the window's when asking for a repaint, and the composed picture's when
// composing. The cut at the edges keeps rounding from reaching outside the picture.
juce::Rectangle<int> QMMorvekUnderwaterEffectAudioProcessorEditor::areaInPicture (juce::Rectangle<float> design, int pictureWidth, int pictureHeight)
{
    return scaleToWindow (design, (float) pictureWidth / designWidth, (float) pictureHeight / designHeight).getIntersection ({ pictureWidth, pictureHeight });
}

// A control and its shadow, in the pixels of a picture of the window of this size.
juce::Rectangle<int> QMMorvekUnderwaterEffectAudioProcessorEditor::areaOfControl (size_t index, int pictureWidth, int pictureHeight) const
{
    const float rx = (float) pictureWidth / designWidth, ry = (float) pictureHeight / designHeight;
    const auto& spec = getSliderSpecs()[index];
    auto area = scaleToWindow (spec.bounds, rx, ry);
    if (spec.shadow)
        if (const auto shadowArea = scaleToWindow (*spec.shadow, rx, ry); ! shadowArea.isEmpty())
            area = area.getUnion (shadowArea);
    return area.getIntersection ({ pictureWidth, pictureHeight });
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::drawGlow (juce::Graphics& g)
{
    const float rx = (float) getWidth() / designWidth, ry = (float) getHeight() / designHeight;
    const auto area = scaleToWindow (kGlowDesignBounds, rx, ry);
    if (area.isEmpty())
        return;
    // Scaled once for each window size and then reused, because the level changes often and only
    // the opacity depends on it.
    if (! cachedGlow.isValid())
    {
        const auto& glow = library->glow();
        // Cleared on creation, since the glow is blended onto it and leftover memory would show
        // through.
        cachedGlow = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics cache (cachedGlow);
        cache.drawImageTransformed (glow, juce::AffineTransform::scale ((float) area.getWidth() / (float) glow.getWidth(),
                                                                        (float) area.getHeight() / (float) glow.getHeight()));
    }
    // Puts the opacity back afterwards, so it does not carry over to whatever is drawn next.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, glowLevel));
    g.drawImageAt (cachedGlow, area.getX(), area.getY());
}

std::vector<FilmstripLibrary::QuarterKey> QMMorvekUnderwaterEffectAudioProcessorEditor::quartersHolding (size_t index, int frame) const
{
    // A shadow moves with its control and uses the same frame number, so both quarters have to be
    // there before the frame can be shown.
    std::vector<FilmstripLibrary::QuarterKey> keys { FilmstripLibrary::QuarterKey::holding (false, (int) index, frame) };
    if (getSliderSpecs()[index].shadow)
        keys.push_back (FilmstripLibrary::QuarterKey::holding (true, (int) index, frame));
    return keys;
}

std::vector<FilmstripLibrary::QuarterKey> QMMorvekUnderwaterEffectAudioProcessorEditor::shownQuarters() const
{
    std::vector<FilmstripLibrary::QuarterKey> keys;
    // Goes by the frames shown, not those wanted, so that a quarter standing in for one still
    // decoding is kept as well.
    for (size_t i = 0; i < (size_t) numControls; ++i)
        for (const auto& key : quartersHolding (i, renderer.frameIndex[i]))
            keys.push_back (key);
    return keys;
}

// A control shows the frame its value asks for once that frame's quarter files
// are decoded. Until then, rather than stall the window (the dial's quarter
// takes over 100 ms), it shows the nearest frame of the quarter it shows now
// while the wanted one decodes in the background. The nearer neighbour of a
// moving control is decoded ahead. The first picture decodes all it shows at once.
bool QMMorvekUnderwaterEffectAudioProcessorEditor::showFrame (size_t index, int wanted)
{
    constexpr int perFile = FilmstripRenderer::framesPerFile;
    int shown = wanted;
    const auto wantedQuarters = quartersHolding (index, wanted);
    const bool ready = std::all_of (wantedQuarters.begin(), wantedQuarters.end(), [this] (auto key) { return library->isReady (key); });
    if (composed.isValid() && ! ready)
    {
        for (const auto& key : wantedQuarters)
            library->decodeAhead (key);
        // Integer division finds the first frame of the quarter shown now. If a file held 32
        // frames, a control at frame 40 that wants 70 would have the quarter from 32 to 63, and
        // would show 63.
        const int quarterStart = renderer.frameIndex[index] / perFile * perFile;
        shown = juce::jlimit (quarterStart, quarterStart + perFile - 1, wanted);
    }
    else if (composed.isValid() && wanted != renderer.frameIndex[index])
    {
        // The half of the quarter decides the side. With 32 frames to a file again, frame 70 is
        // the seventh of its quarter and asks for the one before, through frame 38, while frame 90
        // asks for the one after, through 122.
        const int neighbour = wanted % perFile < perFile / 2 ? wanted - perFile : wanted + perFile;
        // The first and last quarters have no neighbour on their outer side.
        if (neighbour >= 0 && neighbour < FilmstripRenderer::framesPerStrip)
            for (const auto& key : quartersHolding (index, neighbour))
                library->decodeAhead (key);
    }

    if (shown == renderer.frameIndex[index])
        return false;
    // The answer tells the caller whether a repaint is due; paint() then finds the new number and
    // composes the control.
    renderer.frameIndex[index] = shown;
    return true;
}

size_t QMMorvekUnderwaterEffectAudioProcessorEditor::getCacheBytes() const
{
    size_t bytes = 0;
    // Four bytes for each pixel of an ARGB picture. Only the two pictures held here are counted,
    // not those in the library.
    for (const auto* image : { &composed, &cachedGlow })
        bytes += image->isValid() ? (size_t) image->getWidth() * (size_t) image->getHeight() * 4 : 0;
    return bytes;
}

// Every 33 ms: frames and labels follow the parameters, the glow follows the
// output, and the pictures shown stay in the library while the others age out.
// A silent, untouched window does not repaint.
void QMMorvekUnderwaterEffectAudioProcessorEditor::timerCallback()
{
    if (! controlsInitialised)
        return;

    editorSize.keepLastChosen();
    // A count rather than a flag: several restores between two ticks are answered once, with the
    // latest size, and those from before the window opened were noted in the constructor.
    if (const auto restores = processor.stateRestoreCount.load(); restores != stateRestoresSeen)
    {
        stateRestoresSeen = restores;
        // setSize() calls resized() before it returns, so the flag is up just long enough to keep
        // this size from being noted as the user's choice.
        const juce::ScopedValueSetter<bool> restoring (showingRestoredSize, true);
        const auto restored = editorSize.toShow();
        setSize (restored.x, restored.y);
    }

    takeFocusOnOpen();
    library->releaseIdle();   // takes in what the background decoded
    bool framesChanged = false;
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        wantedFrameIndex[i] = FilmstripRenderer::frameIndexFor (sliders[i]);
        // showFrame() stands on the left so that it runs for each control; the other way round,
        // the first change would skip all the controls after it.
        framesChanged = showFrame (i, wantedFrameIndex[i]) || framesChanged;
    }
    // Marked once the frames are settled, so that the quarters the next paint needs count as in
    // use.
    library->markDrawn (shownQuarters());
    if (framesChanged)
        repaint();

    // Makes the change of parameter that attachControl() put off during a drag; for the others it
    // returns at once.
    for (size_t i = 0; i < syncToggles.size(); ++i)
        if (syncToggles[i] != nullptr)
            attachControl (i, syncToggles[i]->isOn());

    // A label being edited is left alone, or the typing would be overwritten within a tick. The
    // text is set without a notification, so applyLabelEdit() does not take it for an edit.
    for (int i = 0; i < numControls; ++i)
        if (auto* parameter = parameterFor (i); parameter != nullptr && ! valueLabels[(size_t) i].isBeingEdited())
            valueLabels[(size_t) i].setText (parameter->getCurrentValueAsText(), juce::dontSendNotification);
    taskbar.updateEditedMark();

    // The power lifts quiet sounds: a level of 0.1 aims at about 0.25, and 0.5 at about 0.66.
    const float target = std::pow (juce::jlimit (0.0f, 1.0f, processor.outputLevel.load()), 0.6f);
    // Moves 35 percent of the remaining way each tick: from 0 towards 1 it goes 0.35, 0.58, 0.73.
    const float candidate = glowLevel + (target - glowLevel) * glowEasing;
    // Steps this small are dropped, so the glow comes to rest within about 0.011 of its target and
    // the repaints stop.
    if (std::abs (candidate - glowLevel) > glowThreshold)
    {
        glowLevel = candidate;
        repaint();
    }
}

// Gives the number of sliders when the pointer is none of them, so callers must compare before
// using it as an index.
size_t QMMorvekUnderwaterEffectAudioProcessorEditor::indexOf (const juce::Slider* slider) const
{
    const auto found = std::find_if (sliders.begin(), sliders.end(), [slider] (const juce::Slider& s) { return &s == slider; });
    return (size_t) std::distance (sliders.begin(), found);
}

// Holds off attachControl() until the matching end. A key press raises it too, briefly, as
// KeyboardSlider wraps its moves in the same notifications.
void QMMorvekUnderwaterEffectAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (const auto index = indexOf (slider); index < sliders.size())
        dragging[index] = true;
}

void QMMorvekUnderwaterEffectAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (const auto index = indexOf (slider); index < sliders.size())
        dragging[index] = false;
}

// Repaints only the moved control and its shadow.
void QMMorvekUnderwaterEffectAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Runs for changes from the host as well, because the attachment sets the slider with a
    // notification.
    const auto index = indexOf (slider);
    if (index >= sliders.size())
        return;
    wantedFrameIndex[index] = FilmstripRenderer::frameIndexFor (*slider);
    // Nearby values can share a frame, and then there is nothing new to draw.
    if (! showFrame (index, wantedFrameIndex[index]))
        return;

    if (const auto area = areaOfControl (index, getWidth(), getHeight()); ! area.isEmpty())
        repaint (area);
}
