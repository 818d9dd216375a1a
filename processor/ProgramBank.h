#pragma once

#include "ParameterIndex.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vantreel
{

// One program: a name and the 21 normalised values. The host may write a
// program (a parameter, or the name) on one thread while another saves the
// state: the values are atomic, the name is guarded by a lock of its own,
// which the audio thread never takes (names never reach it).
struct ProgramRecord
{
    ProgramRecord() noexcept;

    float getValue (int index) const noexcept              { return values[(size_t) index].load (std::memory_order_relaxed); }
    void setValue (int index, float value) noexcept        { values[(size_t) index].store (value, std::memory_order_relaxed); }

    juce::String getName() const;
    void setName (const juce::String& newName);

    std::array<std::atomic<float>, totalNumParams> values;

private:
    mutable std::mutex nameLock;
    juce::String name { "default" };
};

// The 21 program slots and their XML form inside the state chunk.
class ProgramBank
{
public:
    static constexpr int numPrograms = 21;

    static bool isValidIndex (int index) noexcept   { return index >= 0 && index < numPrograms; }

    // index must be 0..20.
    ProgramRecord& operator[] (int index) noexcept               { return records[(size_t) index]; }
    const ProgramRecord& operator[] (int index) const noexcept   { return records[(size_t) index]; }

    // The state document: root "VantrPreset" with the current program index
    // and all 21 programs (values 18 to 20 are never saved).
    std::unique_ptr<juce::XmlElement> createXml (int currentProgram) const;

    // The framed state chunk of createXml.
    void writeState (int currentProgram, juce::MemoryBlock& dest) const;

    // Reads a state document into the records. Returns the document's current
    // program index exactly as written (it may lie outside 0..20: the caller
    // decides) when the root is ours, nothing when the root is foreign. Records
    // that the document does not reach keep their contents.
    std::optional<int> readXml (const juce::XmlElement& root);

    // unframe + parse + readXml; nothing for a block that is not ours.
    std::optional<int> readState (const void* data, int sizeInBytes);

private:
    std::array<ProgramRecord, numPrograms> records;
};

// The compiled-in factory bank document (plain ASCII).
juce::String makeFactoryBankString();

} // namespace vantreel
