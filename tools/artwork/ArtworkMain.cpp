// Writes the editor's images into a folder (the repository's resources/images):
//     vantreel_artwork <output folder>
#include "Artwork.h"

#include <iostream>

namespace
{
// Writes the image as name.png in the folder and returns true after printing its path and size to
// stdout. It returns false, with a message on stderr, when the stream cannot be opened or the PNG
// encoder reports failure.
bool writePng (const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();   // FileOutputStream appends to an existing file

    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << "\n";
    return true;
}
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vantreel_artwork <output folder>\n";
        return 2;
    }

    // A relative argument resolves against the working directory. The result of createDirectory is
    // not checked, so a folder that cannot be made shows up as a write failure for each image.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const juce::Colour deltaLamp (0xff0582ff), bypassLamp (0xffff1400);

    // Each name becomes the file name without its extension.
    const std::pair<const char*, juce::Image> images[] = {
        { "background",     artwork::background() },
        { "deltaOff",       artwork::wideButton ("DELTA", deltaLamp, false) },
        { "deltaOn",        artwork::wideButton ("DELTA", deltaLamp, true) },
        { "bypassOff",      artwork::wideButton ("BYPASS", bypassLamp, false) },
        { "bypassOn",       artwork::wideButton ("BYPASS", bypassLamp, true) },
        { "qualityOff",     artwork::qualityButton (false) },
        { "qualityOn",      artwork::qualityButton (true) },
        { "peakRatioOff",   artwork::peakRatioSwitch (false) },
        { "peakRatioOn",    artwork::peakRatioSwitch (true) },
        { "infoOff",        artwork::infoButton (false) },
        { "infoOn",         artwork::infoButton (true) },
        { "knobStripLarge", artwork::knobStrip (70) },
        { "knobStripSmall", artwork::knobStrip (50) },
        { "labelBox",       artwork::labelBox() },
        { "valueBox",       artwork::valueBox() },
        { "ledPeakStrip",   artwork::ledStrip (false) },
        { "ledRmsStrip",    artwork::ledStrip (true) },
    };

    bool ok = true;

    // ok sits on the right of && so every image is still written after an earlier one fails. The
    // exit code is 1 if any write failed, and 2 for wrong usage.
    for (const auto& [name, image] : images)
        ok = writePng (folder, name, image) && ok;

    return ok ? 0 : 1;
}
