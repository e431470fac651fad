/*
 * Finds linetype definition files, parses their text into definitions and adds those whose names
 * match a wildcard to a drawing's linetype table. acdbLoadLineTypeFile drives the work: it calls
 * acdbReadLinetypeFile, which asks acdbFindLinetypeFile for the path and then pairs a '*' header
 * line with the pattern that follows it. The drawing's table is opened after parsing and matching
 * have succeeded, so an unknown file or a wildcard without a match leaves the drawing as it was.
 */
#include <acad/AcDbLinetypeLoad.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acutWcMatch.h>
#include <win/CodePage.h>
#include <win/Path.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::wstring trim(std::wstring_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return std::wstring(text.substr(begin, end - begin));
}

// The comma-separated fields of a pattern, bracketed complex elements kept whole.
std::vector<std::wstring> patternFields(const std::wstring& pattern) {
  std::vector<std::wstring> fields;
  std::wstring field;
  // Commas split at depth 0, so "A,.5,[X,Y,S=1],-.2" gives four fields. The text after the last
  // comma is pushed as well, so a trailing comma yields an empty last field, which parsePattern
  // refuses.
  int depth = 0;
  for (const wchar_t c : pattern) {
    if (c == L'[') ++depth;
    if (c == L']' && depth > 0) --depth;
    if (c == L',' && depth == 0) {
      fields.push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(trim(field));
  return fields;
}

// Reads the pattern line "A,12.7,-6.35,[...]" into dashes; false when it is not one.
bool parsePattern(const std::wstring& line, std::vector<double>& dashes) {
  const std::vector<std::wstring> fields = patternFields(line);
  if (fields.size() < 2 || (fields[0] != L"A" && fields[0] != L"a")) return false;
  dashes.clear();
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].empty()) return false;
    if (fields[i].front() == L'[') continue;  // a shape or text inside the preceding gap
    wchar_t* end = nullptr;
    const double value = std::wcstod(fields[i].c_str(), &end);
    // The whole field must be a finite number: end at the start means nothing was read, and a
    // leftover such as the x in "1.5x" stops end before the terminator.
    if (end == fields[i].c_str() || *end != L'\0' || !std::isfinite(value)) return false;
    dashes.push_back(value);
  }
  return !dashes.empty();
}

std::filesystem::path hostSupportFolder() {
  // dladdr maps the address of a function in this module to the binary it was loaded from; the
  // folder is "support" beside that binary. The caller skips the empty path returned on failure.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&acdbFindLinetypeFile), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path() / "support";
}

bool isFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

double AcDbLinetypeDefinition::patternLength() const {
  double length = 0.0;
  // Gaps are stored as negative lengths, so absolute values are summed: 12.7 and -6.35 give 19.05.
  for (const double dash : dashes) length += std::fabs(dash);
  return length;
}

std::string acdbFindLinetypeFile(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == L'\0') return {};
  const std::wstring name(fileName);
  if (name.find_first_of(L"\\/:") != std::wstring::npos) {
    std::string native = qenwin::toNativePath(name);
    return isFile(native) ? native : std::string();
  }
  // Folders from the variable come first, in their order, then the host's own; the first file
  // found wins.
  std::vector<std::filesystem::path> folders;
  if (const char* supportPath = std::getenv("QEN_SUPPORT_PATH")) {
    std::stringstream list(supportPath);
    for (std::string folder; std::getline(list, folder, ';');)
      if (!folder.empty()) folders.emplace_back(qenwin::toNativePath(qenwin::codePageToWide(folder, CP_UTF8)));
  }
  folders.push_back(hostSupportFolder());
  for (const std::filesystem::path& folder : folders) {
    if (folder.empty()) continue;
    // The name is matched ignoring case, as on the original platform.
    std::string native = qenwin::toNativePath(qenwin::toWindowsPath(folder.string()) + L"\\" + name);
    if (isFile(native)) return native;
  }
  return {};
}

Acad::ErrorStatus acdbReadLinetypeFile(const wchar_t* fileName, std::vector<AcDbLinetypeDefinition>& definitions) {
  definitions.clear();
  const std::string path = acdbFindLinetypeFile(fileName);
  if (path.empty()) return Acad::eFileNotFound;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Acad::eFileNotFound;

  std::unique_ptr<AcDbLinetypeDefinition> pending;  // a header waiting for its pattern
  std::wstring pattern;                             // a pattern continued over lines
  // Ends the current definition whether or not the pattern parses, so a header with an unusable
  // pattern is dropped and reading goes on. The pattern must be cleared, because a non-empty one
  // makes the loop treat the next line as a continuation.
  auto finishPattern = [&] {
    std::vector<double> dashes;
    if (pending && parsePattern(pattern, dashes)) {
      pending->dashes = std::move(dashes);
      definitions.push_back(std::move(*pending));
    }
    pending.reset();
    pattern.clear();
  };

  for (std::string raw; std::getline(in, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::wstring line = trim(qenwin::codePageToWide(raw, CP_UTF8));
    // A trailing comma keeps the pattern open: "A,12.7," followed by "-6.35" is parsed as
    // "A,12.7,-6.35".
    if (!pattern.empty()) {
      pattern += line;
      if (pattern.back() != L',') finishPattern();
      continue;
    }
    if (line.empty() || line.front() == L';') continue;
    if (line.front() == L'*') {
      const std::size_t comma = line.find(L',');
      auto definition = std::make_unique<AcDbLinetypeDefinition>();
      // For "*DASHED,__ __" the comma is at index 7, so 6 characters are taken from index 1.
      // Without a comma the rest of the line is the name and the description stays empty.
      definition->name = trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
      if (comma != std::wstring::npos) definition->description = trim(line.substr(comma + 1));
      pending = definition->name.empty() ? nullptr : std::move(definition);
      continue;
    }
    if (pending) {
      pattern = line;
      if (pattern.back() != L',') finishPattern();
    }
  }
  // A pattern still open at the end of the file ends in a comma; its empty last field makes
  // parsePattern refuse it.
  if (!pattern.empty()) finishPattern();
  return Acad::eOk;
}

Acad::ErrorStatus acdbLoadLineTypeFile(AcDbDatabase* database, const wchar_t* linetypePattern,
                                       const wchar_t* fileName) {
  if (database == nullptr) return Acad::eNoDatabase;
  if (linetypePattern == nullptr || *linetypePattern == L'\0' || fileName == nullptr || *fileName == L'\0')
    return Acad::eInvalidInput;
  std::vector<AcDbLinetypeDefinition> definitions;
  if (const Acad::ErrorStatus es = acdbReadLinetypeFile(fileName, definitions); es != Acad::eOk) return es;

  std::vector<const AcDbLinetypeDefinition*> matching;
  for (const AcDbLinetypeDefinition& definition : definitions)
    if (acutWcMatchEx(definition.name.c_str(), linetypePattern, true) == RTNORM) matching.push_back(&definition);
  if (matching.empty()) return Acad::eKeyNotFound;

  AcDbLinetypeTable* table = nullptr;
  if (const Acad::ErrorStatus es = database->getLinetypeTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  Acad::ErrorStatus result = Acad::eOk;
  for (const AcDbLinetypeDefinition* definition : matching) {
    // A linetype already in the drawing is kept as it is and is not an error. This also skips a
    // name that comes twice in the file once the first has been added.
    if (table->has(definition->name.c_str())) continue;
    auto record = std::make_unique<AcDbLinetypeTableRecord>();
    Acad::ErrorStatus es = record->setName(definition->name.c_str());
    if (es == Acad::eOk) es = record->setComments(definition->description.c_str());
    if (es == Acad::eOk) es = record->setPatternLength(definition->patternLength());
    if (es == Acad::eOk) es = record->setNumDashes(static_cast<int>(definition->dashes.size()));
    for (std::size_t i = 0; es == Acad::eOk && i < definition->dashes.size(); ++i)
      es = record->setDashLengthAt(static_cast<int>(i), definition->dashes[i]);
    if (es == Acad::eOk) es = table->add(record.get());
    if (es != Acad::eOk) {
      // A name the drawing refuses is reported; the other linetypes still load.
      if (result == Acad::eOk) result = es;
      continue;
    }
    // Once add has succeeded the record is no longer ours to delete, so the pointer is given up
    // and the record closed. On the failure path above the unique_ptr still deletes it.
    record.release()->close();
  }
  table->close();
  return result;
}
