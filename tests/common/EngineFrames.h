#pragma once

#include "DynamicsEngine.h"

// One engine frame the way the processor runs it: the oversampled path below
// 88200 Hz, the plain path from there on. Shared by the engine, processor and
// mono suites.
namespace vantreel::test
{

struct Meters
{
    double gain = 1.0, peakDb = -100.0, rmsDb = -100.0;
};

inline void processFrame (DynamicsEngine& e, double hostRate, double& l, double& r, Meters& m)
{
    if (hostRate < DynamicsEngine::oversampledPathLimitHz)
        e.processSampleOversampled (l, r, &m.gain, &m.peakDb, &m.rmsDb);
    else
        e.processSample (l, r, &m.gain, &m.peakDb, &m.rmsDb);
}

inline void processFrame (DynamicsEngine& e, double hostRate, double& x, Meters& m)
{
    if (hostRate < DynamicsEngine::oversampledPathLimitHz)
        e.processSampleOversampled (x, &m.gain, &m.peakDb, &m.rmsDb);
    else
        e.processSample (x, &m.gain, &m.peakDb, &m.rmsDb);
}

} // namespace vantreel::test
