/*
 * Counts running commands and, when the outermost one ends or is cancelled, examines the objects
 * recorded as modified in the working database. The ids come from CorvexDbData, where
 * QenUtBlockRefReactor::modified adds them as objects change. The examination is skipped when
 * nothing was recorded, when an outside command is active or when the document cannot be locked.
 */
#include "corvex/framework/QenModifiedComponentsReactor.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

QenModifiedComponentsReactor& QenModifiedComponentsReactor::instance()
{
    static QenModifiedComponentsReactor reactor;
    return reactor;
}

void QenModifiedComponentsReactor::install()
{
    QenModifiedComponentsReactor& reactor = instance();
    if (reactor.m_installed)
        return;
    acedEditor->addReactor(&reactor);
    reactor.m_installed = true;
    reactor.m_depth = 0;
}

void QenModifiedComponentsReactor::remove()
{
    QenModifiedComponentsReactor& reactor = instance();
    if (!reactor.m_installed)
        return;
    acedEditor->removeReactor(&reactor);
    reactor.m_installed = false;
}

bool QenModifiedComponentsReactor::isInstalled() { return instance().m_installed; }

void QenModifiedComponentsReactor::commandWillStart(const ACHAR* /*cmdStr*/) { ++m_depth; }
void QenModifiedComponentsReactor::commandEnded(const ACHAR* /*cmdStr*/) { commandDone(); }
void QenModifiedComponentsReactor::commandCancelled(const ACHAR* /*cmdStr*/) { commandDone(); }

void QenModifiedComponentsReactor::commandDone()
{
    // With one command nested in another the count goes 1, 2, 1, 0, and only the last step leads
    // on to the examination. The check keeps the count at 0 when a command ends whose start was
    // not heard, such as one already running at install.
    if (m_depth > 0)
        --m_depth;
    if (m_depth > 0)
        return;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
    if (db == nullptr)
        return;
    CorvexDbData* data = CorvexDbData::instance(db);
    AcDbObjectIdArray* modified = nullptr;
    data->modifiedIds(modified);
    if (data->isACommandActive() || modified == nullptr || modified->isEmpty())
        return;
    // The command's lock is gone: the changes of the examination need one of their own.
    AcAxDocLock lock(db);
    if (lock.lockStatus() != Acad::eOk)
        return;
    AcDbObjectIdArray components;
    AcDbObjectIdArray released;
    ModifiedConstructionComponentsExaminer examiner(db);
    examiner.examineModifiedConstructionComponents(components, released);
}
