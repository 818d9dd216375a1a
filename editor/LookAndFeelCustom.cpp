/*
 * Implements the editor's main look-and-feel on top of JUCE's V2 style. It sets the shared colours
 * plus black popup and combo colours. It draws image-backed combo boxes, label plates and
 * film-strip knobs, vector tick boxes and rounded buttons, and rotated tab captions, and it
 * substitutes fonts. JUCE calls these overrides while painting. Several of them choose images by
 * the component's exact width, so the 50-pixel label and the 70-pixel knob get their special
 * images. Images come through ImageCache, so repeated paints reuse the decoded image. No component
 * gets a drop shadower from it.
 */
#include "LookAndFeelCustom.h"

#include "FontMapping.h"
#include "VantreelImages.h"

#include <cmath>

namespace
{
juce::Image imageFromMemory (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Plain 12-point Arial unless style flags are given; tab captions bolden the plain version.
juce::Font arial12 (int styleFlags = juce::Font::plain)
{
    return juce::Font ("Arial", 12.0f, styleFlags);
}
}

// Both look-and-feels call this before their own setColour calls, so an entry they set afterwards
// overrides a shared one.
void setSharedControlColours (juce::LookAndFeel& lf)
{
    lf.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffbbbbff));
    // This copies the combo outline colour current at the time of the call; a later change to the
    // combo outline does not reach the list box.
    lf.setColour (juce::ListBox::outlineColourId, lf.findColour (juce::ComboBox::outlineColourId));
    lf.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffbbbbdd));
    // Alpha 0 makes the scrollbar track invisible, so only the thumb shows.
    lf.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    lf.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffff00));
    lf.setColour (juce::Slider::trackColourId, juce::Colour (0x7f000000));
    lf.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff008000));
    lf.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0x99ffffff));
    lf.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xb2008000));
}

LookAndFeelCustom::LookAndFeelCustom()
{
    // The shadow is semi-transparent black with radius 4 and no offset.
    dropShadow.setShadowProperties (juce::DropShadow (juce::Colour (0x99000000), 4, {}));

    // The shared colours come first, so the popup and combo entries below sit on top of them.
    setSharedControlColours (*this);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff555555));
}

LookAndFeelCustom::~LookAndFeelCustom() = default;

void LookAndFeelCustom::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool isMouseOverButton, bool isButtonDown)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The corner radius is 40% of the smaller side. For example, a 100 by 30 button gives min(40,
    // 12) = 12.
    const int corner = juce::jmin (juce::roundToInt ((float) width * 0.4f),
                                   juce::roundToInt ((float) height * 0.4f));

    juce::Path path;
    path.addRoundedRectangle (2.0f, 2.0f, (float) width - 4.0f, (float) height - 4.0f,
                              (float) corner, (float) corner);

    // The saturation is cut to 30% before any hover change.
    auto c = backgroundColour.withMultipliedSaturation (0.3f);

    if (isMouseOverButton)
    {
        // A press brightens by 0.4. Hover alone darkens a light colour and brightens a dark one by
        // 0.1, so the change shows on either.
        if (isButtonDown)
            c = c.brighter (0.4f);
        else
            c = c.getBrightness() > 0.5f ? c.darker (0.1f) : c.brighter (0.1f);
    }

    g.setColour (c);
    g.fillPath (path);

    // The outline uses the contrasting colour: alpha 0.6 and width 2 under the mouse, otherwise
    // 0.4 and 1.4.
    g.setColour (c.contrasting (1.0f).withAlpha (isMouseOverButton ? 0.6f : 0.4f));
    g.strokePath (path, juce::PathStrokeType (isMouseOverButton ? 2.0f : 1.4f));
}

void LookAndFeelCustom::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool isMouseOverButton, bool isButtonDown)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The box side is the height minus 4, capped at 20. A 24-pixel toggle gets 20, a 16-pixel
    // toggle gets 12, and the box is centred vertically at x = 4.
    const int tickWidth = juce::jmin (height - 4, 20);

    drawTickBox (g, button, 4.0f, (float) (height - tickWidth) * 0.5f,
                 (float) tickWidth, (float) tickWidth,
                 button.getToggleState(), button.isEnabled(), isMouseOverButton, isButtonDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (arial12());

    // This comes after setColour, which would otherwise reset the alpha; it dims the caption of a
    // disabled toggle.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 5 pixels past the box width and may use up to 10 lines, squeezing
    // horizontally to 70% before it breaks.
    g.drawFittedText (button.getButtonText(), tickWidth + 5, 4, width - tickWidth - 7, height - 8,
                      juce::Justification::centredLeft, 10, 0.7f);
}

void LookAndFeelCustom::drawTickBox (juce::Graphics& g, juce::Component&,
                                     float x, float y, float w, float h,
                                     bool ticked, bool isEnabled, bool, bool)
{
    // Box and tick are drawn in a 9 by 9 unit space, scaled to w by h and moved to (x, y). For
    // example, w = 18 doubles every coordinate.
    const auto transform = juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y);

    juce::Path box;
    // A 6-unit square starting at y 2 leaves room above it for the tick, which rises to y 0.
    box.addRoundedRectangle (0.0f, 2.0f, 6.0f, 6.0f, 1.0f);

    // 0x19 is what the 0.1 alpha truncates to; JUCE 7's withAlpha would round to 0x1a.
    g.setColour (isEnabled ? juce::Colour (0xff555555) : juce::Colour (0x19d3d3d3));
    g.fillPath (box, transform);

    g.setColour (juce::Colour (0x99000000));
    g.strokePath (box, juce::PathStrokeType (0.9f), transform);

    if (ticked)
    {
        juce::Path tick;
        // The tick goes down from the left side to the box bottom, then up past the box top to (6,
        // 0).
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);

        // The tick is white when the control is enabled and grey when it is not.
        g.setColour (isEnabled ? juce::Colour (0xffffffff) : juce::Colour (0xff808080));
        g.strokePath (tick, juce::PathStrokeType (2.5f), transform);
    }
}

void LookAndFeelCustom::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                               juce::TextEditor& textEditor)
{
    // A disabled editor gets no outline. Focus makes no difference: the same outline colour is
    // used either way.
    if (textEditor.isEnabled())
    {
        g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

void LookAndFeelCustom::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The popup colour is looked up on this look-and-feel, black here, and a dark border is drawn
    // over it.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0x99000000));
    g.drawRect (0, 0, width, height);
}

juce::Font LookAndFeelCustom::getPopupMenuFont()
{
    // A fixed 11-point font in the default typeface, whatever the menu.
    return juce::Font (11.0f);
}

void LookAndFeelCustom::drawMenuBarBackground (juce::Graphics& g, int, int, bool,
                                               juce::MenuBarComponent& menuBar)
{
    // The colour is found through the bar, so the bar matches the popup background it resolves to.
    g.fillAll (menuBar.findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelCustom::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int,
                                      juce::ComboBox&)
{
    // The image is drawn at its own size at (0, 0). The size, state and arrow-area arguments are
    // ignored, so any area beyond the image stays unpainted.
    g.drawImageAt (imageFromMemory (VantreelImages::valueBoxPng, VantreelImages::valueBoxPngSize), 0, 0);
}

juce::Font LookAndFeelCustom::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (12.0f);
}

void LookAndFeelCustom::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text label is inset by 1 pixel on every side and uses the combo font.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void LookAndFeelCustom::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int width = label.getWidth();
    const int height = label.getHeight();

    // Only labels exactly 50 pixels wide get the plate, drawn 50 by 18 and one pixel down; other
    // widths show the text alone.
    if (width == 50)
        g.drawImage (imageFromMemory (VantreelImages::labelBoxPng, VantreelImages::labelBoxPngSize),
                     0, 1, 50, 18, 0, 0, 50, 18);

    // A disabled label draws at half the text colour's alpha.
    g.setColour (label.findColour (juce::Label::textColourId)
                      .withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));

    const auto font = label.getFont();
    g.setFont (font);

    const auto border = label.getBorderSize();
    g.drawFittedText (label.getText(),
                      border.getLeft(), border.getTop(),
                      width - border.getLeftAndRight(), height - border.getTopAndBottom(),
                      label.getJustificationType(),
                      juce::jmax (1, (int) ((float) height / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

void LookAndFeelCustom::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The background fill happens for every style, including the bar styles that return next.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // Bar styles get only the fill: no track and no thumb.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return;

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    // The thumb is drawn after the track, from the V2 base, so it sits on top.
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

int LookAndFeelCustom::getSliderThumbRadius (juce::Slider&)
{
    // The radius is 8 whatever the slider's size.
    return 8;
}

void LookAndFeelCustom::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float, float, float, juce::Slider& slider)
{
    // Knobs exactly 70 pixels wide use the large strip; every other width uses the small one.
    const auto strip = width == 70
        ? imageFromMemory (VantreelImages::knobStripLargePng, VantreelImages::knobStripLargePngSize)
        : imageFromMemory (VantreelImages::knobStripSmallPng, VantreelImages::knobStripSmallPngSize);

    // A failed load has width 0, so returning here avoids dividing by zero when counting frames.
    if (! strip.isValid())
        return;

    const double proportion = (slider.getValue() - slider.getMinimum())
                            / (slider.getMaximum() - slider.getMinimum());
    // The frames are square and stacked vertically. For example, a 50-wide, 3250-high strip holds
    // 65 frames.
    const int frameSize = strip.getWidth();
    const int numFrames = strip.getHeight() / frameSize;

    // Taken upwards so that any value above the minimum leaves frame 0. Values
    // outside the range (or an empty range) stay on the strip's end frames.
    const double rawFrame = std::ceil ((numFrames - 1) * proportion);
    // The frame is clamped to the last one, and NaN or a non-positive value gives frame 0. For
    // example, with 65 frames and a proportion of 0.001, ceil(0.064) = 1.
    const int frame = rawFrame > 0.0 ? (int) juce::jmin (rawFrame, (double) (numFrames - 1)) : 0;

    const float radius = juce::jmin ((float) width * 0.5f, (float) height * 0.5f);
    // The frame is drawn unscaled. A 70 by 70 area at x = 0 gives radius 35, left = 35 - 35 - 1 =
    // -1 and top = 0.
    const int left = (int) ((float) x + (float) width * 0.5f - radius - 1.0f);
    const int top = (int) ((float) y + (float) height * 0.5f - radius);

    g.drawImage (strip, left, top, frameSize, frameSize, 0, frame * frameSize, frameSize, frameSize, false);
}

juce::Button* LookAndFeelCustom::createSliderButton (juce::Slider&, bool isIncrement)
{
    // The direction is a fraction of a turn: 0.75 points up for the increment button and 0.25
    // points down for the decrement button.
    return new juce::ArrowButton (isIncrement ? "u" : "d", isIncrement ? 0.75f : 0.25f,
                                  juce::Colour (0xccffffff));
}

juce::Label* LookAndFeelCustom::createSliderTextBox (juce::Slider& slider)
{
    // A plain label: it hands the wheel on to its slider, so the wheel over a
    // knob's value text moves the knob as over the knob itself.
    auto* label = new juce::Label();

    label->setFont (arial12());
    label->setJustificationType (juce::Justification::centred);

    // Bar sliders show their text over the bar. Their label background is therefore transparent,
    // and the editing background is 70% opaque.
    const bool isBar = slider.getSliderStyle() == juce::Slider::LinearBar
                    || slider.getSliderStyle() == juce::Slider::LinearBarVertical;

    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId,
                      isBar ? juce::Colours::transparentBlack
                            : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    // These TextEditor colours apply to the editor the label opens when its value is typed in.
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId)
                            .withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));

    // The slider may resize the label later; the plate from drawLabel only shows while the label
    // stays 50 wide.
    label->setSize (50, 20);
    return label;
}

std::unique_ptr<juce::DropShadower> LookAndFeelCustom::createDropShadowerForComponent (juce::Component&)
{
    // A component that asks this look-and-feel for a shadower gets none, so it has no drop shadow.
    return nullptr;
}

void LookAndFeelCustom::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();

    // The text is laid out unrotated in a length-by-depth box, then the transform turns it into
    // place.
    int length = area.getWidth();
    int depth = area.getHeight();

    // For side tabs the two sides swap, so the text runs along the tab's long side.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft || orientation == juce::TabbedButtonBar::TabsAtRight)
        std::swap (length, depth);

    const bool isFront = button.isFrontTab();
    auto font = arial12();

    if (isFront)
        font = font.boldened();

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, button.getButtonText().trim(),
                          0.0f, 0.0f, (float) length, (float) depth,
                          juce::Justification::centred, 1, 0.7f);

    juce::AffineTransform transform;

    // Left tabs turn a quarter turn anticlockwise from the bottom-left and read upwards; right
    // tabs turn clockwise from the top-right.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        transform = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                        .translated ((float) area.getX(), (float) area.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        transform = juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                        .translated ((float) area.getRight(), (float) area.getY());
    else
        transform = juce::AffineTransform::translation ((float) area.getX(), (float) area.getY());

    // The cursor is set as a side effect of each caption paint.
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    g.setColour (isFront ? juce::Colour (0xffffffff) : juce::Colour (0xff808080));

    // This comes after setColour so the colour does not reset it: a disabled tab shows at 30%.
    if (! button.isEnabled())
        g.setOpacity (0.3f);

    glyphs.draw (g, transform);
}

juce::Typeface::Ptr LookAndFeelCustom::getTypefaceForFont (const juce::Font& font)
{
    // A typeface from the font mapping wins when one is returned; otherwise V2's normal lookup
    // runs.
    if (auto substitute = vantreel::substituteTypeface (font))
        return substitute;

    return LookAndFeel_V2::getTypefaceForFont (font);
}
