/*
 * Maps each named parameter index to its host-visible name; any other index, including the
 * stored-only 18 to 20, gets an empty string.
 */
#include "ParameterIndex.h"

namespace vantreel
{

const char* getParameterNameText (int index) noexcept
{
    static constexpr const char* names[numNamedParams] = {
        "Threshold", "Peak Crest", "Soft Knee", "Ratio", "Attack", "Release Peak", "Release RMS",
        "Makeup", "Dry Mix", "Key HP Frequency", "Out Gain", "Key Stereo Diff", "Key HP Slope",
        "Delta", "Bypass", "Peak Ratio", "Quality", "Meter Scale"
    };

    return isNamedParameter (index) ? names[index] : "";
}

} // namespace vantreel
