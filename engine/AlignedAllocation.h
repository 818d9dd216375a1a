#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace vantreel
{

// Heap allocation with the alignment of the class, on every platform.
//
// The filters keep their taps and histories 16-byte aligned for aligned SSE
// loads. C++17's plain `new` honours a type's alignment only above
// __STDCPP_DEFAULT_NEW_ALIGNMENT__, which GCC sets to 16 on 32-bit x86 while
// the 32-bit Windows heap hands out 8-byte-aligned blocks: a plain `new` of an
// engine there puts those members off their boundary, and the first aligned
// load faults. Classes that derive from this (CRTP) ask for their own
// alignment explicitly, so it no longer depends on the heap or on a flag.
template <typename Derived>
struct AlignedAllocation
{
    static void* operator new (std::size_t size)     { return ::operator new (size, alignment()); }
    static void* operator new[] (std::size_t size)   { return ::operator new[] (size, alignment()); }
    static void operator delete (void* p) noexcept    { ::operator delete (p, alignment()); }
    static void operator delete[] (void* p) noexcept  { ::operator delete[] (p, alignment()); }

    // The alignment `new` gives this class (and classes derived from it).
    static constexpr std::size_t heapAlignment() noexcept { return alignof (Derived); }

    // Placement new stays available (a class-level operator new hides it).
    static void* operator new (std::size_t, void* where) noexcept { return where; }
    static void operator delete (void*, void*) noexcept {}

private:
    static std::align_val_t alignment() noexcept { return std::align_val_t { heapAlignment() }; }
};

// The alignment every heap this code is built for guarantees.
constexpr std::size_t guaranteedHeapAlignment = 8;

template <typename T, typename = void>
struct HeapAlignment : std::integral_constant<std::size_t, guaranteedHeapAlignment> {};

template <typename T>
struct HeapAlignment<T, std::void_t<decltype (T::heapAlignment())>>
    : std::integral_constant<std::size_t, T::heapAlignment()> {};

// True when T may safely be created with `new` on every target: it needs no
// more than any heap gives, or it allocates itself with enough alignment.
template <typename T>
constexpr bool allocatesAligned = alignof (T) <= HeapAlignment<T>::value;

} // namespace vantreel
