#pragma once
// Filing helpers shared by the standard entities (not exported).
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

namespace qenacad::ent {

inline AcGePoint3d pointOf(const resbuf& rb) { return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]}; }
inline AcGeVector3d vectorOf(const resbuf& rb) {
  return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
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
