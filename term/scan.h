// Finding the next of a few marked bytes in text: sixteen bytes a step where the
// processor has SSE2 (every x86-64 one does), the first marked byte read off the
// lowest bit of the step's mask; the last few bytes, and every byte elsewhere,
// one by one.
#pragma once

#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace term {

// The first byte in [p, end) that is one of Marks or, when High, 0x80 or above;
// end when there is none.
template <bool High, char... Marks>
const char* FirstMarked(const char* p, const char* end) {
#ifdef __SSE2__
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = High ? v : _mm_setzero_si128();  // v: the sign bit of each byte
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(Marks)))), ...);
    if (unsigned m = unsigned(_mm_movemask_epi8(hits))) return p + std::countr_zero(m);
  }
#endif
  auto marked = [](char c) {
    return (High && static_cast<unsigned char>(c) >= 0x80) || ((c == Marks) || ...);
  };
  while (p < end && !marked(*p)) ++p;
  return p;
}

}  // namespace term
