#pragma once

#include <juce_core/juce_core.h>

namespace vantreel
{

// Reading and writing the plug-in's small XML files (the state chunk's
// document and the global settings file) the way they have always been read:
// C-style numbers whatever the locale, names matched ignoring ASCII case.

// A number as C's "%.9g" writes it in the "C" locale, whatever the process locale.
juce::String formatStateNumber (double value);

// C's atoi: leading white space, optional sign, decimal digits up to the first
// other character; no digits give 0. Saturates instead of overflowing.
int parseLeadingInt (const juce::String& text) noexcept;

// Tag and attribute names in saved XML are matched ignoring ASCII case only.
bool equalsIgnoringAsciiCase (const juce::String& a, const char* b) noexcept;
bool hasTagIgnoringAsciiCase (const juce::XmlElement& element, const char* tag) noexcept;

// The value of the first attribute whose name matches, or nullptr.
const juce::String* findAttributeIgnoringAsciiCase (const juce::XmlElement& element, const char* name);

} // namespace vantreel
