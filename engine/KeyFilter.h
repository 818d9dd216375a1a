#pragma once

#include "ForceInline.h"

namespace vantreel
{

// One first-order high-pass on the mid and one on the side key signal.
struct KeyFilterSection
{
    double midX1 = 0.0;
    double midY1 = 0.0;
    double sideX1 = 0.0;
    double sideY1 = 0.0;
    double midA0 = 0.0, midA1 = 0.0, midB1 = 0.0;
    double sideA0 = 0.0, sideA1 = 0.0, sideB1 = 0.0;

    // Bilinear transform without pre-warping, corners in rad/s.
    void setCorners (double midOmega, double sideOmega, double internalRate) noexcept;
    void clearState() noexcept;

    double processMid (double x) noexcept
    {
        const double y = x * midA0 + midA1 * midX1 + midB1 * midY1;
        midX1 = x;
        midY1 = y;
        return y;
    }

    double processSide (double x) noexcept
    {
        const double y = x * sideA0 + sideA1 * sideX1 + sideB1 * sideY1;
        sideX1 = x;
        sideY1 = y;
        return y;
    }
};

constexpr int numKeyFilterSections = 4;

// Slope modes of the key high-pass. The engine keeps the mode as an int, and
// any other value behaves as off.
enum KeyHPSlope : int
{
    keyHPSlopeOff = 0,   // fixed 20/26 Hz
    keyHPSlope3dB,       // "3 dB/oct": four sections in parallel, averaged
    keyHPSlope6dB,       // "6 dB/oct": one section
    keyHPSlope12dB,      // "12 dB/oct": two sections in cascade

    numKeyHPSlopes
};

// The normalised parameter value from which each mode is selected, compared
// in single precision; the editor's slope selector sends exactly these.
constexpr float keyHPSlopeValues[numKeyHPSlopes] = { 0.0f, 0.1f, 0.2f, 0.3f };

KeyHPSlope keyHPSlopeModeFor (float normalisedValue) noexcept;

void updateKeyFilterSections (KeyFilterSection* sections, int mode, double frequencyHz, double internalRate) noexcept;

VANTREEL_FORCE_INLINE void filterKey (KeyFilterSection* sections, int mode, double mid, double side,
                double& keyMid, double& keySide) noexcept;

// Mono build: the mid channel alone.
VANTREEL_FORCE_INLINE double filterKey (KeyFilterSection* sections, int mode, double key) noexcept;

VANTREEL_FORCE_INLINE void filterKey (KeyFilterSection* s, int mode, double mid, double side, double& keyMid, double& keySide) noexcept
{
    if (mode == 1)
    {
        const double m1 = s[0].processMid (mid), m2 = s[1].processMid (mid);
        const double m3 = s[2].processMid (mid), m4 = s[3].processMid (mid);
        const double s1 = s[0].processSide (side), s2 = s[1].processSide (side);
        const double s3 = s[2].processSide (side), s4 = s[3].processSide (side);
        keyMid = (((m2 + m1) + m3) + m4) * 0.25;
        keySide = (((s2 + s1) + s3) + s4) * 0.25;
    }
    else if (mode == 3)
    {
        keyMid = s[1].processMid (s[0].processMid (mid));
        keySide = s[1].processSide (s[0].processSide (side));
    }
    else
    {
        keyMid = s[0].processMid (mid);
        keySide = s[0].processSide (side);
    }
}

VANTREEL_FORCE_INLINE double filterKey (KeyFilterSection* s, int mode, double key) noexcept
{
    if (mode == 1)
    {
        const double m1 = s[0].processMid (key), m2 = s[1].processMid (key);
        const double m3 = s[2].processMid (key), m4 = s[3].processMid (key);
        return (((m2 + m1) + m3) + m4) * 0.25;
    }

    if (mode == 3)
        return s[1].processMid (s[0].processMid (key));

    return s[0].processMid (key);
}

} // namespace vantreel
