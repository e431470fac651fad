/*
 * Keeps one list for the process: note() appends, notes() returns a copy, clearNotes() empties it.
 */
#include "TestLog.h"

namespace corvextest {

namespace {

std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

}  // namespace

void note(const std::string& entry) { log().push_back(entry); }
std::vector<std::string> notes() { return log(); }
void clearNotes() { log().clear(); }

}  // namespace corvextest
