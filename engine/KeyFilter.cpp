/*
 * Sets up the key signal's first-order high-pass sections and maps the slope parameter to a mode.
 * updateKeyFilterSections gives all four sections their corners for the mode: in mode 1 the
 * corners are spread, in modes 2 and 3 every section shares one corner, and any other mode gets
 * the fixed off corners. filterKey then runs four, one or two of the sections.
 */
#include "KeyFilter.h"

namespace vantreel
{

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double offMidOmega = 125.66370614359172;   // 20 Hz
    constexpr double offSideOmega = 163.36281798666926;  // 26 Hz
}

void KeyFilterSection::setCorners (double midOmega, double sideOmega, double internalRate) noexcept
{
    // With s ≈ k(1 − z⁻¹)/(1 + z⁻¹) in H = s/(s + ω), a0 = k/(k + ω), a1 = −a0 and b1 = (k − ω)/(k
    // + ω); for example, a rate of 88200 and ω ≈ 125.66 give b1 ≈ 0.99858.
    const double k = 2.0 * internalRate;

    const double midG = 1.0 / (k + midOmega);
    midA0 = midG * k;
    midA1 = -midA0;
    midB1 = (k - midOmega) * midG;

    const double sideG = 1.0 / (k + sideOmega);
    sideA0 = sideG * k;
    sideA1 = -sideA0;
    sideB1 = (k - sideOmega) * sideG;
}

void KeyFilterSection::clearState() noexcept
{
    midX1 = midY1 = sideX1 = sideY1 = 0.0;
}

// Each test is strictly below the next mode's value, so 0.15 selects the 3 dB mode, any negative
// value selects off, and anything from 0.3 up selects 12 dB.
KeyHPSlope keyHPSlopeModeFor (float v) noexcept
{
    if (v < keyHPSlopeValues[keyHPSlope3dB])  return keyHPSlopeOff;
    if (v < keyHPSlopeValues[keyHPSlope6dB])  return keyHPSlope3dB;
    if (v < keyHPSlopeValues[keyHPSlope12dB]) return keyHPSlope6dB;
    return keyHPSlope12dB;
}

void updateKeyFilterSections (KeyFilterSection* sections, int mode, double f, double internalRate) noexcept
{
    // For f = 100, the mid corners are 17, 51, 102 and 204 Hz, and the side corners are 33.15,
    // 66.3, 132.6 and 265.2 Hz.
    if (mode == 1)
    {
        // Corners spread around the setting so that the averaged response
        // falls at about 3 dB per octave.
        const double fMid = f * 1.02;
        const double fSide = fMid * 1.3;
        const double midHz[numKeyFilterSections]  = { fMid / 6.0, fMid * 0.5, fMid, fMid * 2.0 };
        const double sideHz[numKeyFilterSections] = { fSide * 0.25, fSide * 0.5, fSide, fSide * 2.0 };

        for (int i = 0; i < numKeyFilterSections; ++i)
            sections[i].setCorners (midHz[i] * twoPi, sideHz[i] * twoPi, internalRate);

        return;
    }

    double midOmega = offMidOmega, sideOmega = offSideOmega;

    if (mode == 2)
    {
        midOmega = f * twoPi;
        sideOmega = f * 1.3 * twoPi;
    }
    else if (mode == 3)
    {
        // Mode 3 cascades two sections in filterKey, each at 0.65 of the setting; f = 100 gives 65
        // Hz for mid and 84.5 Hz for side.
        midOmega = f * 0.65 * twoPi;
        sideOmega = f * 0.65 * 1.3 * twoPi;
    }

    // All four sections are set, even in modes that run only one or two of them.
    for (int i = 0; i < numKeyFilterSections; ++i)
        sections[i].setCorners (midOmega, sideOmega, internalRate);
}

} // namespace vantreel
