#pragma once
// DXF filing shared by the project records (module-internal). Each class level writes its own
// subclass marker and, except for a bag filer, group 90 with its record version; DXF files get
// nothing from these records.
#include <acad/AcDbDxfFiler.h>
#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

#include <cstdint>
#include <string>


namespace qenLayerPartFiling {

// Status 1 (nothing written) for a DXF file filer; otherwise the marker and the version group.
Acad::ErrorStatus dxfOutHead(AcDbDxfFiler* filer, const wchar_t* className, int version);

// A DXF file filer gets the filer error 52 "dxfNotSupported"; otherwise the marker is required
// (52 when missing) and an optional group 90 gives the version (the current one without it; a
// version outside 1 to the current one answers 301).
Acad::ErrorStatus dxfInHead(AcDbDxfFiler* filer, const wchar_t* className, int currentVersion,
                            std::int32_t& version);

// The next item read by position: eBadDxfSequence (the item pushed back) when it carries another
// group code, the filer's status at the end of the items.
Acad::ErrorStatus readInt(AcDbDxfFiler* filer, short code, std::int32_t& value);
Acad::ErrorStatus readDouble(AcDbDxfFiler* filer, short code, double& value);
Acad::ErrorStatus readString(AcDbDxfFiler* filer, short code, std::wstring& value);
// Skips an item of that group code (eBadDxfSequence for another one).
Acad::ErrorStatus skipItem(AcDbDxfFiler* filer, short code);

}  // namespace qenLayerPartFiling
