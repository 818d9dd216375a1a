#pragma once

#include <vector>

namespace vantreel::vst2
{

// The channel buffers a host hands to processReplacing, made into what JUCE's
// wrapper can take. The wrapper copies each input into its output and
// processes there, so it needs one distinct, non-null output per channel and
// an input no other output overwrites first. Hosts do pass less: a null input
// for a channel they do not feed, the same output twice or a null output for
// a channel they do not want, an input that is another channel's output. JUCE
// answers a null input with a crash, and the others with spare buffers made
// on the audio thread, sized for the block size of the last switch-on.
//
// Buffers that are already fine go through untouched. Otherwise the block is
// processed in pieces of at most maxPieceFrames through scratch buffers made
// with the instance: a missing input reads as silence, each input is copied
// before any output is written, and an output the host does not want (null,
// or one it already named for an earlier channel) is written to scratch and
// dropped. The engine works frame by frame, so the pieces give the audio the
// whole block would.
class HostBuffers
{
public:
    static constexpr int maxPieceFrames = 2048;

    // May allocate: never on the audio thread.
    HostBuffers (int numInputs, int numOutputs);

    bool canPassThrough (float* const* inputs, float* const* outputs) const noexcept;

    // Calls process (inputs, outputs, numFrames) once per piece. Real-time
    // safe.
    template <typename Process>
    void processInPieces (float* const* inputs, float* const* outputs, int numFrames, Process&& process) noexcept
    {
        for (int start = 0; start < numFrames; start += maxPieceFrames)
        {
            const int length = numFrames - start < maxPieceFrames ? numFrames - start : maxPieceFrames;
            preparePiece (inputs, outputs, start, length);
            process (pieceInputs.data(), pieceOutputs.data(), length);
        }
    }

private:
    void preparePiece (float* const* inputs, float* const* outputs, int start, int length) noexcept;
    float* scratch (int channel) noexcept   { return storage.data() + (std::size_t) channel * maxPieceFrames; }

    const int numInputs, numOutputs;
    std::vector<float> storage;   // the inputs' copies, then the dropped outputs
    std::vector<float*> pieceInputs, pieceOutputs;
};

} // namespace vantreel::vst2
