/*
 * Checks the info screen's pages as built components. It covers the settings page's headline and
 * radio toggles, and how setSliderMode and getSliderMode map mode texts to toggle states. It
 * checks the version page's labels, version text and product link, and that the credits and thanks
 * pages paint only white text, and only while visible. Small helpers check the shared Arial 12
 * font and read back which toggle is on. The same assertions run against either build, with
 * VANTREEL_MONO choosing the expected version text at compile time.
 */
#include "EditorTestSupport.h"
#include "InfoScreenCreditsTab.h"
#include "InfoScreenSettingsTab.h"
#include "InfoScreenThanksTab.h"
#include "InfoScreenVersionTab.h"

#include <gtest/gtest.h>

#ifndef VANTREEL_MONO
 // Without a definition from the build, the stereo expectations apply.
 #define VANTREEL_MONO 0
#endif

using namespace editortest;

namespace
{
// Every label on these pages is expected in plain Arial at height 12, differing only in boldness;
// `what` names the label in failure messages.
void expectArial12 (const juce::Font& font, bool bold, const juce::String& what)
{
    EXPECT_EQ (font.getTypefaceName(), "Arial") << what;
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f) << what;
    EXPECT_EQ (font.isBold(), bold) << what;
    EXPECT_FALSE (font.isItalic()) << what;
    EXPECT_FALSE (font.isUnderlined()) << what;
}

const juce::Colour white (0xffffffff);

// The same tests run against the mono build of the editor sources.
const char* const expectedVersion = VANTREEL_MONO ? "2.0.1 mono" : "2.0.1 stereo";

// none means neither toggle is on, which is the state of a freshly built page.
enum class Shown { none, velocity, linear };

// Reports the toggle that is on, and also records a failure if both are on, since the two share
// radio group 1 and may never be on together.
Shown shown (const InfoScreenSettingsTab& page)
{
    const bool velocity = page.velocityToggle.getToggleState();
    const bool linear = page.linearToggle.getToggleState();
    EXPECT_FALSE (velocity && linear) << "radio group";
    return velocity ? Shown::velocity : (linear ? Shown::linear : Shown::none);
}
}

TEST (InfoScreenSettingsTab, HeadlineAndTwoRadioToggles)
{
    InfoScreenSettingsTab page ("settingsTab");

    EXPECT_EQ (page.getName(), "settingsTab");
    EXPECT_EQ (page.getWidth(), 200);
    EXPECT_EQ (page.getHeight(), 132);

    EXPECT_EQ (page.headline.getName(), "headline");
    EXPECT_EQ (page.headline.getText(), "Slider Mode");
    EXPECT_EQ (page.headline.getBounds(), juce::Rectangle<int> (23, 20, 200, 20));
    EXPECT_EQ (page.headline.findColour (juce::Label::textColourId), white);
    expectArial12 (page.headline.getFont(), true, "headline");

    // Holds a reference so the loop checks the page's own toggles; the two rows differ only in
    // text and a y position 20 pixels lower.
    struct ToggleCase { juce::ToggleButton& toggle; const char* text; int y; };
    const ToggleCase toggles[] = { { page.velocityToggle, "Velocity based", 40 }, { page.linearToggle, "Linear", 60 } };

    for (const auto& c : toggles)
    {
        EXPECT_EQ (c.toggle.getButtonText(), c.text);
        EXPECT_EQ (c.toggle.getBounds(), juce::Rectangle<int> (25, c.y, 130, 20)) << c.text;
        EXPECT_EQ (c.toggle.getRadioGroupId(), 1) << c.text;
        EXPECT_EQ (c.toggle.findColour (juce::ToggleButton::textColourId), white) << c.text;
        EXPECT_TRUE (c.toggle.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << c.text;
        EXPECT_TRUE (c.toggle.isVisible() && c.toggle.getParentComponent() == &page) << c.text;
    }

    EXPECT_EQ (shown (page), Shown::none);
    // With neither toggle on, the mode still reads "linear", so any state other than velocity on
    // reads as linear.
    EXPECT_EQ (page.getSliderMode(), "linear") << "only the velocity toggle is consulted";
}

TEST (InfoScreenSettingsTab, SetSliderModeShowsOnlyNewTexts)
{
    // Each row follows on from the one before, on one page.
    struct Step { const char* mode; Shown expected; const char* mode_after; };
    // Traced: the first "" matches the empty start text, so nothing changes and both stay off.
    // "LINEAR" and "Linear" both select linear, so matching ignores case. "fast" is not linear and
    // selects velocity. The later "" differs from the previous "linear", so it also selects
    // velocity.
    const Step steps[] = {
        { "",         Shown::none,     "linear" },   // equals the empty start text
        { "LINEAR",   Shown::linear,   "linear" },
        { "Linear",   Shown::linear,   "linear" },
        { "velocity", Shown::velocity, "velocity" },
        { "fast",     Shown::velocity, "velocity" },
        { "linear",   Shown::linear,   "linear" },
        { "",         Shown::velocity, "velocity" }, // empty, once another mode was shown
        { "Velocity", Shown::velocity, "velocity" },
    };

    InfoScreenSettingsTab page ("settingsTab");

    for (const auto& step : steps)
    {
        // Calls build on one another, since each text is compared with the one set before it
        // rather than with the toggles.
        page.setSliderMode (step.mode);
        EXPECT_EQ (shown (page), step.expected) << "'" << step.mode << "'";
        EXPECT_EQ (page.getSliderMode(), step.mode_after) << "'" << step.mode << "'";
    }
}

// A repeated mode text must not undo a toggle change that happened in between, as when a user's
// click has not yet reached the editor.
TEST (InfoScreenSettingsTab, RefreshWithTheOldModeKeepsTheUsersClick)
{
    InfoScreenSettingsTab page ("settingsTab");
    page.setSliderMode ("velocity");

    // What a click does to the toggles, before its change reaches the editor.
    page.linearToggle.setToggleState (true, juce::dontSendNotification);

    // Same text as the last call, so the page leaves the toggles alone and linear stays on.
    page.setSliderMode ("velocity");
    EXPECT_EQ (shown (page), Shown::linear);

    // A new text that agrees with the click keeps linear on.
    page.setSliderMode ("linear");
    EXPECT_EQ (shown (page), Shown::linear);
}

// versionText takes the mono flag, and buildVersionText must match the flag this test binary was
// compiled with.
TEST (InfoScreenVersionTab, VersionTextOfEachBuild)
{
    EXPECT_EQ (vantreel::versionText (false), "2.0.1 stereo");
    EXPECT_EQ (vantreel::versionText (true), "2.0.1 mono");
    EXPECT_EQ (vantreel::buildVersionText(), expectedVersion);
}

TEST (InfoScreenVersionTab, LinkCarriesProductAndVersionInApostrophes)
{
    struct Case { const char* version; const char* browserAddress; };
    const Case cases[] = {
        { "2.0.1 stereo", "https://www.quillfenlabs.com/vantreel?product=%27Vantreel%27&version=%272.0.1%20stereo%27" },
        { "2.0.1 mono",   "https://www.quillfenlabs.com/vantreel?product=%27Vantreel%27&version=%272.0.1%20mono%27" },
    };

    for (const auto& c : cases)
    {
        const auto address = vantreel::productPageAddress (c.version);
        // The address is the maker site with product and version query parameters, each value
        // wrapped in apostrophes.
        EXPECT_EQ (address, vantreel::makerWebSite() + "?product='Vantreel'&version='" + c.version + "'");

        const juce::URL url (address);
        // Parsing the address back splits out both parameters, with the apostrophes kept in the
        // values.
        EXPECT_EQ (url.getParameterNames(), juce::StringArray ("product", "version"));
        EXPECT_EQ (url.getParameterValues(), juce::StringArray ("'Vantreel'", juce::String ("'") + c.version + "'"));
        // Encoded for the browser, apostrophes become %27 and the space in the version becomes
        // %20.
        EXPECT_EQ (url.toString (true), c.browserAddress) << "what the browser is given";
    }
}

TEST (InfoScreenVersionTab, LabelsAndLink)
{
    InfoScreenVersionTab page ("versionTab");

    EXPECT_EQ (page.getName(), "versionTab");
    EXPECT_EQ (page.getWidth(), 200);
    EXPECT_EQ (page.getHeight(), 132);
    // Clicking the page must not take keyboard focus.
    EXPECT_FALSE (page.getMouseClickGrabsKeyboardFocus());

    // The text1 row is built from expectedVersion so it follows the build. The labels share x 23
    // and width 200 and stack at y 20, 36 and 66.
    struct LabelCase { juce::Label& label; const char* name; juce::String text; bool bold; int y; };
    const LabelCase labels[] = {
        { page.text0, "text0", "Vantreel", true, 20 },
        { page.text1, "text1", juce::String ("Version ") + expectedVersion, false, 36 },
        { page.text2, "text2", "Latest news and updates:", false, 66 },
    };

    for (const auto& c : labels)
    {
        EXPECT_EQ (c.label.getName(), c.name);
        EXPECT_EQ (c.label.getText(), c.text);
        EXPECT_EQ (c.label.getBounds(), juce::Rectangle<int> (23, c.y, 200, 20)) << c.name;
        EXPECT_EQ (c.label.findColour (juce::Label::textColourId), white) << c.name;
        EXPECT_TRUE (c.label.isVisible()) << c.name;
        expectArial12 (c.label.getFont(), c.bold, c.name);
    }

    // Both sides are compared in encoded form, so the link must lead to this build's product page
    // address.
    EXPECT_EQ (page.link.getURL().toString (true), juce::URL (vantreel::productPageAddress (expectedVersion)).toString (true));
    // The tooltip shows the bare site address, without the query parameters.
    EXPECT_EQ (page.link.getTooltip(), "https://www.quillfenlabs.com/vantreel");
    // Only the presence of some caption is required, not its wording.
    EXPECT_TRUE (page.link.getButtonText().isNotEmpty());
    EXPECT_EQ (page.link.getBounds(), juce::Rectangle<int> (25, 80, 200, 24));
    EXPECT_EQ (page.link.findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xff0f96ff));
    EXPECT_FALSE (page.link.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (page.link.isVisible());
}

TEST (InfoScreenTextPages, WhiteTextOnlyWhileVisible)
{
    InfoScreenCreditsTab credits ("creditsTab");
    InfoScreenThanksTab thanks ("thanksTab");

    for (juce::Component* page : { static_cast<juce::Component*> (&credits), static_cast<juce::Component*> (&thanks) })
    {
        EXPECT_EQ (page->getWidth(), 200);
        EXPECT_EQ (page->getHeight(), 132);

        // paint is called directly, bypassing the component tree, so the empty hidden image proves
        // that paint itself checks visibility.
        page->setVisible (false);
        const auto hidden = render (200, 132, [&] (juce::Graphics& g) { page->paint (g); });
        EXPECT_EQ (inkIn (hidden, hidden.getBounds()), 0) << page->getName();

        page->setVisible (true);
        const auto image = render (200, 132, [&] (juce::Graphics& g) { page->paint (g); });
        // This threshold demands a substantial amount of drawn text, not just a few stray pixels.
        EXPECT_GT (inkIn (image, image.getBounds()), 255 * 300) << page->getName();

        bool onlyWhite = true;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Any pixel with some coverage must have full red, green and blue, so only its
                // opacity may vary.
                if (pixel.getAlpha() > 0 && (pixel.getRed() != 255 || pixel.getGreen() != 255 || pixel.getBlue() != 255))
                    onlyWhite = false;
            }
        EXPECT_TRUE (onlyWhite) << page->getName();
    }
}
