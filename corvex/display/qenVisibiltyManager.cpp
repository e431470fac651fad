/*
 * Gives callers static access to a drawing's visibility history without handling the open object
 * themselves. The steps and queries go through open, which puts the result of openHistory into a
 * smart pointer, so the history is closed however the function ends. openHistory finds the record
 * in the named objects dictionary or creates it, even when the caller only wants to read.
 */
#include "corvex/display/qenVisibiltyManager.h"

#include "corvex/display/qenVisibiltyDict.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>

#include <memory>

namespace {

const wchar_t* const kHistoryKey = L"qenVisibiltyDict";

qenVisibiltyDict* openEntry(AcDbObjectId id, AcDb::OpenMode mode)
{
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, mode) != Acad::eOk || object == nullptr)
        return nullptr;
    // An object of another class under the key gives null; it is closed here because the caller
    // then has no pointer to close.
    qenVisibiltyDict* history = qenVisibiltyDict::cast(object);
    if (history == nullptr)
        object->close();
    return history;
}

// Closes the history when it goes out of scope.
struct HistoryCloser {
    void operator()(qenVisibiltyDict* history) const { history->close(); }
};
using OpenHistory = std::unique_ptr<qenVisibiltyDict, HistoryCloser>;

OpenHistory open(AcDbDatabase* db, AcDb::OpenMode mode)
{
    return OpenHistory(qenVisibiltyManager::openHistory(db, mode));
}

}  // namespace

qenVisibiltyDict* qenVisibiltyManager::openHistory(AcDbDatabase* db, AcDb::OpenMode mode)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk || nod == nullptr)
        return nullptr;
    AcDbObjectId id;
    if (nod->getAt(kHistoryKey, id) == Acad::eOk) {
        nod->close();
        return openEntry(id, mode);
    }
    const Acad::ErrorStatus upgraded = nod->upgradeOpen();
    // eWasOpenForWrite counts as success, since the dictionary can then be written already.
    if (upgraded != Acad::eOk && upgraded != Acad::eWasOpenForWrite) {
        nod->close();
        return nullptr;
    }
    auto created = std::make_unique<qenVisibiltyDict>();
    if (nod->setAt(kHistoryKey, created.get(), id) != Acad::eOk) {
        nod->close();
        return nullptr;
    }
    // After setAt the database owns the object, so the pointer is released and the object closed,
    // not deleted. On a failed setAt the unique_ptr still owns it and deletes it.
    created.release()->close();
    const Acad::ErrorStatus found = nod->getAt(kHistoryKey, id);
    nod->close();
    return found == Acad::eOk ? openEntry(id, mode) : nullptr;
}

void qenVisibiltyManager::addUnvisible(const AcDbObjectIdArray& ids)
{
    if (ids.isEmpty())
        return;
    if (OpenHistory history = open(ids[0].database(), AcDb::kForWrite))
        history->addUnvisible(ids);
}

int qenVisibiltyManager::getCountAllBack(AcDbDatabase* db)
{
    OpenHistory history = open(db, AcDb::kForRead);
    return history ? history->countAllBack() : 0;
}

int qenVisibiltyManager::isBackPossible(AcDbDatabase* db)
{
    OpenHistory history = open(db, AcDb::kForRead);
    return history && history->isBackPossible() ? 1 : 0;
}

int qenVisibiltyManager::isForwardPossible(AcDbDatabase* db)
{
    OpenHistory history = open(db, AcDb::kForRead);
    return history && history->isForwardPossible() ? 1 : 0;
}

void qenVisibiltyManager::stepBack(AcDbDatabase* db)
{
    if (OpenHistory history = open(db, AcDb::kForWrite))
        history->stepBack();
}

void qenVisibiltyManager::stepForward(AcDbDatabase* db)
{
    if (OpenHistory history = open(db, AcDb::kForWrite))
        history->stepForward();
}

void qenVisibiltyManager::stepAllBack(AcDbDatabase* db)
{
    // One open serves all steps, and the loop ends because each step takes a set off the back
    // stack. Sets A, B, C end up forward as C, B, A, from which stepAllForward hides A, B and C in
    // turn.
    if (OpenHistory history = open(db, AcDb::kForWrite))
        while (history->isBackPossible())
            history->stepBack();
}

void qenVisibiltyManager::stepAllForward(AcDbDatabase* db)
{
    if (OpenHistory history = open(db, AcDb::kForWrite))
        while (history->isForwardPossible())
            history->stepForward();
}

AcRxClass* qenVisibiltyManager::dictDesc() { return qenVisibiltyDict::desc(); }
