#include "ProgramBank.h"

#include "StateChunk.h"
#include "XmlHelpers.h"

#include <cmath>

namespace vantreel
{

namespace
{
    struct ValueKey
    {
        const char* key;
        int index;
    };

    // In the order they are written; readers match them by name.
    constexpr ValueKey valueKeys[] = {
        { "threshold", thresholdParam },
        { "peakcrest", peakCrestParam },
        { "softknee", softKneeParam },
        { "ratio", ratioParam },
        { "peakratio", peakRatioParam },
        { "attack", attackParam },
        { "releasepeak", releasePeakParam },
        { "releaserms", releaseRMSParam },
        { "makeup", makeupParam },
        { "drymix", dryMixParam },
        { "outgain", outGainParam },
        { "keyhpfrequency", keyHPFrequencyParam },
        { "keyhpslope", keyHPSlopeParam },
        { "keystereodiff", keyStereoDiffParam },
        { "delta", deltaParam },
        { "bypass", bypassParam },
        { "quality", qualityParam },
        { "meterscale", meterScaleParam },
    };

    static_assert (std::size (valueKeys) == (size_t) numNamedParams);

    // JUCE's number reader adds an exponent's digits up in an int, which
    // overflows (undefined behaviour) past nine digits. Any exponent of more
    // than five significant digits already means 0 or infinity to it, so a
    // longer one is read as 99999: the same value, without the overflow.
    juce::String withBoundedExponents (const juce::String& text)
    {
        auto s = text.toStdString();

        for (std::size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] != 'e' && s[i] != 'E')
                continue;

            auto digits = i + 1;
            if (digits < s.size() && (s[digits] == '+' || s[digits] == '-'))
                ++digits;

            auto significant = digits;
            while (significant < s.size() && s[significant] == '0')
                ++significant;

            auto end = significant;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9')
                ++end;

            if (end - significant > 5)
                s.replace (digits, end - digits, "99999");
        }

        return juce::String (s);
    }

    // JUCE's number reader, except that "-0" keeps its sign: a host may set
    // -0.0, and a saved state must read back bit for bit.
    double readStateNumber (const juce::String& text)
    {
        const double value = withBoundedExponents (text).getDoubleValue();

        if (value == 0.0 && text.trimStart().startsWithChar ('-'))
            return -0.0;

        return value;
    }

    using ProgramValues = std::array<float, totalNumParams>;

    // A saved value as the processor may take it: in 0..1, and one that is not
    // a finite number (a damaged file) as `fallback`.
    float readStateValue (const juce::String& text, float fallback)
    {
        const double value = readStateNumber (text);
        return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : fallback;
    }

    void readProgram (const juce::XmlElement& element, ProgramRecord& record, const ProgramValues& fallback)
    {
        const auto* name = findAttributeIgnoringAsciiCase (element, "programname");
        record.setName (name != nullptr ? *name : juce::String ("Not Saved"));

        // The number reader stops at the first character that cannot continue
        // a number, so the factory bank's "0.5f" reads as 0.5.
        for (const auto& key : valueKeys)
        {
            const auto* text = findAttributeIgnoringAsciiCase (element, key.key);
            record.setValue (key.index, text != nullptr ? readStateValue (*text, fallback[(size_t) key.index]) : 0.0f);
        }
    }

    const juce::XmlElement* firstProgramElement (const juce::XmlElement& root)
    {
        // Only the first child counts, and it must be the element "programs";
        // non-blank text ahead of it counts as a child too.
        const auto* programs = root.getFirstChildElement();

        if (programs == nullptr || ! hasTagIgnoringAsciiCase (*programs, "programs"))
            return nullptr;

        for (const auto* child = programs->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (hasTagIgnoringAsciiCase (*child, "program"))
                return child;

        return nullptr;
    }

    // The first factory program's values: every new instance's settings.
    const ProgramValues& firstFactoryValues()
    {
        static const ProgramValues values = []
        {
            ProgramValues firstValues {};
            ProgramRecord record;

            if (const auto bank = juce::XmlDocument::parse (makeFactoryBankString()))
                if (const auto* first = firstProgramElement (*bank))
                    readProgram (*first, record, firstValues);

            for (int i = 0; i < totalNumParams; ++i)
                firstValues[(size_t) i] = record.getValue (i);

            return firstValues;
        }();

        return values;
    }
}

ProgramRecord::ProgramRecord() noexcept
{
    for (auto& value : values)
        value.store (0.0f, std::memory_order_relaxed);
}

juce::String ProgramRecord::getName() const
{
    const std::lock_guard<std::mutex> guard (nameLock);
    return name;
}

void ProgramRecord::setName (const juce::String& newName)
{
    const std::lock_guard<std::mutex> guard (nameLock);
    name = newName;
}

std::unique_ptr<juce::XmlElement> ProgramBank::createXml (int currentProgram) const
{
    auto root = std::make_unique<juce::XmlElement> ("VantrPreset");
    root->setAttribute ("currentprogram", juce::String (currentProgram));
    root->setAttribute ("version", "1");

    auto* programs = root->createNewChildElement ("programs");

    for (const auto& record : records)
    {
        auto* program = programs->createNewChildElement ("program");
        program->setAttribute ("programname", record.getName());

        for (const auto& key : valueKeys)
            program->setAttribute (key.key, formatStateNumber ((double) record.getValue (key.index)));
    }

    return root;
}

void ProgramBank::writeState (int currentProgram, juce::MemoryBlock& dest) const
{
    frameStateChunk (renderStateDocument (*createXml (currentProgram)), dest);
}

std::optional<int> ProgramBank::readXml (const juce::XmlElement& root)
{
    if (! hasTagIgnoringAsciiCase (root, "VantrPreset"))
        return std::nullopt;

    const auto* indexText = findAttributeIgnoringAsciiCase (root, "currentprogram");
    const int currentProgram = indexText != nullptr ? parseLeadingInt (*indexText) : 0;

    int slot = 0;

    for (const auto* child = firstProgramElement (root); child != nullptr && slot < numPrograms;
         child = child->getNextElement())
    {
        if (hasTagIgnoringAsciiCase (*child, "program"))
            readProgram (*child, records[(size_t) slot++], firstFactoryValues());
    }

    return currentProgram;
}

std::optional<int> ProgramBank::readState (const void* data, int sizeInBytes)
{
    if (auto root = parseStateChunk (data, sizeInBytes))
        return readXml (*root);

    return std::nullopt;
}

} // namespace vantreel
