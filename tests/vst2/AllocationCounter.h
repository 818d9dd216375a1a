#pragma once

// Counts the heap calls (allocations and frees) that the current thread makes
// while counting is on, the plug-in's included: the test host replaces the C
// allocator's entry points, which the plug-in binary's calls resolve to.
// Only where that works (Linux with glibc, no sanitizer runtime owning the
// allocator); elsewhere isAvailable() is false and nothing is counted.

#include <string>

namespace vst2host::allocations
{

bool isAvailable();
std::string whyUnavailable();

// Heap calls on this thread while counting was on, since the program began.
long countOnThisThread();

// Counts the calls made on this thread for as long as it lives.
class ScopedCount
{
public:
    ScopedCount();
    ~ScopedCount();

    ScopedCount (const ScopedCount&) = delete;
    ScopedCount& operator= (const ScopedCount&) = delete;

private:
    bool wasCounting;
};

// Stops counting on this thread for as long as it lives: the host's own work
// inside a plug-in call (its callback) is not the plug-in's.
class ScopedPause
{
public:
    ScopedPause();
    ~ScopedPause();

    ScopedPause (const ScopedPause&) = delete;
    ScopedPause& operator= (const ScopedPause&) = delete;

private:
    bool wasCounting;
};

} // namespace vst2host::allocations
