/*
 * Keeps the tally and the message log of a database audit. Errors and fixes are counted apart from
 * the messages, so logging a line changes no count. The log is created by the first printError;
 * until then the readers answer zero and the empty text.
 */
#include <acad/AcDbAuditInfo.h>

#include <string>
#include <vector>

struct AcDbAuditInfo::Messages {
  std::vector<std::wstring> lines;
};

AcDbAuditInfo::AcDbAuditInfo(bool fixErrors, AcDbDatabase* database) : m_fix(fixErrors), m_database(database) {}

AcDbAuditInfo::~AcDbAuditInfo() { delete m_messages; }

void AcDbAuditInfo::errorsFound(int count) {
  // Zero and negative counts are ignored, so a call cannot lower the total.
  if (count > 0) m_errors += count;
}

void AcDbAuditInfo::errorsFixed(int count) {
  if (count > 0) m_fixes += count;
}

void AcDbAuditInfo::printError(const wchar_t* name, const wchar_t* value, const wchar_t* validation,
                               const wchar_t* defaultValue) {
  if (m_messages == nullptr) m_messages = new Messages();
  // Null and empty parts are left out. "Layer", "7", "Invalid" and "0" give "Layer 7: Invalid, 0".
  auto given = [](const wchar_t* t) { return t != nullptr && *t != L'\0'; };
  std::wstring line;
  if (given(name)) line = name;
  if (given(value)) line += (line.empty() ? L"" : L" ") + std::wstring(value);
  if (given(validation)) line += L": " + std::wstring(validation);
  if (given(defaultValue)) line += L", " + std::wstring(defaultValue);
  m_messages->lines.push_back(std::move(line));
}

// The pointer holds only until the next printError, which may move the texts.
const wchar_t* AcDbAuditInfo::lastMessage() const {
  return m_messages != nullptr && !m_messages->lines.empty() ? m_messages->lines.back().c_str() : L"";
}

int AcDbAuditInfo::numMessages() const { return m_messages != nullptr ? static_cast<int>(m_messages->lines.size()) : 0; }

const wchar_t* AcDbAuditInfo::message(int index) const {
  if (index < 0 || index >= numMessages()) return L"";
  return m_messages->lines[static_cast<std::size_t>(index)].c_str();
}
