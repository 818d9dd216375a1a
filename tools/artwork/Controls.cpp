/*
 * Draws the editor's control images into transparent ARGB images: a 100-frame knob filmstrip,
 * recessed text boxes, two-state LED strips, and off and on versions of the buttons and the
 * switch. Each public function makes its own image and Graphics and calls helpers that paint in
 * order, later shapes covering earlier ones. The buttons share drawCap, drawLamp and drawLegend,
 * and a pressed state moves face, lamp and legend down 1 px together. Colours, fonts and sweep
 * angles come from Theme.h, so knob angles agree with the scale marks drawn in the background.
 */
#include "Artwork.h"
#include "Theme.h"

namespace artwork
{
namespace
{
// The true argument clears every pixel, so anything left undrawn stays transparent.
juce::Image blank (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// A soft shadow built from stacked translucent shapes; the outermost ring
// stays faint so that the edge of a button never counts as a click.
void softShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner, float spread, float alpha)
{
    // Five shapes are drawn from the full spread down to one fifth of it, each at alpha / steps,
    // so the bands overlap and darken towards the shape. With alpha 0.45 each layer is 0.09, and
    // the outermost ring gets just that one layer.
    constexpr int steps = 5;

    for (int i = steps; i > 0; --i)
    {
        const float grow = spread * (float) i / (float) steps;
        g.setColour (juce::Colours::black.withAlpha (alpha / (float) steps));
        g.fillRoundedRectangle (area.expanded (grow), corner + grow);
    }
}

// Draws one knob frame around centre. scale 1 gives a track radius of 29, width 3.5 and body
// radius 21; the pointer angle interpolates across the sweep, so proportion 0.5 points straight
// up.
void drawKnobFrame (juce::Graphics& g, juce::Point<float> centre, float scale, float proportion)
{
    const float trackRadius = 29.0f * scale;
    const float trackWidth = 3.5f * scale;
    const float bodyRadius = 21.0f * scale;
    const float angle = theme::sweepStart + (theme::sweepEnd - theme::sweepStart) * proportion;

    juce::Path track;
    // The track is stroked dark at width + 1, then lighter at width - 0.5, which leaves a dark
    // outline around a lighter groove.
    track.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, theme::sweepStart, theme::sweepEnd, true);
    g.setColour (juce::Colour (0xff08090b));
    g.strokePath (track, juce::PathStrokeType (trackWidth + 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff1b1d21));
    g.strokePath (track, juce::PathStrokeType (trackWidth - 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // At proportion 0 the value arc is skipped, so the first frame shows only the empty track.
    if (proportion > 0.0f)
    {
        juce::Path value;
        // The value arc runs from the sweep start to the pointer angle: a translucent wider stroke
        // as a glow, then the solid core over it.
        value.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, theme::sweepStart, angle, true);
        g.setColour (theme::accentBlue.withAlpha (0.35f));
        g.strokePath (value, juce::PathStrokeType (trackWidth + 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (theme::accentBlue);
        g.strokePath (value, juce::PathStrokeType (trackWidth - 0.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Body: shadow, bevelled rim, then a slightly concave face.
    for (int i = 4; i > 0; --i)
    {
        // Four discs grow by 0.8 x scale per step, from 3.2 down to 0.8 beyond the body, each 2 x
        // scale lower and at alpha 0.09. Their overlap makes the shadow darkest next to the body.
        const float r = bodyRadius + (float) i * 0.8f * scale;
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillEllipse (centre.x - r, centre.y - r + 2.0f * scale, r * 2.0f, r * 2.0f);
    }

    // The body gradient runs light at the top to dark at the bottom, which reads as a raised rim.
    const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a606a), centre.x, body.getY(),
                                             juce::Colour (0xff1a1c20), centre.x, body.getBottom(), false));
    g.fillEllipse (body);

    // The face is inset 3 x scale and its gradient runs dark to light, the reverse of the body,
    // which makes it look slightly concave.
    const auto face = body.reduced (3.0f * scale);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2e33), centre.x, face.getY(),
                                             juce::Colour (0xff3a3e45), centre.x, face.getBottom(), false));
    g.fillEllipse (face);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    // Pointer: a white line from near the centre towards the rim.
    g.setColour (juce::Colour (0xfff3f5f8));
    // The pointer runs from 6.5 x scale to 4.5 x scale inside the body edge. Its width uses
    // max(0.85, scale), so small knobs at scale 0.72 get 2.21 px rather than 1.87 px.
    g.drawLine ({ theme::polar (centre, 6.5f * scale, angle), theme::polar (centre, bodyRadius - 4.5f * scale, angle) },
                2.6f * juce::jmax (0.85f, scale));
}

// The faint white copy 1 px lower gives a lit bottom lip. The gradient goes from a darker fill at
// the top edge to the plain fill 5 px down, which shades the top inside edge like an inner shadow.
void drawRecessedBox (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);

    g.setGradientFill (juce::ColourGradient (fill.darker (0.5f), 0.0f, area.getY(),
                                             fill, 0.0f, area.getY() + 5.0f, false));
    g.fillRoundedRectangle (area, corner);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void drawCap (juce::Graphics& g, juce::Rectangle<float> cap, bool on)
{
    // The shadow is drawn at the unpressed position in both states, so a pressed face moves down 1
    // px into its own shadow.
    softShadow (g, cap.translated (0.0f, 1.5f), 5.0f, 3.0f, 0.45f);

    // The on state is drawn 1 px lower, with a darker gradient and a weaker top highlight, so it
    // reads as pressed.
    const auto face = on ? cap.translated (0.0f, 1.0f) : cap;
    const auto top = on ? juce::Colour (0xff3b3f46) : juce::Colour (0xff4b5058);
    const auto bottom = on ? juce::Colour (0xff25282c) : juce::Colour (0xff2c2f34);

    g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 5.0f);

    g.setColour (juce::Colours::white.withAlpha (on ? 0.06f : 0.14f));
    g.drawHorizontalLine ((int) face.getY() + 1, face.getX() + 4.0f, face.getRight() - 4.0f);

    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawRoundedRectangle (face.reduced (0.5f), 5.0f, 1.0f);
}

void drawLamp (juce::Graphics& g, juce::Rectangle<float> lamp, juce::Colour colour, bool on)
{
    // A lit lamp gets a halo 2 px larger at alpha 0.35, then a radial gradient from the colour
    // mixed 55% towards white at the centre out to the pure colour at the lamp's left edge. Off,
    // it is a dark slot with a faint highlight on its bottom edge.
    if (on)
    {
        g.setColour (colour.withAlpha (0.35f));
        g.fillRoundedRectangle (lamp.expanded (2.0f), 3.0f);
        g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, 0.55f),
                                                 lamp.getCentreX(), lamp.getCentreY(),
                                                 colour, lamp.getX(), lamp.getCentreY(), true));
        g.fillRoundedRectangle (lamp, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (0xff131518));
        g.fillRoundedRectangle (lamp, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.drawHorizontalLine ((int) lamp.getBottom(), lamp.getX() + 1.0f, lamp.getRight() - 1.0f);
    }
}

void drawLegend (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool on)
{
    auto font = theme::sans (10.0f, true);
    font.setExtraKerningFactor (0.06f);
    g.setFont (font);
    g.setColour (on ? juce::Colours::white : juce::Colour (0xffc3c8cf));
    // false lets an over-long legend be drawn in full rather than cut short with an ellipsis.
    g.drawText (text, area, juce::Justification::centred, false);
}
}

juce::Image knobStrip (int frameSize)
{
    constexpr int numFrames = 100;
    // Frames are stacked vertically, frame n filling rows n x frameSize onward; the 70 px strip is
    // 7000 px tall.
    auto strip = blank (frameSize, frameSize * numFrames);
    juce::Graphics g (strip);

    // The frame is drawn one pixel left of the slider's area for 50 px knobs,
    // and its lowest rows lie under the value plate: the knob sits high and,
    // in the small strip, one pixel right of the frame's middle.
    const bool large = frameSize == 70;
    // Any frameSize other than 70 gets the small geometry, and ArtworkMain passes only 70 and 50.
    const float scale = large ? 1.0f : 0.72f;
    const juce::Point<float> centre = large ? juce::Point<float> (35.0f, 33.0f)
                                            : juce::Point<float> (26.0f, 24.0f);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        // The saved state is restored at the end of each pass, so each frame gets a fresh clip.
        // Clipping to the frame's own square keeps the glow and shadow from spilling into the
        // frames next to it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * frameSize, frameSize, frameSize);
        // The proportion is frame / 99, so frame 0 is the empty knob, frame 99 is fully turned,
        // and frame 49 sits at about 0.495.
        drawKnobFrame (g, centre.translated (0.0f, (float) (frame * frameSize)), scale,
                       (float) frame / (float) (numFrames - 1));
    }

    return strip;
}

juce::Image labelBox()
{
    auto image = blank (50, 18);
    juce::Graphics g (image);
    // The box is 48 x 17 inside the 50 x 18 image, leaving the bottom row for the 1 px lower
    // highlight copy.
    drawRecessedBox (g, { 1.0f, 0.0f, 48.0f, 17.0f }, 3.0f, theme::recess);
    return image;
}

juce::Image valueBox()
{
    auto image = blank (55, 21);
    juce::Graphics g (image);
    // The box is 20 px tall in a 21 px image, leaving the last row for the highlight drawn 1 px
    // lower.
    drawRecessedBox (g, { 0.0f, 0.0f, 55.0f, 20.0f }, 3.5f, juce::Colour (0xff0c0f14));

    // A thin accent under the text marks the box as adjustable.
    g.setColour (theme::accentBlue.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (8.0f, 17.0f, 39.0f, 1.0f));
    return image;
}

juce::Image ledStrip (bool rms)
{
    auto image = blank (23, 46);
    juce::Graphics g (image);

    // rms selects the red accent and light pink core; peak uses blue and light cyan.
    const auto colour = rms ? theme::accentRed : theme::accentBlue;
    const auto core = rms ? theme::pink : theme::lightCyan;
    // The image is two 23 px squares stacked, with the lit lamp centred at row 11.5 in the top one
    // and the unlit lamp at row 34.5 in the bottom one.
    const juce::Point<float> lit (11.5f, 11.5f), unlit (11.5f, 34.5f);

    // Lit: a glow reaching 10 px from the centre (pixels 2 to 21).
    juce::ColourGradient glow (colour.withAlpha (0.75f), lit.x, lit.y, colour.withAlpha (0.0f), lit.x + 10.0f, lit.y, true);
    // The radial gradient fades from alpha 0.75 at the centre to 0 at radius 10, with a stop of
    // 0.4 at 45% of that radius, so the glow dies out inside the 20 px ellipse.
    glow.addColour (0.45, colour.withAlpha (0.4f));
    g.setGradientFill (glow);
    g.fillEllipse (1.5f, 1.5f, 20.0f, 20.0f);

    // The core is a 9 px disc whose radial gradient starts with the light core colour 1 px up and
    // left of centre and reaches the accent at 4.5 px. The small white ellipse over it adds a
    // highlight.
    g.setGradientFill (juce::ColourGradient (core, lit.x - 1.0f, lit.y - 1.0f, colour, lit.x + 4.5f, lit.y, true));
    g.fillEllipse (7.0f, 7.0f, 9.0f, 9.0f);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillEllipse (9.0f, 8.5f, 3.0f, 2.5f);

    // Unlit: a small dark dot, pixels 8 to 15.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff25282d), unlit.x, unlit.y - 4.0f,
                                             juce::Colour (0xff0a0b0d), unlit.x, unlit.y + 4.0f, false));
    g.fillEllipse (8.0f, 31.0f, 8.0f, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawEllipse (8.5f, 31.5f, 7.0f, 7.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.fillEllipse (10.0f, 32.5f, 4.0f, 2.0f);
    return image;
}

juce::Image wideButton (const juce::String& legend, juce::Colour lamp, bool on)
{
    auto image = blank (58, 56);
    juce::Graphics g (image);
    const juce::Rectangle<float> cap (5.0f, 4.0f, 48.0f, 45.0f);
    // shift moves the lamp and legend down with the pressed cap face, so the whole button reads as
    // pushed in.
    const float shift = on ? 1.0f : 0.0f;

    drawCap (g, cap, on);
    // The cap spans x 5 to 53 with its centre at 29, and the 20 px lamp from 19 to 39 shares that
    // centre.
    drawLamp (g, { 19.0f, 11.0f + shift, 20.0f, 4.0f }, lamp, on);
    drawLegend (g, legend, { 5.0f, 22.0f + shift, 48.0f, 18.0f }, on);
    return image;
}

juce::Image qualityButton (bool on)
{
    auto image = blank (50, 50);
    juce::Graphics g (image);
    const juce::Rectangle<float> cap (5.0f, 4.0f, 40.0f, 40.0f);
    const float shift = on ? 1.0f : 0.0f;

    drawCap (g, cap, on);
    // The quality cap spans x 5 to 45 with its centre at 25, and the 16 px lamp from 17 to 33
    // shares it.
    drawLamp (g, { 17.0f, 11.0f + shift, 16.0f, 4.0f }, theme::accentBlue, on);
    drawLegend (g, "ECO", { 5.0f, 20.0f + shift, 40.0f, 18.0f }, on);
    return image;
}

juce::Image infoButton (bool on)
{
    auto image = blank (22, 20);
    juce::Graphics g (image);
    const juce::Rectangle<float> disc (2.5f, 1.5f, 17.0f, 17.0f);

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillEllipse (disc.translated (0.0f, 1.0f).expanded (0.5f));

    // The on disc uses the blue accent and the off disc uses the same top and bottom greys as an
    // unpressed cap face.
    if (on)
        g.setGradientFill (juce::ColourGradient (theme::accentBlue.brighter (0.3f), 0.0f, disc.getY(),
                                                 theme::accentBlue.darker (0.3f), 0.0f, disc.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b5058), 0.0f, disc.getY(),
                                                 juce::Colour (0xff2c2f34), 0.0f, disc.getBottom(), false));

    g.fillEllipse (disc);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    g.setColour (on ? juce::Colours::white : juce::Colour (0xffd5d9de));
    g.setFont (juce::Font ("Liberation Serif", 13.0f, juce::Font::bold | juce::Font::italic));
    g.drawText ("i", disc.translated (-0.5f, 0.0f), juce::Justification::centred, false);
    return image;
}

juce::Image peakRatioSwitch (bool on)
{
    auto image = blank (21, 52);
    juce::Graphics g (image);
    const juce::Rectangle<float> plate (1.0f, 1.0f, 19.0f, 50.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17191c), 0.0f, plate.getY(),
                                             juce::Colour (0xff101113), 0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawRoundedRectangle (plate.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // A faint highlight one row above the plate's bottom edge gives it a lower lip.
    g.drawHorizontalLine ((int) plate.getBottom() - 1, plate.getX() + 3.0f, plate.getRight() - 3.0f);

    // Slot the lever runs in.
    g.setColour (juce::Colour (0xff050506));
    g.fillRoundedRectangle ({ 8.0f, 6.0f, 5.0f, 40.0f }, 2.5f);

    // Lever: up when the peak path limits, down when it compresses.
    const juce::Rectangle<float> lever (3.5f, on ? 4.0f : 30.0f, 14.0f, 18.0f);
    // The lever sits at y 4 when on and at y 30 when off, and is 18 px tall, so it covers 4 to 22
    // or 30 to 48 of the slot's 6 to 46. Its shadow is the same shape 1.5 px lower.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (lever.translated (0.0f, 1.5f), 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff666c76), 0.0f, lever.getY(),
                                             juce::Colour (0xff2e3136), 0.0f, lever.getBottom(), false));
    g.fillRoundedRectangle (lever, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (lever.reduced (0.5f), 3.0f, 1.0f);

    // Three 1 px grip lines sit at 5.5, 8.5 and 11.5 px below the lever's top, drawn blue when on
    // and grey when off.
    g.setColour (on ? theme::accentBlue : juce::Colour (0xff9aa0a8));
    for (int i = 0; i < 3; ++i)
        g.fillRect (juce::Rectangle<float> (6.5f, lever.getY() + 5.5f + 3.0f * (float) i, 8.0f, 1.0f));

    return image;
}
}
