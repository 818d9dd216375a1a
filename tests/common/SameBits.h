#pragma once

#include <cstring>
#include <type_traits>

namespace vantreel::test
{

// Equal to the bit, as the engine's results must be between its forms and
// kernel sets: unlike ==, it tells -0 from 0 and finds a NaN equal to itself.
// Both arguments of one type, so a narrowing on one side cannot hide.
template <class T>
bool sameBits (T a, T b) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>);
    return std::memcmp (&a, &b, sizeof a) == 0;
}

} // namespace vantreel::test
