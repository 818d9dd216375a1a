#include "TestHome.h"

#include <cstdlib>

namespace vantreel::test
{

namespace
{
    juce::Array<juce::File>& createdHomes()
    {
        static juce::Array<juce::File> homes;
        return homes;
    }

    void removeHomes()
    {
        for (auto& home : createdHomes())
        {
            home.setReadOnly (false, true);
            home.deleteRecursively();
        }
    }

    // Before any test runs (also when tests are only listed).
    const bool homeIsolated = []
    {
        createdHomes();     // constructed first, so destroyed after removeHomes ran
        std::atexit (removeHomes);
        useFreshHome();
        return true;
    }();
}

juce::File useFreshHome()
{
    char path[] = "/tmp/vantreel-home-XXXXXX";

    if (mkdtemp (path) == nullptr)
        std::abort();

    setenv ("HOME", path, 1);
    createdHomes().add (juce::File (path));
    return juce::File (path);
}

} // namespace vantreel::test
