/*
 * Computes a CRC-32 by two routes that give the same value. crc32Update hands the leading whole
 * 16-byte blocks to foldClmul when the processor can run it and at least 64 bytes are given, and
 * zlibCrc takes the tail or, failing that, everything. The running value stays in zlib's form
 * between the steps, so callers may split the data anywhere.
 */
#include "Crc32.h"

#include <algorithm>

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Enables the instructions for the marked functions alone, so these may run only once kClmul has
// proved true.
#define QEN_CLMUL __attribute__((target("pclmul,sse4.1")))

QEN_CLMUL inline __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// x times x^(k's halves) folded onto the next 16 bytes.
QEN_CLMUL inline __m128i fold16(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The CRC register (not inverted) after size bytes; size is at least 64 and a multiple of 16.
// Folding constants and the Barrett reduction of the reflected polynomial 0xEDB88320.
QEN_CLMUL std::uint32_t foldClmul(std::uint32_t reg, const std::uint8_t* p, std::size_t size) {
  const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  // The register goes into the first four bytes, which carries the CRC of earlier data into this
  // run.
  __m128i x0 = _mm_xor_si128(load16(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x1 = load16(p + 16), x2 = load16(p + 32), x3 = load16(p + 48);
  for (p += 64, size -= 64; size >= 64; p += 64, size -= 64) {
    x0 = fold16(x0, k1k2, load16(p));
    x1 = fold16(x1, k1k2, load16(p + 16));
    x2 = fold16(x2, k1k2, load16(p + 32));
    x3 = fold16(x3, k1k2, load16(p + 48));
  }
  // The lanes lie 16 bytes apart, so they merge with the 16-byte constants, not the 64-byte ones
  // of the loop. With size 96, the loop above never runs and two more blocks fold in below.
  __m128i x = fold16(fold16(fold16(x0, k3k4, x1), k3k4, x2), k3k4, x3);
  for (; size >= 16; p += 16, size -= 16) x = fold16(x, k3k4, load16(p));
  // Narrows 128 bits to 96, then to 64, before the Barrett step leaves the CRC in the second
  // 32-bit lane.
  x = _mm_xor_si128(_mm_clmulepi64_si128(x, k3k4, 0x10), _mm_srli_si128(x, 8));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00), _mm_srli_si128(x, 4));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

const bool kClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#else
constexpr bool kClmul = false;
std::uint32_t foldClmul(std::uint32_t reg, const std::uint8_t*, std::size_t) { return reg; }
#endif

std::uint32_t zlibCrc(std::uint32_t crc, const std::uint8_t* p, std::size_t size) {
  while (size > 0) {
    // zlib takes a 32-bit length, so 3 GiB goes in three calls.
    const auto n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = static_cast<std::uint32_t>(::crc32(crc, p, n));
    p += n;
    size -= n;
  }
  return crc;
}

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  if (kClmul && size >= 64) {
    const std::size_t folded = size & ~std::size_t{15};
    // zlib's value is the inverted register, hence both inversions. For size 100, 96 bytes fold
    // and 4 are left for zlib.
    crc = ~foldClmul(~crc, data, folded);
    data += folded;
    size -= folded;
  }
  return zlibCrc(crc, data, size);
}

std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::size_t sizeB) {
  return static_cast<std::uint32_t>(::crc32_combine64(crcA, crcB, static_cast<z_off64_t>(sizeB)));
}
