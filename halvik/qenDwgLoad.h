#pragma once
// Block definitions and render materials brought from drawing files into a drawing. A drawing
// file may be an "https://" address: it is downloaded first into a private folder of the
// temporary folder named by the address's hash, under the address's last segment made safe as
// a file name (so the block name is that segment's short name and the address never becomes a
// path of its own). Only DwgLoad shows messages; every other failure is the null id.
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;

// Inserts the model space of the file into db as the block blockName (the file's short name
// when empty); its id, or the null id. A missing file is reported unless quiet; a download, read
// or insert failure is reported always.
HALVIK_API AcDbObjectId DwgLoad(AcDbDatabase* db, const CString& file, const CString& blockName, bool quiet);
HALVIK_API AcDbObjectId DwgLoad(const CString& file, const CString& blockName, bool quiet);
// The block of db with that name (the file's short name when empty); loaded from the file when
// db lacks it or the name begins with "*".
HALVIK_API AcDbObjectId BlockDefLoad(AcDbDatabase* db, const CString& file, const CString& blockName);
HALVIK_API AcDbObjectId BlockDefLoad(const CString& file, const CString& blockName);
// The block of the working database when it exists and keep is -1; otherwise loaded from the
// file. The null id when the block table cannot be opened.
HALVIK_API AcDbObjectId BlockVerpacken(const CString& file, const CString& blockName, int keep);
// The material of the working database, copied from the drawing file when missing.
HALVIK_API AcDbObjectId LoadMaterialFromDwg(const CString& file, const CString& materialName);
// The material of target, copied from source when target lacks it. A copied image texture
// whose file is missing is repointed to the file of that name in the source drawing's folder.
HALVIK_API AcDbObjectId LoadMaterialFromDb(AcDbDatabase* target, AcDbDatabase* source, const CString& name);

namespace qenDwgLoad {
// The block name a drawing file gives: the short name of the file, or of an address's last
// segment made safe.
HALVIK_API CString shortBlockName(const CString& file);
// Where the download of an "https://" address lands (see above).
HALVIK_API CString downloadPath(const CString& address);
}  // namespace qenDwgLoad
