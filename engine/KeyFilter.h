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

// Slope modes: 0 off (fixed 20/26 Hz), 1 "3 dB/oct" (four sections in parallel,
// averaged), 2 "6 dB/oct" (one section), 3 "12 dB/oct" (two in cascade). Any
// other value behaves as 0.
int keyHPSlopeModeFor (float normalisedValue) noexcept;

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
