#pragma once
// The items of a DWG filer as an object's own fields read and write them: in place, without a
// virtual call each, when the filer is the host's memory filer; through the filer's own reads
// and writes otherwise. What is filed, and every status, is the same either way.
#include <acad/AcDbDwgMemoryFiler.h>

#include <cstdint>
#include <string>
#include <typeinfo>

class DwgItems {
public:
  using M = AcDbDwgMemoryFiler;

  explicit DwgItems(AcDbDwgFiler* filer)
      : m_filer(filer), m_memory(typeid(*filer) == typeid(M) ? static_cast<M*>(filer) : nullptr) {}

  AcDbDwgFiler* filer() const { return m_filer; }
  // The host's memory filer, or null.
  M* memory() const { return m_memory; }
  Acad::ErrorStatus status() const { return m_memory ? m_memory->M::filerStatus() : m_filer->filerStatus(); }
  AcDb::FilerType filerType() const { return m_memory ? m_memory->M::filerType() : m_filer->filerType(); }
  void setStatus(Acad::ErrorStatus es) {
    if (m_memory) m_memory->M::setFilerStatus(es);
    else m_filer->setFilerStatus(es);
  }

#define QEN_DWG_ITEM(TYPE, NAME, ITEM)                                                              \
  Acad::ErrorStatus read(TYPE* v) { return m_memory ? m_memory->readItem(M::ITEM, v) : m_filer->read##NAME(v); } \
  Acad::ErrorStatus write(TYPE v) { return m_memory ? m_memory->writeItem(M::ITEM, v) : m_filer->write##NAME(v); }
  QEN_DWG_ITEM(std::int8_t, Int8, kInt8)
  QEN_DWG_ITEM(std::int16_t, Int16, kInt16)
  QEN_DWG_ITEM(std::int32_t, Int32, kInt32)
  QEN_DWG_ITEM(std::int64_t, Int64, kInt64)
  QEN_DWG_ITEM(std::uint8_t, UInt8, kUInt8)
  QEN_DWG_ITEM(std::uint16_t, UInt16, kUInt16)
  QEN_DWG_ITEM(std::uint32_t, UInt32, kUInt32)
  QEN_DWG_ITEM(std::uint64_t, UInt64, kUInt64)
  QEN_DWG_ITEM(double, Double, kDouble)
#undef QEN_DWG_ITEM

  Acad::ErrorStatus read(bool* v) {
    if (!m_memory) return m_filer->readBool(v);
    std::uint8_t b = 0;
    const Acad::ErrorStatus es = m_memory->readItem(M::kBool, &b);
    *v = b != 0;
    return es;
  }
  Acad::ErrorStatus write(bool v) {
    return m_memory ? m_memory->writeItem(M::kBool, static_cast<std::uint8_t>(v ? 1 : 0)) : m_filer->writeBool(v);
  }

  // Points and vectors in place.
#define QEN_DWG_GEOMETRY(TYPE, NAME)                                                                \
  Acad::ErrorStatus read##NAME(TYPE* v) { return m_memory ? m_memory->readItem(M::k##NAME, v) : m_filer->read##NAME(v); } \
  Acad::ErrorStatus write##NAME(const TYPE& v) {                                                    \
    return m_memory ? m_memory->writeItem(M::k##NAME, v) : m_filer->write##NAME(v);                 \
  }
  QEN_DWG_GEOMETRY(AcGePoint2d, Point2d)
  QEN_DWG_GEOMETRY(AcGePoint3d, Point3d)
  QEN_DWG_GEOMETRY(AcGeVector2d, Vector2d)
  QEN_DWG_GEOMETRY(AcGeVector3d, Vector3d)
  QEN_DWG_GEOMETRY(AcGeScale3d, Scale3d)
#undef QEN_DWG_GEOMETRY

  // Ids through the memory filer's own functions, called directly.
#define QEN_DWG_ID(TYPE, NAME)                                                                      \
  Acad::ErrorStatus read##NAME(TYPE* v) { return m_memory ? m_memory->readId(v, M::k##NAME) : m_filer->read##NAME(v); } \
  Acad::ErrorStatus write##NAME(const TYPE& v) {                                                    \
    return m_memory ? m_memory->writeId(v, M::k##NAME) : m_filer->write##NAME(v);                   \
  }
  QEN_DWG_ID(AcDbSoftPointerId, SoftPointerId)
  QEN_DWG_ID(AcDbHardPointerId, HardPointerId)
  QEN_DWG_ID(AcDbSoftOwnershipId, SoftOwnershipId)
  QEN_DWG_ID(AcDbHardOwnershipId, HardOwnershipId)
#undef QEN_DWG_ID

  // Texts: a text of n units as writeString files it; a std::wstring's units without the search
  // for their end.
  Acad::ErrorStatus writeText(const wchar_t* text, std::size_t n) {
    return m_memory ? m_memory->writeText(text, n) : m_filer->writeString(std::wstring(text, n));
  }
  Acad::ErrorStatus writeString(const std::wstring& text) {
    return m_memory ? m_memory->writeText(text.data(), text.size()) : m_filer->writeString(text);
  }
  Acad::ErrorStatus writeString(const wchar_t* text) {
    return m_memory ? m_memory->M::writeString(text) : m_filer->writeString(text);
  }
  Acad::ErrorStatus readString(std::wstring& text) {
    return m_memory ? m_memory->M::readString(text) : m_filer->readString(text);
  }

private:
  AcDbDwgFiler* m_filer;
  M* m_memory;
};
