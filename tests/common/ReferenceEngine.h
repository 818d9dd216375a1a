#pragma once

#include "CorlathAudioProcessor.h"
#include "EngineFrames.h"
#include "ParameterMapping.h"

// An engine of its own, set up from a processor's current parameters exactly
// as the processor sets up its own (the parameter mapping in index order, then
// the rate and the reset of prepare-to-play), and run frame by frame: what the
// processor's blocks must equal bit for bit.
namespace vantreel::test
{

struct ReferenceEngine
{
    ReferenceEngine (CorlathAudioProcessor& processor, double hostRate)
        : rate (hostRate)
    {
        for (int i = 0; i < numEngineParams; ++i)
            applyParameterToEngine (engine, i, processor.getParameter (i));

        engine.setSampleRate (rate);
        engine.reset();
    }

    // A stereo frame, in place, narrowed back to float as the processor does.
    void process (float& left, float& right)
    {
        double l = left, r = right;
        processFrame (engine, rate, l, r, meters);
        left = (float) l;
        right = (float) r;
    }

    // A mono frame.
    float process (float in)
    {
        double x = in;
        processFrame (engine, rate, x, meters);
        return (float) x;
    }

    double rate;
    DynamicsEngine engine;
    Meters meters;
};

} // namespace vantreel::test
