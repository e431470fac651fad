#pragma once
// The DXF record of the project-structure and parts-data objects (module-internal): nothing but
// the subclass marker and the record version. A DXF file gets no data from them.
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObject.h>

namespace qenProjectDxfFiling {

// Refused for DXF files (status 1, nothing written); otherwise the host object's fields, the
// subclass marker of className and, except for a bag filer, group 90 with the version.
Acad::ErrorStatus dxfOut(const AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                         int version);

// A DXF file gets the filer error 52 "dxfNotSupported"; otherwise the host object's fields and
// the subclass marker of className (52 when missing), then an optional group 90 (the current
// version when absent, 301 above it). The version read goes to version.
Acad::ErrorStatus dxfIn(AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                        int currentVersion, int& version);

}  // namespace qenProjectDxfFiling
