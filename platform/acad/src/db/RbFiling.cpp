// Result-buffer chains through DWG filers.
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDwgMemoryFiler.h>

#include <algorithm>
#include <array>
#include <memory>
#include <typeinfo>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "DbInternal.h"
#include <acad/DwgItems.h>

namespace {

bool inRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// Chunks in a packed chain take whole 4-byte units, so that every text stays aligned.
constexpr std::size_t padded(std::size_t n) { return (n + sizeof(wchar_t) - 1) / sizeof(wchar_t) * sizeof(wchar_t); }

}  // namespace

namespace {

// Size of the item of a fixed-size value kind (type byte included); 0 for the others.
constexpr std::size_t fixedValueItem(AcResbufKind kind) {
  switch (kind) {
    case AcResbufKind::kInt16: return 1 + 2;
    case AcResbufKind::kInt32: return 1 + 4;
    case AcResbufKind::kInt64:
    case AcResbufKind::kReal: return 1 + 8;
    case AcResbufKind::kPoint: return 1 + 24;
    default: return 0;
  }
}

// The items writeRbChain files for a chain of fixed-size values and texts, measured: their bytes,
// the element count and the first texts' lengths.
struct PlainItems {
  static constexpr std::size_t kKept = 8;  // text lengths kept from the measuring walk
  std::size_t bytes = 5;
  std::uint32_t count = 0;
  std::size_t lengths[kKept];
};

// False for a chain of other kinds (ids, handles, chunks, unknown codes), and, unless nullTexts,
// for one with a null text pointer.
bool measurePlainItems(const resbuf* chain, PlainItems& m, bool nullTexts) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext, ++m.count) {
    const AcResbufKind kind = resbufKind(rb->restype);
    m.bytes += 3;
    if (const std::size_t n = fixedValueItem(kind)) {
      m.bytes += n;
    } else if (kind == AcResbufKind::kString) {
      if (!rb->resval.rstring && !nullTexts) return false;
      const std::size_t n = rb->resval.rstring ? std::wcslen(rb->resval.rstring) : 0;
      if (n > 0xFFFFFFFFu) return false;
      if (m.count < PlainItems::kKept) m.lengths[m.count] = n;
      m.bytes += 5 + n * sizeof(wchar_t);
    } else if (kind != AcResbufKind::kNone) {
      return false;
    }
  }
  return true;
}

// Writes the measured items at p.
void writePlainItems(const resbuf* chain, const PlainItems& m, std::uint8_t* p) {
  using M = AcDbDwgMemoryFiler;
  const auto item = [&p](M::ItemType type, const void* value, std::size_t size) {
    *p = type;
    std::memcpy(p + 1, value, size);
    p += 1 + size;
  };
  item(M::kUInt32, &m.count, 4);
  std::uint32_t i = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext, ++i) {
    const std::int16_t code = rb->restype;
    item(M::kInt16, &code, 2);
    switch (resbufKind(code)) {
      case AcResbufKind::kInt16: {
        const auto v = static_cast<std::int16_t>(rb->resval.rint);
        item(M::kInt16, &v, 2);
        break;
      }
      case AcResbufKind::kInt32: {
        const auto v = static_cast<std::int32_t>(rb->resval.rlong);
        item(M::kInt32, &v, 4);
        break;
      }
      case AcResbufKind::kInt64: {
        const auto v = static_cast<std::int64_t>(rb->resval.mnInt64);
        item(M::kInt64, &v, 8);
        break;
      }
      case AcResbufKind::kReal: item(M::kDouble, &rb->resval.rreal, 8); break;
      case AcResbufKind::kPoint: item(M::kPoint3d, rb->resval.rpoint, 24); break;
      case AcResbufKind::kString: {
        const wchar_t* text = rb->resval.rstring ? rb->resval.rstring : L"";
        const auto n = static_cast<std::uint32_t>(i < PlainItems::kKept ? m.lengths[i] : std::wcslen(text));
        item(M::kString, &n, 4);
        if (n) std::memcpy(p, text, n * sizeof(wchar_t));
        p += n * sizeof(wchar_t);
        break;
      }
      default: break;
    }
  }
}

// writeRbChain of the host's memory filer for a chain of fixed-size values and texts: the items
// measured, then written in one piece. False, with nothing written, for a chain of other kinds
// or a filer that failed: the item-by-item writes take it.
bool writeRbChainInPlace(AcDbDwgMemoryFiler& filer, const resbuf* chain) {
  if (filer.filerStatus() != Acad::eOk) return false;
  PlainItems m;
  if (!measurePlainItems(chain, m, true)) return false;
  writePlainItems(chain, m, AcDbInternals::grow(filer, m.bytes));
  return true;
}

}  // namespace

Acad::ErrorStatus writeRbChain(AcDbDwgFiler* filer, const resbuf* chain) {
  DwgItems out(filer);
  if (out.memory() && writeRbChainInPlace(*out.memory(), chain)) return Acad::eOk;
  std::uint32_t count = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) ++count;
  out.write(count);
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    const int code = rb->restype;
    out.write(static_cast<std::int16_t>(rb->restype));
    switch (acutResbufKind(code)) {
      case AcResbufKind::kInt16: out.write(static_cast<std::int16_t>(rb->resval.rint)); break;
      case AcResbufKind::kInt32: out.write(static_cast<std::int32_t>(rb->resval.rlong)); break;
      case AcResbufKind::kInt64: out.write(static_cast<std::int64_t>(rb->resval.mnInt64)); break;
      case AcResbufKind::kReal: out.write(rb->resval.rreal); break;
      case AcResbufKind::kPoint:
        out.writePoint3d(AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]));
        break;
      case AcResbufKind::kString: {
        const wchar_t* text = rb->resval.rstring ? rb->resval.rstring : L"";
        out.writeText(text, std::wcslen(text));
        break;
      }
      case AcResbufKind::kBinary: filer->writeBChunk(rb->resval.rbinary); break;
      case AcResbufKind::kHandle:
      case AcResbufKind::kName: {
        AcDbObjectId id;
        id.setFromOldId(static_cast<std::intptr_t>(rb->resval.rlname[0]));
        if (inRange(code, 330, 339)) out.writeSoftPointerId(id);
        else if (inRange(code, 340, 349) || inRange(code, 390, 399) || inRange(code, 480, 481)) out.writeHardPointerId(id);
        else if (inRange(code, 350, 359)) out.writeSoftOwnershipId(id);
        else if (inRange(code, 360, 369)) out.writeHardOwnershipId(id);
        else {
          out.write(static_cast<std::int64_t>(rb->resval.rlname[0]));
          out.write(static_cast<std::int64_t>(rb->resval.rlname[1]));
        }
        break;
      }
      case AcResbufKind::kNone:
      case AcResbufKind::kUnknown: break;
    }
  }
  return out.status();
}

namespace {

// Reads count, then (code, value) per element. Store gives each element to fill (add) and reads
// its text (string) and chunk (binary).
template <class Store>
Acad::ErrorStatus readRbItems(DwgItems in, AcDbDwgFiler* filer, Store& store) {
  std::uint32_t count = 0;
  in.read(&count);
  for (std::uint32_t i = 0; i < count && in.status() == Acad::eOk; ++i) {
    std::int16_t code = 0;
    in.read(&code);
    resbuf* rb = store.add(code);
    if (!rb) return Acad::eOutOfMemory;
    switch (acutResbufKind(code)) {
      case AcResbufKind::kInt16: in.read(&rb->resval.rint); break;
      case AcResbufKind::kInt32: in.read(&rb->resval.rlong); break;
      case AcResbufKind::kInt64: in.read(&rb->resval.mnInt64); break;
      case AcResbufKind::kReal: in.read(&rb->resval.rreal); break;
      case AcResbufKind::kPoint: {
        AcGePoint3d p;
        in.readPoint3d(&p);
        rb->resval.rpoint[0] = p.x;
        rb->resval.rpoint[1] = p.y;
        rb->resval.rpoint[2] = p.z;
        break;
      }
      case AcResbufKind::kString:
        if (const Acad::ErrorStatus es = store.string(filer, rb); es != Acad::eOk) return es;
        break;
      case AcResbufKind::kBinary:
        if (const Acad::ErrorStatus es = store.binary(filer, rb); es != Acad::eOk) return es;
        break;
      case AcResbufKind::kHandle:
      case AcResbufKind::kName: {
        AcDbObjectId id;
        if (inRange(code, 330, 339)) {
          AcDbSoftPointerId x;
          in.readSoftPointerId(&x);
          id = x;
        } else if (inRange(code, 340, 349) || inRange(code, 390, 399) || inRange(code, 480, 481)) {
          AcDbHardPointerId x;
          in.readHardPointerId(&x);
          id = x;
        } else if (inRange(code, 350, 359)) {
          AcDbSoftOwnershipId x;
          in.readSoftOwnershipId(&x);
          id = x;
        } else if (inRange(code, 360, 369)) {
          AcDbHardOwnershipId x;
          in.readHardOwnershipId(&x);
          id = x;
        } else {
          in.read(&rb->resval.rlname[0]);
          in.read(&rb->resval.rlname[1]);
          break;
        }
        rb->resval.rlname[0] = id.asOldId();
        break;
      }
      case AcResbufKind::kNone: break;
      case AcResbufKind::kUnknown: return Acad::eFilerError;
    }
  }
  return in.status();
}

// Elements each from std::malloc, linked as they come.
struct ChainStore {
  resbuf** tail;
  resbuf* add(int code) {
    resbuf* rb = acutNewRb(code);
    if (rb) {
      *tail = rb;
      tail = &rb->rbnext;
    }
    return rb;
  }
  Acad::ErrorStatus string(AcDbDwgFiler* filer, resbuf* rb) { return filer->readString(&rb->resval.rstring); }
  Acad::ErrorStatus binary(AcDbDwgFiler* filer, resbuf* rb) {
    filer->readBChunk(&rb->resval.rbinary);
    return Acad::eOk;
  }
};

// Trivially copyable items in place on the stack, on the heap when they outgrow it.
template <class T, std::size_t N>
class SmallBuffer {
public:
  SmallBuffer() = default;
  SmallBuffer(const SmallBuffer&) = delete;
  SmallBuffer& operator=(const SmallBuffer&) = delete;
  // n more items at the end (uninitialised).
  T* grow(std::size_t n) {
    if (m_capacity - m_size < n) {
      const std::size_t capacity = std::max(m_capacity * 2, m_size + n);
      auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
      if (m_size) std::memcpy(bigger.get(), m_data, m_size * sizeof(T));
      m_heap = std::move(bigger);
      m_data = m_heap.get();
      m_capacity = capacity;
    }
    T* p = m_data + m_size;
    m_size += n;
    return p;
  }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  T& back() { return m_data[m_size - 1]; }

private:
  T m_inline[N];
  std::unique_ptr<T[]> m_heap;
  T* m_data = m_inline;
  std::size_t m_size = 0;
  std::size_t m_capacity = N;
};

// Elements, texts and chunks gathered on the side, then packed in one allocation. The place of
// an element's text or chunk is its offset in the pool until the elements are packed.
struct PackStore {
  SmallBuffer<resbuf, 16> items;
  SmallBuffer<std::size_t, 16> at;  // per element: offset of its text or chunk in the pool
  SmallBuffer<char, 1024> pool;

  resbuf* add(int code) {
    resbuf* rb = items.grow(1);
    *rb = resbuf{};
    rb->restype = static_cast<short>(code);
    *at.grow(1) = pool.size();
    return rb;
  }
  void put(const void* data, std::size_t n) {
    char* p = pool.grow(n);
    if (n) std::memcpy(p, data, n);
  }
  Acad::ErrorStatus string(AcDbDwgFiler* filer, resbuf* rb) {
    rb->resval.rstring = nullptr;
    at.back() = pool.size();
    const wchar_t end = L'\0';
    if (typeid(*filer) == typeid(AcDbDwgMemoryFiler)) {
      // Read in place from the memory filer's stream.
      const std::uint8_t* payload;
      std::size_t bytes;
      if (const Acad::ErrorStatus es = static_cast<AcDbDwgMemoryFiler*>(filer)->readText(payload, bytes);
          es != Acad::eOk)
        return es;
      put(payload, bytes);
    } else {
      std::wstring text;
      if (const Acad::ErrorStatus es = filer->readString(text); es != Acad::eOk) return es;
      put(text.data(), text.size() * sizeof(wchar_t));
    }
    put(&end, sizeof end);
    return Acad::eOk;
  }
  Acad::ErrorStatus binary(AcDbDwgFiler* filer, resbuf* rb) {
    ads_binary chunk{};
    filer->readBChunk(&chunk);
    at.back() = pool.size();
    const std::size_t n = chunk.buf && chunk.clen > 0 ? static_cast<std::size_t>(chunk.clen) : 0;
    put(chunk.buf, n);
    pool.grow(padded(n) - n);
    rb->resval.rbinary.clen = chunk.buf ? chunk.clen : 0;
    rb->resval.rbinary.buf = nullptr;
    std::free(chunk.buf);
    return Acad::eOk;
  }
  // The gathered elements in one block; null for none, and when memory is missing (oom set).
  resbuf* pack(bool& oom) const {
    oom = false;
    const std::size_t n = items.size();
    if (n == 0) return nullptr;
    // Texts are 4-byte units; the pool follows the elements.
    static_assert(alignof(resbuf) >= alignof(wchar_t));
    auto* block = static_cast<resbuf*>(std::malloc(n * sizeof(resbuf) + pool.size()));
    if (!block) {
      oom = true;
      return nullptr;
    }
    char* bytes = reinterpret_cast<char*>(block + n);
    if (pool.size()) std::memcpy(bytes, pool.data(), pool.size());
    for (std::size_t i = 0; i < n; ++i) {
      block[i] = items.data()[i];
      block[i].rbnext = i + 1 < n ? &block[i + 1] : nullptr;
      switch (acutResbufKind(block[i].restype)) {
        case AcResbufKind::kString: block[i].resval.rstring = reinterpret_cast<wchar_t*>(bytes + at.data()[i]); break;
        case AcResbufKind::kBinary:
          block[i].resval.rbinary.buf = block[i].resval.rbinary.clen > 0 ? bytes + at.data()[i] : nullptr;
          break;
        default: break;
      }
    }
    return block;
  }
};

// The items of a memory filer's stream, walked in place.
struct ItemCursor {
  using M = AcDbDwgMemoryFiler;
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool fixed(M::ItemType type, std::size_t size, void* value) {
    if (static_cast<std::size_t>(end - p) < 1 + size || *p != type) return false;
    if (value) std::memcpy(value, p + 1, size);
    p += 1 + size;
    return true;
  }
  // A text (units) or chunk (bytes) item: its payload and count.
  bool sized(M::ItemType type, const std::uint8_t*& payload, std::uint32_t& count) {
    if (end - p < 5 || *p != type) return false;
    std::memcpy(&count, p + 1, 4);
    const std::uint64_t bytes = type == M::kString ? std::uint64_t{count} * 4 : count;
    if (static_cast<std::uint64_t>(end - p - 5) < bytes) return false;
    payload = p + 5;
    p += 5 + bytes;
    return true;
  }
};

// The elements of a chain of count in the cursor's items: checked and filled into block (room for
// count elements, then their texts and chunks). pool: the bytes of texts and chunks. False for a
// chain the item-by-item reads must take (ids, handles, unknown codes, anything not well formed):
// they give it its statuses.
bool walkPacked(ItemCursor& c, std::uint32_t count, resbuf* block, std::size_t& pool) {
  using M = AcDbDwgMemoryFiler;
  char* const bytes = reinterpret_cast<char*>(block + count);
  const std::uint8_t* p = c.p;
  const std::uint8_t* const end = c.end;
  std::size_t used = 0;
  // A fixed-size value item of this type and payload size, copied to value.
  const auto fixed = [&p, end](M::ItemType type, std::size_t size, void* value) {
    if (static_cast<std::size_t>(end - p) < 1 + size || *p != type) return false;
    std::memcpy(value, p + 1, size);
    p += 1 + size;
    return true;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - p < 3 || *p != M::kInt16) return false;
    std::int16_t code;
    std::memcpy(&code, p + 1, 2);
    p += 3;
    resbuf& rb = block[i];
    rb.rbnext = &rb + 1;
    rb.restype = code;
    rb.resval = {};
    switch (resbufKind(code)) {
      case AcResbufKind::kInt16:
        if (!fixed(M::kInt16, 2, &rb.resval.rint)) return false;
        break;
      case AcResbufKind::kInt32:
        if (!fixed(M::kInt32, 4, &rb.resval.rlong)) return false;
        break;
      case AcResbufKind::kInt64:
        if (!fixed(M::kInt64, 8, &rb.resval.mnInt64)) return false;
        break;
      case AcResbufKind::kReal:
        if (!fixed(M::kDouble, 8, &rb.resval.rreal)) return false;
        break;
      case AcResbufKind::kPoint:
        if (!fixed(M::kPoint3d, 24, rb.resval.rpoint)) return false;
        break;
      case AcResbufKind::kString: {
        if (end - p < 5 || *p != M::kString) return false;
        std::uint32_t n;
        std::memcpy(&n, p + 1, 4);
        const std::uint64_t textBytes = std::uint64_t{n} * sizeof(wchar_t);
        if (static_cast<std::uint64_t>(end - p - 5) < textBytes) return false;
        std::memcpy(bytes + used, p + 5, static_cast<std::size_t>(textBytes));
        std::memset(bytes + used + textBytes, 0, sizeof(wchar_t));
        rb.resval.rstring = reinterpret_cast<wchar_t*>(bytes + used);
        used += static_cast<std::size_t>(textBytes) + sizeof(wchar_t);
        p += 5 + textBytes;
        break;
      }
      case AcResbufKind::kBinary: {
        const std::uint8_t* payload = nullptr;
        std::uint32_t n = 0;
        c.p = p;
        if (!c.sized(M::kBChunk, payload, n) || n > 0x7FFF) return false;
        p = c.p;
        rb.resval.rbinary.clen = static_cast<short>(n);
        if (n) {
          std::memcpy(bytes + used, payload, n);
          rb.resval.rbinary.buf = bytes + used;
        }
        used += padded(n);
        break;
      }
      case AcResbufKind::kNone: break;
      default: return false;
    }
  }
  if (count > 0) block[count - 1].rbnext = nullptr;
  c.p = p;
  pool = used;
  return true;
}

// How the value of an element of a group code below kResbufKindTable is filed, for the check of
// filed values: the item type and the whole item's size for fixed-size values; a text or chunk
// type with size 0; kEnd for no value item; kRefused for values the check does not take (ids).
constexpr std::uint8_t kRefused = 0xFF;
struct ValueItem {
  std::uint8_t type;
  std::uint8_t size;
};
const std::array<ValueItem, kResbufKindTable> kValueItems = [] {
  using M = AcDbDwgMemoryFiler;
  std::array<ValueItem, kResbufKindTable> t{};
  for (int code = 0; code < kResbufKindTable; ++code) {
    ValueItem& v = t[static_cast<std::size_t>(code)];
    switch (kResbufKinds[static_cast<std::size_t>(code)]) {
      case AcResbufKind::kInt16: v = {M::kInt16, 3}; break;
      case AcResbufKind::kInt32: v = {M::kInt32, 5}; break;
      case AcResbufKind::kInt64: v = {M::kInt64, 9}; break;
      case AcResbufKind::kReal: v = {M::kDouble, 9}; break;
      case AcResbufKind::kPoint: v = {M::kPoint3d, 25}; break;
      case AcResbufKind::kString: v = {M::kString, 0}; break;
      case AcResbufKind::kBinary: v = {M::kBChunk, 0}; break;
      case AcResbufKind::kNone: v = {M::kEnd, 0}; break;
      default: v = {kRefused, 0}; break;
    }
  }
  return t;
}();

// The elements of a chain of count in the cursor's items checked as walkPacked reads them, of
// group codes below kResbufKindTable and with texts holding no null unit (a chain's text ends at
// one); pool: the bytes walkPacked gives their texts and chunks. False for anything else.
bool checkValueItems(ItemCursor& c, std::uint32_t count, std::size_t& pool) {
  using M = AcDbDwgMemoryFiler;
  const std::uint8_t* p = c.p;
  const std::uint8_t* const end = c.end;
  std::size_t used = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - p < 3 || *p != M::kInt16) return false;
    std::int16_t code;
    std::memcpy(&code, p + 1, 2);
    p += 3;
    // Codes outside the table (value type codes) are left to the chain readers.
    if (code < 0 || code >= kResbufKindTable) return false;
    const ValueItem v = kValueItems[static_cast<std::size_t>(code)];
    if (v.size) {
      if (static_cast<std::size_t>(end - p) < v.size || *p != v.type) return false;
      p += v.size;
      continue;
    }
    if (v.type == M::kEnd) continue;
    if (v.type == kRefused || end - p < 5 || *p != v.type) return false;
    std::uint32_t n;
    std::memcpy(&n, p + 1, 4);
    if (v.type == M::kString) {
      const std::uint64_t textBytes = std::uint64_t{n} * sizeof(wchar_t);
      if (static_cast<std::uint64_t>(end - p - 5) < textBytes) return false;
      for (std::uint32_t k = 0; k < n; ++k) {
        std::uint32_t unit;
        std::memcpy(&unit, p + 5 + std::size_t{k} * sizeof(wchar_t), sizeof unit);
        if (unit == 0) return false;
      }
      used += static_cast<std::size_t>(textBytes) + sizeof(wchar_t);
      p += 5 + textBytes;
    } else {
      if (static_cast<std::size_t>(end - p - 5) < n || n > 0x7FFF) return false;
      used += padded(n);
      p += 5 + n;
    }
  }
  c.p = p;
  pool = used;
  return true;
}

// readPackedRbChain of the host's memory filer, in place (in arena when there is one), in one walk
// when the rest of the stream is short (the block then has room for all of it as texts), else
// sized by a first walk. False, with nothing read, for a chain walkPacked refuses.
bool readPackedInPlace(AcDbDwgMemoryFiler& filer, PackedRbChain& chain, ReadArena* arena) {
  using M = AcDbDwgMemoryFiler;
  constexpr std::size_t kOneWalkBytes = 1024;
  const auto [data, size] = AcDbInternals::unread(filer);
  if (!data) return false;
  ItemCursor c{data, data + size};
  std::uint32_t count = 0;
  if (!c.fixed(M::kUInt32, 4, &count)) return false;
  const ItemCursor first = c;
  // Every element takes at least its code item, every text and chunk takes no more room in the
  // block than its item in the stream.
  const auto rest = static_cast<std::size_t>(c.end - c.p);
  if (count > rest / 3) return false;
  std::size_t pool = rest;
  if (rest > kOneWalkBytes && !checkValueItems(c, count, pool)) return false;
  resbuf* block = nullptr;
  if (count > 0) {
    static_assert(alignof(resbuf) >= alignof(wchar_t));
    const std::size_t bytes = count * sizeof(resbuf) + pool;
    block = static_cast<resbuf*>(arena ? arena->take(bytes) : std::malloc(bytes));
    if (!block) return false;
    c = first;
    if (!walkPacked(c, count, block, pool)) {
      if (arena) arena->shrinkLast(block, 0);
      else std::free(block);
      return false;
    }
    if (arena) arena->shrinkLast(block, count * sizeof(resbuf) + pool);
  }
  chain = PackedRbChain(block, !arena);
  AcDbInternals::skip(filer, static_cast<std::size_t>(c.p - data));
  return true;
}

}  // namespace

std::uint8_t* fileRbChain(const resbuf* chain) {
  PlainItems m;
  if (!chain || !measurePlainItems(chain, m, false) || m.bytes > 0xFFFFFFFFu) return nullptr;
  auto* filed = static_cast<std::uint8_t*>(std::malloc(4 + m.bytes));
  if (!filed) return nullptr;
  const auto bytes = static_cast<std::uint32_t>(m.bytes);
  std::memcpy(filed, &bytes, 4);
  writePlainItems(chain, m, filed + 4);
  return filed;
}

std::uint8_t* readFiledRbChain(AcDbDwgMemoryFiler& filer, ReadArena* arena) {
  using M = AcDbDwgMemoryFiler;
  const auto [data, size] = AcDbInternals::unread(filer);
  if (!data) return nullptr;
  ItemCursor c{data, data + size};
  std::uint32_t count = 0;
  std::size_t pool = 0;
  if (!c.fixed(M::kUInt32, 4, &count) || count == 0 || count > size / 3 || !checkValueItems(c, count, pool)) return nullptr;
  const auto bytes = static_cast<std::uint32_t>(c.p - data);
  auto* kept = static_cast<std::uint8_t*>(arena ? arena->take(4 + std::size_t{bytes}) : std::malloc(4 + std::size_t{bytes}));
  if (!kept) return nullptr;
  std::memcpy(kept, &bytes, 4);
  std::memcpy(kept + 4, data, bytes);
  AcDbInternals::skip(filer, bytes);
  return kept;
}

namespace {

// A memory filer reading the items of a filed chain in place.
struct FiledItems {
  AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
  explicit FiledItems(const std::uint8_t* filed) {
    std::uint32_t bytes;
    std::memcpy(&bytes, filed, 4);
    AcDbInternals::setView(filer, filed + 4, bytes);
  }
};

}  // namespace

Acad::ErrorStatus writeFiledRbChain(AcDbDwgFiler* filer, const std::uint8_t* filed) {
  DwgItems out(filer);
  if (AcDbDwgMemoryFiler* memory = out.memory()) {
    if (memory->filerStatus() != Acad::eOk) return memory->filerStatus();
    std::uint32_t bytes;
    std::memcpy(&bytes, filed, 4);
    std::memcpy(AcDbInternals::grow(*memory, bytes), filed + 4, bytes);
    return Acad::eOk;
  }
  PackedRbChain chain;
  if (const Acad::ErrorStatus es = unpackFiledRbChain(filed, chain); es != Acad::eOk) return es;
  return writeRbChain(filer, chain.head);
}

Acad::ErrorStatus unpackFiledRbChain(const std::uint8_t* filed, PackedRbChain& chain) {
  FiledItems items(filed);
  return readPackedRbChain(&items.filer, chain);
}

Acad::ErrorStatus unpackFiledRbChain(const std::uint8_t* filed, RbChain& chain) {
  FiledItems items(filed);
  return readRbChain(&items.filer, chain);
}

Acad::ErrorStatus readRbChain(AcDbDwgFiler* filer, RbChain& chain) {
  chain = RbChain();
  ChainStore store{&chain.head};
  return readRbItems(DwgItems(filer), filer, store);
}

Acad::ErrorStatus readPackedRbChain(AcDbDwgFiler* filer, PackedRbChain& chain, ReadArena* arena) {
  chain = PackedRbChain();
  if (const DwgItems in(filer); in.memory() && readPackedInPlace(*in.memory(), chain, arena)) return Acad::eOk;
  PackStore store;
  Acad::ErrorStatus es = readRbItems(DwgItems(filer), filer, store);
  if (es == Acad::eOk) {
    bool oom = false;
    chain = PackedRbChain(store.pack(oom));
    if (oom) es = Acad::eOutOfMemory;
  }
  return es;
}

Acad::ErrorStatus packRbChain(const resbuf* chain, PackedRbChain& packed) {
  packed = PackedRbChain();
  std::size_t n = 0, pool = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    ++n;
    switch (acutResbufKind(rb->restype)) {
      case AcResbufKind::kString:
        if (rb->resval.rstring) pool += (std::wcslen(rb->resval.rstring) + 1) * sizeof(wchar_t);
        break;
      case AcResbufKind::kBinary:
        if (rb->resval.rbinary.buf && rb->resval.rbinary.clen > 0) pool += padded(static_cast<std::size_t>(rb->resval.rbinary.clen));
        break;
      default: break;
    }
  }
  if (n == 0) return Acad::eOk;
  auto* block = static_cast<resbuf*>(std::malloc(n * sizeof(resbuf) + pool));
  if (!block) return Acad::eOutOfMemory;
  char* bytes = reinterpret_cast<char*>(block + n);
  std::size_t i = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext, ++i) {
    resbuf& out = block[i];
    out.restype = rb->restype;
    out.resval = rb->resval;
    out.rbnext = i + 1 < n ? &block[i + 1] : nullptr;
    switch (acutResbufKind(rb->restype)) {
      case AcResbufKind::kString:
        if (rb->resval.rstring) {
          const std::size_t size = (std::wcslen(rb->resval.rstring) + 1) * sizeof(wchar_t);
          std::memcpy(bytes, rb->resval.rstring, size);
          out.resval.rstring = reinterpret_cast<wchar_t*>(bytes);
          bytes += size;
        }
        break;
      case AcResbufKind::kBinary:
        out.resval.rbinary.buf = nullptr;
        if (rb->resval.rbinary.buf && rb->resval.rbinary.clen > 0) {
          const auto size = static_cast<std::size_t>(rb->resval.rbinary.clen);
          std::memcpy(bytes, rb->resval.rbinary.buf, size);
          out.resval.rbinary.buf = bytes;
          bytes += padded(size);
        }
        break;
      default: break;
    }
  }
  packed = PackedRbChain(block);
  return Acad::eOk;
}


ReadArena* AcDbInternals::readMemory(AcDbDwgFiler* filer, const AcDbObject* obj) {
  AcDbDatabaseImpl* impl = implOf(obj->database());
  if (!impl) return nullptr;
  for (const AcDbDwgFiler* reading : impl->readFilers)
    if (reading == filer) return &impl->readArena;
  return nullptr;
}
