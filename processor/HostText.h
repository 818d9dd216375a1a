#pragma once

#include <juce_core/juce_core.h>

namespace vantreel
{

// What the host's fixed text fields hold besides the terminating NUL:
// parameter names 15 bytes, display texts and program names 23.
constexpr int maxNameBytes = 15;
constexpr int maxTextBytes = 23;

// Cuts a text to at most maxBytes bytes of UTF-8 without splitting a character.
juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes);

} // namespace vantreel
