// Renders every editor component in representative states into one PNG for
// review:  vantreel_contact_sheet <output.png>
#include "BetterSlider.h"
#include "InfoScreen.h"
#include "InfoScreenSettingsTab.h"
#include "LEDComponent.h"
#include "LookAndFeelCustom.h"
#include "LookAndFeelCustom2.h"
#include "ReductionMeterComponent.h"
#include "ReductionMeterScaleComponent.h"
#include "TranferFunctionComponent.h"
#include "VantreelImages.h"

#if VANTREEL_HAVE_PARAMETER_TEXT
 #include "ParameterText.h"
#endif

#include <iostream>

namespace
{
using TextFunction = BetterSlider::ValueTextFunction;

#if VANTREEL_HAVE_PARAMETER_TEXT
constexpr TextFunction thresholdText = vantreel::thresholdToText, ratioText = vantreel::ratioToText,
                       crestText = vantreel::peakCrestToText, kneeText = vantreel::softKneeToText,
                       makeupText = vantreel::makeupToText, attackText = vantreel::attackToText,
                       releaseText = vantreel::releaseToText, dryText = vantreel::dryMixToText,
                       keyHPText = vantreel::keyHPFrequencyToText, outGainText = vantreel::outGainToText,
                       stereoDiffText = vantreel::keyStereoDiffToText;
#else
constexpr TextFunction thresholdText = nullptr, ratioText = nullptr, crestText = nullptr, kneeText = nullptr,
                       makeupText = nullptr, attackText = nullptr, releaseText = nullptr, dryText = nullptr,
                       keyHPText = nullptr, outGainText = nullptr, stereoDiffText = nullptr;
#endif

juce::Image fromMemory (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

void setUpKnob (BetterSlider& slider, juce::LookAndFeel& lookAndFeel, TextFunction text, double value, bool valueBox)
{
    slider.setLookAndFeel (&lookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (valueBox ? juce::Slider::NoTextBox : juce::Slider::TextBoxBelow, true, 50, 18);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff000000));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffffffff));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xb2000000));
    slider.valueTextFunction = text;
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (value, juce::dontSendNotification);
}

// The editor window's children at their places, for a look at the whole.
struct LayoutPreview : public juce::Component
{
    LayoutPreview (LookAndFeelCustom& laf, LookAndFeelCustom2& laf2)
    {
        setSize (717, 257);

        struct KnobSpec { BetterSlider* slider; int x, y, w, h; TextFunction text; double value; };
        const KnobSpec specs[] = {
            { &threshold, 94, 28, 70, 86, thresholdText, 0.33 },   { &peakCrest, 170, 39, 50, 68, crestText, 0.25 },
            { &ratio, 311, 28, 70, 86, ratioText, 0.62 },          { &softKnee, 230, 39, 50, 68, kneeText, 0.3 },
            { &makeup, 635, 28, 70, 86, makeupText, 0.58 },        { &attack, 121, 155, 70, 86, attackText, 0.275 },
            { &releasePeak, 207, 155, 70, 86, releaseText, 0.4174 }, { &releaseRMS, 285, 155, 70, 86, releaseText, 0.497 },
            { &dryMix, 644, 133, 50, 68, dryText, 0.0 },           { &keyHP, 17, 103, 50, 68, keyHPText, 0.425 },
            { &outGain, 642, 223, 55, 21, outGainText, 0.5 },      { &stereoDiff, 15, 223, 55, 21, stereoDiffText, 1.0 },
        };

        for (const auto& spec : specs)
        {
            const bool valueBox = spec.w == 55;
            addAndMakeVisible (*spec.slider);
            setUpKnob (*spec.slider, valueBox ? static_cast<juce::LookAndFeel&> (laf2) : laf, spec.text, spec.value, valueBox);
            spec.slider->setBounds (spec.x, spec.y, spec.w, spec.h);
        }

        addAndMakeVisible (slope);
        slope.setLookAndFeel (&laf);
        slope.setJustificationType (juce::Justification::centred);
        slope.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00ff0000));
        slope.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xb2000000));
        slope.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
        slope.addItemList ({ "Off", "3dB/Oct", "6dB/Oct", "12dB/Oct" }, 1);
        slope.setSelectedId (4, juce::dontSendNotification);
        slope.setBounds (15, 59, 55, 21);

        struct ButtonSpec { juce::ImageButton* button; const char* off; int offSize; const char* on; int onSize; int x, y; bool state; };
        const ButtonSpec buttons[] = {
            { &delta, VantreelImages::deltaOffPng, VantreelImages::deltaOffPngSize, VantreelImages::deltaOnPng, VantreelImages::deltaOnPngSize, 507, 197, false },
            { &bypass, VantreelImages::bypassOffPng, VantreelImages::bypassOffPngSize, VantreelImages::bypassOnPng, VantreelImages::bypassOnPngSize, 565, 197, false },
            { &quality, VantreelImages::qualityOffPng, VantreelImages::qualityOffPngSize, VantreelImages::qualityOnPng, VantreelImages::qualityOnPngSize, 400, 197, true },
            { &peakRatio, VantreelImages::peakRatioOffPng, VantreelImages::peakRatioOffPngSize, VantreelImages::peakRatioOnPng, VantreelImages::peakRatioOnPngSize, 286, 37, false },
            { &info, VantreelImages::infoOffPng, VantreelImages::infoOffPngSize, VantreelImages::infoOnPng, VantreelImages::infoOnPngSize, 465, 212, false },
        };

        for (const auto& spec : buttons)
        {
            addAndMakeVisible (*spec.button);
            const auto off = fromMemory (spec.off, spec.offSize);
            spec.button->setImages (true, false, false, off, 1.0f, {}, off, 1.0f, {},
                                    fromMemory (spec.on, spec.onSize), 1.0f, {}, 0.5f);
            spec.button->setClickingTogglesState (true);
            spec.button->setToggleState (spec.state, juce::dontSendNotification);
            spec.button->setTopLeftPosition (spec.x, spec.y);
        }

        addAndMakeVisible (transfer);
        transfer.setBounds (413, 50, 130, 130);
        transfer.thresholdDb = -19.8f;
        transfer.ratioSlope = 0.4f;
        transfer.kneeDb = 6.0f;
        transfer.crestDb = 3.0f;
        transfer.makeupDb = 4.0f;
        transfer.dryDb = 180.0f;

        addAndMakeVisible (scale);
        scale.setBounds (549, 47, 25, 133);
        scale.scale = 0.25f;
        addAndMakeVisible (meter);
        meter.setBounds (576, 52, 30, 130);
        meter.scale = 0.25f;
        meter.fastReductionDb = 4.2f;
        meter.slowReductionDb = 6.5f;

        addAndMakeVisible (peakLed);
        peakLed.setTopLeftPosition (264, 133);
        addAndMakeVisible (rmsLed);
        rmsLed.setTopLeftPosition (274, 133);
        rmsLed.stripVariant = 1;
        rmsLed.level = 1.0f;
        peakLed.level = 0.3f;
    }

    ~LayoutPreview() override
    {
        for (auto* child : getChildren())
            child->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.drawImage (fromMemory (VantreelImages::backgroundPng, VantreelImages::backgroundPngSize),
                     0, 0, 717, 257, 0, 0, 717, 257, false);
    }

    BetterSlider threshold { "threshold" }, peakCrest { "peakCrest" }, ratio { "ratio" }, softKnee { "softKnee" },
                 makeup { "makeupSlider" }, attack { "attack" }, releasePeak { "releasePeak" },
                 releaseRMS { "releaseRMS" }, dryMix { "dryMix" }, keyHP { "keyHPFrequency" },
                 outGain { "outGain" }, stereoDiff { "keyStereoDiff" };
    juce::ComboBox slope { "keyHPSlope" };
    juce::ImageButton delta { "deltaButton" }, bypass { "bypassButton" }, quality { "qualityButton" },
                      peakRatio { "peakRatioButton" }, info { "infoButton" };
    TranferFunctionComponent transfer { "transferFunction" };
    ReductionMeterScaleComponent scale { "reductionMeterScale" };
    ReductionMeterComponent meter { "reductionMeter" };
    LEDComponent peakLed { "peakled" }, rmsLed { "rmsled" };
};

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
        component.setVisible (true);
        g.setColour (backdrop);
        g.fillRect (x, y, component.getWidth(), component.getHeight());
        g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds(), false), x, y);
    }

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

    juce::ScopedJuceInitialiser_GUI juceGui;
    LookAndFeelCustom laf;
    LookAndFeelCustom2 laf2;
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    {
        Sheet sheet (1000, 1270);
        int y = 24;

        sheet.heading ("Editor layout (717 x 257)", 16, y);
        {
            LayoutPreview preview (laf, laf2);
            sheet.place (preview, 16, y + 10);
        }
        y += 290;

        const double values[] = { 0.0, 0.001, 0.25, 0.5, 0.75, 1.0 };

        sheet.heading ("Knobs: value 0, 0.001, 0.25, 0.5, 0.75, 1 (large, small)", 16, y);
        for (int i = 0; i < 6; ++i)
        {
            BetterSlider large ("large"), small ("small");
            setUpKnob (large, laf, thresholdText, values[i], false);
            large.setSize (70, 86);
            sheet.place (large, 16 + i * 80, y + 10);
            setUpKnob (small, laf, kneeText, values[i], false);
            small.setSize (50, 68);
            sheet.place (small, 516 + i * 60, y + 10);
            large.setLookAndFeel (nullptr);
            small.setLookAndFeel (nullptr);
        }
        y += 120;

        sheet.heading ("Value boxes, slope selector, slider without text function", 16, y);
        {
            const double boxValues[] = { 0.0, 0.5, 1.0 };
            for (int i = 0; i < 3; ++i)
            {
                BetterSlider box ("outGain");
                setUpKnob (box, laf2, outGainText, boxValues[i], true);
                box.setSize (55, 21);
                sheet.place (box, 16 + i * 65, y + 12);
                box.setLookAndFeel (nullptr);
            }

            const char* slopes[] = { "Off", "3dB/Oct", "6dB/Oct", "12dB/Oct" };
            for (int i = 0; i < 4; ++i)
            {
                juce::ComboBox combo ("keyHPSlope");
                combo.setLookAndFeel (&laf);
                combo.setJustificationType (juce::Justification::centred);
                combo.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
                combo.addItem (slopes[i], 1);
                combo.setSelectedId (1, juce::dontSendNotification);
                combo.setSize (55, 21);
                sheet.place (combo, 236 + i * 65, y + 12);
                combo.setLookAndFeel (nullptr);
            }

            BetterSlider plain ("plain");
            setUpKnob (plain, laf, nullptr, 0.5, false);
            plain.setSize (70, 86);
            sheet.place (plain, 520, y + 8);
            plain.setLookAndFeel (nullptr);
        }
        y += 110;

        sheet.heading ("Lights: peak and RMS at level 0, 0.25, 0.5, 1", 16, y);
        const float levels[] = { 0.0f, 0.25f, 0.5f, 1.0f };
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
                const auto off = fromMemory (pair.off, pair.offSize);
                const auto on = fromMemory (pair.on, pair.onSize);
                sheet.placeImage (off, x, y + 12);
                sheet.placeImage (on, x + off.getWidth() + 4, y + 12);
                x += 2 * off.getWidth() + 20;
            }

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
            for (auto* name : { "Version", "Settings", "Credits", " Thanks " })
                tabs.addTab (name, juce::Colour (0xff25282c), new juce::Component(), true);
            tabs.setTabBarDepth (20);
            tabs.setCurrentTabIndex (1, false);
            tabs.getTabbedButtonBar().getTabButton (3)->setEnabled (false);
            tabs.setSize (210, 40);
            sheet.place (tabs, 600, y + 80);
        }

        y += 130;
        sheet.heading ("Info screen over the background: Version, Settings (velocity), Credits, Thanks", 16, y);
        {
            const auto background = fromMemory (VantreelImages::backgroundPng, VantreelImages::backgroundPngSize)
                                        .getClippedImage ({ 405, 40, 210, 145 });
            InfoScreenComponent infoScreen ("infoScreen");
            infoScreen.settingsTab->setSliderMode ("velocity");
            auto* tabs = dynamic_cast<juce::TabbedComponent*> (infoScreen.getChildComponent (0));

            for (int i = 0; i < 4; ++i)
            {
                if (tabs != nullptr)
                    tabs->setCurrentTabIndex (i, false);

                sheet.placeImage (background, 16 + i * 240, y + 10);
                sheet.g.drawImageAt (infoScreen.createComponentSnapshot (infoScreen.getLocalBounds(), false),
                                     16 + i * 240, y + 10);
            }
        }

        const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        output.deleteFile();
        juce::FileOutputStream stream (output);

        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (sheet.image, stream))
        {
            std::cerr << "cannot write " << output.getFullPathName() << "\n";
            return 1;
        }

        std::cout << output.getFullPathName() << "\n";
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
