#pragma once
// What an audit run asks and collects: whether errors are to be fixed, and how many errors the
// audited objects found and fixed. The objects report through errorsFound and errorsFixed; the
// counts add up over the run. Every printed error is kept, in print order.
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

  // One line for the audit log, "name value: validation, default"; null or empty pieces are left
  // out with their separators (a message alone as value prints as it is).
  void printError(const wchar_t* name, const wchar_t* value, const wchar_t* validation, const wchar_t* defaultValue);
  // The last line ("" before the first), the count of lines and line i ("" outside).
  const wchar_t* lastMessage() const;
  int numMessages() const;
  const wchar_t* message(int index) const;

private:
  bool m_fix;
  AcDbDatabase* m_database;
  int m_errors = 0;
  int m_fixes = 0;
  struct Messages;
  Messages* m_messages = nullptr;
};

// The host's audit of a drawing: every object that is not erased, in handle order, is opened
// (for write when the info fixes errors, else for read), asked to audit itself with the one info
// and closed again; an object that does not open is passed over. eNullObjectPointer without a
// database or info, else eOk (the findings are in the info).
ACAD_API Acad::ErrorStatus acdbAuditDatabase(AcDbDatabase* database, AcDbAuditInfo* info);
