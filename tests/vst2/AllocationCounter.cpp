/*
 * Counts heap calls per thread in a test host. At compile time it decides whether counting is
 * possible: only on Linux with glibc and no sanitizer runtime. In that case it defines the C
 * allocation functions itself, each noting the call and forwarding to glibc's __libc_ entry
 * points. A call is counted only while the thread-local counting flag is on. ScopedCount and
 * ScopedPause save the flag and restore it on destruction, so they nest: a pause inside a count
 * resumes counting when it ends.
 */
#include "AllocationCounter.h"

#include <cstddef>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__) || defined (__SANITIZE_MEMORY__)
 // A sanitizer runtime provides its own malloc, so defining one here is skipped.
 #define VANTREEL_SANITIZED_ALLOCATOR 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define VANTREEL_SANITIZED_ALLOCATOR 1
 #endif
#endif

#if defined (__linux__) && defined (__GLIBC__) && ! defined (VANTREEL_SANITIZED_ALLOCATOR)
 #define VANTREEL_COUNT_ALLOCATIONS 1
#else
 #define VANTREEL_COUNT_ALLOCATIONS 0
#endif

namespace
{
// Plain thread-locals of the executable: reading them allocates nothing.
thread_local bool counting = false;
// Never reset. Callers compare readings of countOnThisThread taken before and after.
thread_local long counted = 0;
}

namespace vst2host::allocations
{

bool isAvailable()
{
    return VANTREEL_COUNT_ALLOCATIONS != 0;
}

std::string whyUnavailable()
{
#if VANTREEL_COUNT_ALLOCATIONS
    return {};
#elif defined (VANTREEL_SANITIZED_ALLOCATOR)
    return "a sanitizer runtime owns the allocator in this build";
#else
    return "the allocator is replaced only on Linux with glibc";
#endif
}

long countOnThisThread()
{
    return counted;
}

// Keeps the previous flag rather than assuming it was off, so nested scopes restore the right
// state.
ScopedCount::ScopedCount() : wasCounting (counting)   { counting = true; }
ScopedCount::~ScopedCount()                           { counting = wasCounting; }
ScopedPause::ScopedPause() : wasCounting (counting)   { counting = false; }
ScopedPause::~ScopedPause()                           { counting = wasCounting; }

} // namespace vst2host::allocations

#if VANTREEL_COUNT_ALLOCATIONS
// glibc's own allocator under its internal names; the definitions below take
// the public names for the whole process, a dlopen'ed plug-in included (their
// exception specifications match glibc's declarations).
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);
void __libc_free (void*);
}

namespace
{
inline void note()
{
    if (counting)
        ++counted;
}
}

extern "C"
{
void* malloc (std::size_t size) noexcept
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    note();
    return __libc_realloc (block, size);
}

void free (void* block) noexcept
{
    // free(nullptr) does nothing in glibc and is not counted as a heap call.
    if (block != nullptr)
        note();

    __libc_free (block);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note();
    // Forwarded to memalign.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    note();

    // Alignment must be a power of two and at least pointer size. For example, 24 gives 24 & 23 =
    // 16, which is not 0, so the call is rejected.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    *result = __libc_memalign (alignment, size);
    // A null result for size 0 still reports success.
    return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
}

void* valloc (std::size_t size) noexcept
{
    note();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    note();
    return __libc_pvalloc (size);
}
}
#endif
