#pragma once
// What an audit run asks and collects: whether errors are to be fixed, and how many errors the
// audited objects found and fixed. The objects report through errorsFound and errorsFixed; the
// counts add up over the run.
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

class ACAD_API AcDbAuditInfo {
public:
  explicit AcDbAuditInfo(bool fixErrors = false, AcDbDatabase* database = nullptr);
  virtual ~AcDbAuditInfo();
  AcDbAuditInfo(const AcDbAuditInfo&) = delete;
  AcDbAuditInfo& operator=(const AcDbAuditInfo&) = delete;

  bool fixErrors() const { return m_fix; }
  void setFixErrors(bool fix) { m_fix = fix; }
  AcDbDatabase* database() const { return m_database; }

  // Counts below 0 are ignored.
  void errorsFound(int count);
  void errorsFixed(int count);
  int numErrors() const { return m_errors; }
  int numFixes() const { return m_fixes; }

  // One line for the audit log ("name value: validation, default") kept as the last message.
  void printError(const wchar_t* name, const wchar_t* value, const wchar_t* validation, const wchar_t* defaultValue);
  const wchar_t* lastMessage() const;

private:
  bool m_fix;
  AcDbDatabase* m_database;
  int m_errors = 0;
  int m_fixes = 0;
  struct Message;
  Message* m_message = nullptr;
};
