// libFuzzer target: the state-chunk reader, fed whatever a host or a damaged
// project file might hand over.
//
// Besides memory and undefined-behaviour errors it checks one property: a
// chunk the reader accepts, once saved again, reads back to the very same
// saved bytes (saving is a fixed point after one load).

#include "ProgramBank.h"
#include "StateChunk.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void fail (const char* what)
{
    std::fprintf (stderr, "chunk reader property broken: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) INT_MAX)
        return 0;

    vantreel::ProgramBank bank;
    const auto current = bank.readState (data, (int) size);

    if (! current.has_value())
        return 0;

    juce::MemoryBlock saved;
    bank.writeState (*current, saved);

    if (saved.getSize() < 10 || saved.getSize() > (std::size_t) INT_MAX)
        fail ("saved block size");

    vantreel::ProgramBank reloaded;
    const auto reloadedCurrent = reloaded.readState (saved.getData(), (int) saved.getSize());

    if (reloadedCurrent != current)
        fail ("current program index changed on reload");

    juce::MemoryBlock savedAgain;
    reloaded.writeState (*reloadedCurrent, savedAgain);

    if (savedAgain != saved)
        fail ("saving after a reload gave other bytes");

    return 0;
}
