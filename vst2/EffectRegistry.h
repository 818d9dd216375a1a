#pragma once

#include "HostBuffers.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

namespace vantreel::vst2
{

// What the entry layer keeps per effect: the host callback that made it and
// the buffers its blocks may need. Looked up on the audio thread on every
// block: a lookup takes no lock and allocates nothing. Records are made when
// an effect is made and freed for reuse when it closes; they are deleted with
// the module (its unloading, or the end of the process) if no effect is left
// registered by then. A host that never closed one may still be running its
// audio thread, which looks records up: then they all stay.

// May allocate.
void registerEffect (AEffect* effect, audioMasterCallback host);
void unregisterEffect (AEffect* effect) noexcept;

// The host of an effect. Before the effect is known (JUCE's entry asks for the
// host's version before it has built anything): the host being served by the
// entry on this thread, else the latest host seen.
audioMasterCallback hostOf (AEffect* effect) noexcept;
void setHostBeingCreated (audioMasterCallback host) noexcept;

// Null for an effect that is not registered.
HostBuffers* buffersOf (AEffect* effect) noexcept;

} // namespace vantreel::vst2
