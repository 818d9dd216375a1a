// JUCE's VST 2.4 wrapper, built into each plug-in with
// that plug-in's identity (the JucePlugin_* definitions of its target).
//
// The entry points are ours (Vst2Entry.cpp): JUCE's VSTPluginMain is renamed
// on the command line, and its "main" alias is made weak here so that the
// plug-in's own strong "main" wins at link time.
#pragma weak main_plugin

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

// The processor behind a wrapper, for the entry layer's own routing of host
// calls. JUCE keeps the pointer private; naming a private member in an
// explicit instantiation is allowed, which reaches it without patching JUCE.
template <std::unique_ptr<juce::AudioProcessor> JuceVSTWrapper::* member>
struct VantreelWrapperAccess
{
    friend juce::AudioProcessor* vantreelProcessorOf (JuceVSTWrapper& wrapper)   { return (wrapper.*member).get(); }
};

template struct VantreelWrapperAccess<&JuceVSTWrapper::processor>;
juce::AudioProcessor* vantreelProcessorOf (JuceVSTWrapper&);

// AEffect::object of an effect made by JUCE's entry is its wrapper.
juce::AudioProcessor* vantreelWrappedProcessor (void* effectObject)
{
    return effectObject != nullptr ? vantreelProcessorOf (*static_cast<JuceVSTWrapper*> (effectObject)) : nullptr;
}
