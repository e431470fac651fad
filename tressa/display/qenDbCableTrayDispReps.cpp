// The shared record of the cable-tray part's representations, their class members, view keys
// and the nearest snap on a two-ended tray.
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/app/TressaModule.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/qenSegmentSnap.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

// Registers the three representations under their filed names and gives them one shared record, so
// none files fields of its own here. The four filing methods pass the same version constant to the
// framework's helpers, and the two reading ones also pass m_version to receive the version. The
// view keys and the nearest snap stand apart from the filing.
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
    // Writes the constant and not m_version, so a new representation, whose m_version is still 0,
    // is also filed as version 1.
    return writeOwnVersion(filer, kVersion);
}

Acad::ErrorStatus qenDbCableTrayDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    return readOwnVersion(filer, kVersion, m_version);
}

Acad::ErrorStatus qenDbCableTrayDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    return writeOwnDxfLevel(filer, kVersion);
}

Acad::ErrorStatus qenDbCableTrayDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfLevel(filer, kVersion, m_version);
}

qenDbCableTrayBezugDispRep::qenDbCableTrayBezugDispRep() = default;
qenDbCableTrayBezugDispRep::~qenDbCableTrayBezugDispRep() = default;
void qenDbCableTrayBezugDispRep::getViewKey(CString& key) const { key = L"P_Bezugskanten"; }

void qenDbCableTrayBodyDispRep::getViewKey(CString& key) const { key = L"A_Koerper"; }

qenDbCableTrayLineDispRep::qenDbCableTrayLineDispRep() = default;
qenDbCableTrayLineDispRep::~qenDbCableTrayLineDispRep() = default;
void qenDbCableTrayLineDispRep::getViewKey(CString& key) const { key = L"F_Einstrich"; }

// The snap lies on the straight line between the two end positions, for bends too, and not on the
// curved centre line.
void qenCableTrayAppendNearest(const qenDbCableTray& tray, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                               AcGePoint3dArray& snapPoints)
{
    // Trays with another number of ends leave snapPoints untouched. The count also stands in for a
    // null test on connections 0 and 1 below.
    if (tray.getAnschlussAnzahl(false) != 2)
        return;
    qenAppendNearestOnSegment(tray.getKanalAnschluss(0)->getPosition(), tray.getKanalAnschluss(1)->getPosition(),
                              pickPoint, viewXform, snapPoints);
}
