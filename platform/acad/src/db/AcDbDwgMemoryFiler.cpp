#include <acad/AcDbDwgMemoryFiler.h>

#include <acad/AcDbDatabase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgFiler, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgMemoryFiler, AcDbDwgFiler)

static_assert(sizeof(wchar_t) == 4, "texts are filed as 32-bit code units");

namespace {

using Item = AcDbDwgMemoryFiler::ItemType;

// Payload size of fixed-size items; 0 for items that carry a 32-bit length, -1 for unknown types.
int payloadSize(std::uint8_t type) {
  switch (type) {
    case Item::kInt8:
    case Item::kUInt8:
    case Item::kBool: return 1;
    case Item::kInt16:
    case Item::kUInt16: return 2;
    case Item::kInt32:
    case Item::kUInt32: return 4;
    case Item::kInt64:
    case Item::kUInt64:
    case Item::kDouble:
    case Item::kHandle:
    case Item::kHardOwnershipId:
    case Item::kSoftOwnershipId:
    case Item::kHardPointerId:
    case Item::kSoftPointerId: return 8;
    case Item::kPoint2d:
    case Item::kVector2d: return 16;
    case Item::kPoint3d:
    case Item::kVector3d:
    case Item::kScale3d: return 24;
    case Item::kString:
    case Item::kBChunk:
    case Item::kBytes: return 0;
    default: return -1;
  }
}

// Size of the whole item at p (type byte included); 0 when it is not well formed.
std::size_t itemSize(const std::uint8_t* p, std::size_t avail) {
  if (avail < 1) return 0;
  const int fixed = payloadSize(p[0]);
  if (fixed < 0) return 0;
  if (fixed > 0) return avail >= 1u + fixed ? 1u + fixed : 0;
  if (avail < 5) return 0;
  std::uint32_t n;
  std::memcpy(&n, p + 1, 4);
  const std::uint64_t bytes = p[0] == Item::kString ? std::uint64_t(n) * 4 : n;
  return avail - 5 >= bytes ? static_cast<std::size_t>(5 + bytes) : 0;
}

}  // namespace

AcDbDwgMemoryFiler::AcDbDwgMemoryFiler(AcDb::FilerType type, AcDbDatabase* db) : m_type(type), m_db(db) {}
AcDbDwgMemoryFiler::~AcDbDwgMemoryFiler() = default;

void AcDbDwgMemoryFiler::setData(std::vector<std::uint8_t> data) {
  m_data = std::move(data);
  rewind();
}

void AcDbDwgMemoryFiler::clear() {
  m_data.clear();
  rewind();
}

void AcDbDwgMemoryFiler::rewind() {
  m_pos = 0;
  m_status = Acad::eOk;
}

AcDbDwgMemoryFiler::ItemType AcDbDwgMemoryFiler::nextItemType() const {
  return m_pos < m_data.size() ? static_cast<ItemType>(m_data[m_pos]) : kEnd;
}

std::vector<std::uint8_t> AcDbDwgMemoryFiler::takeRemainingItems() {
  std::vector<std::uint8_t> rest;
  if (m_pos < m_data.size()) rest.assign(m_data.begin() + static_cast<std::ptrdiff_t>(m_pos), m_data.end());
  m_pos = m_data.size();
  return rest;
}

void AcDbDwgMemoryFiler::appendItems(const std::vector<std::uint8_t>& items) {
  if (m_status == Acad::eOk) m_data.insert(m_data.end(), items.begin(), items.end());
}

bool AcDbDwgMemoryFiler::isWellFormed(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t n = itemSize(data + pos, size - pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::put(ItemType type, const void* payload, std::size_t size) {
  if (m_status != Acad::eOk) return m_status;
  m_data.push_back(type);
  const auto* p = static_cast<const std::uint8_t*>(payload);
  m_data.insert(m_data.end(), p, p + size);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::get(ItemType type, void* payload, std::size_t size) {
  std::memset(payload, 0, size);
  if (m_status != Acad::eOk) return m_status;
  if (m_pos >= m_data.size()) return m_status = Acad::eEndOfObject;
  if (m_data[m_pos] != type || m_data.size() - m_pos < 1 + size) return m_status = Acad::eFilerError;
  std::memcpy(payload, m_data.data() + m_pos + 1, size);
  m_pos += 1 + size;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::getSized(ItemType type, std::vector<std::uint8_t>& payload, std::size_t unit) {
  payload.clear();
  if (m_status != Acad::eOk) return m_status;
  if (m_pos >= m_data.size()) return m_status = Acad::eEndOfObject;
  const std::size_t n = itemSize(m_data.data() + m_pos, m_data.size() - m_pos);
  if (m_data[m_pos] != type || n == 0) return m_status = Acad::eFilerError;
  payload.assign(m_data.begin() + static_cast<std::ptrdiff_t>(m_pos + 5),
                 m_data.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
  (void)unit;
  m_pos += n;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeId(const AcDbObjectId& given, ItemType type) {
  const AcDbObjectId id = m_translator ? m_translator(given, type) : given;
  std::uint64_t value = 0;
  if (m_type == AcDb::kFileFiler) {
    if (!id.isNull() && (m_db == nullptr || id.database() == m_db)) value = id.handle();
  } else {
    value = static_cast<std::uint64_t>(id.asOldId());
  }
  return put(type, &value, 8);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readId(AcDbObjectId* id, ItemType type) {
  std::uint64_t value = 0;
  AcDbObjectId result;
  const Acad::ErrorStatus es = get(type, &value, 8);
  if (es == Acad::eOk && value != 0) {
    if (m_type == AcDb::kFileFiler) {
      if (m_db) m_db->getAcDbObjectId(result, true, AcDbHandle(value));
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
  std::vector<std::uint8_t> payload;
  text.clear();
  const Acad::ErrorStatus es = getSized(kString, payload, 4);
  if (es == Acad::eOk) {
    text.resize(payload.size() / 4);
    if (!text.empty()) std::memcpy(text.data(), payload.data(), payload.size());
  }
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeString(const std::wstring& text) {
  if (m_status != Acad::eOk) return m_status;
  const auto n = static_cast<std::uint32_t>(text.size());
  m_data.push_back(kString);
  const auto* len = reinterpret_cast<const std::uint8_t*>(&n);
  m_data.insert(m_data.end(), len, len + 4);
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  m_data.insert(m_data.end(), p, p + text.size() * 4);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readString(ACHAR** text) {
  std::wstring value;
  const Acad::ErrorStatus es = readString(value);
  if (text) {
    *text = nullptr;
    if (es == Acad::eOk) {
      *text = static_cast<ACHAR*>(std::malloc((value.size() + 1) * sizeof(ACHAR)));
      if (!*text) return Acad::eOutOfMemory;
      std::wmemcpy(*text, value.c_str(), value.size() + 1);
    }
  }
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeString(const ACHAR* text) { return writeString(std::wstring(text ? text : L"")); }

Acad::ErrorStatus AcDbDwgMemoryFiler::readBChunk(ads_binary* chunk) {
  std::vector<std::uint8_t> payload;
  const Acad::ErrorStatus es = getSized(kBChunk, payload, 1);
  if (chunk) {
    chunk->clen = 0;
    chunk->buf = nullptr;
    if (es == Acad::eOk && !payload.empty()) {
      chunk->buf = static_cast<char*>(std::malloc(payload.size()));
      if (!chunk->buf) return Acad::eOutOfMemory;
      std::memcpy(chunk->buf, payload.data(), payload.size());
      chunk->clen = static_cast<short>(payload.size());
    }
  }
  return es;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeBChunk(const ads_binary& chunk) {
  const std::uint32_t n = chunk.clen > 0 && chunk.buf ? static_cast<std::uint32_t>(chunk.clen) : 0;
  return writeBytesItem(kBChunk, chunk.buf, n);
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readBytes(void* buffer, std::size_t count) {
  std::vector<std::uint8_t> payload;
  const Acad::ErrorStatus es = getSized(kBytes, payload, 1);
  if (es != Acad::eOk) return es;
  if (payload.size() != count) return m_status = Acad::eFilerError;
  if (count) std::memcpy(buffer, payload.data(), count);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeBytes(const void* buffer, std::size_t count) {
  if (count > 0xFFFFFFFFu) return m_status = Acad::eInvalidInput;
  return writeBytesItem(kBytes, buffer, static_cast<std::uint32_t>(count));
}

Acad::ErrorStatus AcDbDwgMemoryFiler::writeBytesItem(ItemType type, const void* bytes, std::uint32_t n) {
  if (m_status != Acad::eOk) return m_status;
  m_data.push_back(type);
  const auto* len = reinterpret_cast<const std::uint8_t*>(&n);
  m_data.insert(m_data.end(), len, len + 4);
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (n) m_data.insert(m_data.end(), p, p + n);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDwgMemoryFiler::readAcDbHandle(AcDbHandle* handle) {
  std::uint64_t v;
  const Acad::ErrorStatus es = get(kHandle, &v, 8);
  if (handle) *handle = v;
  return es;
}
Acad::ErrorStatus AcDbDwgMemoryFiler::writeAcDbHandle(const AcDbHandle& handle) {
  const std::uint64_t v = handle;
  return put(kHandle, &v, 8);
}

#define QEN_FILER_SCALAR(NAME, TYPE, ITEM)                                                          \
  Acad::ErrorStatus AcDbDwgMemoryFiler::read##NAME(TYPE* value) {                                   \
    TYPE v;                                                                                         \
    const Acad::ErrorStatus es = get(ITEM, &v, sizeof(TYPE));                                       \
    if (value) *value = v;                                                                          \
    return es;                                                                                      \
  }                                                                                                 \
  Acad::ErrorStatus AcDbDwgMemoryFiler::write##NAME(TYPE value) { return put(ITEM, &value, sizeof(TYPE)); }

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
  std::uint8_t v;
  const Acad::ErrorStatus es = get(kBool, &v, 1);
  if (value) *value = v != 0;
  return es;
}
Acad::ErrorStatus AcDbDwgMemoryFiler::writeBool(bool value) {
  const std::uint8_t v = value ? 1 : 0;
  return put(kBool, &v, 1);
}

#define QEN_FILER_GEOMETRY(NAME, TYPE, ITEM, N)                                                     \
  Acad::ErrorStatus AcDbDwgMemoryFiler::read##NAME(TYPE* value) {                                   \
    double v[N];                                                                                    \
    const Acad::ErrorStatus es = get(ITEM, v, sizeof v);                                            \
    if (value) std::memcpy(static_cast<void*>(value), v, sizeof v);                                 \
    return es;                                                                                      \
  }                                                                                                 \
  Acad::ErrorStatus AcDbDwgMemoryFiler::write##NAME(const TYPE& value) { return put(ITEM, &value, sizeof(double) * N); }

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
  if (method == SEEK_CUR) base = static_cast<std::int64_t>(m_pos);
  else if (method == SEEK_END) base = static_cast<std::int64_t>(m_data.size());
  else if (method != SEEK_SET) return Acad::eInvalidInput;
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(m_data.size())) return Acad::eInvalidInput;
  // The target must begin an item.
  std::size_t pos = 0;
  while (pos < static_cast<std::size_t>(target)) {
    const std::size_t n = itemSize(m_data.data() + pos, m_data.size() - pos);
    if (n == 0) break;
    pos += n;
  }
  if (pos != static_cast<std::size_t>(target)) return Acad::eInvalidInput;
  m_pos = pos;
  return Acad::eOk;
}
