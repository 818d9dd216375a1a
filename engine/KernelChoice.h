// Which kernel set the engine runs on this machine: the one that runs the
// engine's own block operations fastest here, by measurement.
//
// Width is no guide. Many server processors lower their clock while 512-bit
// (and some while 256-bit) arithmetic runs, and that slows every instruction
// of the gain chain, the C library's log and exp included; others split wide
// operations in two; others gain from them. Every set gives the same bits,
// so the choice can only change speed, never the audio.
#pragma once

#include "SimdDot.h"

#include <array>

namespace vantreel
{

inline constexpr int numDotKernelSets = 4;

// Narrowest first: the order sets are timed in and preferred in on a tie.
inline constexpr DotKernels allDotKernels[numDotKernelSets] { DotKernels::portable, DotKernels::sse2,
                                                              DotKernels::avx, DotKernels::avx512 };

// "portable", "sse2", "avx" or "avx512".
const char* kernelsName (DotKernels kernels) noexcept;

// False, and kernels unchanged, for a name that is none of the above.
bool kernelsFromName (const char* name, DotKernels& kernels) noexcept;

// Seconds of each set's fastest timed run, by DotKernels value; 0 where the
// set was not timed.
using KernelTimes = std::array<double, numDotKernelSets>;

// The set with the shortest time among those timed that this machine has
// (isAvailable, or the given test); the narrower one on a tie. The portable
// set when none was timed.
DotKernels fastestKernels (const KernelTimes& times, bool (*available) (DotKernels) = isAvailable) noexcept;

// Times the block operations (numChannels 1 or 2, the oversampled path in
// the Precise mode: the most dot products a frame runs) with every set this
// machine has. Takes about a millisecond on a current desktop processor.
// Switches the active set while it runs: not for use while audio runs.
KernelTimes timeKernelSets (int numChannels);

// The set the plug-ins run: the one pinnedName names (the VANTREEL_KERNELS
// setting) when this machine has it, otherwise the fastest measured here.
// Not for use while audio runs; makes the choice active and returns it.
//
// testTimes is for tests only (null for users): "<set>=<seconds>" entries,
// separated by commas, that stand in for the measured times of the sets they
// name, so that a test can show the choice follows the timing whichever set
// wins on its machine. Only a set the timing timed takes one: a set that was
// not timed cannot be chosen through them.
DotKernels chooseDotKernels (const char* pinnedName, int numChannels, const char* testTimes = nullptr);

} // namespace vantreel
