/*
 * Keeps the open documents, each owning its database, along with the current and the active one,
 * and grants document locks as a stack per document. Creating and opening both load a database and
 * pass it to add, which makes the new document current and active. Making a document current also
 * sets the host's working database, so the two change together. A document can close only when its
 * lock stack is empty and it is quiescent. Lock failures can be queued in advance, and
 * lockDocument uses them up before it grants anything.
 */
#include <acad/AcApDocManager.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <algorithm>
#include <string>

// ---- AcApDocument -------------------------------------------------------------------------

AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> database, std::wstring fileName)
    : m_database(std::move(database)), m_fileName(std::move(fileName))
{
}

AcApDocument::~AcApDocument() = default;

const ACHAR* AcApDocument::docTitle() const
{
    // Without a separator the whole name is the title; "C:\a\b.dwg" gives "b.dwg". The result
    // points into m_fileName, so it must not outlive the document.
    const std::size_t cut = m_fileName.find_last_of(L"\\/");
    return m_fileName.c_str() + (cut == std::wstring::npos ? 0 : cut + 1);
}

namespace {

// Reading is the weakest lock, exclusive writing the strongest.
int strength(AcAp::DocLockMode mode)
{
    switch (mode) {
    case AcAp::kRead: return 1;
    case AcAp::kAutoWrite: return 2;
    case AcAp::kWrite: return 3;
    case AcAp::kProtectedAutoWrite: return 4;
    case AcAp::kXWrite: return 5;
    default: return 0;
    }
}

}  // namespace

AcAp::DocLockMode AcApDocument::myLockMode() const
{
    if (m_locks.empty())
        return AcAp::kNotLocked;
    // The strongest lock held counts, not the latest: kXWrite followed by kRead still reports
    // kXWrite.
    return *std::max_element(m_locks.begin(), m_locks.end(),
                             [](AcAp::DocLockMode a, AcAp::DocLockMode b) { return strength(a) < strength(b); });
}

AcAp::DocLockMode AcApDocument::lockMode(bool bIncludeMyLocks) const
{
    return bIncludeMyLocks ? myLockMode() : AcAp::kNotLocked;
}

// ---- injected lock failures ---------------------------------------------------------------

namespace {

// A queued failure: the next `remaining` matching lock requests get `status`. A null doc matches
// any document.
struct LockFailure {
    Acad::ErrorStatus status = Acad::eOk;
    int remaining = 0;
    const AcApDocument* doc = nullptr;
};

std::vector<LockFailure>& lockFailures()
{
    static std::vector<LockFailure> failures;
    return failures;
}

// The status of an injected failure that applies to the document, used up by this request.
Acad::ErrorStatus takeLockFailure(const AcApDocument* doc)
{
    auto& failures = lockFailures();
    // The queue is searched in order, so an older matching failure is used up before a newer one.
    // With remaining = 2, two requests fail and the second one removes the entry.
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->doc == nullptr || it->doc == doc) {
            // Copied out first, because erasing the entry invalidates the iterator.
            const Acad::ErrorStatus status = it->status;
            if (--it->remaining <= 0)
                failures.erase(it);
            return status;
        }
    }
    return Acad::eOk;
}

// Drops the failures bound to one document, since a later document could be allocated at the same
// address and inherit them. Entries with a null doc stay queued.
void forgetLockFailuresOf(const AcApDocument* doc)
{
    auto& failures = lockFailures();
    std::erase_if(failures, [doc](const LockFailure& f) { return f.doc == doc; });
}

}  // namespace

namespace qenacad {

void failDocumentLocks(Acad::ErrorStatus status, int count, const AcApDocument* doc)
{
    // eOk cannot be queued: takeLockFailure returns it to mean that no failure applies.
    if (count > 0 && status != Acad::eOk)
        lockFailures().push_back(LockFailure{status, count, doc});
}

void clearDocumentLockFailures()
{
    lockFailures().clear();
}

}  // namespace qenacad

// ---- AcApDocManager -----------------------------------------------------------------------

AcApDocManager* acDocManagerPtr()
{
    static AcApDocManager manager;
    return &manager;
}

AcApDocManager::AcApDocManager()
{
    // Built first, so that it still exists when the documents are closed at exit.
    acdbHostApplicationServices();
}

AcApDocManager::~AcApDocManager()
{
    // Both pointers and the working database are cleared before any document is destroyed, so none
    // of them refers to a dead one. The documents then go in reverse order of opening.
    m_current = m_active = nullptr;
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    while (!m_documents.empty())
        m_documents.pop_back();
}

bool AcApDocManager::isOpen(const AcApDocument* pDoc) const
{
    // Only addresses are compared and pDoc is never followed, so a pointer to a document already
    // closed is refused here. The other methods rely on this check before they touch pDoc.
    return pDoc != nullptr &&
           std::any_of(m_documents.begin(), m_documents.end(),
                       [pDoc](const auto& d) { return d.get() == pDoc; });
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* pDb) const
{
    if (pDb == nullptr)
        return nullptr;
    for (const auto& d : m_documents) {
        if (d->database() == pDb)
            return d.get();
    }
    return nullptr;
}

void AcApDocManager::makeCurrent(AcApDocument* pDoc)
{
    // Changes of the current document go through here to keep the working database in step; a null
    // pDoc clears both.
    m_current = pDoc;
    acdbHostApplicationServices()->setWorkingDatabase(pDoc ? pDoc->database() : nullptr);
}

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* pDoc, AcAp::DocLockMode mode,
                                                 bool activate)
{
    if (!isOpen(pDoc))
        return Acad::eInvalidInput;
    // The lock comes before the switch, so a refused lock leaves the current document as it was. A
    // granted lock stays on the stack until unlockDocument is called.
    if (mode != AcAp::kNone) {
        const Acad::ErrorStatus es = lockDocument(pDoc, mode);
        if (es != Acad::eOk)
            return es;
    }
    makeCurrent(pDoc);
    if (activate)
        m_active = pDoc;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* pDoc, bool)
{
    return setCurDocument(pDoc, AcAp::kNone, true);
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* pDoc, AcAp::DocLockMode mode,
                                               const ACHAR*, const ACHAR*, bool)
{
    if (!isOpen(pDoc) || mode == AcAp::kNone || mode == AcAp::kNotLocked)
        return Acad::eInvalidInput;
    // Asked only after the arguments pass, so an invalid request does not use up a queued failure.
    const Acad::ErrorStatus injected = takeLockFailure(pDoc);
    if (injected != Acad::eOk)
        return injected;
    pDoc->m_locks.push_back(mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* pDoc)
{
    if (!isOpen(pDoc))
        return Acad::eInvalidInput;
    if (pDoc->m_locks.empty())
        return Acad::eNotApplicable;
    // Removes the latest lock whatever its mode, so locks and unlocks must nest in pairs.
    pDoc->m_locks.pop_back();
    return Acad::eOk;
}

AcApDocument* AcApDocManager::add(std::unique_ptr<AcDbDatabase> database, std::wstring fileName)
{
    m_documents.push_back(
        std::unique_ptr<AcApDocument>(new AcApDocument(std::move(database), std::move(fileName))));
    // This address stays valid when the vector grows, because only the owning pointers move.
    AcApDocument* doc = m_documents.back().get();
    makeCurrent(doc);
    m_active = doc;
    return doc;
}

Acad::ErrorStatus AcApDocManager::appContextNewDocument(const ACHAR* pszTemplateName)
{
    std::unique_ptr<AcDbDatabase> db;
    if (pszTemplateName != nullptr && *pszTemplateName != L'\0') {
        db = std::make_unique<AcDbDatabase>(false, false);
        const Acad::ErrorStatus es = db->readDwgFile(pszTemplateName);
        if (es != Acad::eOk)
            return es;
    } else {
        db = std::make_unique<AcDbDatabase>(true, false);
    }
    // The number advances only once the database is ready, so a template that fails to load does
    // not consume one.
    add(std::move(db), L"Drawing" + std::to_wstring(++m_newDrawingNumber) + L".dwg");
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::appContextOpenDocument(const ACHAR* pszDrawingName)
{
    if (pszDrawingName == nullptr || *pszDrawingName == L'\0')
        return Acad::eInvalidInput;
    auto db = std::make_unique<AcDbDatabase>(false, false);
    const Acad::ErrorStatus es = db->readDwgFile(pszDrawingName);
    if (es != Acad::eOk)
        return es;
    add(std::move(db), pszDrawingName);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* pDoc)
{
    if (!isOpen(pDoc))
        return Acad::eInvalidInput;
    if (!pDoc->m_locks.empty() || !pDoc->isQuiescent())
        return Acad::eNotApplicable;
    forgetLockFailuresOf(pDoc);
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [pDoc](const auto& d) { return d.get() == pDoc; });
    // Ownership is taken out of the list first, which keeps the document and its database alive
    // while the pointers below are moved off it.
    std::unique_ptr<AcApDocument> closing = std::move(*it);
    m_documents.erase(it);
    AcApDocument* next = m_documents.empty() ? nullptr : m_documents.back().get();
    if (m_active == pDoc)
        m_active = next;
    // The last document in the list takes over from a closed current one. If another document is
    // current but the working database was set to the closing one, makeCurrent sets it back to
    // that of the current document.
    if (m_current == pDoc)
        makeCurrent(next);
    else if (acdbHostApplicationServices()->workingDatabase() == pDoc->database())
        makeCurrent(m_current);
    closing.reset();
    return Acad::eOk;
}
