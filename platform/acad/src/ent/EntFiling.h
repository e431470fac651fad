#pragma once
// Filing helpers shared by the standard entities (not exported).
#include <cstdint>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include "EntGeometry.h"

namespace qenacad::ent {

// The format version of the drawing file a file filer reads, the current one for any other
// filer: fields added later are read only from files that have them.
std::uint32_t drawingFileFormat(const AcDbDwgFiler* filer);

inline AcGePoint3d pointOf(const resbuf& rb) { return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]}; }
inline AcGeVector3d vectorOf(const resbuf& rb) {
  return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
}

// Reads a normal or direction and makes it a unit vector; one without direction (zero, not
// finite) sets the filer's status to eFilerError.
inline Acad::ErrorStatus readUnitVector(AcDbDwgFiler* filer, AcGeVector3d& v) {
  AcGeVector3d read;
  if (filer->readVector3d(&read) != Acad::eOk) return filer->filerStatus();
  if (!unitDirection(read, v)) filer->setFilerStatus(Acad::eFilerError);
  return filer->filerStatus();
}

// The unit vector of a DXF item; one without direction sets eInvalidInput on the filer and
// leaves v.
inline void dxfUnitVector(AcDbDxfFiler* filer, const resbuf& rb, AcGeVector3d& v) {
  if (!unitDirection(vectorOf(rb), v)) filer->setError(Acad::eInvalidInput, L"vector without direction");
}

// Requires the subclass marker, then hands each item to take(rb) until one it does not take
// (answering false), which is pushed back, or the end. A status set by take through the
// filer ends the reading.
template <class Take>
Acad::ErrorStatus readDxfGroups(AcDbDxfFiler* filer, const wchar_t* subclass, Take&& take) {
  if (!filer->atSubclassData(subclass)) {
    filer->setError(Acad::eBadDxfSequence, L"missing subclass marker %s", subclass);
    return Acad::eBadDxfSequence;
  }
  resbuf rb{};
  while (filer->filerStatus() == Acad::eOk && filer->readItem(&rb) == Acad::eOk) {
    if (!take(rb)) {
      filer->pushBackItem();
      break;
    }
  }
  return filer->filerStatus();
}

}  // namespace qenacad::ent
