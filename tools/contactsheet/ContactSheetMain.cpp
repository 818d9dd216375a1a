// Renders the editor window and every editor component in representative
// states into one PNG for review:  vantreel_contact_sheet <output.png>
//
// The window is the plug-in's own editor on a real processor, so the sheet
// shows the layout exactly as it ships.
#include "BetterSlider.h"
#include "CorlathAudioProcessor.h"
#include "CorlathAudioProcessorEditor.h"
#include "InfoScreen.h"
#include "InfoScreenSettingsTab.h"
#include "LEDComponent.h"
#include "LookAndFeelCustom.h"
#include "ParameterIndex.h"
#include "ReductionMeterComponent.h"
#include "ReductionMeterScaleComponent.h"
#include "TranferFunctionComponent.h"
#include "VantreelImages.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
// Decodes embedded PNG data through JUCE's ImageCache, which keeps decoded images and can hand
// back an already cached one for the same data.
juce::Image fromMemory (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The window as the host shows it, with a setting that lights most of it up.
void setUpEditorPreview (CorlathAudioProcessor& processor, CorlathAudioProcessorEditor& editor)
{
    using namespace vantreel;
    // Values are normalised from 0 to 1 and set by parameter index. They go in first, then the
    // meter fields, then the timer callback runs, so the editor sees both the settings and the
    // meter state.
    const std::pair<int, float> values[] = {
        { thresholdParam, 0.33f }, { peakCrestParam, 0.25f }, { softKneeParam, 0.3f }, { ratioParam, 0.62f },
        { attackParam, 0.275f }, { releasePeakParam, 0.4174f }, { releaseRMSParam, 0.497f },
        { makeupParam, 0.58f }, { dryMixParam, 0.0f }, { keyHPFrequencyParam, 0.425f }, { outGainParam, 0.5f },
        { keyStereoDiffParam, 1.0f }, { keyHPSlopeParam, 0.3f }, { deltaParam, 0.0f }, { bypassParam, 0.0f },
        { peakRatioParam, 0.0f }, { qualityParam, 1.0f }, { meterScaleParam, 0.25f },
    };

    for (auto [index, value] : values)
        processor.setParameter (index, value);

    // 6.5 dB of gain reduction, the peak path reducing more.
    processor.currentGain = std::pow (10.0, -6.5 / 20.0);
    processor.meterPeakGainDb = -6.5;
    processor.meterRmsGainDb = -3.0;

    // No message loop runs in this tool to fire the editor's timer, so its callback is called once
    // by hand before the snapshot.
    editor.timerCallback();
}

// One ARGB canvas with a Graphics bound to it. image is declared before g, so it exists by the
// time g is built from it in the initialiser list; swapping the two members would bind g to an
// unconstructed image.
class Sheet
{
public:
    explicit Sheet (int width, int height) : image (juce::Image::ARGB, width, height, true), g (image)
    {
        g.fillAll (juce::Colour (0xff3a3d42));
    }

    void heading (const juce::String& text, int x, int y)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
        g.drawSingleLineText (text, x, y);
    }

    void note (const juce::String& text, int x, int y)
    {
        g.setColour (juce::Colour (0xffc0c4ca));
        g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
        g.drawSingleLineText (text, x, y);
    }

    // Draws a component as it would appear on the editor's background colour.
    void place (juce::Component& component, int x, int y, juce::Colour backdrop = juce::Colour (0xff25282c))
    {
        // The backdrop is filled first so the translucent parts of the snapshot blend over the
        // colour the component sits on, not over the sheet's grey.
        component.setVisible (true);
        g.setColour (backdrop);
        g.fillRect (x, y, component.getWidth(), component.getHeight());
        g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds(), false), x, y);
    }

    // Same as place, for a ready-made image rather than a component, always over the editor's
    // panel colour.
    void placeImage (const juce::Image& source, int x, int y)
    {
        g.setColour (juce::Colour (0xff25282c));
        g.fillRect (x, y, source.getWidth(), source.getHeight());
        g.drawImageAt (source, x, y);
    }

    juce::Image image;
    juce::Graphics g;
};
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vantreel_contact_sheet <output.png>\n";
        return 2;
    }

    // The processor reads the global settings file and writes it when it is
    // missing: a fresh home keeps the developer's own file out of it.
    const auto home = juce::File::createTempFile ("contact-sheet-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // The initialiser and look-and-feel outlive the inner block, so every component is destroyed
    // while both still exist, and laf, declared later, is destroyed before GUI support shuts down.
    juce::ScopedJuceInitialiser_GUI juceGui;
    LookAndFeelCustom laf;
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    {
        // y tracks the top of the current section and moves down by a fixed amount after each one.
        Sheet sheet (1000, 1270);
        int y = 24;

        sheet.heading ("Editor window (717 x 257)", 16, y);
        // The processor is declared before the editor, so the editor is destroyed first.
        CorlathAudioProcessor processor;
        CorlathAudioProcessorEditor editor (processor);
        setUpEditorPreview (processor, editor);
        sheet.place (editor, 16, y + 10);
        y += 290;

        // The editor's own controls from here on, set without telling the
        // processor.
        const double values[] = { 0.0, 0.001, 0.25, 0.5, 0.75, 1.0 };

        sheet.heading ("Knobs: value 0, 0.001, 0.25, 0.5, 0.75, 1 (large, small)", 16, y);
        for (int i = 0; i < 6; ++i)
        {
            // Each setValue is followed by a fresh snapshot, so one reused slider shows all six
            // values. dontSendNotification changes only the slider, leaving the processor
            // untouched.
            editor.threshold.setValue (values[i], juce::dontSendNotification);
            sheet.place (editor.threshold, 16 + i * 80, y + 10);
            editor.softKnee.setValue (values[i], juce::dontSendNotification);
            sheet.place (editor.softKnee, 516 + i * 60, y + 10);
        }
        y += 120;

        sheet.heading ("Value boxes, slope selector, slider without text function", 16, y);
        {
            const double boxValues[] = { 0.0, 0.5, 1.0 };
            for (int i = 0; i < 3; ++i)
            {
                editor.outGain.setValue (boxValues[i], juce::dontSendNotification);
                sheet.place (editor.outGain, 16 + i * 65, y + 12);
            }

            for (int i = 0; i < 4; ++i)
            {
                // Ids run from 1 to 4 because a JUCE ComboBox uses id 0 for no selection.
                editor.keyHPSlope.setSelectedId (i + 1, juce::dontSendNotification);
                sheet.place (editor.keyHPSlope, 236 + i * 65, y + 12);
            }

            BetterSlider plain ("plain");
            // The editor's look-and-feel is borrowed and cleared again before the slider goes out
            // of scope at the end of the block.
            plain.setLookAndFeel (&editor.lookAndFeelCustom);
            plain.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            plain.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 18);
            plain.setRange (0.0, 1.0, 0.0);
            plain.setValue (0.5, juce::dontSendNotification);
            plain.setSize (70, 86);
            sheet.place (plain, 520, y + 8);
            plain.setLookAndFeel (nullptr);
        }
        y += 110;

        sheet.heading ("Lights: peak and RMS at level 0, 0.25, 0.5, 1", 16, y);
        const float levels[] = { 0.0f, 0.25f, 0.5f, 1.0f };
        // Columns run 36 px apart in one row, peak first: variant 1 with level 0.5 (i = 2) lands
        // at x = 16 + 6 x 36 = 232.
        for (int variant = 0; variant < 2; ++variant)
            for (int i = 0; i < 4; ++i)
            {
                LEDComponent led ("led");
                led.stripVariant = variant;
                led.level = levels[i];
                sheet.place (led, 16 + (variant * 4 + i) * 36, y + 12);
            }
        y += 56;

        sheet.heading ("Meter and scale: 6, 12, 24, 48 dB ranges; 6.5 dB slow / 4.2 dB fast; last: overload", 16, y);
        const float scales[] = { 0.0f, 0.25f, 0.5f, 0.75f };
        // Five columns but four ranges: the fifth reuses scales[0], the 6 dB range, with 7 dB of
        // slow reduction, the overload case named in the heading. Each meter sits 27 px right of
        // its scale and 5 px lower, over the meter well's colour.
        for (int i = 0; i < 5; ++i)
        {
            ReductionMeterScaleComponent scale ("scale");
            ReductionMeterComponent meter ("meter");
            scale.setSize (25, 133);
            scale.scale = meter.scale = scales[i % 4];
            meter.slowReductionDb = i == 4 ? 7.0f : 6.5f;
            meter.fastReductionDb = 4.2f;
            sheet.place (scale, 16 + i * 80, y + 10);
            sheet.place (meter, 16 + i * 80 + 27, y + 15, juce::Colour (0xff060709));
        }
        y += 170;

        sheet.heading ("Transfer display: start values; knee 6 dB + crest 6 dB + dry 15 dB; 8:1 limiter, makeup 6, dry 54 dB", 16, y);
        for (int i = 0; i < 3; ++i)
        {
            // Column 0 keeps the component's starting values, and columns 1 and 2 set the fields
            // the heading lists.
            TranferFunctionComponent transfer ("transferFunction");
            if (i == 1)
            {
                transfer.kneeDb = 6.0f;
                transfer.crestDb = 6.0f;
                transfer.dryDb = 15.0f;
                transfer.makeupDb = 6.0f;
            }
            else if (i == 2)
            {
                transfer.ratioSlope = 0.125f;
                transfer.peakRatioMode = 1.0f;
                transfer.makeupDb = 6.0f;
                transfer.dryDb = 54.0f;
            }
            sheet.place (transfer, 16 + i * 150, y + 10, juce::Colour (0xff0b0c0f));
        }
        y += 160;

        sheet.heading ("Buttons off / on, tick boxes, tabs", 16, y);
        {
            struct Pair { const char* off; int offSize; const char* on; int onSize; };
            const Pair pairs[] = {
                { VantreelImages::deltaOffPng, VantreelImages::deltaOffPngSize, VantreelImages::deltaOnPng, VantreelImages::deltaOnPngSize },
                { VantreelImages::bypassOffPng, VantreelImages::bypassOffPngSize, VantreelImages::bypassOnPng, VantreelImages::bypassOnPngSize },
                { VantreelImages::qualityOffPng, VantreelImages::qualityOffPngSize, VantreelImages::qualityOnPng, VantreelImages::qualityOnPngSize },
                { VantreelImages::peakRatioOffPng, VantreelImages::peakRatioOffPngSize, VantreelImages::peakRatioOnPng, VantreelImages::peakRatioOnPngSize },
                { VantreelImages::infoOffPng, VantreelImages::infoOffPngSize, VantreelImages::infoOnPng, VantreelImages::infoOnPngSize },
            };

            int x = 16;
            for (const auto& pair : pairs)
            {
                // Off and on are drawn 4 px apart, and x then advances by twice the off width plus
                // 20, which assumes both states are the same width.
                const auto off = fromMemory (pair.off, pair.offSize);
                const auto on = fromMemory (pair.on, pair.onSize);
                sheet.placeImage (off, x, y + 12);
                sheet.placeImage (on, x + off.getWidth() + 4, y + 12);
                x += 2 * off.getWidth() + 20;
            }

            // Each entry is {toggled, enabled}, and the label follows the enabled flag.
            const bool states[][2] = { { false, true }, { true, true }, { false, false }, { true, false } };
            for (int i = 0; i < 4; ++i)
            {
                juce::ToggleButton toggle (states[i][1] ? "Velocity mode" : "Disabled");
                toggle.setSize (130, 20);
                toggle.setToggleState (states[i][0], juce::dontSendNotification);
                toggle.setEnabled (states[i][1]);
                toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
                sheet.place (toggle, 16 + i * 140, y + 80);
            }

            juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
            // The true argument makes the tabbed component own and delete each empty content
            // component.
            for (auto* name : { "Version", "Settings", "Credits", " Thanks " })
                tabs.addTab (name, juce::Colour (0xff25282c), new juce::Component(), true);
            tabs.setTabBarDepth (20);
            tabs.setCurrentTabIndex (1, false);
            // The last tab is disabled so the sheet also shows a disabled tab.
            tabs.getTabbedButtonBar().getTabButton (3)->setEnabled (false);
            tabs.setSize (210, 40);
            sheet.place (tabs, 600, y + 80);
        }

        y += 130;
        sheet.heading ("Info screen over the background: Version, Settings (velocity), Credits, Thanks", 16, y);
        {
            // The clipped area is the display recess from Background.cpp (405, 40, 210, 145), so
            // each info screen is shown over exactly the backdrop it covers.
            const auto background = fromMemory (VantreelImages::backgroundPng, VantreelImages::backgroundPngSize)
                                        .getClippedImage ({ 405, 40, 210, 145 });
            InfoScreenComponent infoScreen ("infoScreen");
            infoScreen.settingsTab->setSliderMode ("velocity");
            // The tabs are taken to be the first child. If the cast gives null, tab switching is
            // skipped and all four panels show the same tab.
            auto* tabs = dynamic_cast<juce::TabbedComponent*> (infoScreen.getChildComponent (0));

            for (int i = 0; i < 4; ++i)
            {
                if (tabs != nullptr)
                    tabs->setCurrentTabIndex (i, false);

                sheet.placeImage (background, 16 + i * 240, y + 10);
                // Drawn straight onto the sheet instead of through place, so no opaque backdrop
                // hides the background image beneath.
                sheet.g.drawImageAt (infoScreen.createComponentSnapshot (infoScreen.getLocalBounds(), false),
                                     16 + i * 240, y + 10);
            }
        }

        const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        // Deleted first because FileOutputStream appends to an existing file.
        output.deleteFile();
        juce::FileOutputStream stream (output);

        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (sheet.image, stream))
        {
            std::cerr << "cannot write " << output.getFullPathName() << "\n";
            return 1;
        }

        std::cout << output.getFullPathName() << "\n";
    }

    // The default look-and-feel is cleared before laf is destroyed at the end of main, and the
    // temporary home folder is removed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    home.deleteRecursively();
    return 0;
}
