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

// Linux: keeps JUCE's own plug-in message thread stopped for the rest of the
// process (the message loop of MessageLoop.cpp replaces it).
void keepJuceMessageThreadStopped();

} // namespace vantreel::vst2
