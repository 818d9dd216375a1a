/*
 * Builds the version page and the strings it uses. The version text is the build's version string
 * plus " mono" or " stereo". That text feeds the second label and also the query of the
 * hyperlink's address, so both name the same build. The constructor configures three white labels
 * from a small table, then sets up the link, whose tooltip is the bare product page address.
 */
#include "InfoScreenVersionTab.h"

#ifndef VANTREEL_MONO
 // A build that leaves the flag unset counts as stereo.
 #define VANTREEL_MONO 0
#endif

// From project(VERSION), through the processor library.
#ifndef VANTREEL_VERSION_STRING
 #error "VANTREEL_VERSION_STRING comes from the build (processor/CMakeLists.txt)"
#endif

namespace vantreel
{
namespace
{
const char* const productName = "Vantreel";
const char* const productPage = "https://www.quillfenlabs.com/vantreel";
}

juce::String versionText (bool monoBuild)
{
    return juce::String (VANTREEL_VERSION_STRING) + (monoBuild ? " mono" : " stereo");
}

juce::String buildVersionText()
{
    return versionText (VANTREEL_MONO != 0);
}

juce::String productPageAddress (const juce::String& version)
{
    // Gives the page address followed by ?product='name'&version='version'. The apostrophes end up
    // inside the query values.
    return juce::String (productPage) + "?product='" + productName + "'&version='" + version + "'";
}

juce::String makerWebSite()
{
    return productPage;
}
}

InfoScreenVersionTab::InfoScreenVersionTab (const juce::String& componentName)
    : juce::Component (componentName),
      text0 ("text0", {}),
      text1 ("text1", {}),
      text2 ("text2", {})
{
    // A click on the page leaves keyboard focus where it was; the link below does the same.
    setMouseClickGrabsKeyboardFocus (false);

    // The label is held as a reference, so the loop configures the member labels themselves rather
    // than copies.
    struct Line { juce::Label& label; int style; int y; juce::String text; };
    const Line lines[] = {
        { text0, juce::Font::bold,  20, "Vantreel" },
        { text1, juce::Font::plain, 36, "Version " + vantreel::buildVersionText() },
        { text2, juce::Font::plain, 66, "Latest news and updates:" },
    };

    for (const auto& line : lines)
    {
        line.label.setFont (juce::Font ("Arial", 12.0f, line.style));
        line.label.setColour (juce::Label::textColourId, juce::Colours::white);
        // All three labels share x = 23 and a 200 by 20 box; only y comes from the table.
        line.label.setBounds (23, line.y, 200, 20);
        // Setting the text sends no change message to label listeners.
        line.label.setText (line.text, juce::dontSendNotification);
        addAndMakeVisible (line.label);
    }

    link.setFont (juce::Font ("Arial", 12.0f, juce::Font::bold), false, juce::Justification::centredLeft);
    // The link's query carries the same version text that text1 shows.
    link.setURL (juce::URL (vantreel::productPageAddress (vantreel::buildVersionText())));
    link.setButtonText ("www.quillfenlabs.com");
    link.setTooltip (vantreel::makerWebSite());
    link.setBounds (25, 80, 200, 24);
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff0f96ff));
    link.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (link);

    setSize (200, 132);
}

InfoScreenVersionTab::~InfoScreenVersionTab() = default;
