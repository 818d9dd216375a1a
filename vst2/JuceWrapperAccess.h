#pragma once

// What the entry layer (Vst2Entry.cpp) reads of JUCE's VST 2 wrapper, which
// keeps it private (JuceVst2Wrapper.cpp). Each takes the AEffect::object of
// an effect that JUCE's entry made: its wrapper.

namespace juce
{
class AudioProcessor;
}

namespace vantreel::vst2
{

juce::AudioProcessor* wrappedProcessor (void* effectObject) noexcept;

// Processing is switched on: by the host (effMainsChanged), or by the wrapper
// itself before a first block that came without it.
bool isProcessing (void* effectObject) noexcept;

// The wrapper can take a block: processing is on, or no block has come since
// the plug-in was opened or last switched on, in which case the wrapper
// switches on by itself first. After a switch-off that followed audio it
// cannot: it has let go of its channel lists.
bool takesBlocks (void* effectObject) noexcept;

// The block size of the host's last effSetBlockSize.
int hostBlockSize (void* effectObject) noexcept;

// Linux: JUCE's own plug-in message thread stays stopped while an instance
// holds it (the message loop of MessageLoop.cpp replaces it): one hold per
// open instance, taken once JUCE's entry has made it and let go after JUCE
// has deleted it. The last release starts and ends JUCE's thread as JUCE
// does when its last user goes, and needs JUCE still initialised.
void holdJuceMessageThread();
void releaseJuceMessageThread();

// Ends JUCE's timer thread, if one runs (JuceEvents.cpp): for an unload that
// leaves instances open, after which no JUCE code may run. A timer started
// afterwards makes a new one.
void endJuceTimerThread();

} // namespace vantreel::vst2
