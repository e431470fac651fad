#pragma once
// The host's documents: creating, opening, switching, locking and closing them.
#include <acad/AcApDocument.h>

#include <memory>
#include <vector>

class AcApDocManager;

// The process's document manager (acDocManager).
ACAD_API AcApDocManager* acDocManagerPtr();
#define acDocManager (acDocManagerPtr())

class ACAD_API AcApDocManager {
public:
    AcApDocManager(const AcApDocManager&) = delete;
    AcApDocManager& operator=(const AcApDocManager&) = delete;

    // The document the host works on; its database is the working database. Null when no
    // document is open.
    AcApDocument* curDocument() const { return m_current; }
    // The document shown in front; null when none is open.
    AcApDocument* mdiActiveDocument() const { return m_active; }
    // The document of the database; null for a database that belongs to no document.
    AcApDocument* document(const AcDbDatabase* pDb) const;
    int documentCount() const { return static_cast<int>(m_documents.size()); }
    // The open documents in the order they were opened.
    const std::vector<std::unique_ptr<AcApDocument>>& documents() const { return m_documents; }

    // Makes the document current (and sets the working database). With a lock mode other than
    // kNone it is also locked in that mode; with activate it also becomes the active document.
    // eInvalidInput for a document that is not open; a failed lock leaves the current document.
    Acad::ErrorStatus setCurDocument(AcApDocument* pDoc, AcAp::DocLockMode mode = AcAp::kNone,
                                     bool activate = false);
    // Makes the document active and current.
    Acad::ErrorStatus activateDocument(AcApDocument* pDoc, bool bPassScript = false);

    // Locks are counted: every successful lockDocument needs one unlockDocument.
    // eInvalidInput for a document that is not open or a mode that locks nothing (kNone,
    // kNotLocked); an injected failure (qenacad::failDocumentLocks) answers its status. The
    // command names are accepted for the host's undo bookkeeping and otherwise not used.
    Acad::ErrorStatus lockDocument(AcApDocument* pDoc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* pGlobalCmdName = nullptr,
                                   const ACHAR* pLocalCmdName = nullptr, bool prompt = true);
    // eNotApplicable when the document holds no lock.
    Acad::ErrorStatus unlockDocument(AcApDocument* pDoc);

    // A new drawing (default objects), or a copy of the template drawing when one is named;
    // it becomes the active and current document. A template that cannot be read answers the
    // status of the read.
    Acad::ErrorStatus appContextNewDocument(const ACHAR* pszTemplateName);
    // Reads the drawing file into a new document that becomes active and current; the status
    // of the read when it fails (nothing is opened then).
    Acad::ErrorStatus appContextOpenDocument(const ACHAR* pszDrawingName);
    // Closes the document and deletes its database. Refused (eNotApplicable) while the document
    // is locked or runs a command. When it was current or active, the most recently opened of
    // the remaining documents takes its place.
    Acad::ErrorStatus closeDocument(AcApDocument* pDoc);

private:
    friend AcApDocManager* acDocManagerPtr();
    AcApDocManager();
    ~AcApDocManager();

    bool isOpen(const AcApDocument* pDoc) const;
    AcApDocument* add(std::unique_ptr<AcDbDatabase> database, std::wstring fileName);
    void makeCurrent(AcApDocument* pDoc);

    std::vector<std::unique_ptr<AcApDocument>> m_documents;
    AcApDocument* m_current = nullptr;
    AcApDocument* m_active = nullptr;
    int m_newDrawingNumber = 0;
};

namespace qenacad {

// Test hook: the next count lock requests of the document (of any document when doc is null)
// fail with the status, as when another context holds the document.
ACAD_API void failDocumentLocks(Acad::ErrorStatus status = Acad::eLockViolation, int count = 1,
                                const AcApDocument* doc = nullptr);
// Forgets every injected lock failure.
ACAD_API void clearDocumentLockFailures();

}  // namespace qenacad
