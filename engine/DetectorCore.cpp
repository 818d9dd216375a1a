/*
 * Defines the detector's filter tables, its default times and the conversion of times to
 * coefficients, and chains the three stages of a key sample: up-sampling by the interpolator of
 * the chosen factor, one gain per sub-sample, and decimation of those gains back to one. The same
 * table feeds the interpolator and the decimator of each factor. Each setter stores its time and
 * refreshes only the coefficients derived from it, while setSampleRate refreshes all of them.
 */
#include "DetectorCore.h"

#include <cmath>

namespace vantreel
{

// Symmetric about entry 16 (32); entry 0 is 0; each table sums to 1.
const double DetectorCore::table2x[32] = {
    0.0,
    -8.8076395743453e-05, -0.000599429303200443, -0.001980194081185363, -0.003879468894874759,
    -0.004030133451881767, 0.000936036228928426, 0.011251648688867693, 0.019415141024645383,
    0.012566084619904293, -0.014616821609237383, -0.04557067327801163, -0.0438718603983701,
    0.020658331190345956, 0.13927548880266005, 0.25719282027029366, 0.30668221317371885,
    0.25719282027029366, 0.13927548880266005, 0.020658331190345956, -0.0438718603983701,
    -0.04557067327801163, -0.014616821609237383, 0.012566084619904293, 0.019415141024645383,
    0.011251648688867693, 0.000936036228928426, -0.004030133451881767, -0.003879468894874759,
    -0.001980194081185363, -0.000599429303200443, -8.8076395743453e-05
};

const double DetectorCore::table4x[64] = {
    0.0,
    -7.492188499516e-06, -3.5356346773861e-05, -0.000107974557242576, -0.000257493444266457,
    -0.000514712403545788, -0.000890998634924323, -0.001354353925260606, -0.001807290979789014,
    -0.002078480697452932, -0.001941065489353673, -0.00116592813195303, 0.000392555733468324,
    0.002695727930951682, 0.005436824895593379, 0.008013984329345128, 0.009595307459977291,
    0.009291352144559409, 0.00641782893555216, 0.000794079831054467, -0.007006614272247322,
    -0.015548061695192747, -0.022637176484602353, -0.025670313015404837, -0.022178089920048338,
    -0.01045924521972761, 0.009852287525899254, 0.03744983549198409, 0.06936844424450234,
    0.10139272764006212, 0.128797740272358, 0.147268584259007, 0.15378673342394086,
    0.147268584259007, 0.128797740272358, 0.10139272764006212, 0.06936844424450234,
    0.03744983549198409, 0.009852287525899254, -0.01045924521972761, -0.022178089920048338,
    -0.025670313015404837, -0.022637176484602353, -0.015548061695192747, -0.007006614272247322,
    0.000794079831054467, 0.00641782893555216, 0.009291352144559409, 0.009595307459977291,
    0.008013984329345128, 0.005436824895593379, 0.002695727930951682, 0.000392555733468324,
    -0.00116592813195303, -0.001941065489353673, -0.002078480697452932, -0.001807290979789014,
    -0.001354353925260606, -0.000890998634924323, -0.000514712403545788, -0.000257493444266457,
    -0.000107974557242576, -3.5356346773861e-05, -7.492188499516e-06
};

// These coefficients use the default sampleRate of 44100; the owner's setSampleRate recomputes
// them from the stored times.
DetectorCore::DetectorCore() noexcept
{
    setAttack (20.0);
    setReleasePeak (20.0);
    setReleaseRMS (40.0);
    levelAverageCoef = coefficientFor (levelAverageMs);
}

// The envelopes restart at 0 dB, which is no gain change. levelAverager holds twice the averaged
// dB, so -60 starts the average at -30 dB. lastGain 1 makes the first sub-sample hear the key
// unscaled.
void DetectorCore::reset() noexcept
{
    peakGainDb = -60.0;
    levelAverager = -60.0;
    peakEnvelopeDb = rmsEnvelope1Db = rmsEnvelope2Db = 0.0;
    lastGain = 1.0;
    interpolator2x.reset();
    interpolator4x.reset();
    decimator2.reset();
    decimator4.reset();
}

// Example: at sampleRate 88200 and 10 ms, exp (-1000 / 1764000) is about 0.99943, a slow one-pole.
// Times of 0.01 ms or less give 0, so the envelope jumps straight to its target.
double DetectorCore::coefficientFor (double ms) const noexcept
{
    // The factor 2 matches the two sub-samples per key sample of Eco mode;
    // Precise mode doubles sampleRate instead.
    return ms > 0.01 ? std::exp (-1000.0 / ((sampleRate * 2.0) * ms)) : 0.0;
}

void DetectorCore::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    peakAttackCoef = coefficientFor (attackMs);
    rms1AttackCoef = coefficientFor (attackMs + 2.5);
    rms2AttackCoef = coefficientFor (4.0 * attackMs + 10.0);
    peakReleaseCoef = coefficientFor (releasePeakMs);
    rms1ReleaseCoef = coefficientFor (releaseRMSMs);
    // 3x here but 4x in setReleaseRMS: whichever ran last decides.
    rms2ReleaseCoef = coefficientFor (3.0 * releaseRMSMs);
    levelAverageCoef = coefficientFor (levelAverageMs);
}

// The RMS smoothers attack more slowly than the peak path: 20 ms gives 20, 22.5 and 90 ms.
void DetectorCore::setAttack (double ms) noexcept
{
    attackMs = ms;
    peakAttackCoef = coefficientFor (ms);
    rms1AttackCoef = coefficientFor (ms + 2.5);
    rms2AttackCoef = coefficientFor (4.0 * ms + 10.0);
}

void DetectorCore::setReleasePeak (double ms) noexcept
{
    releasePeakMs = ms;
    peakReleaseCoef = coefficientFor (ms);
}

// Example: 40 ms gives 40 ms for the first RMS smoother and 160 ms for the second.
void DetectorCore::setReleaseRMS (double ms) noexcept
{
    releaseRMSMs = ms;
    rms1ReleaseCoef = coefficientFor (ms);
    rms2ReleaseCoef = coefficientFor (4.0 * ms);
}

// The sub-samples run in order because each computeGain reads the lastGain the previous one wrote,
// so swapping them changes the result.
void DetectorCore::process2x (double* gainOut, double keyA, double keyB, double noise) noexcept
{
    double a[2], b[2], g[2];
    interpolateKeys<2> (keyA, keyB, a, b);
    computeGain (&g[0], a[0], b[0], noise);
    computeGain (&g[1], a[1], b[1], noise);
    decimateGains<2> (g, gainOut);
}

void DetectorCore::process4x (double* gainOut, double keyA, double keyB, double noise) noexcept
{
    double a[4], b[4], g[4];
    interpolateKeys<4> (keyA, keyB, a, b);

    // Order matters here too: sub-sample i hears the gain of sub-sample i - 1, and the first hears
    // the previous key sample's last.
    for (int i = 0; i < 4; ++i)
        computeGain (&g[i], a[i], b[i], noise);

    decimateGains<4> (g, gainOut);
}

// In the mono form the key is used directly as the level, without levelOf.
void DetectorCore::process2x (double* gainOut, double key, double noise) noexcept
{
    double k[2], g[2];
    interpolateKey<2> (key, k);
    computeGain (&g[0], k[0], noise);
    computeGain (&g[1], k[1], noise);
    decimateGains<2> (g, gainOut);
}

void DetectorCore::process4x (double* gainOut, double key, double noise) noexcept
{
    double k[4], g[4];
    interpolateKey<4> (key, k);

    for (int i = 0; i < 4; ++i)
        computeGain (&g[i], k[i], noise);

    decimateGains<4> (g, gainOut);
}

} // namespace vantreel
