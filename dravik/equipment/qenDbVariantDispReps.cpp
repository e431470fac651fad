/*
 * Registers the seven display representations and reads and writes the record they share. DWG and
 * DXF alike store the base representation's fields and the record version, and input takes over a
 * version only after it was read successfully. The macro at the end gives each class its
 * constructor, destructor and key text. A further representation needs an entry in the
 * registration list and in the key list, or it lacks its run-time class or stays abstract.
 */
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

// QenDbDispRep is named as the parent because the shared class in between has no run-time class; a
// run-time type test can therefore not ask for qenDbVariantDispRep.
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantAxisDispRep, QenDbDispRep, L"QENDBVARIANTAXISDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantBezugDispRep, QenDbDispRep, L"QENDBVARIANTBEZUGDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantBodyDispRep, QenDbDispRep, L"QENDBVARIANTBODYDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantDirectionDispRep, QenDbDispRep, L"QENDBVARIANTDIRECTIONDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantInsideDispRep, QenDbDispRep, L"QENDBVARIANTINSIDEDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantIsoDispRep, QenDbDispRep, L"QENDBVARIANTISODISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantLineDispRep, QenDbDispRep, L"QENDBVARIANTLINEDISPREP", dravikAppDescription())

// ---- shared record ------------------------------------------------------------------------------

qenDbVariantDispRep::qenDbVariantDispRep() = default;

// Raising kVersion changes the reported versions, the number written and the highest number
// accepted on input, all together.
int qenDbVariantDispRep::BirthVersion() const { return kVersion; }
int qenDbVariantDispRep::CurrentVersion() const { return kVersion; }
AcRxClass* qenDbVariantDispRep::getEntityClass() const { return qenDbVariant::desc(); }
Acad::ErrorStatus qenDbVariantDispRep::audit(AcDbAuditInfo* auditInfo) { return QenDbDispRep::audit(auditInfo); }

Acad::ErrorStatus qenDbVariantDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The current version goes out, not the one last read: a record read as version 12 is saved as
    // 40. It has to follow the base fields, since dwgInFields reads in that order.
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVariantDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Versions 0 and 41 both end here, with m_ownVersion untouched. The status makes AutoCAD keep
    // the object as a proxy instead of loading a record this code does not know.
    if (version < 1 || version > kVersion)
        return Acad::eMakeMeProxy;
    // The record holds nothing beyond its version: older ones read alike.
    m_ownVersion = version;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVariantDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    // The base fields are passed in as a callback, so writeLevel decides when they are written.
    // isA() gives the actual class, so each of the seven passes its own name.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), kVersion);
}

Acad::ErrorStatus qenDbVariantDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), kVersion, version);
    // After a failed read the member keeps its earlier value, 0 in a new object.
    if (es == Acad::eOk)
        m_ownVersion = version;
    return es;
}

// ---- the seven classes --------------------------------------------------------------------------

#define DRAVIK_VARIANT_DISP_REP_BODY(NAME, KEY)                                                    \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    CString& NAME::getRepKey(CString& key) const                                                   \
    {                                                                                              \
        key = KEY;                                                                                 \
        return key;                                                                                \
    }

// getRepKey fills the caller's string and returns that same reference, so the result lives only as
// long as the string passed in.
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantAxisDispRep, L"M_RohrAchsen")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantBezugDispRep, L"P_Bezugskanten")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantBodyDispRep, L"A_Koerper")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantDirectionDispRep, L"G_Stroemungsrichtung")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantInsideDispRep, L"M_Innenleben")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantIsoDispRep, L"B_Isolierung")
DRAVIK_VARIANT_DISP_REP_BODY(qenDbVariantLineDispRep, L"Luftkanal Linie")
