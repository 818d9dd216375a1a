/*
 * On Linux and BSD, a request for Arial gets Liberation Sans, in the same style and height, when
 * that font is installed; on other platforms nothing is substituted.
 */
#include "FontMapping.h"

namespace vantreel
{
juce::Typeface::Ptr substituteTypeface (const juce::Font& font)
{
   #if JUCE_LINUX || JUCE_BSD
    // Scanned once per process, so a font installed later goes unnoticed.
    static const bool haveLiberationSans = juce::Font::findAllTypefaceNames().contains ("Liberation Sans");

    if (haveLiberationSans && font.getTypefaceName() == "Arial")
    {
        juce::Font substitute ("Liberation Sans", font.getTypefaceStyle(), font.getHeight());
        return juce::Typeface::createSystemTypefaceFor (substitute);
    }
   #else
    juce::ignoreUnused (font);
   #endif

    return nullptr;
}
}
