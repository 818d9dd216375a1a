#pragma once

#include "LookAndFeelCustom.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <ostream>

namespace juce
{
// Bounds in failure messages as "x y w h" instead of raw bytes.
template <typename T>
void PrintTo (const Rectangle<T>& r, std::ostream* os)   { *os << r.toString(); }
}

namespace editortest
{
// The look-and-feel every component draws through by default (fonts included).
LookAndFeelCustom& lookAndFeel();

// A transparent image of the given size with whatever draw() puts on it.
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw);

// A component painted alone (no children) into an image of its own size.
juce::Image renderComponent (juce::Component&);

inline int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Total alpha over an area: a measure of how much ink was drawn there.
juce::int64 inkIn (const juce::Image& image, juce::Rectangle<int> area);

// How many pixels of an area differ between two images.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// Stands in for one embedded image in JUCE's image cache, so the drawing code
// under test picks up a pattern whose pixels say where they came from.
class ScopedCachedImage
{
public:
    ScopedCachedImage (const char* embeddedData, juce::Image replacement);
    ~ScopedCachedImage();

private:
    juce::Image image;
};
}
