// The line reader's searches of the log's bytes: where the line feeds
// stand in a block of 64 bytes, found with the processor's vector compares
// where it has them, and the marks that end a line's text and the log.
// They are inline: a call per block of the line-feed mask made -S take
// 1.07 times as long.
#ifndef TOLVANE_OS_LINE_FEED_MASK_H_
#define TOLVANE_OS_LINE_FEED_MASK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define TOLVANE_LINE_FEED_MASK_SSE2 1
#endif

namespace tolvane {

// Bit i is set when block[i] is a LF; all 64 bytes must be readable.
inline std::uint64_t line_feed_mask(const char* block) {
#if defined(TOLVANE_LINE_FEED_MASK_SSE2)
  // Four compares of 16 bytes, each giving 16 bits of the mask.  Against
  // the portable loop below, -S takes 0.87 times as long.
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    bits |= std::uint64_t{mask} << (16 * i);
  }
  return bits;
#else
  // The compiler turns the byte compares into vector compares; the bytes
  // of each word of eight are then 0 or 1, and the multiplication gathers
  // the eight 1 bits into its top byte, the first byte's lowest (no two of
  // its partial products meet there).  The words are put together the
  // first byte lowest, whatever the machine's byte order.
  constexpr std::uint64_t kGather = 0x0102040810204080ull;
  unsigned char is_lf[64];
  for (std::size_t i = 0; i < 64; ++i) is_lf[i] = block[i] == '\n' ? 1 : 0;
  std::uint64_t bits = 0;
  for (std::size_t word = 0; word < 8; ++word) {
    std::uint64_t lanes = 0;
    for (std::size_t i = 0; i < 8; ++i) lanes |= std::uint64_t{is_lf[8 * word + i]} << (8 * i);
    bits |= ((lanes * kGather) >> 56) << (8 * word);
  }
  return bits;
#endif
}

// The first byte from `from` up to `end` that is a NUL or `mark`, or
// `end`, where the caller has put a NUL.  The C library's strchrnul finds
// it in one pass where there is one (glibc's: -S executes 1.5 % fewer
// instructions than with a memchr for each).
inline const char* first_nul_or(const char* from, const char* end, char mark) {
#if defined(__GLIBC__)
  static_cast<void>(end);
  return ::strchrnul(from, mark);
#else
  const void* found = std::memchr(from, mark, static_cast<std::size_t>(end - from));
  const char* const stop = found != nullptr ? static_cast<const char*>(found) : end;
  const void* nul = std::memchr(from, '\0', static_cast<std::size_t>(stop - from));
  return nul != nullptr ? static_cast<const char*>(nul) : stop;
#endif
}

}  // namespace tolvane

#endif  // TOLVANE_OS_LINE_FEED_MASK_H_
