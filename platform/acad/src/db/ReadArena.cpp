#include "ReadArena.h"

#include <new>

void ReadArena::clear() {
  m_blocks.clear();
  m_last = m_next = nullptr;
  m_left = 0;
}

void* ReadArena::takeFromNewBlock(std::size_t size) {
  // A piece larger than a block gets a block of its own; the current block stays open.
  if (size > kBlock / 4) {
    std::unique_ptr<std::byte[]> own(new (std::nothrow) std::byte[size]);
    if (!own) return nullptr;
    m_blocks.push_back(std::move(own));
    return m_blocks.back().get();
  }
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[kBlock]);
  if (!block) return nullptr;
  m_last = block.get();
  m_next = m_last + size;
  m_left = kBlock - size;
  m_blocks.push_back(std::move(block));
  return m_blocks.back().get();
}
