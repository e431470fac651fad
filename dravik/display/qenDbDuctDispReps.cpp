#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/resbuf.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctAxisDispRep, QenDbDispRep, L"QENDBDUCTAXISDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctBezugDispRep, QenDbDispRep, L"QENDBDUCTBEZUGDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctBodyDispRep, QenDbDispRep, L"QENDBDUCTBODYDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctDirectionDispRep, QenDbDispRep, L"QENDBDUCTDIRECTIONDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctInnenlebenDispRep, QenDbDispRep, L"QENDBDUCTINNENLEBENDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctIsoDispRep, QenDbDispRep, L"QENDBDUCTISODISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctLineDispRep, QenDbDispRep, L"QENDBDUCTLINEDISPREP", dravikAppDescription())

// ---- shared record ------------------------------------------------------------------------------

qenDbDuctDispRep::qenDbDuctDispRep() = default;

int qenDbDuctDispRep::BirthVersion() const { return kVersion; }
int qenDbDuctDispRep::CurrentVersion() const { return kVersion; }
AcRxClass* qenDbDuctDispRep::getEntityClass() const { return qenDbDuct::desc(); }
Acad::ErrorStatus qenDbDuctDispRep::audit(AcDbAuditInfo* auditInfo) { return QenDbDispRep::audit(auditInfo); }

Acad::ErrorStatus qenDbDuctDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_ownVersion = version;
    return version == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenDbDuctDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    if (const Acad::ErrorStatus es = QenDbDispRep::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, isA()->name());
    if (filer->filerType() != AcDb::kBagFiler)
        filer->writeInt32(AcDb::kDxfInt32, kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuctDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = QenDbDispRep::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(isA()->name()))
        return Acad::eBadDxfSequence;
    resbuf item{};
    std::int32_t version = kVersion;
    if (filer->readItem(&item) == Acad::eOk) {
        if (item.restype == AcDb::kDxfInt32)
            version = item.resval.rlong;
        else
            filer->pushBackItem();
    }
    if (version > kVersion)
        return Acad::eMakeMeProxy;
    m_ownVersion = version;
    return filer->filerStatus();
}

// ---- the seven classes --------------------------------------------------------------------------

#define DRAVIK_DUCT_DISP_REP_BODY(NAME, KEY)                                                       \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    CString& NAME::getRepKey(CString& key) const                                                   \
    {                                                                                              \
        key = KEY;                                                                                 \
        return key;                                                                                \
    }

DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctAxisDispRep, L"M_RohrAchsen")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctBezugDispRep, L"P_Bezugskanten")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctDirectionDispRep, L"G_Stroemungsrichtung")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctInnenlebenDispRep, L"S_Innenleben")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctIsoDispRep, L"B_Isolierung")

CString& qenDbDuctBodyDispRep::getRepKey(CString& key) const
{
    key = L"A_Koerper";
    return key;
}

CString& qenDbDuctLineDispRep::getRepKey(CString& key) const
{
    key = L"F_Einstrich";
    return key;
}

AcGePoint3d qenDuctNearestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& pickPoint,
                                    const AcGeMatrix3d& viewXform)
{
    AcGeVector3d view = AcGeVector3d::kZAxis;
    view.transformBy(viewXform.inverse());
    if (view.isZeroLength())
        view = AcGeVector3d::kZAxis;
    view.normalize();
    const AcGeLineSeg3d pick(pickPoint, pickPoint - view * 1000000.0);
    if (a.isEqualTo(b))
        return a;
    AcGePoint3d onPick;
    return AcGeLineSeg3d(a, b).closestPointTo(pick, onPick);
}
