#pragma once
// The host's DWG filer: a typed stream in memory. Every item carries its type, so a read of
// another type than the one written fails with eFilerError (and a read past the end with
// eEndOfObject); after a failure every further read answers the same status and zero values.
// File filers write ids as handles and read them back as ids of database(); other filers write
// the ids themselves.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbStub.h>

class ACAD_API AcDbDwgMemoryFiler : public AcDbDwgFiler {
public:
  ACRX_DECLARE_MEMBERS(AcDbDwgMemoryFiler);

  // Item types of the stream.
  enum ItemType : std::uint8_t {
    kEnd = 0,
    kInt8, kInt16, kInt32, kInt64, kUInt8, kUInt16, kUInt32, kUInt64, kBool, kDouble,
    kString, kBChunk, kHandle, kHardOwnershipId, kSoftOwnershipId, kHardPointerId, kSoftPointerId,
    kPoint2d, kPoint3d, kVector2d, kVector3d, kScale3d, kBytes
  };

  explicit AcDbDwgMemoryFiler(AcDb::FilerType type = AcDb::kCopyFiler, AcDbDatabase* db = nullptr);
  ~AcDbDwgMemoryFiler() override;

  Acad::ErrorStatus filerStatus() const override { return m_status; }
  AcDb::FilerType filerType() const override { return m_type; }
  void setFilerStatus(Acad::ErrorStatus status) override { m_status = status; }
  void resetFilerStatus() override { m_status = Acad::eOk; }
  AcDbDatabase* database() const override { return m_db; }
  void setFilerType(AcDb::FilerType type) { m_type = type; }
  void setDatabase(AcDbDatabase* db) { m_db = db; }

  Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
  Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
  Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
  Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
  Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
  Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
  Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
  Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;
  Acad::ErrorStatus readString(ACHAR** text) override;
  Acad::ErrorStatus writeString(const ACHAR* text) override;
  Acad::ErrorStatus readString(std::wstring& text) override;
  Acad::ErrorStatus writeString(const std::wstring& text) override;
  Acad::ErrorStatus readBChunk(ads_binary* chunk) override;
  Acad::ErrorStatus writeBChunk(const ads_binary& chunk) override;
  Acad::ErrorStatus readAcDbHandle(AcDbHandle* handle) override;
  Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& handle) override;
  Acad::ErrorStatus readInt64(std::int64_t* value) override;
  Acad::ErrorStatus writeInt64(std::int64_t value) override;
  Acad::ErrorStatus readInt32(std::int32_t* value) override;
  Acad::ErrorStatus writeInt32(std::int32_t value) override;
  Acad::ErrorStatus readInt16(std::int16_t* value) override;
  Acad::ErrorStatus writeInt16(std::int16_t value) override;
  Acad::ErrorStatus readInt8(std::int8_t* value) override;
  Acad::ErrorStatus writeInt8(std::int8_t value) override;
  Acad::ErrorStatus readUInt64(std::uint64_t* value) override;
  Acad::ErrorStatus writeUInt64(std::uint64_t value) override;
  Acad::ErrorStatus readUInt32(std::uint32_t* value) override;
  Acad::ErrorStatus writeUInt32(std::uint32_t value) override;
  Acad::ErrorStatus readUInt16(std::uint16_t* value) override;
  Acad::ErrorStatus writeUInt16(std::uint16_t value) override;
  Acad::ErrorStatus readUInt8(std::uint8_t* value) override;
  Acad::ErrorStatus writeUInt8(std::uint8_t value) override;
  Acad::ErrorStatus readBool(bool* value) override;
  Acad::ErrorStatus writeBool(bool value) override;
  Acad::ErrorStatus readDouble(double* value) override;
  Acad::ErrorStatus writeDouble(double value) override;
  Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;
  Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override;
  Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;
  Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override;
  Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;
  Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override;
  Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;
  Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override;
  Acad::ErrorStatus readScale3d(AcGeScale3d* value) override;
  Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) override;
  Acad::ErrorStatus readBytes(void* buffer, std::size_t count) override;
  Acad::ErrorStatus writeBytes(const void* buffer, std::size_t count) override;
  // SEEK_SET, SEEK_CUR or SEEK_END over the byte stream; a position must begin an item.
  Acad::ErrorStatus seek(std::int64_t offset, int method) override;
  std::int64_t tell() const override { return static_cast<std::int64_t>(m_pos); }

  // The stream.
  const std::vector<std::uint8_t>& data() const;
  void setData(std::vector<std::uint8_t> data);
  void clear();
  // Reads from the beginning again (the status is reset).
  void rewind();
  bool atEnd() const { return m_pos >= inSize(); }
  // Type of the next item; kEnd at the end of the stream.
  ItemType nextItemType() const;
  // The items from the read position on, as they are (a proxy keeps them); the read position
  // moves to the end.
  std::vector<std::uint8_t> takeRemainingItems();
  // Appends items taken by takeRemainingItems.
  void appendItems(const std::vector<std::uint8_t>& items);
  // Checks that the bytes are a sequence of well-formed items.
  static bool isWellFormed(const std::uint8_t* data, std::size_t size);

  // The items of the stream without a virtual call: what the filer's read and write of the item's
  // type do (fixed-size items, texts of n units, the payload of a text in place, ids).
  template <class T>
  Acad::ErrorStatus readItem(ItemType type, T* value) {
    return get<sizeof(T)>(type, value);
  }
  template <class T>
  Acad::ErrorStatus writeItem(ItemType type, const T& value) {
    return put<sizeof(T)>(type, &value);
  }
  Acad::ErrorStatus writeText(const wchar_t* text, std::size_t n) {
    if (n > 0xFFFFFFFFu) return m_status = Acad::eInvalidInput;
    return writeSized(kString, text, static_cast<std::uint32_t>(n), sizeof(wchar_t));
  }
  // 4-byte units, unaligned, no end.
  Acad::ErrorStatus readText(const std::uint8_t*& payload, std::size_t& bytes) { return getSized(kString, payload, bytes); }
  // An id item of this type (ids, or handles in a file filer, as the class comment says); a file
  // filer without a translator writes the handle in place.
  Acad::ErrorStatus writeId(const AcDbObjectId& id, ItemType type) {
    if (m_translator || m_type != AcDb::kFileFiler) [[unlikely]]
      return writeOtherId(id, type);
    const AcDbStub* stub = id.stub();
    const std::uint64_t value = stub && (!m_db || stub->database == m_db) ? stub->handle : 0;
    return put<8>(type, &value);
  }
  Acad::ErrorStatus readId(AcDbObjectId* id, ItemType type);

  // Hook for cloning: every id written is passed to the translator with its item type, and the
  // id it answers is written instead.
  using IdTranslator = std::function<AcDbObjectId(const AcDbObjectId&, ItemType)>;
  void setIdTranslator(IdTranslator translator) { m_translator = std::move(translator); }

private:
  friend struct AcDbInternals;

  // The bytes read: the stream, or bytes of someone else's read in place (a view, set by the
  // host's drawing-file reader; the first write or data() copies them into the stream).
  const std::uint8_t* in() const { return m_view ? m_view : m_data.data(); }
  std::size_t inSize() const { return m_view ? m_viewSize : m_size; }
  void setView(const std::uint8_t* data, std::size_t size);
  void own() const;
  // n more bytes at the end of the stream.
  std::uint8_t* grow(std::size_t n);
  // Room for n more bytes after the stream (the stream owned).
  void growData(std::size_t n);

  // writeId through the translator, or of a filer other than a file filer.
  Acad::ErrorStatus writeOtherId(const AcDbObjectId& id, ItemType type);
  template <std::size_t size>
  Acad::ErrorStatus put(ItemType type, const void* payload);
  template <std::size_t size>
  Acad::ErrorStatus get(ItemType type, void* payload);
  // The payload of a sized item (after its length) and its length in bytes.
  Acad::ErrorStatus getSized(ItemType type, const std::uint8_t*& payload, std::size_t& bytes);
  Acad::ErrorStatus writeSized(ItemType type, const void* bytes, std::uint32_t count, std::size_t unit);

  // The stream is the first m_size bytes of m_data; m_data may hold more, to be written over.
  mutable std::vector<std::uint8_t> m_data;
  mutable std::size_t m_size = 0;
  mutable const std::uint8_t* m_view = nullptr;
  mutable std::size_t m_viewSize = 0;
  std::size_t m_pos = 0;
  AcDb::FilerType m_type;
  AcDbDatabase* m_db;
  Acad::ErrorStatus m_status = Acad::eOk;
  IdTranslator m_translator;
};

// A fixed-size item of the stream (the reads of the filer's scalar items).
template <std::size_t size>
inline Acad::ErrorStatus AcDbDwgMemoryFiler::get(ItemType type, void* payload) {
  const std::uint8_t* data = in();
  const std::size_t avail = inSize();
  if (m_status == Acad::eOk && m_pos < avail && data[m_pos] == type && avail - m_pos >= 1 + size) {
    std::memcpy(payload, data + m_pos + 1, size);
    m_pos += 1 + size;
    return Acad::eOk;
  }
  std::memset(payload, 0, size);
  if (m_status != Acad::eOk) return m_status;
  return m_status = m_pos >= avail ? Acad::eEndOfObject : Acad::eFilerError;
}

inline std::uint8_t* AcDbDwgMemoryFiler::grow(std::size_t n) {
  if (m_view || m_data.size() - m_size < n) [[unlikely]]
    growData(n);
  std::uint8_t* p = m_data.data() + m_size;
  m_size += n;
  return p;
}

// A fixed-size item at the end of the stream (the writes of the filer's scalar items).
template <std::size_t size>
inline Acad::ErrorStatus AcDbDwgMemoryFiler::put(ItemType type, const void* payload) {
  if (m_status != Acad::eOk) return m_status;
  std::uint8_t* p = grow(1 + size);
  p[0] = type;
  std::memcpy(p + 1, payload, size);
  return Acad::eOk;
}

// A text or chunk item at the end of the stream.
inline Acad::ErrorStatus AcDbDwgMemoryFiler::writeSized(ItemType type, const void* bytes, std::uint32_t count,
                                                        std::size_t unit) {
  if (m_status != Acad::eOk) return m_status;
  const std::size_t n = count * unit;
  std::uint8_t* p = grow(5 + n);
  p[0] = type;
  std::memcpy(p + 1, &count, 4);
  if (n) std::memcpy(p + 5, bytes, n);
  return Acad::eOk;
}
