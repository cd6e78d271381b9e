#pragma once

#include "CornerResizerLookAndFeel.h"
#include "EditorSize.h"
#include "FilmstripLibrary.h"
#include "FilmstripRenderer.h"
#include "FocusMark.h"
#include "GestureSliderAttachment.h"
#include "KeyboardSlider.h"
#include "MidiLearnComponent.h"
#include "PresetBrowser.h"
#include "ReadingOrder.h"
#include "ParameterToggle.h"
#include "ScaledFrameCache.h"
#include "TaskbarComponent.h"
#include "TransparentHorizontalSliderLAF.h"
#include "TransparentSliderLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class QMMorvekUnderwaterEffectAudioProcessor;

// The plug-in window: a picture drawn from images on a 1920 x 1080 design canvas
// scaled to the window, with nineteen filmstrip controls and their value labels,
// a sync switch beside each control whose rate or time can follow the tempo,
// and the effect's On switch right of the levels.
class QMMorvekUnderwaterEffectAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                                           private juce::Timer,
                                                           private juce::Slider::Listener,
                                                           private juce::FocusChangeListener
{
public:
    explicit QMMorvekUnderwaterEffectAudioProcessorEditor (QMMorvekUnderwaterEffectAudioProcessor&);
    ~QMMorvekUnderwaterEffectAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    // The window system gives the window itself the focus as it first comes to
    // the front, knowing of no control that had it, and a window holding the
    // editor may pass it on: it goes back to the control that had it, or to the
    // first stop of the order (an open browser's search field).
    void focusGained (FocusChangeType) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // Every control Tab stops at, with its place on the design canvas: the
    // browser's alone while it covers the window.
    std::vector<ReadingOrder::Place> focusPlaces();

    // Starts listening for a controller and covers the window with the learn overlay.
    void startMidiLearn();
    MidiLearnOverlay* getMidiLearnOverlay() const noexcept { return midiLearnOverlay.get(); }
    // Covers the window with the preset browser; it goes once closed, handing
    // the focus back to the control in the bar that had it, or to the magnifier.
    void openPresetBrowser();
    PresetBrowser* getPresetBrowser() const noexcept { return presetBrowser.get(); }

    // Read by tests and the benchmark.
    juce::Slider& getSlider (int index) { return sliders[(size_t) index]; }
    juce::Label& getValueLabel (int index) { return valueLabels[(size_t) index]; }
    // Null beside a control that has no sync switch.
    ParameterToggle* getSyncToggle (int index) const { return syncToggles[(size_t) index].get(); }
    ParameterToggle* getOnSwitch() const { return onSwitch.get(); }
    TaskbarComponent& getTaskbar() { return taskbar; }
    const FocusMark& getFocusMark() const { return focusMark; }
    const FilmstripRenderer& getRenderer() const { return renderer; }
    FilmstripLibrary& getLibrary() { return *library; }
    // Bytes of the pictures this window keeps for itself at its size.
    size_t getCacheBytes() const;
    float getGlowLevel() const noexcept { return glowLevel; }
    // The quarter files holding the frames the window shows.
    std::vector<FilmstripLibrary::QuarterKey> shownQuarters() const;
    // False while a control waits for its frames to be decoded.
    bool showsEveryValue() const noexcept { return renderer.frameIndex == wantedFrameIndex; }
    void timerCallback() override;

private:
    void initializeControls();
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void globalFocusChanged (juce::Component* focused) override;
    size_t indexOf (const juce::Slider*) const;
    void applyLabelEdit (int index);
    void takeFocusOnOpen();
    juce::RangedAudioParameter* parameterFor (int index) const;
    void attachControl (size_t index, bool synced);
    void drawSyncToggle (juce::Graphics& g, size_t control, juce::Rectangle<int> clip);
    void drawOnSwitch (juce::Graphics& g, juce::Rectangle<int> clip);
    void drawSwitch (juce::Graphics& g, const juce::Image& frames, bool on, juce::Rectangle<float> design);
    juce::Rectangle<int> areaOfSyncToggle (size_t index, int pictureWidth, int pictureHeight) const;
    static juce::Rectangle<int> areaInPicture (juce::Rectangle<float> design, int pictureWidth, int pictureHeight);
    void drawStrip (juce::Graphics& g, bool shadow, int control, juce::Rectangle<float> designBounds, juce::Rectangle<int> clip);
    void drawGlow (juce::Graphics& g);
    void compose (juce::Rectangle<int> area);
    juce::Rectangle<int> areaOfControl (size_t index, int pictureWidth, int pictureHeight) const;
    std::vector<FilmstripLibrary::QuarterKey> quartersHolding (size_t index, int frame) const;
    bool showFrame (size_t index, int wanted);

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    EditorSize editorSize;
    // A resize while the window shows is the user's, but for the one a restored state asks for.
    bool showingRestoredSize = false;
    unsigned int stateRestoresSeen;
    CornerResizerLookAndFeel cornerLookAndFeel;   // outlives the corner it draws
    bool controlsInitialised = false;
    TaskbarComponent taskbar;
    juce::SharedResourcePointer<FilmstripLibrary> library;
    FilmstripRenderer renderer;
    std::array<KeyboardSlider, numControls> sliders;
    std::array<std::unique_ptr<GestureSliderAttachment>, numControls> attachments;
    // The parameter each control moves and shows: a tempo-locked one's division while its switch is on.
    std::array<const char*, numControls> shownIds {};
    std::array<std::unique_ptr<ParameterToggle>, numControls> syncToggles;
    std::unique_ptr<ParameterToggle> onSwitch;
    std::array<bool, numControls> dragging {};
    std::array<int, numControls> wantedFrameIndex {};   // what the values ask for; renderer.frameIndex is what shows
    std::array<juce::Label, numControls> valueLabels;
    std::unique_ptr<MidiLearnOverlay> midiLearnOverlay;
    std::unique_ptr<PresetBrowser> presetBrowser;
    juce::Component::SafePointer<juce::Component> focusedBeforeBrowsing;
    juce::Component::SafePointer<juce::Component> focusedLast;   // inside the window
    FocusMark focusMark;
    int focusTriesLeft = 30;   // ticks to wait at the start for a window the host lets take the focus
    std::unique_ptr<TransparentSliderLAF> rotaryLookAndFeel;
    std::unique_ptr<TransparentHorizontalSliderLAF> horizontalLookAndFeel;
    juce::Font customFont;
    juce::Image composed;           // the body with every shadow and strip on it
    std::array<int, numControls> composedFrame {};
    std::array<bool, numControls> composedSync {};
    bool composedOn = false;
    bool backgroundDirty = true;
    juce::Image cachedGlow;   // the glow at the window's scale
    float glowLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMMorvekUnderwaterEffectAudioProcessorEditor)
};
