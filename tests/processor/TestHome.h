#pragma once

#include <juce_core/juce_core.h>

// Every processor reads and may write the global settings file under the
// user's home: tests get a temporary HOME of their own.
namespace vantreel::test
{

// Points HOME at a new empty folder (removed at exit) and returns it.
juce::File useFreshHome();

} // namespace vantreel::test
