// JUCE's VST 2.4 wrapper, built into each plug-in with
// that plug-in's identity (the JucePlugin_* definitions of its target).
//
// The entry points are ours (Vst2Entry.cpp): JUCE's VSTPluginMain is renamed
// on the command line, and its "main" alias is made weak here so that the
// plug-in's own strong "main" wins at link time.
#pragma weak main_plugin

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
