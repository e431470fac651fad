// Saving in a DWG version with back-up and rename, and the end of a database's input file.
#include <acad/AcDbDatabase.h>
#include <acad/AcHostRelease.h>

#include <win/Path.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "DbInternal.h"

namespace fs = std::filesystem;

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, bool bakAndRename, AcDb::AcDbDwgVersion dwgVersion) {
  if (!fileName || !*fileName) return Acad::eInvalidInput;
  // The writer knows the host's own format only.
  if (dwgVersion != acHostRelease().dwgVersion) return Acad::eInvalidDwgVersion;
  if (!bakAndRename) return saveAs(fileName);

  const fs::path target(qenwin::toNativePath(fileName));
  if (!mayWriteDrawingFile(this, target.string())) return Acad::eFileSharingViolation;
  const std::wstring partialName = std::wstring(fileName) + L".saving";
  const fs::path partial(qenwin::toNativePath(partialName));
  AcDbDatabaseImpl& d = *impl();
  const long dbmod = d.dbmod;
  const std::wstring name = d.filename;
  const auto fail = [&](Acad::ErrorStatus es) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    d.dbmod = dbmod;
    d.filename = name;
    return es;
  };
  if (const Acad::ErrorStatus es = saveAs(partialName.c_str()); es != Acad::eOk) return fail(es);

  std::error_code ec;
  // The back-up is a copy: the target is there, old or new, at every moment.
  fs::path backup = target;
  backup.replace_extension(".bak");
  if (backup != target && fs::is_regular_file(target, ec)) {
    fs::copy_file(target, backup, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail(Acad::eFileAccessErr);
  }
  fs::rename(partial, target, ec);
  if (ec) return fail(Acad::eFileAccessErr);
  d.filename = fileName;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::closeInput(bool closeFile) {
  // Every object was read with the file; what is left is the file itself.
  if (closeFile) forgetDatabaseFiles(this);
  return Acad::eOk;
}
