#pragma once

// For the functions the gain chain's steps, and the work placed between them,
// are made of: the block operations grow large, and past the compiler's
// inlining budget calls (with spills of the chain's state around them) would
// be left in the chain.
#if defined(__GNUC__)
 #define VANTREEL_FORCE_INLINE inline __attribute__ ((always_inline))
#else
 #define VANTREEL_FORCE_INLINE inline
#endif

// The same for a lambda, written after its parameter list.
#if defined(__GNUC__)
 #define VANTREEL_FORCE_INLINE_LAMBDA __attribute__ ((always_inline))
#else
 #define VANTREEL_FORCE_INLINE_LAMBDA
#endif
