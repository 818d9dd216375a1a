/*
 * Declares the shared colour helper and the main look-and-feel class. JUCE calls the overrides
 * while painting buttons, tick boxes, menus, combo boxes, labels, sliders and tab captions, and
 * when creating slider buttons, text boxes and shadowers. The helper accepts any LookAndFeel, so
 * the second look-and-feel can use the same palette. The class keeps one private shadow effect and
 * cannot be copied.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the editor's standard controls: film-strip knobs, plates behind the
// knob texts, the image-backed slope selector with its black menu, dark tick
// boxes and white/grey tab captions. The editor makes it the Desktop default.
// The colours both control look-and-feels set first, in this order.
void setSharedControlColours (juce::LookAndFeel& lookAndFeel);

// Anything not overridden here keeps the V2 look, including the linear slider track and thumb.
class LookAndFeelCustom : public juce::LookAndFeel_V2
{
public:
    // Sets the shared colours, then the black popup and combo colours.
    LookAndFeelCustom();
    ~LookAndFeelCustom() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    // Draws a tick box sized from the height, then the caption beside it.
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool isMouseOverButton, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&,
                      float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool isMouseOverButton, bool isButtonDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height,
                                bool isMouseOverBar, juce::MenuBarComponent&) override;
    // Draws the value-box image only; the size and arrow arguments go unused.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // Insets the text label by one pixel and applies the combo font.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    // Draws a plate behind 50-pixel-wide labels, then the fitted text.
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    // Draws one frame of a film strip; the angle arguments go unused.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    // Returns a new label that the slider takes ownership of.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    // Returns null, so the component gets no drop shadow.
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;
    // Draws bold white text on the front tab and grey text on the others, rotated for side tabs.
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // Tries a mapped substitute typeface before V2's lookup.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    // Configured in the constructor with a 4-pixel black shadow.
    juce::DropShadowEffect dropShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom)
};
