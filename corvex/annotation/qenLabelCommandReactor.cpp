/*
 * Counts nested commands and starts the label update when the count falls back to zero. install
 * and remove add and take off the single reactor instance, and a file-open notification goes
 * straight to the viewport checks without touching the count.
 */
#include "corvex/annotation/qenLabelCommandReactor.h"

#include "corvex/annotation/qenLostViewportChecks.h"
#include "corvex/annotation/qenLabelManager.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

qenLabelCommandReactor& qenLabelCommandReactor::instance()
{
    static qenLabelCommandReactor reactor;
    return reactor;
}

void qenLabelCommandReactor::install()
{
    qenLabelCommandReactor& reactor = instance();
    if (reactor.m_installed)
        return;
    acedEditor->addReactor(&reactor);
    reactor.m_installed = true;
    // Counting starts afresh, so a command already running at this point ends without a matching
    // start.
    reactor.m_depth = 0;
}

void qenLabelCommandReactor::remove()
{
    qenLabelCommandReactor& reactor = instance();
    if (!reactor.m_installed)
        return;
    acedEditor->removeReactor(&reactor);
    reactor.m_installed = false;
    // The databases must not keep reactors of a module that goes.
    qenLabelManager::forgetCollectedWork();
    qenLostViewportChecks::forget();
}

void qenLabelCommandReactor::commandWillStart(const ACHAR* /*cmdStr*/) { ++m_depth; }
void qenLabelCommandReactor::commandEnded(const ACHAR* /*cmdStr*/) { commandDone(); }
void qenLabelCommandReactor::commandCancelled(const ACHAR* /*cmdStr*/) { commandDone(); }

void qenLabelCommandReactor::commandDone()
{
    // The test keeps the count from going below zero in that case; such an end is treated as the
    // outermost one.
    if (m_depth > 0)
        --m_depth;
    if (m_depth > 0)
        return;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // The command's lock is gone: the label changes take one of their own.
    AcAxDocLock lock(db);
    // Without a working database the lock status does not matter, and the collected work is still
    // run.
    if (db != nullptr && lock.lockStatus() != Acad::eOk)
        return;
    qenLabelManager::modifyLabelsAfterCommandEnded();
}

void qenLabelCommandReactor::dwgFileOpened(AcDbDatabase* db, const ACHAR* /*fileName*/)
{
    qenLostViewportChecks::run(db);
}
