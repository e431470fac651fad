#pragma once
// The entries of a dictionary: keys with their ids, in key order ignoring case, each key once.
// Entries sit in blocks of at most kBlockEntries, each block with the texts of its keys side by
// side in one buffer, so that a dictionary of any size takes a few allocations per block and a
// walk in key order reads memory in order. A key keeps the spelling it was added with until it
// is erased. Positions hold until the next insert or erase.
#include <acad/AcDbObjectId.h>

#include <cstdint>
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
  struct Block {
    std::vector<Entry> entries;
    std::vector<wchar_t> keys;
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
