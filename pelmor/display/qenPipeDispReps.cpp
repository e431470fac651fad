/*
 * Files qenPipeDispRep and defines the concrete representation classes of seven part types through
 * two local macros. Saving writes the parent's fields and then the class's own version; loading
 * reads them back in that order, and a DWG version that differs turns the object into a proxy. The
 * rows at the end settle each class's DXF name, application string and entity class. Only
 * qenDbRohr and qenDbFlexRohr have a flat body, which reuses the filers of the matching body
 * class, and qenDbFlansch has no insulation class.
 */
#include "pelmor/display/qenPipeDispReps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

qenPipeDispRep::qenPipeDispRep() = default;

// Birth and current version are the same constant that the filers below write and compare, so a
// change of kVersion moves all of them together.
int qenPipeDispRep::BirthVersion() const { return kVersion; }

int qenPipeDispRep::CurrentVersion() const { return kVersion; }

Acad::ErrorStatus qenPipeDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The object must be open for read before its fields are filed; the assertion stops a call on
    // a closed one.
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    // Nothing is appended after a failed base write, because the version would then no longer sit
    // behind a complete set of base fields.
    if (es != Acad::eOk)
        return es;
    // The constant is written, not m_ownVersion, so a value read earlier has no influence on a
    // save.
    filer->writeInt32(kVersion);
    // The result of writeInt32 is not looked at; the filer's status carries a write error to the
    // caller.
    return filer->filerStatus();
}

// Mirrors dwgOutFields step by step, because a DWG filer hands back values purely by position.
Acad::ErrorStatus qenPipeDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    // The || stops at a failed base read, leaving m_ownVersion as it was; otherwise es takes the
    // result of reading the integer.
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    // The test is for equality, so older and newer data are treated alike: with a kVersion of 2, a
    // stored 1 and a stored 3 would both give eMakeMeProxy. Raising kVersion therefore turns
    // objects saved before into proxies unless a branch for the old number is added here.
    return m_ownVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenPipeDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The lambda names QenDbDispRep explicitly, which runs the base level without virtual
    // dispatch; a plain dxfOutFields(f) would come back into this method and recurse. isA() gives
    // the run-time class, so an object of a derived class passes the derived name.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), kVersion);
}

Acad::ErrorStatus qenPipeDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    // The write check is skipped while a DXF file is being read; for other filer types the object
    // has to be open for write.
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    // Passes the same name and version as writeLevel above, which keeps both directions paired.
    // m_ownVersion is the member the DWG reader fills too.
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), kVersion,
        m_ownVersion);
}

// APP is a parameter because the rows below differ in it, while the flat macro fixes it to
// pelmorAppDescription(). qenPipeDispRepDefine.h defines the same macro name, so a source that
// sees both needs the two texts to stay identical.
#define PELMOR_PIPE_DISP_REP_BODY(NAME, DXF, APP, ENTITY)                                          \
    QEN_RX_DXF_DEFINE_MEMBERS(NAME, QenDbDispRep, DXF, APP)                                        \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    AcRxClass* NAME::getEntityClass() const { return ENTITY::desc(); }

// Saving a qenDbRohrFlatBodyDispRep, for example, runs qenDbRohrBodyDispRep::dwgOutFields and then
// appends kVersion; loading fills m_flatVersion after the body's fields. BODY has to be a real C++
// base of NAME, since its filers are called on this object. For DXF, L## #NAME turns the class
// name into a wide literal, fixed at compile time, where qenPipeDispRep asks isA().
#define PELMOR_PIPE_FLAT_DISP_REP_BODY(NAME, BODY, DXF)                                            \
    QEN_RX_DXF_DEFINE_MEMBERS(NAME, BODY, DXF, pelmorAppDescription())                             \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    Acad::ErrorStatus NAME::dwgOutFields(AcDbDwgFiler* filer) const                                \
    {                                                                                              \
        const Acad::ErrorStatus es = BODY::dwgOutFields(filer);                                    \
        if (es != Acad::eOk)                                                                       \
            return es;                                                                             \
        filer->writeInt32(kVersion);                                                               \
        return filer->filerStatus();                                                               \
    }                                                                                              \
    Acad::ErrorStatus NAME::dwgInFields(AcDbDwgFiler* filer)                                       \
    {                                                                                              \
        Acad::ErrorStatus es = BODY::dwgInFields(filer);                                           \
        if (es != Acad::eOk || (es = filer->readInt32(&m_flatVersion)) != Acad::eOk)               \
            return es;                                                                             \
        return m_flatVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;              \
    }                                                                                              \
    Acad::ErrorStatus NAME::dxfOutFields(AcDbDxfFiler* filer) const                                \
    {                                                                                              \
        return qenDxfRecord::writeLevel(                                                           \
            filer, [this](AcDbDxfFiler* f) { return BODY::dxfOutFields(f); }, L## #NAME, kVersion); \
    }                                                                                              \
    Acad::ErrorStatus NAME::dxfInFields(AcDbDxfFiler* filer)                                       \
    {                                                                                              \
        return qenDxfRecord::readLevel(                                                            \
            filer, [this](AcDbDxfFiler* f) { return BODY::dxfInFields(f); }, L## #NAME, kVersion,  \
            m_flatVersion);                                                                        \
    }

// N and D shorten the application argument of the rows. Being macros, they replace each later
// token N or D in this file, so code added below must not use those letters as names.
#define N kPelmorPipeSystems
#define D pelmorAppDescription()

// Classes can share a DXF name: QEN_ROHRAXIS_DISPREP stands for the axis class of both qenDbRohr
// and qenDbFlexRohr, and QEN_ROHRBEZUG_DISPREP for six classes, so the name alone does not
// identify the class. The spelling, mixed case included, goes into DXF files and should stay as it
// is.
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbRohr)

PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbFlexRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbFlexRohr)

PELMOR_PIPE_DISP_REP_BODY(qenDbBogenAxisDispRep, L"QEN_BOGENAXIS_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBodyDispRep, L"QEN_BOGENBODY_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenInsulationDispRep, L"QEN_BOGENINSULATION_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenSingleLineDispRep, L"QEN_BOGEN_SINGLE_LINE_DISPREP", N, qenDbBogen)

PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckAxisDispRep, L"QEN_TSTUECKAXIS_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBezugDispRep, L"QEN_TSTUECKBEZUG_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBodyDispRep, L"QEN_TSTUECKBODY_DISPREP", D, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckInsulationDispRep, L"QEN_TSTUECKINSULATION_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckSingleLineDispRep, L"QEN_TSTUECKSingleLine_DISPREP", D, qenDbTStueck)

PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangAxisDispRep, L"QEN_UebergangAXIS_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBodyDispRep, L"QEN_UebergangBODY_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangInsulationDispRep, L"QEN_UebergangINSULATION_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangSingleLineDispRep, L"QEN_UebergangSingleLine_DISPREP", N, qenDbUebergang)

PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilAxisDispRep, L"QEN_EndbauteilAXIS_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBodyDispRep, L"QEN_EndbauteilBODY_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilInsulationDispRep, L"QEN_EndbauteilINSULATION_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilSingleLineDispRep, L"QEN_Endbauteil_SINGLE_LINE_DISPREP", N, qenDbEndbauteil)

PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschAxisDispRep, L"QEN_FlanschAXIS_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBodyDispRep, L"QEN_FlanschBODY_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschSingleLineDispRep, L"QEN_FlanschSingleLine_DISPREP", N, qenDbFlansch)
