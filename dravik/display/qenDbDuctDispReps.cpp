/*
 * Registers the duct display representations with the ObjectARX run-time class system and supplies
 * what they have in common: the record each one files, the view key each one answers and the test
 * for single-line drawing. The filing methods pass the fixed version to inherited helpers on
 * output and keep the version read in m_ownVersion on input. Most draw methods live with their own
 * view, and they call the single-line test here before they build any geometry that such a part
 * does not need. The nearest-point snap is a free function because it needs only the duct and the
 * pick, not a representation.
 */
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/qenSegmentSnap.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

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

bool qenDbDuctDispRep::drawnAsSingleLine(const qenVpDispCfg* cfg, const qenDbDuct& duct)
{
    // Without a viewport configuration there is neither a mode nor a limit to compare with, so the
    // part counts as fully drawn.
    if (cfg == nullptr)
        return false;
    if (cfg->bauteilDisplayMode() == eBauteilEinStrich)
        return true;
    // The comparison is strict: with a limit of 200 a part of 199 becomes a single line, while one
    // of exactly 200 keeps its body.
    return cfg->is1StrichFuerKleineDimensionen() != 0 && duct.getMaxAnschlussBreite() < cfg->getMaxMMFuerEinStrich();
}

Acad::ErrorStatus qenDbDuctDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The constant is written, not m_ownVersion, so a representation that was never read
    // (m_ownVersion 0) still files version 1.
    return writeOwnVersion(filer, kVersion);
}

Acad::ErrorStatus qenDbDuctDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    return readOwnVersion(filer, kVersion, m_ownVersion);
}

Acad::ErrorStatus qenDbDuctDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    return writeOwnDxfLevel(filer, kVersion);
}

Acad::ErrorStatus qenDbDuctDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfLevel(filer, kVersion, m_ownVersion);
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

// These five take constructor, destructor and key from the macro. The body and single-line classes
// define their keys by hand below, so a change to the macro does not reach them.
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctAxisDispRep, L"M_RohrAchsen")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctBezugDispRep, L"P_Bezugskanten")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctDirectionDispRep, L"G_Stroemungsrichtung")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctInnenlebenDispRep, L"S_Innenleben")
DRAVIK_DUCT_DISP_REP_BODY(qenDbDuctIsoDispRep, L"B_Isolierung")

// The flow direction draws nothing for duct parts.
bool qenDbDuctDirectionDispRep::draw(QenStreamAcad&, QenDispRepTData&) { return true; }

CString& qenDbDuctBodyDispRep::getRepKey(CString& key) const
{
    // The insulation view asks the viewport configuration for this same literal to learn whether
    // the body view is active, so both places must change together.
    key = L"A_Koerper";
    return key;
}

CString& qenDbDuctLineDispRep::getRepKey(CString& key) const
{
    key = L"F_Einstrich";
    return key;
}

void qenDuctAppendNearest(const qenDbDuct& duct, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                          AcGePoint3dArray& snapPoints)
{
    // This guard also makes the fixed indexes 0 and 1 below valid.
    if (duct.getAnschlussCount(false) != 2)
        return;
    qenAppendNearestOnSegment(duct.getKanalAnschluss(0)->getPosition(), duct.getKanalAnschluss(1)->getPosition(),
                              pickPoint, viewXform, snapPoints);
}
