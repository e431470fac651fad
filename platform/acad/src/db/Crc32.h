#pragma once
// CRC-32 of the drawing files (the polynomial of zip and gzip), continued over several pieces as
// zlib's crc32 is: crc32Update(crc32Update(0, a), b) is the CRC of a followed by b. Folds 64
// bytes a step with carry-less multiplication where the processor has it.
#include <cstddef>
#include <cstdint>

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
// The CRC of a followed by b from the CRC of each and the length of b.
std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::size_t sizeB);
