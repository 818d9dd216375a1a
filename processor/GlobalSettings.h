#pragma once

#include <juce_core/juce_core.h>

namespace vantreel
{

// The one user preference shared by every instance and build: the slider
// mode, in "Quillfen Labs/global.conf" under the user's application-data
// folder (~/.config on Linux). Instances read it once when they are created.
// Nothing here throws or reports: a file that cannot be read or written
// simply leaves the mode in memory as it is.

juce::File getGlobalSettingsFolder();
juce::File getGlobalSettingsFile();

// Reads the mode into sliderMode (unchanged when the file has no
// "sliderMode"); a missing, unreadable or foreign file is rewritten with the
// mode held at that point.
void loadGlobalSettings (juce::String& sliderMode);

// Writes the mode through a temporary file and a move. A read-only file is
// left as it is.
void saveGlobalSettings (const juce::String& sliderMode);

} // namespace vantreel
