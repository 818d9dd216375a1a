#pragma once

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

void filterKey (KeyFilterSection* sections, int mode, double mid, double side,
                double& keyMid, double& keySide) noexcept;

// Mono build: the mid channel alone.
double filterKey (KeyFilterSection* sections, int mode, double key) noexcept;

} // namespace vantreel
