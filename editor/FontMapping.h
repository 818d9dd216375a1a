#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantreel
{
// The controls ask for "Arial", which Linux machines rarely have. Liberation
// Sans has the same metrics, so text (bold included) lays out the same as on
// the platforms that ship Arial. Returns null when no substitution applies.
juce::Typeface::Ptr substituteTypeface (const juce::Font& font);
}
