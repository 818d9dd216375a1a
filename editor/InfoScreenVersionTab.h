#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantreel
{
// The version text shown on the Version page and sent with its web link.
juce::String versionText (bool monoBuild);

// The version text of the build these sources were compiled for: the mono
// plug-in compiles them with VANTREEL_MONO=1.
juce::String buildVersionText();

// The product page address with its query, as handed to juce::URL: both
// values in apostrophes, left unescaped here (juce::URL escapes on output).
juce::String productPageAddress (const juce::String& version);

// The maker's web site: the product page without the query (the link's tooltip).
juce::String makerWebSite();
}

// Product name, version and a link to the product page.
class InfoScreenVersionTab : public juce::Component
{
public:
    explicit InfoScreenVersionTab (const juce::String& componentName);
    ~InfoScreenVersionTab() override;

    juce::HyperlinkButton link;
    juce::Label text0;   // product name
    juce::Label text1;   // "Version " and the version text
    juce::Label text2;   // heading above the link

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoScreenVersionTab)
};
