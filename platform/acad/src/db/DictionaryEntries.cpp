/*
 * Sorted map from names to ids, searched in two steps: a binary search over the last keys of the
 * blocks, then one inside the chosen block. The position from find feeds insert, setId and erase.
 * New text goes to the end of a block's buffer while its entry goes to its sorted place, with the
 * offset tying them together. Erasing leaves the text behind as garbage until compact rewrites the
 * buffer in entry order. Keys arriving in order skip the search; others fall back to set.
 */
#include "DictionaryEntries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "DbInternal.h"

void DictionaryEntries::clear() {
  m_blocks.clear();
  m_size = 0;
}

// Needs at least one block; the view points into that block's buffer and dies when the buffer is
// replaced.
std::wstring_view DictionaryEntries::lastKey() const {
  const Block& b = m_blocks.back();
  return keyOf(b, b.entries.back());
}

bool DictionaryEntries::find(std::wstring_view key, Position& at) const {
  if (m_blocks.empty()) {
    at = {};
    return false;
  }
  // The first block whose last key is not before the key; past the last, the end of the last.
  std::size_t lo = 0, hi = m_blocks.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const Block& b = m_blocks[mid];
    if (compareNoCase(keyOf(b, b.entries.back()), key) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo == m_blocks.size()) {
    at = {lo - 1, m_blocks[lo - 1].entries.size()};
    return false;
  }
  const Block& b = m_blocks[lo];
  std::size_t first = 0, last = b.entries.size();
  int order = 1;
  while (first < last) {
    const std::size_t mid = first + (last - first) / 2;
    const int c = compareNoCase(keyOf(b, b.entries[mid]), key);
    if (c < 0) {
      first = mid + 1;
    } else {
      last = mid;
      // Each later step that lowers last overwrites this, so order ends as the comparison for the
      // entry at first.
      order = c;
    }
  }
  at = {lo, first};
  return first < b.entries.size() && order == 0;
}

// The caller gets the old buffer so that append can still copy a text lying in it; dropping the
// result frees it.
std::unique_ptr<wchar_t[]> DictionaryEntries::KeyUnits::reallocate(std::size_t capacity) {
  auto bigger = std::make_unique_for_overwrite<wchar_t[]>(capacity);
  if (m_size) std::memcpy(bigger.get(), m_data.get(), m_size * sizeof(wchar_t));
  m_capacity = capacity;
  return std::exchange(m_data, std::move(bigger));
}

void DictionaryEntries::compact(Block& block) {
  KeyUnits keys;
  keys.reserve(block.keys.size() - block.garbage);
  for (Entry& e : block.entries) {
    const auto offset = static_cast<std::uint32_t>(keys.size());
    keys.append(keyOf(block, e));
    // Changed only after keyOf has read the text through the old offset.
    e.offset = offset;
  }
  block.keys = std::move(keys);
  block.garbage = 0;
}

void DictionaryEntries::split(std::size_t block) {
  Block upper;
  {
    Block& lower = m_blocks[block];
    const std::size_t half = lower.entries.size() / 2;
    upper.entries.assign(lower.entries.begin() + static_cast<std::ptrdiff_t>(half), lower.entries.end());
    // Both halves start with all the texts, so the offsets stay valid until compact drops what
    // each half does not use.
    upper.keys = lower.keys;
    lower.entries.resize(half);
    compact(lower);
    compact(upper);
  }
  // May move the blocks, so the reference to the lower one ends with the scope above.
  m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
}

void DictionaryEntries::insert(Position at, std::wstring_view key, AcDbObjectId id) {
  if (m_blocks.empty()) {
    m_blocks.emplace_back();
    at = {};
  } else if (m_blocks[at.block].entries.size() >= kBlockEntries) {
    if (at.block + 1 == m_blocks.size() && at.index == m_blocks[at.block].entries.size()) {
      // Growing at the end (a file being read): a new full-sized block.
      const std::size_t keyUnits = m_blocks[at.block].keys.size();
      Block& b = m_blocks.emplace_back();
      b.entries.reserve(kBlockEntries);
      b.keys.reserve(keyUnits);
      at = {at.block + 1, 0};
    } else {
      split(at.block);
      const std::size_t half = m_blocks[at.block].entries.size();
      // With 128 entries half is 64: index 100 becomes 36 in the new block, while 64 stays as the
      // end of the lower one.
      if (at.index > half) at = {at.block + 1, at.index - half};
    }
  }
  Block& b = m_blocks[at.block];
  const auto offset = static_cast<std::uint32_t>(b.keys.size());
  b.keys.append(key);
  b.entries.insert(b.entries.begin() + static_cast<std::ptrdiff_t>(at.index),
                   Entry{offset, static_cast<std::uint32_t>(key.size()), id});
  ++m_size;
}

void DictionaryEntries::erase(Position at) {
  Block& b = m_blocks[at.block];
  b.garbage += b.entries[at.index].length;
  b.entries.erase(b.entries.begin() + static_cast<std::ptrdiff_t>(at.index));
  --m_size;
  // Dropping an emptied block keeps entries.back() valid for find and lastKey. Otherwise
  // compacting waits until garbage passes 64 units and half the buffer: 101 of 200 units triggers
  // it, 60 of 100 does not.
  if (b.entries.empty()) m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at.block));
  else if (b.garbage > 64 && b.garbage * 2 > b.keys.size()) compact(b);
}

void DictionaryEntries::set(std::wstring_view key, AcDbObjectId id) {
  Position at;
  if (find(key, at)) setId(at, id);
  else insert(at, key, id);
}

bool DictionaryEntries::erase(std::wstring_view key) {
  Position at;
  if (!find(key, at)) return false;
  erase(at);
  return true;
}

void DictionaryEntries::append(std::wstring_view key, AcDbObjectId id) {
  if (m_size == 0) return insert({}, key, id);
  // An equal key also goes to set, which replaces the id instead of adding a duplicate.
  if (compareNoCase(lastKey(), key) >= 0) return set(key, id);
  Block& last = m_blocks.back();
  if (last.entries.size() >= kBlockEntries) return insert({m_blocks.size() - 1, last.entries.size()}, key, id);
  // After the last key, in a block with room: at the end of it.
  const auto offset = static_cast<std::uint32_t>(last.keys.size());
  last.keys.append(key);
  last.entries.push_back(Entry{offset, static_cast<std::uint32_t>(key.size()), id});
  ++m_size;
}

void DictionaryEntries::appendUnits(const void* units, std::size_t n, AcDbObjectId id) {
  if (m_size == 0 || m_blocks.back().entries.size() >= kBlockEntries) {
    std::wstring key(n, L'\0');
    if (n) std::memcpy(key.data(), units, n * sizeof(wchar_t));
    return append(key, id);
  }
  // The key goes after the last one's text; it stays there when it comes after the last key.
  Block& last = m_blocks.back();
  const std::size_t offset = last.keys.size();
  wchar_t* text = last.keys.grow(n);
  if (n) std::memcpy(text, units, n * sizeof(wchar_t));
  const std::wstring_view key(text, n);
  // Looked up after grow, which may have replaced the buffer holding the previous key.
  const Entry& before = last.entries.back();
  if (compareNoCase(keyOf(last, before), key) < 0) {
    last.entries.push_back(Entry{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(n), id});
    ++m_size;
    return;
  }
  // Copied first because set may write into the units that truncate releases.
  const std::wstring copy(key);
  last.keys.truncate(offset);
  set(copy, id);
}
