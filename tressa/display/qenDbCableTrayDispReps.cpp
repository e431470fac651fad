// The shared record of the cable-tray part's representations, their class members, view keys
// and the nearest snap on a two-ended tray.
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/app/TressaModule.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGeLineSeg3d.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbCableTrayBodyDispRep, QenDbDispRep, L"QENDBDUCTBODYDISPREP", tressaAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbCableTrayBezugDispRep, QenDbDispRep, L"QENDBDUCTBEZUGDISPREP", tressaAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbCableTrayLineDispRep, QenDbDispRep, L"QENDBDUCTLINEDISPREP", tressaAppDescription())

qenDbCableTrayDispRep::qenDbCableTrayDispRep() = default;

int qenDbCableTrayDispRep::BirthVersion() const { return kVersion; }
int qenDbCableTrayDispRep::CurrentVersion() const { return kVersion; }
AcRxClass* qenDbCableTrayDispRep::getEntityClass() const { return qenDbCableTray::desc(); }
Acad::ErrorStatus qenDbCableTrayDispRep::audit(AcDbAuditInfo* auditInfo) { return QenDbDispRep::audit(auditInfo); }

Acad::ErrorStatus qenDbCableTrayDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbCableTrayDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_version = version;
    return version == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenDbCableTrayDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), kVersion);
}

Acad::ErrorStatus qenDbCableTrayDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), kVersion, version);
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

qenDbCableTrayBezugDispRep::qenDbCableTrayBezugDispRep() = default;
qenDbCableTrayBezugDispRep::~qenDbCableTrayBezugDispRep() = default;
void qenDbCableTrayBezugDispRep::getViewKey(CString& key) const { key = L"P_Bezugskanten"; }

void qenDbCableTrayBodyDispRep::getViewKey(CString& key) const { key = L"A_Koerper"; }

qenDbCableTrayLineDispRep::qenDbCableTrayLineDispRep() = default;
qenDbCableTrayLineDispRep::~qenDbCableTrayLineDispRep() = default;
void qenDbCableTrayLineDispRep::getViewKey(CString& key) const { key = L"F_Einstrich"; }

void qenCableTrayAppendNearest(const qenDbCableTray& tray, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                               AcGePoint3dArray& snapPoints)
{
    if (tray.getAnschlussAnzahl(false) != 2)
        return;
    const AcGePoint3d a = tray.getKanalAnschluss(0)->getPosition();
    const AcGePoint3d b = tray.getKanalAnschluss(1)->getPosition();
    AcGeVector3d view = AcGeVector3d::kZAxis;
    view.transformBy(viewXform.inverse());
    if (view.isZeroLength())
        view = AcGeVector3d::kZAxis;
    view.normalize();
    if (a.isEqualTo(b)) {
        snapPoints.append(a);
        return;
    }
    const AcGeLineSeg3d pick(pickPoint, pickPoint - view * 1000000.0);
    AcGePoint3d onPick;
    snapPoints.append(AcGeLineSeg3d(a, b).closestPointTo(pick, onPick));
}
