#pragma once
// What attributes and attribute definitions share (this host's own): the tag, the flags and the
// field length, with their filing.
#include <string>

#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

class AcDbDwgFiler;
class AcDbDxfFiler;

namespace qenacad {

struct ACAD_API AttributeFields {
  std::wstring tag;
  bool invisible = false;
  bool constant = false;
  bool verifiable = false;
  bool preset = false;
  bool lockPosition = false;
  int fieldLength = 0;

  AttributeFields() = default;
  // An invalid tag gives an empty one.
  explicit AttributeFields(const wchar_t* tag);
  // Tags are not empty and hold no space.
  static bool isValidTag(const wchar_t* tag);

  // DWG, after the tag (and a definition's prompt): the flag bits, the field length, the lock.
  void dwgOutFlags(AcDbDwgFiler* filer) const;
  void dwgInFlags(AcDbDwgFiler* filer);
  // DXF, after the subclass marker (and a definition's prompt): tag, flag bits, field length (73),
  // lock.
  void dxfOut(AcDbDxfFiler* filer) const;
  // Takes one DXF item of these fields, false for another; an invalid tag is refused through
  // the filer.
  bool dxfInItem(AcDbDxfFiler* filer, const resbuf& rb);
  // After reading: an object read from a drawing file (DWG) or from DXF items without a valid
  // tag is refused through the filer (the host could not write it again). The filer's status.
  Acad::ErrorStatus checkTagRead(AcDbDwgFiler* filer) const;
  Acad::ErrorStatus checkTagRead(AcDbDxfFiler* filer) const;

private:
  int flags() const;
  void setFlags(int flags);
};

}  // namespace qenacad
