/*
 * Tests the key high-pass filter at an 88.2 kHz rate. keyHPSlopeModeFor maps a slope value to a
 * mode from 0 to 3. updateKeyFilterSections computes the coefficients of each section for a mode,
 * a corner frequency and the rate. filterKey runs a mid sample and a side sample through those
 * sections. The stereo form of filterKey writes both outputs through references, while the mono
 * form takes one value and returns the mid output.
 */
#include "KeyFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantreel;

namespace
{
    constexpr double rate = 88200.0;
    constexpr double twoPi = 6.283185307179586;

    // The corner (Hz) a section's coefficients were made for: b1 = (K - w) / (K + w).
    double cornerHz (double b1) { return 2.0 * rate * (1.0 - b1) / (1.0 + b1) / twoPi; }
}

TEST (KeyFilter, SlopeModeThresholdsAreStrictSinglePrecisionComparisons)
{
    struct Case { float v; int mode; };
    // Each threshold is compared in float with strict less-than. The float just below 0.1, 0.2 or
    // 0.3 stays in the lower mode, and the threshold value itself moves up a mode.
    const Case cases[] = {
        { 0.0f, 0 }, { std::nextafter (0.1f, 0.0f), 0 }, { 0.1f, 1 }, { 0.15f, 1 },
        { std::nextafter (0.2f, 0.0f), 1 }, { 0.2f, 2 }, { std::nextafter (0.3f, 0.0f), 2 },
        { 0.3f, 3 }, { 1.0f, 3 },
    };

    for (auto c : cases)
        EXPECT_EQ (keyHPSlopeModeFor (c.v), c.mode) << c.v;
}

TEST (KeyFilter, CornersPerMode)
{
    struct Case { int mode; double f; double mid[4]; double side[4]; int sections; };
    // Mode 1 derives its corners from f times 1.02. For f = 100, m1 = 102 Hz and the mid sections
    // sit at 17, 51, 102 and 204 Hz. The side uses s1 = 132.6 Hz, with a quarter instead of a
    // sixth for the lowest, giving 33.15, 66.3, 132.6 and 265.2 Hz.
    const double m1 = 100.0 * 1.02, s1 = m1 * 1.3;
    // In the other modes every section shares one corner. It is 20 Hz in mode 0 whatever f is, f
    // itself in mode 2, and 0.65·f in mode 3 (400 gives 260). In these modes each side corner is
    // 1.3 times the mid corner.
    const Case cases[] = {
        { 0, 300.0, { 20, 20, 20, 20 }, { 26, 26, 26, 26 }, 4 },
        { 7, 300.0, { 20, 20, 20, 20 }, { 26, 26, 26, 26 }, 4 },   // unknown modes behave as off
        { 1, 100.0, { m1 / 6, m1 / 2, m1, m1 * 2 }, { s1 / 4, s1 / 2, s1, s1 * 2 }, 4 },
        { 2, 30.0, { 30, 30, 30, 30 }, { 39, 39, 39, 39 }, 4 },
        { 3, 400.0, { 260, 260, 260, 260 }, { 338, 338, 338, 338 }, 4 },
    };

    for (const auto& c : cases)
    {
        KeyFilterSection sections[numKeyFilterSections];
        updateKeyFilterSections (sections, c.mode, c.f, rate);

        for (int i = 0; i < c.sections; ++i)
        {
            // Corners are checked through cornerHz to a relative 1e-9. midA1 must be the negative
            // of midA0, so the numerator vanishes at DC.
            EXPECT_NEAR (cornerHz (sections[i].midB1), c.mid[i], 1e-9 * c.mid[i]) << "mode " << c.mode << " section " << i;
            EXPECT_NEAR (cornerHz (sections[i].sideB1), c.side[i], 1e-9 * c.side[i]) << "mode " << c.mode << " section " << i;
            EXPECT_EQ (sections[i].midA1, -sections[i].midA0);
        }
    }
}

TEST (KeyFilter, EveryModeBlocksDcAndPassesNyquistAtUnity)
{
    for (int mode : { 0, 1, 2, 3 })
    {
        KeyFilterSection dc[numKeyFilterSections], alternating[numKeyFilterSections];
        updateKeyFilterSections (dc, mode, 400.0, rate);
        updateKeyFilterSections (alternating, mode, 400.0, rate);

        double keyMid = 0, keySide = 0, altMid = 0, altSide = 0;
        // 200000 samples let every section settle. A constant mid of 0.5 and a side of -0.25 must
        // decay to zero, and an alternating ±1 at Nyquist must come out with magnitude 1.
        for (int i = 0; i < 200000; ++i)
        {
            filterKey (dc, mode, 0.5, -0.25, keyMid, keySide);
            const double x = (i % 2 == 0) ? 1.0 : -1.0;
            filterKey (alternating, mode, x, x, altMid, altSide);
        }

        EXPECT_NEAR (keyMid, 0.0, 1e-12) << "mode " << mode;
        EXPECT_NEAR (keySide, 0.0, 1e-12) << "mode " << mode;
        EXPECT_NEAR (std::abs (altMid), 1.0, 1e-12) << "mode " << mode;
        EXPECT_NEAR (std::abs (altSide), 1.0, 1e-12) << "mode " << mode;
    }
}

TEST (KeyFilter, TopologiesAndIdleSectionsKeepTheirState)
{
    KeyFilterSection s[numKeyFilterSections];
    updateKeyFilterSections (s, 2, 100.0, rate);

    double m, sd;
    // One sample of 1.0 goes through fresh mode-2 sections: s[0] records it as its last input and
    // s[1] keeps its zero state.
    filterKey (s, 2, 1.0, 1.0, m, sd);
    EXPECT_EQ (s[1].midX1, 0.0);   // only section 1 runs in mode 2
    EXPECT_EQ (s[0].midX1, 1.0);

    // Mode 3 cascades: section 2's input is section 1's output.
    updateKeyFilterSections (s, 3, 100.0, rate);
    filterKey (s, 3, 0.5, 0.5, m, sd);
    // midX1 holds a section's last input and midY1 its last output. These equalities show that
    // s[0] feeds s[1] and that the mid result is s[1]'s output.
    EXPECT_EQ (s[1].midX1, s[0].midY1);
    EXPECT_EQ (m, s[1].midY1);

    // Mono form: the mid channel alone, the side state untouched.
    KeyFilterSection mono[numKeyFilterSections], stereo[numKeyFilterSections];
    updateKeyFilterSections (mono, 1, 100.0, rate);
    updateKeyFilterSections (stereo, 1, 100.0, rate);
    // Ten sine samples go through both forms with the same mid input; the stereo form's side input
    // of 0.3 must not change the mid result.
    for (int i = 0; i < 10; ++i)
    {
        const double x = std::sin (i * 0.7);
        filterKey (stereo, 1, x, 0.3, m, sd);
        ASSERT_EQ (filterKey (mono, 1, x), m);
    }
    // The mono form must leave the side state of the first and fourth sections at zero.
    EXPECT_EQ (mono[0].sideX1, 0.0);
    EXPECT_EQ (mono[3].sideY1, 0.0);
}
