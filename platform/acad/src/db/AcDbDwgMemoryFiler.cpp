/*
 * Reads and writes typed items in a byte stream held in memory. An item is a type byte followed by
 * a payload of fixed size, or by a 32-bit count and that many units. The stream is either the
 * filer's own buffer, of which the first m_size bytes are in use, or a borrowed view that is
 * copied before the first write. A read of the wrong type or past the end puts an error in
 * m_status, which then stops sized reads until rewind resets it. File filers store ids as handles,
 * other filers as in-memory id values.
 */
#include <acad/AcDbDwgMemoryFiler.h>

#include <acad/AcDbDatabase.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <cstring>

#include "DbInternal.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgFiler, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgMemoryFiler, AcDbDwgFiler)

static_assert(sizeof(wchar_t) == 4, "texts are filed as 32-bit code units");

namespace {

using Item = AcDbDwgMemoryFiler::ItemType;

// Payload size of fixed-size items by type; 0 for items that carry a 32-bit length, -1 for
// unknown types.
constexpr std::array<std::int8_t, 256> kPayloadSize = [] {
  // This table is the definition of the item layout. A new item type must be entered here, and in
  // kSizedUnit if it carries a count, or streams containing it count as malformed.
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  t[Item::kInt8] = t[Item::kUInt8] = t[Item::kBool] = 1;
  t[Item::kInt16] = t[Item::kUInt16] = 2;
  t[Item::kInt32] = t[Item::kUInt32] = 4;
  t[Item::kInt64] = t[Item::kUInt64] = t[Item::kDouble] = t[Item::kHandle] = 8;
  t[Item::kHardOwnershipId] = t[Item::kSoftOwnershipId] = t[Item::kHardPointerId] = t[Item::kSoftPointerId] = 8;
  t[Item::kPoint2d] = t[Item::kVector2d] = 16;
  t[Item::kPoint3d] = t[Item::kVector3d] = t[Item::kScale3d] = 24;
  t[Item::kString] = t[Item::kBChunk] = t[Item::kBytes] = 0;
  return t;
}();

// Size of whole fixed-size items by type (type byte included); 0 for the others.
constexpr std::array<std::uint8_t, 256> kFixedItemSize = [] {
  std::array<std::uint8_t, 256> t{};
  // Adds the type byte: a double gives 1 + 8 = 9. Counted and unknown types both give 0 and are
  // told apart through kSizedUnit.
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = kPayloadSize[i] > 0 ? static_cast<std::uint8_t>(1 + kPayloadSize[i]) : 0;
  return t;
}();
// A type byte and three doubles, 1 + 24. It must not be smaller than any entry of kFixedItemSize,
// because isWellFormed steps over fixed items without a further check.
constexpr std::size_t kLargestFixedItem = 25;

// Bytes of a unit of the items that carry a 32-bit count of units; 0 for the others.
constexpr std::array<std::uint8_t, 256> kSizedUnit = [] {
  std::array<std::uint8_t, 256> t{};
  t[Item::kString] = 4;
  t[Item::kBChunk] = t[Item::kBytes] = 1;
  return t;
}();

// Size of the whole item at p (type byte included); 0 when it is not well formed.
std::size_t itemSize(const std::uint8_t* p, std::size_t avail) {
  // A text of 3 units gives 5 + 3 * 4 = 17, provided that many bytes are available. Callers take 0
  // as the sign to stop, as no valid item is that short.
  if (avail < 1) return 0;
  const int fixed = kPayloadSize[p[0]];
  if (fixed < 0) return 0;
  if (fixed > 0) return avail >= 1u + fixed ? 1u + fixed : 0;
  if (avail < 5) return 0;
  std::uint32_t n;
  std::memcpy(&n, p + 1, 4);
  // Widened to 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits.
  const std::uint64_t bytes = p[0] == Item::kString ? std::uint64_t(n) * 4 : n;
  return avail - 5 >= bytes ? static_cast<std::size_t>(5 + bytes) : 0;
}

}  // namespace

AcDbDwgMemoryFiler::AcDbDwgMemoryFiler(AcDb::FilerType type, AcDbDatabase* db) : m_type(type), m_db(db) {}
AcDbDwgMemoryFiler::~AcDbDwgMemoryFiler() = default;

// growData makes the buffer longer than its contents, so it is cut to m_size first. A borrowed
// view is copied in before that. The reference shows the filer's own buffer, which later writes
// change.
const std::vector<std::uint8_t>& AcDbDwgMemoryFiler::data() const {
  own();
  m_data.resize(m_size);
  return m_data;
}

void AcDbDwgMemoryFiler::setData(std::vector<std::uint8_t> data) {
  m_view = nullptr;
  m_data = std::move(data);
  m_size = m_data.size();
  rewind();
}

// Borrows the bytes without copying. They must stay valid and unchanged until the filer is given
// other data, is cleared, or makes its own copy.
void AcDbDwgMemoryFiler::setView(const std::uint8_t* data, std::size_t size) {
  m_size = 0;
  m_view = data;
  m_viewSize = size;
  rewind();
}

// Turns a view into an own buffer with the same contents. m_pos is an offset and not a pointer, so
// the read position stays right.
void AcDbDwgMemoryFiler::own() const {
  if (!m_view) return;
  m_data.assign(m_view, m_view + m_viewSize);
  m_size = m_viewSize;
  m_view = nullptr;
}

// Keeps the buffer's storage and just marks it as unused, so that a filer used again need not
// allocate afresh.
void AcDbDwgMemoryFiler::clear() {
  m_view = nullptr;
  m_size = 0;
  rewind();
}

// Goes back to the first item and also clears an earlier error.
void AcDbDwgMemoryFiler::rewind() {
  m_pos = 0;
  m_status = Acad::eOk;
}

// Looks at the type byte without moving on, and gives kEnd when nothing is left.
AcDbDwgMemoryFiler::ItemType AcDbDwgMemoryFiler::nextItemType() const {
  return m_pos < inSize() ? static_cast<ItemType>(in()[m_pos]) : kEnd;
}

// Copies everything from the read position on and moves to the end. The bytes also stay in the
// stream.
std::vector<std::uint8_t> AcDbDwgMemoryFiler::takeRemainingItems() {
  std::vector<std::uint8_t> rest;
  const std::size_t size = inSize();
  if (m_pos < size) rest.assign(in() + m_pos, in() + size);
  m_pos = size;
  return rest;
}

// The bytes are appended as they are, so they must be whole items, such as those from
// takeRemainingItems. After an error nothing is added.
void AcDbDwgMemoryFiler::appendItems(const std::vector<std::uint8_t>& items) {
  if (m_status != Acad::eOk || items.empty()) return;
  std::memcpy(grow(items.size()), items.data(), items.size());
}

bool AcDbDwgMemoryFiler::isWellFormed(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  // While the largest fixed-size item fits in what is left, items need no bound check before
  // their payload: fixed-size ones step by their size, texts and chunks by their count.
  if (size >= kLargestFixedItem)
    for (const std::uint8_t* const roomy = end - kLargestFixedItem; p <= roomy;) {
      // At least 25 bytes are left here, which covers the largest fixed item and also the 5-byte
      // head of a counted one.
      if (const std::uint8_t n = kFixedItemSize[*p]) {
        p += n;
        continue;
      }
      // The type was no fixed-size one, so a unit of 0 means it is unknown.
      const int unit = kSizedUnit[*p];
      if (unit == 0) return false;
      std::uint32_t n;
      std::memcpy(&n, p + 1, 4);
      // The payload of a counted item can be longer than the 25 bytes known to be there, so it
      // needs its own check.
      if (static_cast<std::uint64_t>(end - p - 5) < std::uint64_t{n} * unit) return false;
      p += 5 + std::size_t{n} * unit;
    }
  // The last items are checked in full by itemSize. The walk has to land exactly on the end; an
  // item cut short gives false, and an empty stream is well formed.
  while (p != end) {
    const std::size_t n = itemSize(p, static_cast<std::size_t>(end - p));
    if (n == 0) return false;
    p += n;
  }
  return true;
}

// Makes room for n more bytes after m_size without moving m_size. With 250 of 256 bytes used and n
// = 20, the new size is the largest of 512, 270 and 256. Doubling keeps the number of copies low
// over many small writes.
void AcDbDwgMemoryFiler::growData(std::size_t n) {
  if (m_view) own();
  if (m_data.size() - m_size < n) m_data.resize(std::max({m_data.size() * 2, m_size + n, std::size_t{256}}));
}


// Hands back a pointer into the stream itself, which callers must copy from before the stream
// changes. On failure the payload is null, the position stays, and the error is kept in m_status.
Acad::ErrorStatus AcDbDwgMemoryFiler::getSized(ItemType type, const std::uint8_t*& payload, std::size_t& bytes) {
  payload = nullptr;
  bytes = 0;
  if (m_status != Acad::eOk) return m_status;
  const std::size_t avail = inSize();
  if (m_pos >= avail) return m_status = Acad::eEndOfObject;
  const std::uint8_t* item = in() + m_pos;
  const std::size_t left = avail - m_pos;
  if (item[0] != type || left < 5) return m_status = Acad::eFilerError;
  std::uint32_t count;
  std::memcpy(&count, item + 1, 4);
  const std::uint64_t size = type == kString ? std::uint64_t{count} * 4 : count;
  // The comparison subtracts from what is left instead of adding to the position, so a huge count
  // cannot overflow it.
  if (left - 5 < size) return m_status = Acad::eFilerError;
  payload = item + 5;
  bytes = static_cast<std::size_t>(size);
  m_pos += 5 + bytes;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeOtherId(const AcDbObjectId& given, ItemType type) {
  // The translator, when there is one, may replace the id before it is turned into its stored
  // form.
  const AcDbObjectId id = m_translator ? m_translator(given, type) : given;
  std::uint64_t value = 0;
  if (m_type == AcDb::kFileFiler) {
    // A null id, or one of a database other than the filer's, is stored as 0, because a handle has
    // meaning only within its own database.
    if (const AcDbStub* stub = id.stub(); stub && (m_db == nullptr || stub->database == m_db)) value = stub->handle;
  } else {
    // This value is tied to the ids in memory, so such a stream can be read back only while they
    // exist.
    value = static_cast<std::uint64_t>(id.asOldId());
  }
  return put<8>(type, &value);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readId(AcDbObjectId* id, ItemType type) {
  std::uint64_t value = 0;
  AcDbObjectId result;
  const Acad::ErrorStatus es = get<8>(type, &value);
  // A stored 0 reads back as a null id with status eOk. A file filer without a database also gives
  // null ids, as it cannot look handles up.
  if (es == Acad::eOk && value != 0) {
    if (m_type == AcDb::kFileFiler) {
      // Ids of objects already known are found in place; others get their stub.
      if (AcDbStub* known = m_db ? implOf(m_db)->findStub(value) : nullptr) result = AcDbObjectId(known);
      else if (m_db) m_db->getAcDbObjectId(result, true, AcDbHandle(value));
    } else {
      result.setFromOldId(static_cast<std::intptr_t>(value));
    }
  }
  if (id) *id = result;
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readHardOwnershipId(AcDbHardOwnershipId* id) { return readId(id, kHardOwnershipId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::writeHardOwnershipId(const AcDbHardOwnershipId& id) { return writeId(id, kHardOwnershipId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) { return readId(id, kSoftOwnershipId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId& id) { return writeId(id, kSoftOwnershipId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::readHardPointerId(AcDbHardPointerId* id) { return readId(id, kHardPointerId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::writeHardPointerId(const AcDbHardPointerId& id) { return writeId(id, kHardPointerId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::readSoftPointerId(AcDbSoftPointerId* id) { return readId(id, kSoftPointerId); }
Acad::ErrorStatus AcDbDwgMemoryFiler::writeSoftPointerId(const AcDbSoftPointerId& id) { return writeId(id, kSoftPointerId); }

Acad::ErrorStatus AcDbDwgMemoryFiler::readString(std::wstring& text) {
  const std::uint8_t* payload;
  std::size_t bytes;
  const Acad::ErrorStatus es = getSized(kString, payload, bytes);
  // A failed read has 0 bytes and so leaves the text empty, not at its old value.
  text.resize(bytes / 4);
  if (bytes) std::memcpy(text.data(), payload, bytes);
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeString(const std::wstring& text) {
  // The length is stored in 32 bits, so a longer text is refused before anything is written.
  if (text.size() > 0xFFFFFFFFu) return m_status = Acad::eInvalidInput;
  return writeSized(kString, text.data(), static_cast<std::uint32_t>(text.size()), 4);
}

// The text is allocated with malloc and passes to the caller. A null argument skips the item.
Acad::ErrorStatus AcDbDwgMemoryFiler::readString(ACHAR** text) {
  const std::uint8_t* payload;
  std::size_t bytes;
  const Acad::ErrorStatus es = getSized(kString, payload, bytes);
  if (text) {
    *text = nullptr;
    if (es == Acad::eOk) {
      *text = static_cast<ACHAR*>(std::malloc(bytes + sizeof(ACHAR)));
      if (!*text) return Acad::eOutOfMemory;
      if (bytes) std::memcpy(*text, payload, bytes);
      (*text)[bytes / 4] = L'\0';
    }
  }
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeString(const ACHAR* text) {
  // A null text is filed as an empty one.
  const std::size_t n = text ? std::wcslen(text) : 0;
  if (n > 0xFFFFFFFFu) return m_status = Acad::eInvalidInput;
  return writeSized(kString, text, static_cast<std::uint32_t>(n), 4);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readBChunk(ads_binary* chunk) {
  const std::uint8_t* payload;
  std::size_t bytes;
  const Acad::ErrorStatus es = getSized(kBChunk, payload, bytes);
  if (chunk) {
    // These values stand for an empty chunk, a failed read and a failed allocation alike.
    // Otherwise buf is allocated with malloc and passes to the caller.
    chunk->clen = 0;
    chunk->buf = nullptr;
    if (es == Acad::eOk && bytes) {
      chunk->buf = static_cast<char*>(std::malloc(bytes));
      if (!chunk->buf) return Acad::eOutOfMemory;
      std::memcpy(chunk->buf, payload, bytes);
      chunk->clen = static_cast<short>(bytes);
    }
  }
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeBChunk(const ads_binary& chunk) {
  // A negative length or a null buffer is filed as an empty chunk.
  const std::uint32_t n = chunk.clen > 0 && chunk.buf ? static_cast<std::uint32_t>(chunk.clen) : 0;
  return writeSized(kBChunk, chunk.buf, n, 1);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readBytes(void* buffer, std::size_t count) {
  const std::uint8_t* payload;
  std::size_t bytes;
  const Acad::ErrorStatus es = getSized(kBytes, payload, bytes);
  if (es != Acad::eOk) return es;
  // The caller must ask for exactly the stored length. On a mismatch the buffer is not written,
  // but the item has been passed and the filer is in error.
  if (bytes != count) return m_status = Acad::eFilerError;
  if (count) std::memcpy(buffer, payload, count);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeBytes(const void* buffer, std::size_t count) {
  if (count > 0xFFFFFFFFu) return m_status = Acad::eInvalidInput;
  return writeSized(kBytes, buffer, static_cast<std::uint32_t>(count), 1);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readAcDbHandle(AcDbHandle* handle) {
  std::uint64_t v;
  const Acad::ErrorStatus es = get<8>(kHandle, &v);
  if (handle) *handle = v;
  return es;
}
Acad::ErrorStatus AcDbDwgMemoryFiler::writeAcDbHandle(const AcDbHandle& handle) {
  const std::uint64_t v = handle;
  return put<8>(kHandle, &v);
}

// Makes a read and write pair for a plain number. sizeof(TYPE) must equal the payload size listed
// for ITEM in kPayloadSize, or the stream can no longer be stepped through. A null pointer given
// to the read drops the value.
#define QEN_FILER_SCALAR(NAME, TYPE, ITEM)                                                          \
  Acad::ErrorStatus AcDbDwgMemoryFiler::read##NAME(TYPE* value) {                                   \
    TYPE v;                                                                                         \
    const Acad::ErrorStatus es = get<sizeof(TYPE)>(ITEM, &v);                                       \
    if (value) *value = v;                                                                          \
    return es;                                                                                      \
  }                                                                                                 \
  Acad::ErrorStatus AcDbDwgMemoryFiler::write##NAME(TYPE value) { return put<sizeof(TYPE)>(ITEM, &value); }

QEN_FILER_SCALAR(Int64, std::int64_t, kInt64)
QEN_FILER_SCALAR(Int32, std::int32_t, kInt32)
QEN_FILER_SCALAR(Int16, std::int16_t, kInt16)
QEN_FILER_SCALAR(Int8, std::int8_t, kInt8)
QEN_FILER_SCALAR(UInt64, std::uint64_t, kUInt64)
QEN_FILER_SCALAR(UInt32, std::uint32_t, kUInt32)
QEN_FILER_SCALAR(UInt16, std::uint16_t, kUInt16)
QEN_FILER_SCALAR(UInt8, std::uint8_t, kUInt8)
QEN_FILER_SCALAR(Double, double, kDouble)
#undef QEN_FILER_SCALAR

Acad::ErrorStatus AcDbDwgMemoryFiler::readBool(bool* value) {
  // Read as a byte because a bool may not hold a bit pattern other than 0 or 1; any other nonzero
  // byte counts as true.
  std::uint8_t v;
  const Acad::ErrorStatus es = get<1>(kBool, &v);
  if (value) *value = v != 0;
  return es;
}
Acad::ErrorStatus AcDbDwgMemoryFiler::writeBool(bool value) {
  const std::uint8_t v = value ? 1 : 0;
  return put<1>(kBool, &v);
}

// As with the numbers, but for types made of N doubles, which are copied as raw bytes in both
// directions.
#define QEN_FILER_GEOMETRY(NAME, TYPE, ITEM, N)                                                     \
  Acad::ErrorStatus AcDbDwgMemoryFiler::read##NAME(TYPE* value) {                                   \
    double v[N];                                                                                    \
    const Acad::ErrorStatus es = get<sizeof v>(ITEM, v);                                            \
    if (value) std::memcpy(static_cast<void*>(value), v, sizeof v);                                 \
    return es;                                                                                      \
  }                                                                                                 \
  Acad::ErrorStatus AcDbDwgMemoryFiler::write##NAME(const TYPE& value) { return put<sizeof(double) * N>(ITEM, &value); }

// The raw copies rely on these types having no padding or extra members: two doubles are 16 bytes,
// three are 24.
static_assert(sizeof(AcGePoint2d) == 16 && sizeof(AcGeVector2d) == 16);
static_assert(sizeof(AcGePoint3d) == 24 && sizeof(AcGeVector3d) == 24 && sizeof(AcGeScale3d) == 24);
QEN_FILER_GEOMETRY(Point2d, AcGePoint2d, kPoint2d, 2)
QEN_FILER_GEOMETRY(Point3d, AcGePoint3d, kPoint3d, 3)
QEN_FILER_GEOMETRY(Vector2d, AcGeVector2d, kVector2d, 2)
QEN_FILER_GEOMETRY(Vector3d, AcGeVector3d, kVector3d, 3)
QEN_FILER_GEOMETRY(Scale3d, AcGeScale3d, kScale3d, 3)
#undef QEN_FILER_GEOMETRY

Acad::ErrorStatus AcDbDwgMemoryFiler::seek(std::int64_t offset, int method) {
  std::int64_t base = 0;
  const std::uint8_t* data = in();
  const std::size_t size = inSize();
  if (method == SEEK_CUR) base = static_cast<std::int64_t>(m_pos);
  else if (method == SEEK_END) base = static_cast<std::int64_t>(size);
  else if (method != SEEK_SET) return Acad::eInvalidInput;
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(size)) return Acad::eInvalidInput;
  // The target must begin an item.
  std::size_t pos = 0;
  // Items can be stepped over only forwards, so the walk starts at 0. With a 5-byte Int32 item and
  // a 9-byte Double item, 0, 5 and 14 are accepted and 7 is refused.
  while (pos < static_cast<std::size_t>(target)) {
    const std::size_t n = itemSize(data + pos, size - pos);
    // A malformed item ends the walk short of the target, and the check below then refuses it.
    if (n == 0) break;
    pos += n;
  }
  if (pos != static_cast<std::size_t>(target)) return Acad::eInvalidInput;
  m_pos = pos;
  return Acad::eOk;
}
