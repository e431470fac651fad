/*
 * Files the version record shared by the pipe representations, after the parent's data in both
 * directions. The DWG methods do this themselves, while the DXF methods leave it to qenDxfRecord.
 */
#include "pelmor/display/qenPipeDispRep.h"

#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

qenPipeDispRep::qenPipeDispRep() = default;

int qenPipeDispRep::BirthVersion() const { return kVersion; }

int qenPipeDispRep::CurrentVersion() const { return kVersion; }

Acad::ErrorStatus qenPipeDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenPipeDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    // The version is read only if the parent's fields came in without error, since it follows them
    // in the stream.
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    return m_ownVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenPipeDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The lambda's qualified call runs the parent's method; an unqualified one would dispatch back
    // here without end. isA() yields the concrete class's name.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), kVersion);
}

Acad::ErrorStatus qenPipeDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    // A file filer skips the write assertion, which other DXF filers must pass.
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), kVersion,
        m_ownVersion);
}
