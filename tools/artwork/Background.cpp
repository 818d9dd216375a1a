/*
 * Paints the editor's fixed backdrop as one 717 x 256 image: a vertical gradient, four raised
 * panels, the recessed display area with the transfer grid and meter well, the title and maker
 * text, then scale marks and a caption for each entry of the knobs table. The helpers only draw
 * into the Graphics they are given, and later calls paint over earlier ones, so panels come before
 * the recess and captions come last. The knob positions must agree with the editor's slider bounds
 * and with the frame centres that knobStrip uses, since the marks ring that centre.
 */
#include "Artwork.h"
#include "Theme.h"

namespace artwork
{
namespace
{
// The shadow is offset 1 px down and grown 0.5 px, then the gradient face covers it, so only a
// dark lip below and at the rim shows. The top highlight is inset 6 px at each end to stay off the
// 6 px rounded corners.
void panel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), 6.0f);

    g.setGradientFill (juce::ColourGradient (theme::panelTop, 0.0f, area.getY(),
                                             theme::panelBottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine ((int) area.getY(), area.getX() + 6.0f, area.getRight() - 6.0f);
}

// Light falls the other way from a panel: a faint white copy 1 px lower shows as a lit bottom lip.
// The shadow rows at y+1 to y+4 fade with alpha 0.22, 0.17, 0.12 and 0.07, and are inset by half
// the corner radius.
void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (theme::recess);
    g.fillRoundedRectangle (area, corner);

    // Inner shadow along the top edge.
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.22f - 0.05f * (float) i));
        g.drawHorizontalLine ((int) area.getY() + 1 + i, area.getX() + corner * 0.5f, area.getRight() - corner * 0.5f);
    }

    g.setColour (juce::Colours::black);
    // Inset by 0.5 px so the 1 px stroke lands on whole pixels inside the area.
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void caption (juce::Graphics& g, const juce::String& text, float centreX, float baseline,
              juce::Colour colour = theme::caption, juce::Font font = theme::captionFont())
{
    g.setColour (colour);
    g.setFont (font);
    // drawSingleLineText takes integer coordinates, so centre and baseline are rounded;
    // horizontallyCentred centres the text on x.
    g.drawSingleLineText (text, juce::roundToInt (centreX), juce::roundToInt (baseline),
                          juce::Justification::horizontallyCentred);
}

// A caption with hairlines to both sides, heading a group of controls.
void groupCaption (juce::Graphics& g, const juce::String& text, float left, float right, float baseline)
{
    const auto font = theme::captionFont();
    const float centre = (left + right) * 0.5f;
    // half is half the text width plus a 6 px gap, so the hairlines, 4 px above the baseline, run
    // from left to centre - half and from centre + half to right. For RELEASE the span 210 to 352
    // gives a centre of 281.
    const float half = font.getStringWidthFloat (text) * 0.5f + 6.0f;

    caption (g, text, centre, baseline, theme::secondary, font);
    g.setColour (theme::tickMark.withAlpha (0.7f));
    g.drawHorizontalLine ((int) baseline - 4, left, centre - half);
    g.drawHorizontalLine ((int) baseline - 4, centre + half, right);
}

// Scale marks around a knob: eleven steps over the sweep, ends and middle longer.
void knobMarks (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    for (int i = 0; i <= 10; ++i)
    {
        // The sweep is symmetric about zero, so i = 5 lands at angle 0, twelve o'clock, and i = 0
        // and 10 land on the ends.
        const float angle = theme::sweepStart + (theme::sweepEnd - theme::sweepStart) * (float) i / 10.0f;
        const bool major = i == 0 || i == 5 || i == 10;
        g.setColour (major ? theme::secondary : theme::tickMark);
        // Each mark starts on the radius and reaches 3 px outward for major steps and 2 px for
        // minor ones.
        g.drawLine ({ theme::polar (centre, radius, angle), theme::polar (centre, radius + (major ? 3.0f : 2.0f), angle) },
                    major ? 1.4f : 1.1f);
    }
}

// One knob of the backdrop: its caption, the top-left corner of its slider bounds, and whether it
// uses the 70 px strip (large) or the 50 px one.
struct Knob
{
    const char* caption;
    int x, y;
    bool large;
};

// Slider bounds of the editor; the strip frames put the knob centre at
// (x + 35, y + 33) for large and (x + 25, y + 24) for small knobs.
const Knob knobs[] = {
    { "THRESHOLD", 94,  28,  true  },
    { "CREST",     170, 39,  false },
    { "KNEE",      230, 39,  false },
    { "RATIO",     311, 28,  true  },
    { "MAKEUP",    635, 28,  true  },
    { "ATTACK",    121, 155, true  },
    { "PEAK",      207, 155, true  },
    { "RMS",       285, 155, true  },
    { "DRY MIX",   644, 133, false },
    { "HP FREQ",   17,  103, false },
};
}

juce::Image background()
{
    juce::Image image (juce::Image::ARGB, 717, 256, true);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (theme::windowTop, 0.0f, 0.0f, theme::windowBottom, 0.0f, 256.0f, false));
    g.fillAll();

    panel (g, { 6.0f, 6.0f, 74.0f, 244.0f });      // key filter
    panel (g, { 86.0f, 6.0f, 306.0f, 244.0f });    // detector and gain computer
    panel (g, { 398.0f, 6.0f, 226.0f, 244.0f });   // displays and switches
    panel (g, { 630.0f, 6.0f, 81.0f, 244.0f });    // output

    // Displays: the info screen covers exactly this area when it is shown.
    recess (g, { 405.0f, 40.0f, 210.0f, 145.0f }, 4.0f);

    const juce::Rectangle<float> transfer (413.0f, 50.0f, 130.0f, 130.0f);
    g.setColour (juce::Colour (0xff15191f));
    // Six lines each way at 20 px spacing, measured from the right and top edges: verticals at x
    // 523, 503 down to 423, horizontals at y 70 to 170. With the comment's 10 dB per line, 20 px
    // stands for 10 dB.
    for (int step = 1; step < 7; ++step)
    {
        // 10 dB grid, counted from 0 dB at the top and right edges.
        g.drawVerticalLine ((int) transfer.getRight() - 20 * step, transfer.getY(), transfer.getBottom());
        g.drawHorizontalLine ((int) transfer.getY() + 20 * step, transfer.getX(), transfer.getRight());
    }
    g.setColour (juce::Colour (0xff1d232b));
    g.drawRect (transfer.expanded (1.0f), 1.0f);

    const juce::Rectangle<float> meter (576.0f, 52.0f, 30.0f, 130.0f);
    g.setColour (juce::Colour (0xff060709));
    g.fillRect (meter);
    g.setColour (juce::Colour (0xff13171c));
    // Six rows at y 72 to 172, again 20 px apart, counted from the meter's top edge.
    for (int k = 1; k < 7; ++k)
        g.drawHorizontalLine ((int) meter.getY() + 20 * k, meter.getX(), meter.getRight());
    g.setColour (juce::Colour (0xff1d232b));
    g.drawRect (meter.expanded (1.0f), 1.0f);

    // Product name and maker above the displays.
    g.setColour (theme::caption);
    auto title = theme::sans (23.0f, true);
    title.setExtraKerningFactor (0.02f);
    g.setFont (title);
    g.drawSingleLineText ("Vantreel", 407, 31);
    g.setColour (theme::accentBlue);
    g.fillRect (juce::Rectangle<float> (409.0f, 34.0f, 18.0f, 2.0f));

    g.setColour (theme::secondary);
    auto maker = theme::sans (10.0f);
    maker.setExtraKerningFactor (0.06f);
    g.setFont (maker);
    // With Justification::right the text ends at x = 614, so both lines are right-aligned on the
    // same edge.
    g.drawSingleLineText ("Quillfen Labs", 614, 23, juce::Justification::right);
    g.drawSingleLineText ("COMPRESSOR", 614, 34, juce::Justification::right);

    // Knob captions and scale marks.
    for (const auto& knob : knobs)
    {
        // For THRESHOLD at (94, 28) the centre is (129, 61); with radius 32.5, top is 61 - 32.5 -
        // 4 = 24.5 and the caption baseline sits at 22.5.
        const juce::Point<float> centre = knob.large ? juce::Point<float> ((float) knob.x + 35.0f, (float) knob.y + 33.0f)
                                                     : juce::Point<float> ((float) knob.x + 25.0f, (float) knob.y + 24.0f);
        // Both radii lie just outside the knob track, whose radius in knobStrip is 29 for large
        // knobs and 29 x 0.72 = 20.88 for small ones.
        const float radius = knob.large ? 32.5f : 23.5f;
        const float top = centre.y - radius - 4.0f;

        knobMarks (g, centre, radius);
        // top already clears the mark ring by 4 px, and the caption baseline sits 2 px above that.
        caption (g, knob.caption, centre.x, top - 2.0f);
    }

    groupCaption (g, "RELEASE", 210.0f, 352.0f, 131.0f);

    // Key filter column.
    caption (g, "KEY", 43.0f, 24.0f, theme::accentBlue);
    caption (g, "SLOPE", 42.5f, 54.0f);
    caption (g, "STEREO DIFF", 42.5f, 218.0f);

    // Output column.
    caption (g, "OUTPUT", 669.5f, 218.0f);

    // Peak Ratio switch: limiter up, compressor down.
    auto small = theme::sans (9.0f, true);
    small.setExtraKerningFactor (0.05f);
    caption (g, "LIM", 296.5f, 33.0f, theme::secondary, small);
    caption (g, "COMP", 296.5f, 99.0f, theme::secondary, small);

    // Switch legends.
    caption (g, "QUALITY", 425.0f, 194.0f, theme::secondary, small);
    caption (g, "INFO", 476.0f, 208.0f, theme::secondary, small);

    return image;
}
}
