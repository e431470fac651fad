// Saving in a DWG version with back-up and rename, and the end of a database's input file.
#include <acad/AcDbDatabase.h>
#include <acad/AcHostRelease.h>

#include <win/Path.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "DbInternal.h"
#include "DurableFile.h"

namespace fs = std::filesystem;

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, bool bakAndRename, AcDb::AcDbDwgVersion dwgVersion) {
  if (!fileName || !*fileName) return Acad::eInvalidInput;
  // The writer knows the host's own format only.
  if (dwgVersion != acHostRelease().dwgVersion) return Acad::eInvalidDwgVersion;
  if (!bakAndRename) return saveAs(fileName);

  const fs::path target(qenwin::toNativePath(fileName));
  if (!mayWriteDrawingFile(this, target.string())) return Acad::eFileSharingViolation;
  // The back-up is a copy: the target is there, old or new, at every moment; the copy goes
  // through a temporary name too, so that a failed copy leaves the earlier back-up whole.
  fs::path backup = target;
  backup.replace_extension(".bak");
  const auto backUp = [&]() -> Acad::ErrorStatus {
    std::error_code ec;
    if (backup == target || !fs::is_regular_file(target, ec)) return Acad::eOk;
    DurableFile copy(backup.string());
    return copy.open() && copy.append(target.string()) && copy.commit() ? Acad::eOk : Acad::eFileAccessErr;
  };
  if (const Acad::ErrorStatus es = writeDrawingFile(this, target.string(), backUp); es != Acad::eOk) return es;
  AcDbDatabaseImpl& d = *impl();
  d.filename = fileName;
  d.dbmod = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::closeInput(bool closeFile) {
  // Every object was read with the file; what is left is the file itself.
  if (closeFile) forgetDatabaseFiles(this);
  return Acad::eOk;
}
