// The orders in which the engine runs the parts of its frames, apart from
// what the parts do (DynamicsEngineSteps.h has those).
//
// Everything here unrolls at compile time: the indices are template
// constants and every helper is forced inline, so a schedule compiles to the
// parts' own instructions in the order given, with no loop, call or index
// left between them. The block operations depend on that: they place
// independent work between the gain chain's pieces so that the processor
// finds it close by in the instruction stream.
#pragma once

#include "ForceInline.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vantreel::schedule
{

// A list of steps, each a type with a static run; the compiler counts them,
// so a schedule spreads exactly as many parts as the list holds.
template <class... Step>
struct Steps
{
    static constexpr int count = (int) sizeof... (Step);

    template <int index>
    using At = std::tuple_element_t<(std::size_t) index, std::tuple<Step...>>;
};

// Steps that share one place in a list, run one after the other.
template <class... Step>
struct Together
{
    template <class... Args>
    static VANTREEL_FORCE_INLINE void run (Args&... args) noexcept
    {
        (Step::run (args...), ...);
    }
};

template <class Fn, int... index>
VANTREEL_FORCE_INLINE void runEach (const Fn& fn, std::integer_sequence<int, index...>)
{
    (fn (std::integral_constant<int, index> {}), ...);
}

// fn (0), fn (1), ... fn (count - 1), each index a compile-time constant.
template <int count, class Fn>
VANTREEL_FORCE_INLINE void runEach (const Fn& fn)
{
    runEach (fn, std::make_integer_sequence<int, count> {});
}

template <int piece, int numPieces, int numParts, class Part, int... part>
VANTREEL_FORCE_INLINE void partsAfterPiece (const Part& runPart, std::integer_sequence<int, part...>)
{
    ([&] () VANTREEL_FORCE_INLINE_LAMBDA {
        if constexpr (part * numPieces / numParts == piece)
            runPart (std::integral_constant<int, part> {});
    }(), ...);
}

template <int numPieces, int numParts, class Piece, class Part, int... piece>
VANTREEL_FORCE_INLINE void interleave (const Piece& runPiece, const Part& runPart, std::integer_sequence<int, piece...>)
{
    ((runPiece (std::integral_constant<int, piece> {}),
      partsAfterPiece<piece, numPieces, numParts> (runPart, std::make_integer_sequence<int, numParts> {})), ...);
}

// Runs a chain's pieces (numPieces of them) in order, with independent part
// p placed after piece p * numPieces / numParts: the parts spread evenly
// over the chain, in their own order.
template <int numPieces, int numParts, class Piece, class Part>
VANTREEL_FORCE_INLINE void interleave (const Piece& runPiece, const Part& runPart)
{
    interleave<numPieces, numParts> (runPiece, runPart, std::make_integer_sequence<int, numPieces> {});
}

// Three frames in flight: the next frame's key path, this frame's chain and
// the previous frame's output path, each in its own slot.
template <class Frame>
struct FrameSlots
{
    Frame slots[3];
    Frame* previous = &slots[0];
    Frame* current = &slots[1];
    Frame* next = &slots[2];

    void advance() noexcept
    {
        Frame* const done = previous;
        previous = current;
        current = next;
        next = done;
    }
};

// Frames 0 .. numFrames - 1 (at least one) through their three stages: the
// key path (keyPart (frame, n, part) for part 0 .. numKeyParts - 1), the chain
// (chainPiece (frame, piece)) and the output path (outputPart (frame, part)).
// Frame n's chain runs with frame n + 1's key parts and frame n - 1's output
// parts spread over it; the first frame's key path runs ahead, the last
// frame's output path after. Each stage still sees the frames in order and
// each frame its stages in order.
template <class Frame, int numKeyParts, int numChainPieces, int numOutputParts, class KeyPart, class ChainPiece, class OutputPart>
VANTREEL_FORCE_INLINE void runPipelined (int numFrames, const KeyPart& keyPart, const ChainPiece& chainPiece, const OutputPart& outputPart)
{
    FrameSlots<Frame> frames;
    runEach<numKeyParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { keyPart (*frames.current, 0, part); });

    for (int n = 0; n < numFrames; ++n)
    {
        Frame& current = *frames.current;
        Frame& next = *frames.next;
        Frame& previous = *frames.previous;
        const bool hasNext = n + 1 < numFrames;
        const bool hasPrevious = n > 0;

        const auto runPiece = [&] (auto piece) VANTREEL_FORCE_INLINE_LAMBDA { chainPiece (current, piece); };

        const auto runPart = [&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA
        {
            if constexpr (part < numKeyParts)
            {
                if (hasNext)
                    keyPart (next, n + 1, part);
            }
            else if (hasPrevious)
            {
                outputPart (previous, std::integral_constant<int, part - numKeyParts> {});
            }
        };

        interleave<numChainPieces, numKeyParts + numOutputParts> (runPiece, runPart);
        frames.advance();
    }

    runEach<numOutputParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { outputPart (*frames.previous, part); });
}

// One frame, each stage whole in turn: the order the pipelined form keeps
// for every object, without the overlap.
template <int numKeyParts, int numChainPieces, int numOutputParts, class Frame, class KeyPart, class ChainPiece, class OutputPart>
VANTREEL_FORCE_INLINE void runInOrder (Frame& frame, const KeyPart& keyPart, const ChainPiece& chainPiece, const OutputPart& outputPart)
{
    runEach<numKeyParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { keyPart (frame, 0, part); });
    runEach<numChainPieces> ([&] (auto piece) VANTREEL_FORCE_INLINE_LAMBDA { chainPiece (frame, piece); });
    runEach<numOutputParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { outputPart (frame, part); });
}

} // namespace vantreel::schedule
