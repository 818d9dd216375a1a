#include "CorlathAudioProcessor.h"

// Called by JUCE's plug-in entry for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorlathAudioProcessor();
}
