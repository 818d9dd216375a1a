/*
 * Holds per-instance scratch storage and rewrites a host's channel pointers into lists the wrapper
 * can take. canPassThrough decides whether the host's lists can be used as they are. Otherwise
 * processInPieces calls preparePiece once per piece to fill pieceInputs and pieceOutputs.
 */
#include "HostBuffers.h"

#include <algorithm>

namespace vantreel::vst2
{

// Negative counts clamp to zero. For example, 2 inputs and 2 outputs give 4 × 2048 = 8192 floats.
HostBuffers::HostBuffers (int numIns, int numOuts)
    : numInputs (std::max (numIns, 0)),
      numOutputs (std::max (numOuts, 0)),
      storage ((std::size_t) (numInputs + numOutputs) * maxPieceFrames, 0.0f),
      pieceInputs ((std::size_t) numInputs, nullptr),
      pieceOutputs ((std::size_t) numOutputs, nullptr)
{
}

bool HostBuffers::canPassThrough (float* const* inputs, float* const* outputs) const noexcept
{
    if (inputs == nullptr || outputs == nullptr)
        return false;

    for (int i = 0; i < numInputs; ++i)
        if (inputs[i] == nullptr)
            return false;

    for (int o = 0; o < numOutputs; ++o)
    {
        if (outputs[o] == nullptr)
            return false;

        // The same output named for two channels would be written twice.
        for (int earlier = 0; earlier < o; ++earlier)
            if (outputs[earlier] == outputs[o])
                return false;

        // In place (a channel's input is its own output) is fine; another
        // channel's input would be overwritten before it is read.
        for (int i = 0; i < numInputs; ++i)
            if (i != o && inputs[i] == outputs[o])
                return false;
    }

    return true;
}

void HostBuffers::preparePiece (float* const* inputs, float* const* outputs, int start, int length) noexcept
{
    for (int i = 0; i < numInputs; ++i)
    {
        auto* copy = scratch (i);
        const float* source = inputs != nullptr ? inputs[i] : nullptr;

        if (source != nullptr)
            std::copy (source + start, source + start + length, copy);
        else
            std::fill (copy, copy + length, 0.0f);

        pieceInputs[(std::size_t) i] = copy;
    }

    for (int o = 0; o < numOutputs; ++o)
    {
        float* destination = outputs != nullptr ? outputs[o] : nullptr;

        // Only the first channel naming a pointer writes to it. With outputs {A, A}, channel 1
        // goes to scratch slot numInputs + 1.
        for (int earlier = 0; earlier < o && destination != nullptr; ++earlier)
            if (outputs[earlier] == destination)
                destination = nullptr;

        // Host outputs are offset by start: the second piece of a 5000-frame block writes frames
        // 2048 to 4095.
        pieceOutputs[(std::size_t) o] = destination != nullptr ? destination + start : scratch (numInputs + o);
    }
}

} // namespace vantreel::vst2
