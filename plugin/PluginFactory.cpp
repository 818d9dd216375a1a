#include "CorlathAudioProcessor.h"
#include "CorlathAudioProcessorEditor.h"

namespace
{
    // The processor as the host gets it: with its editor window. Joined here,
    // at the top of the build, so that the processor library never depends
    // on the editor's.
    class VantreelPlugin final  : public CorlathAudioProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override   { return new CorlathAudioProcessorEditor (*this); }
        bool hasEditor() const override                        { return true; }
    };
}

// Called by JUCE's plug-in entry for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantreelPlugin();
}
