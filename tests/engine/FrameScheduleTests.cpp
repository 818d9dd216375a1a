// The orders the engine's schedules run parts in, traced with parts that only
// record themselves. The engine's block operations give the frame
// operations' bits only while every stage sees the frames in order and each
// frame its stages in order; these traces pin both.
#include "FrameSchedule.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantreel;

namespace
{
    struct Trace
    {
        std::string text;

        void add (const std::string& event)
        {
            text += (text.empty() ? "" : " ") + event;
        }
    };

    // A frame that knows which one it is: the key path's first part names
    // it, and every later part reports the name it finds in its slot.
    struct Frame
    {
        int id = -1;
    };

    template <int numKeyParts, int numChainPieces, int numOutputParts>
    std::string tracePipelined (int numFrames)
    {
        Trace trace;

        schedule::runPipelined<Frame, numKeyParts, numChainPieces, numOutputParts> (numFrames,
            [&] (Frame& f, int n, auto part)
            {
                if (part == 0)
                    f.id = n;
                trace.add ("K" + std::to_string (f.id) + "." + std::to_string (part));
            },
            [&] (Frame& f, auto piece) { trace.add ("C" + std::to_string (f.id) + "." + std::to_string (piece)); },
            [&] (Frame& f, auto part) { trace.add ("O" + std::to_string (f.id) + "." + std::to_string (part)); });

        return trace.text;
    }

    template <int numPieces, int numParts>
    std::string traceInterleave()
    {
        Trace trace;
        schedule::interleave<numPieces, numParts> ([&] (auto piece) { trace.add ("c" + std::to_string (piece)); },
                                                   [&] (auto part) { trace.add ("p" + std::to_string (part)); });
        return trace.text;
    }

    template <char name>
    struct Record
    {
        static void run (Trace& trace) { trace.add (std::string (1, name)); }
    };
}

// Part p after piece p * numPieces / numParts: spread evenly, in order, each once.
TEST (FrameSchedule, InterleaveSpreadsThePartsEvenlyOverTheChain)
{
    EXPECT_EQ ((traceInterleave<6, 4>()), "c0 p0 c1 p1 c2 c3 p2 c4 p3 c5");
    EXPECT_EQ ((traceInterleave<3, 6>()), "c0 p0 p1 c1 p2 p3 c2 p4 p5");
    EXPECT_EQ ((traceInterleave<2, 1>()), "c0 p0 c1");
}

// Frame n's chain with frame n + 1's key parts and frame n - 1's output parts
// spread over it; the first key path ahead, the last output path after, and
// the three slots handing each frame from stage to stage.
TEST (FrameSchedule, PipelineOverlapsNeighbouringFramesInOrder)
{
    EXPECT_EQ ((tracePipelined<2, 3, 1> (3)),
               "K0.0 K0.1 "
               "C0.0 K1.0 C0.1 K1.1 C0.2 "
               "C1.0 K2.0 C1.1 K2.1 C1.2 O0.0 "
               "C2.0 C2.1 C2.2 O1.0 "
               "O2.0");

    EXPECT_EQ ((tracePipelined<1, 2, 2> (1)), "K0.0 C0.0 C0.1 O0.0 O0.1");

    // Past three frames the slots come round again.
    EXPECT_EQ ((tracePipelined<1, 1, 1> (5)), "K0.0 C0.0 K1.0 C1.0 K2.0 O0.0 C2.0 K3.0 O1.0 C3.0 K4.0 O2.0 C4.0 O3.0 O4.0");
}

TEST (FrameSchedule, InOrderRunsEachStageWhole)
{
    Trace trace;
    Frame frame;

    schedule::runInOrder<2, 3, 2> (frame,
        [&] (Frame&, int, auto part) { trace.add ("K" + std::to_string (part)); },
        [&] (Frame&, auto piece) { trace.add ("C" + std::to_string (piece)); },
        [&] (Frame&, auto part) { trace.add ("O" + std::to_string (part)); });

    EXPECT_EQ (trace.text, "K0 K1 C0 C1 C2 O0 O1");
}

TEST (FrameSchedule, StepListsCountTheirPlacesAndRunTogetherInOrder)
{
    using List = schedule::Steps<Record<'a'>, schedule::Together<Record<'b'>, Record<'c'>>, Record<'d'>>;
    static_assert (List::count == 3);

    Trace trace;
    List::At<1>::run (trace);
    List::At<2>::run (trace);
    EXPECT_EQ (trace.text, "b c d");
}
