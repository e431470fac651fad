#include <acad/AcDbAuditInfo.h>

#include <string>

struct AcDbAuditInfo::Message {
  std::wstring text;
};

AcDbAuditInfo::AcDbAuditInfo(bool fixErrors, AcDbDatabase* database) : m_fix(fixErrors), m_database(database) {}

AcDbAuditInfo::~AcDbAuditInfo() { delete m_message; }

void AcDbAuditInfo::errorsFound(int count) {
  if (count > 0) m_errors += count;
}

void AcDbAuditInfo::errorsFixed(int count) {
  if (count > 0) m_fixes += count;
}

void AcDbAuditInfo::printError(const wchar_t* name, const wchar_t* value, const wchar_t* validation,
                               const wchar_t* defaultValue) {
  if (m_message == nullptr) m_message = new Message();
  auto text = [](const wchar_t* t) { return std::wstring(t != nullptr ? t : L""); };
  m_message->text = text(name) + L" " + text(value) + L": " + text(validation) + L", " + text(defaultValue);
}

const wchar_t* AcDbAuditInfo::lastMessage() const { return m_message != nullptr ? m_message->text.c_str() : L""; }
