#pragma once
// The entries of a dictionary: keys with their ids, in key order ignoring case, each key once.
// Entries sit in blocks of at most kBlockEntries, each block with the texts of its keys side by
// side in one buffer, so that a dictionary of any size takes a few allocations per block and a
// walk in key order reads memory in order. A key keeps the spelling it was added with until it
// is erased. Positions hold until the next insert or erase.
#include <acad/AcDbObjectId.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class DictionaryEntries {
public:
  static constexpr std::size_t kBlockEntries = 128;

  struct Position {
    std::size_t block = 0;
    std::size_t index = 0;
  };
  struct Item {
    std::wstring_view key;
    AcDbObjectId id;
  };

  std::size_t size() const { return m_size; }
  void clear();

  // true with the key's position when it has an entry; false with the position it would take.
  bool find(std::wstring_view key, Position& at) const;
  Item at(Position at) const {
    const Block& b = m_blocks[at.block];
    return {keyOf(b, b.entries[at.index]), b.entries[at.index].id};
  }
  void setId(Position at, AcDbObjectId id) { m_blocks[at.block].entries[at.index].id = id; }
  // Adds the entry at the position find gave for the missing key.
  void insert(Position at, std::wstring_view key, AcDbObjectId id);
  void erase(Position at);

  // Gives the key this id, adding the entry when the key has none (an entry keeps its spelling).
  void set(std::wstring_view key, AcDbObjectId id);
  // false when the key has no entry.
  bool erase(std::wstring_view key);
  // set for entries that mostly come in key order (a file being read): a key after the last one
  // goes to the end without a search.
  void append(std::wstring_view key, AcDbObjectId id);
  // append of a key of n 32-bit units at units (not aligned).
  void appendUnits(const void* units, std::size_t n, AcDbObjectId id);

  class const_iterator {
  public:
    Item operator*() const { return m_owner->at({m_block, m_index}); }
    const_iterator& operator++() {
      if (++m_index == m_owner->m_blocks[m_block].entries.size()) {
        ++m_block;
        m_index = 0;
      }
      return *this;
    }
    bool operator==(const const_iterator& other) const { return m_block == other.m_block && m_index == other.m_index; }
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

  private:
    friend class DictionaryEntries;
    const_iterator(const DictionaryEntries* owner, std::size_t block, std::size_t index)
        : m_owner(owner), m_block(block), m_index(index) {}
    const DictionaryEntries* m_owner;
    std::size_t m_block;
    std::size_t m_index;
  };
  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, m_blocks.size(), 0}; }

private:
  struct Entry {
    std::uint32_t offset;  // of the key's text in the block's keys
    std::uint32_t length;
    AcDbObjectId id;
  };
  // The key texts of a block side by side; growing keeps what is there.
  class KeyUnits {
  public:
    KeyUnits() = default;
    KeyUnits(const KeyUnits& other) { *this = other; }
    KeyUnits& operator=(const KeyUnits& other) {
      if (this != &other) {
        m_size = 0;
        if (other.m_size) std::memcpy(grow(other.m_size), other.data(), other.m_size * sizeof(wchar_t));
      }
      return *this;
    }
    KeyUnits(KeyUnits&&) noexcept = default;
    KeyUnits& operator=(KeyUnits&&) noexcept = default;
    const wchar_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    void reserve(std::size_t n) {
      if (n > m_capacity) reallocate(n);
    }
    // n more units at the end, to be written.
    wchar_t* grow(std::size_t n) {
      if (m_capacity - m_size < n) reallocate(std::max(m_capacity * 2, m_size + n));
      wchar_t* p = m_data.get() + m_size;
      m_size += n;
      return p;
    }
    void append(std::wstring_view text) {
      if (text.empty()) return;
      // The text may lie in these units: the old ones stay until it is copied.
      std::unique_ptr<wchar_t[]> old;
      if (m_capacity - m_size < text.size()) old = reallocate(std::max(m_capacity * 2, m_size + text.size()));
      std::memcpy(m_data.get() + m_size, text.data(), text.size() * sizeof(wchar_t));
      m_size += text.size();
    }
    void truncate(std::size_t size) { m_size = size; }

  private:
    // The units with room for capacity; answers the former ones.
    std::unique_ptr<wchar_t[]> reallocate(std::size_t capacity);
    std::unique_ptr<wchar_t[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
  };
  struct Block {
    std::vector<Entry> entries;
    KeyUnits keys;
    std::size_t garbage = 0;  // units of keys no entry uses
  };

  static std::wstring_view keyOf(const Block& block, const Entry& entry) {
    return {block.keys.data() + entry.offset, entry.length};
  }
  std::wstring_view lastKey() const;
  // The block's keys again, without the texts of erased entries.
  static void compact(Block& block);
  // Moves the upper half of a full block into a new block after it.
  void split(std::size_t block);

  std::vector<Block> m_blocks;  // none empty
  std::size_t m_size = 0;
};
