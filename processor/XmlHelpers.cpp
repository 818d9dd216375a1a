/*
 * Reads and writes the plug-in's XML in a locale-independent form and matches tag and attribute
 * names ignoring ASCII case. The state reader uses these helpers to find programs and values and
 * to parse the current program index.
 */
#include "XmlHelpers.h"

#include <charconv>
#include <climits>

namespace vantreel
{

juce::String formatStateNumber (double value)
{
    // to_chars is locale-independent; general format with precision 9 is "%.9g".
    char buffer[64];
    // Nine significant digits are enough for a float's value to read back with the same bits.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

int parseLeadingInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    long long value = 0;

    while (*p >= '0' && *p <= '9')
    {
        // Past INT_MAX + 1, digits are skipped but not added, and the clamp below saturates. So
        // "99999999999" gives INT_MAX, and "-2147483648" gives INT_MIN exactly.
        if (value <= (long long) INT_MAX + 1)
            value = value * 10 + (*p - '0');

        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
}

bool equalsIgnoringAsciiCase (const juce::String& a, const char* b) noexcept
{
    auto p = a.getCharPointer();

    for (;; ++b)
    {
        auto ca = p.getAndAdvance();
        auto cb = (juce::juce_wchar) (unsigned char) *b;

        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';

        if (ca != cb)
            return false;

        // ca equals cb here, so both strings ended together and matched.
        if (ca == 0)
            return true;
    }
}

bool hasTagIgnoringAsciiCase (const juce::XmlElement& element, const char* tag) noexcept
{
    // Text nodes have no tag, so they never match.
    return ! element.isTextElement() && equalsIgnoringAsciiCase (element.getTagName(), tag);
}

const juce::String* findAttributeIgnoringAsciiCase (const juce::XmlElement& element, const char* name)
{
    const int numAttributes = element.getNumAttributes();

    for (int i = 0; i < numAttributes; ++i)
        if (equalsIgnoringAsciiCase (element.getAttributeName (i), name))
            return &element.getAttributeValue (i);

    return nullptr;
}

} // namespace vantreel
