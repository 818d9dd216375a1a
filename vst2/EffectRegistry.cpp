/*
 * Keeps a lock-free singly linked list of per-effect records: new records are pushed at the head
 * and stay linked until the module goes. registerEffect claims a free record or pushes a new one,
 * fills its buffers and host, and stores the effect pointer last. unregisterEffect makes the
 * record unfindable and then frees it for reuse. hostOf and buffersOf walk the list without locks,
 * so the audio thread can call them.
 */
#include "EffectRegistry.h"

#include <atomic>
#include <memory>
#include <utility>

namespace vantreel::vst2
{
namespace
{
    struct Record
    {
        // Set by compare-exchange, so two registering threads never take the same record.
        std::atomic<bool> claimed { false };
        std::atomic<AEffect*> effect { nullptr };
        std::atomic<audioMasterCallback> host { nullptr };
        std::unique_ptr<HostBuffers> buffers;   // written only while unclaimed
        Record* next = nullptr;                 // fixed once the record is in the list
    };

    std::atomic<Record*> records { nullptr };

    // The host for lookups on this thread before its effect is registered; latestHost is the
    // fallback shared by all threads.
    thread_local audioMasterCallback hostBeingCreated = nullptr;
    std::atomic<audioMasterCallback> latestHost { nullptr };

    Record* find (AEffect* effect) noexcept
    {
        if (effect == nullptr)
            return nullptr;

        for (auto* record = records.load (std::memory_order_acquire); record != nullptr; record = record->next)
            if (record->effect.load (std::memory_order_acquire) == effect)
                return record;

        return nullptr;
    }

    Record* claimRecord()
    {
        for (auto* record = records.load (std::memory_order_acquire); record != nullptr; record = record->next)
        {
            bool expected = false;

            // If another thread claimed this record first, the exchange fails and the walk moves
            // on.
            if (record->claimed.compare_exchange_strong (expected, true, std::memory_order_acq_rel))
                return record;
        }

        auto* record = new Record();
        record->claimed.store (true, std::memory_order_relaxed);
        record->next = records.load (std::memory_order_relaxed);

        // On failure the exchange reloads the current head into record->next, so the push is
        // retried against the newer list.
        while (! records.compare_exchange_weak (record->next, record, std::memory_order_acq_rel))
        {
        }

        return record;
    }

    // Destroyed as the module is unloaded or the process ends: the records
    // go if none is claimed (EffectRegistry.h).
    struct DeletedWithTheModule
    {
        ~DeletedWithTheModule()
        {
            // A claimed record means an effect may still be open, with an audio thread walking the
            // list, so nothing is freed.
            for (auto* record = records.load (std::memory_order_acquire); record != nullptr; record = record->next)
                if (record->claimed.load (std::memory_order_acquire))
                    return;

            for (auto* record = records.exchange (nullptr, std::memory_order_acq_rel); record != nullptr;)
                delete std::exchange (record, record->next);
        }
    } recordsDeletedWithTheModule;
}

void registerEffect (AEffect* effect, audioMasterCallback host)
{
    latestHost.store (host, std::memory_order_release);

    auto* record = claimRecord();
    record->buffers = std::make_unique<HostBuffers> (effect->numInputs, effect->numOutputs);
    record->host.store (host, std::memory_order_release);
    // The release store pairs with find's acquire load: a lookup that sees this pointer also sees
    // the buffers and host written above.
    record->effect.store (effect, std::memory_order_release);   // findable from here on
}

void unregisterEffect (AEffect* effect) noexcept
{
    if (auto* record = find (effect))
    {
        record->effect.store (nullptr, std::memory_order_release);
        record->host.store (nullptr, std::memory_order_release);
        // The claim is cleared only after the effect pointer is null, so the record is unfindable
        // before registerEffect can reuse it.
        record->claimed.store (false, std::memory_order_release);
    }
}

audioMasterCallback hostOf (AEffect* effect) noexcept
{
    if (auto* record = find (effect))
        if (auto host = record->host.load (std::memory_order_acquire))
            return host;

    // Lookup falls back from the record's host, to this thread's host being created, to the latest
    // host registered.
    return hostBeingCreated != nullptr ? hostBeingCreated : latestHost.load (std::memory_order_acquire);
}

void setHostBeingCreated (audioMasterCallback host) noexcept
{
    hostBeingCreated = host;
}

HostBuffers* buffersOf (AEffect* effect) noexcept
{
    auto* record = find (effect);
    return record != nullptr ? record->buffers.get() : nullptr;
}

} // namespace vantreel::vst2
