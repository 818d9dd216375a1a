/*
 * Registers a global gtest environment at static initialisation. For the whole run it starts
 * JUCE's GUI support and makes one LookAndFeelCustom the process default. The helpers here render
 * drawing code into transparent images and measure the result by summed alpha or by differing
 * pixels. ScopedCachedImage puts a replacement into JUCE's image cache under an embedded image's
 * key for its lifetime, so code that fetches that image gets the test pattern.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace editortest
{
namespace
{
// JUCE's GUI support and our look-and-feel as the process default for the
// whole run; nothing here needs a display.
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    // The GUI initialiser is created before the look-and-feel and destroyed after it, so the
    // look-and-feel's whole life falls inside JUCE's GUI set-up.
    void SetUp() override
    {
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        laf = std::make_unique<LookAndFeelCustom>();
        juce::LookAndFeel::setDefaultLookAndFeel (laf.get());
    }

    // The default is cleared before the look-and-feel is deleted, so JUCE never holds a pointer to
    // a destroyed object.
    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        laf.reset();
        gui.reset();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<LookAndFeelCustom> laf;
};

// gtest takes ownership and returns the same pointer. Registering from a static initialiser makes
// the environment run around every test without any code in main.
JuceGuiEnvironment* environment = static_cast<JuceGuiEnvironment*> (
    ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment()));
}

// Valid only between the environment's SetUp and TearDown, that is, while any test runs.
LookAndFeelCustom& lookAndFeel()
{
    return *environment->laf;
}

juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

juce::Image renderComponent (juce::Component& component)
{
    return render (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

// Alpha runs from 0 to 255 per pixel, so a fully opaque 10 × 10 area sums to 25500. The 64-bit
// total keeps large areas from overflowing.
juce::int64 inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::int64 sum = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += alphaAt (image, x, y);

    return sum;
}

// Compares whole ARGB values, so a change in colour alone counts as well as a change in alpha.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

ScopedCachedImage::ScopedCachedImage (const char* embeddedData, juce::Image replacement)
    : image (std::move (replacement))
{
    // Drops the decoded original, if nothing holds it, so the replacement is found first.
    juce::ImageCache::releaseUnusedImages();
    // The key is the data's address, the same key JUCE's getFromMemory uses, so a later
    // getFromMemory of this data returns the replacement.
    juce::ImageCache::addImageToCache (image, (juce::int64) (juce::pointer_sized_int) embeddedData);
}

ScopedCachedImage::~ScopedCachedImage()
{
    // This object drops its own reference first, so the release below can evict the replacement
    // and a later fetch decodes the original again.
    image = {};
    juce::ImageCache::releaseUnusedImages();
}
}
