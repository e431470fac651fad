#pragma once
// A drawing open in the host: one document per database.
#include <acad/AcRx.h>
#include <acad/AcadErrorStatus.h>

#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;
class AcApDocManager;

namespace AcAp {

// Lock modes of a document.
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40
};

}  // namespace AcAp

class ACAD_API AcApDocument {
public:
    ~AcApDocument();
    AcApDocument(const AcApDocument&) = delete;
    AcApDocument& operator=(const AcApDocument&) = delete;

    // The document's database; the document owns it.
    AcDbDatabase* database() const { return m_database.get(); }
    // The drawing's path as it was given, "DrawingN.dwg" for a new drawing.
    const ACHAR* fileName() const { return m_fileName.c_str(); }
    // The file name without its folder.
    const ACHAR* docTitle() const;

    // The host has one execution context, so every lock is the caller's own: myLockMode and
    // lockMode(true) answer the strongest mode held (kNotLocked when none), lockMode(false) the
    // locks of other contexts, always kNotLocked.
    AcAp::DocLockMode lockMode(bool bIncludeMyLocks = false) const;
    AcAp::DocLockMode myLockMode() const;

    // True while no command runs in the document.
    bool isQuiescent() const { return m_commands.empty(); }
    // The running commands, outermost first.
    const std::vector<std::wstring>& activeCommands() const { return m_commands; }

private:
    friend class AcApDocManager;
    friend struct AcApDocumentAccess;
    AcApDocument(std::unique_ptr<AcDbDatabase> database, std::wstring fileName);

    std::unique_ptr<AcDbDatabase> m_database;
    std::wstring m_fileName;
    std::vector<AcAp::DocLockMode> m_locks;
    std::vector<std::wstring> m_commands;
};
