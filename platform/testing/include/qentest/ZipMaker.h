#pragma once
// ZIP archives for tests, made by Python's zipfile (/usr/bin/python3, scripts/make_zip.py). Items:
//   "file:NAME=PATH"   the file at PATH as NAME        "text:NAME=TEXT"  TEXT as NAME
//   "link:NAME=TARGET" a Unix link entry               "many:COUNT"      COUNT small entries
//   "size:NAME=BYTES"  afterwards NAME declares BYTES as its unpacked size
#include <filesystem>
#include <string>
#include <vector>

namespace qentest {

// False when Python could not make the archive.
bool makeZip(const std::filesystem::path& archive, const std::vector<std::string>& items);

}  // namespace qentest
