/*
 * Picks one of two routes for each item an object files: straight into the memory filer's stream,
 * or through the virtual functions of another filer. The constructor decides once, from the
 * filer's exact type, and every read and write then tests m_memory. Both routes work on the same
 * filer, so calls made directly on filer() may be mixed with these as long as reads follow the
 * order of the writes. The item is chosen by the C++ type of the argument or by the name of the
 * method.
 */
#pragma once
// The items of a DWG filer as an object's own fields read and write them: in place, without a
// virtual call each, when the filer is the host's memory filer; through the filer's own reads
// and writes otherwise. What is filed, and every status, is the same either way.
#include <acad/AcDbDwgMemoryFiler.h>

#include <cstdint>
#include <typeinfo>

#include "DbInternal.h"

// Holds two plain pointers and no state of its own, so it can be passed by value; copies go on
// with the same filer. The filer must outlive them.
class DwgItems {
public:
  using M = AcDbDwgMemoryFiler;

  // The types must match exactly: a class derived from the memory filer takes the virtual route,
  // so that its overrides still run. filer must not be null, as typeid of a dereferenced null
  // pointer throws.
  explicit DwgItems(AcDbDwgFiler* filer)
      : m_filer(filer), m_memory(typeid(*filer) == typeid(M) ? static_cast<M*>(filer) : nullptr) {}

  AcDbDwgFiler* filer() const { return m_filer; }
  // The host's memory filer, or null.
  M* memory() const { return m_memory; }
  // The qualified M:: name calls the memory filer's function without virtual dispatch, which is
  // correct only because the constructor checked the exact type.
  Acad::ErrorStatus status() const { return m_memory ? m_memory->M::filerStatus() : m_filer->filerStatus(); }
  AcDb::FilerType filerType() const { return m_memory ? m_memory->M::filerType() : m_filer->filerType(); }

// The argument's type selects the overload and so the item: std::int16_t 70 is filed as kInt16,
// but a plain int 70 as kInt32. Callers cast to the width the reading side expects.
#define QEN_DWG_ITEM(TYPE, NAME, ITEM)                                                              \
  void read(TYPE* v) {                                                                              \
    if (m_memory) AcDbInternals::readItem(*m_memory, M::ITEM, v);                                   \
    else m_filer->read##NAME(v);                                                                    \
  }                                                                                                 \
  void write(TYPE v) {                                                                              \
    if (m_memory) AcDbInternals::writeItem(*m_memory, M::ITEM, v);                                  \
    else m_filer->write##NAME(v);                                                                   \
  }
  QEN_DWG_ITEM(std::int16_t, Int16, kInt16)
  QEN_DWG_ITEM(std::int32_t, Int32, kInt32)
  QEN_DWG_ITEM(std::int64_t, Int64, kInt64)
  QEN_DWG_ITEM(std::uint32_t, UInt32, kUInt32)
  QEN_DWG_ITEM(double, Double, kDouble)
#undef QEN_DWG_ITEM

  void read(bool* v) {
    if (!m_memory) {
      m_filer->readBool(v);
      return;
    }
    // A bool is one byte in the stream, so it is read into a byte first; any value but 0 gives
    // true.
    std::uint8_t b = 0;
    AcDbInternals::readItem(*m_memory, M::kBool, &b);
    *v = b != 0;
  }
  // A pointer converts to bool, so write(text) would compile and file a truth value; texts must go
  // through writeText.
  void write(bool v) {
    if (m_memory) AcDbInternals::writeItem(*m_memory, M::kBool, static_cast<std::uint8_t>(v ? 1 : 0));
    else m_filer->writeBool(v);
  }

  // Ids in place; points through the memory filer's own functions, called directly.
#define QEN_DWG_ID(TYPE, NAME)                                                                      \
  void read##NAME(TYPE* v) {                                                                        \
    if (m_memory) m_memory->M::read##NAME(v);                                                       \
    else m_filer->read##NAME(v);                                                                    \
  }                                                                                                 \
  void write##NAME(const TYPE& v) {                                                                 \
    if (m_memory) AcDbInternals::writeId(*m_memory, v, M::k##NAME);                                 \
    else m_filer->write##NAME(v);                                                                   \
  }
  // Each kind of id has its own item type, built from the method's name, such as kSoftPointerId,
  // so the reader must ask for the kind that was written.
  QEN_DWG_ID(AcDbSoftPointerId, SoftPointerId)
  QEN_DWG_ID(AcDbHardPointerId, HardPointerId)
  QEN_DWG_ID(AcDbSoftOwnershipId, SoftOwnershipId)
  QEN_DWG_ID(AcDbHardOwnershipId, HardOwnershipId)
#undef QEN_DWG_ID
#define QEN_DWG_CALL(TYPE, NAME)                                                                    \
  void read##NAME(TYPE* v) {                                                                        \
    if (m_memory) m_memory->M::read##NAME(v);                                                       \
    else m_filer->read##NAME(v);                                                                    \
  }                                                                                                 \
  void write##NAME(const TYPE& v) {                                                                 \
    if (m_memory) m_memory->M::write##NAME(v);                                                      \
    else m_filer->write##NAME(v);                                                                   \
  }
  QEN_DWG_CALL(AcGePoint3d, Point3d)
#undef QEN_DWG_CALL

  // A text of n units, as writeString files it.
  void writeText(const wchar_t* text, std::size_t n) {
    // Takes exactly n units, so text needs no terminating null; the other route builds a temporary
    // string for the filer.
    if (m_memory) AcDbInternals::writeText(*m_memory, text, n);
    else m_filer->writeString(std::wstring(text, n));
  }

private:
  AcDbDwgFiler* m_filer;
  M* m_memory;
};
