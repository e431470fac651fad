#pragma once
// Memory for what a drawing file's reader makes (records and their value chains), handed out in
// order from large blocks and given back all at once when the database drops its objects. What
// is taken here is never freed on its own: an object that holds such memory says so, and leaves
// it to the arena.
#include <cstddef>
#include <memory>
#include <vector>

class ReadArena {
public:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

  // size bytes, kAlign-aligned; null when memory is missing.
  void* take(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (m_left < size) [[unlikely]]
      return takeFromNewBlock(size);
    m_last = m_next;
    m_next += size;
    m_left -= size;
    return m_last;
  }
  // Gives back what the piece p, the last one taken, does not use after its first used bytes.
  void shrinkLast(void* p, std::size_t used) {
    if (p != m_last) return;
    std::byte* end = m_last + ((used + kAlign - 1) & ~(kAlign - 1));
    m_left += static_cast<std::size_t>(m_next - end);
    m_next = end;
  }
  // Every block back: nothing taken may be used any more.
  void clear();

private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void* takeFromNewBlock(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::byte* m_last = nullptr;  // the last piece taken from the current block
  std::byte* m_next = nullptr;
  std::size_t m_left = 0;
};
