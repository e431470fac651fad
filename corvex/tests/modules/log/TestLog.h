#pragma once
// What the test modules did, in order, for the tests to read.
#include <win/Export.h>

#include <string>
#include <vector>

namespace corvextest {

QEN_EXPORT void note(const std::string& entry);
QEN_EXPORT std::vector<std::string> notes();
QEN_EXPORT void clearNotes();

}  // namespace corvextest
