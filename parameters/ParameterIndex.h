#pragma once

namespace vantreel
{

// Host-visible parameter indices. Their order is fixed by saved projects and
// by the host's automation data.
enum ParameterIndex
{
    thresholdParam = 0,
    peakCrestParam,
    softKneeParam,
    ratioParam,
    attackParam,
    releasePeakParam,
    releaseRMSParam,
    makeupParam,
    dryMixParam,
    keyHPFrequencyParam,
    outGainParam,
    keyStereoDiffParam,
    keyHPSlopeParam,
    deltaParam,
    bypassParam,
    peakRatioParam,
    qualityParam,
    meterScaleParam,

    numNamedParams,          // 18: indices 18 to 20 live only in the program records
    totalNumParams = 21
};

// Indices 0 to 16 drive the engine; Meter Scale only the editor.
constexpr int numEngineParams = meterScaleParam;

const char* getParameterNameText (int index) noexcept;   // "" outside 0..17

inline bool isNamedParameter (int index) noexcept      { return index >= 0 && index < numNamedParams; }
inline bool isStoredParameter (int index) noexcept     { return index >= 0 && index < totalNumParams; }

} // namespace vantreel
