// The duct part: construction, copying, filing.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CLogger.h>

#include <cfloat>
#include <memory>
#include <numbers>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuct, qenDbMediumObject, L"QENDBDUCT", dravikAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"qenDbDuct";

// Records that a file held more entries than the part has slots; loading goes on with those kept.
void logDropped(const wchar_t* what, int declared, int kept)
{
    CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                  CString(L"qenDbDuct: ") + what + L" beyond the part's slots dropped (" +
                                      CString(std::to_wstring(declared).c_str()) + L" in the record, " +
                                      CString(std::to_wstring(kept).c_str()) + L" kept)");
}

}  // namespace

AcRxClass* qenDbDuct::cachedDesc() { return desc(); }

qenDbDuct::qenDbDuct()
    : m_basePoint(undefinedPoint()), m_basePoint2(undefinedPoint()), m_axisPoint1(undefinedPoint()),
      m_axisPoint2(undefinedPoint())
{
    // The centres stay undefined until a calculation such as the type 6 outline stores them.
    m_centres.fill(undefinedPoint());
    // Reserves memory only; the logical length stays 0, so a new part files no control points.
    m_controlPoints.setPhysicalLength(10);
    m_controlPoints.setGrowLength(8);
    setBauteilGruppenTyp(2);
}

qenDbDuct::~qenDbDuct()
{
    // Called before anything is freed, since the body builder's s_duct pointer may still refer to
    // this part.
    qenDbDuctBodyUtils::forgetDuct(this);
    clearAnschluesse();
    clearAusschnitte();
}

// Deletes the owned ends and nulls their slots, so a second call, or the destructor after it,
// deletes nothing twice. The count must go to 0 as well, because dwgOutFields dereferences every
// slot below it without a null check.
void qenDbDuct::clearAnschluesse()
{
    for (qenDbDuctAnschluss*& end : m_anschluesse) {
        delete end;
        end = nullptr;
    }
    m_anschlussCount = 0;
}

void qenDbDuct::clearAusschnitte()
{
    for (qenDbDuctAusschnitt*& cut : m_ausschnitte) {
        delete cut;
        cut = nullptr;
    }
    m_ausschnittCount = 0;
}

int qenDbDuct::CurrentVersion() const { return kCurrentVersion; }
int qenDbDuct::BirthVersion() const { return kCurrentVersion; }
Acad::ErrorStatus qenDbDuct::virtualClose() { return AcDbObject::close(); }
Acad::ErrorStatus qenDbDuct::virtualErase(bool erasing) { return AcDbObject::erase(erasing); }
Acad::ErrorStatus qenDbDuct::virtualUpgradeOpen() { return AcDbObject::upgradeOpen(); }
Acad::ErrorStatus qenDbDuct::virtualDowngradeOpen() { return AcDbObject::downgradeOpen(); }

void qenDbDuct::leerOp1() {}
void qenDbDuct::leerOp5() {}

// ---- copying ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::copyFrom(const AcRxObject* other)
{
    AcDbObject::copyFrom(other);
    const qenDbDuct* source = qenDbDuct::cast(other);
    if (source == nullptr)
        return Acad::eInvalidInput;
    // Without this test a copy onto itself would lose its ends and cut-outs, because each slot is
    // deleted and nulled before the same slot of the source is read.
    if (source == this)
        return Acad::eOk;
    m_anschlussCount = 0;
    for (int i = 0; i < kMaxAnschluesse; ++i) {
        delete m_anschluesse[i];
        m_anschluesse[i] = nullptr;
        if (const qenDbDuctAnschluss* end = source->m_anschluesse[i]) {
            // A new object and not the source's pointer: each part deletes its own ends, so a
            // shared one would be deleted twice. Parent and slot number are set after the
            // assignment so that they refer to this part.
            auto* copy = new qenDbDuctAnschluss();
            *copy = *end;
            copy->setParent(this);
            copy->setSwpNr(i);
            m_anschluesse[i] = copy;
            ++m_anschlussCount;
        }
    }
    m_ausschnittCount = 0;
    for (int i = 0; i < kMaxAusschnitte; ++i) {
        delete m_ausschnitte[i];
        m_ausschnitte[i] = nullptr;
        if (const qenDbDuctAusschnitt* cut = source->m_ausschnitte[i]) {
            auto* copy = new qenDbDuctAusschnitt();
            *copy = *cut;
            copy->setParent(this);
            copy->setSwpNr(i);
            m_ausschnitte[i] = copy;
            ++m_ausschnittCount;
        }
    }
    m_innenIsoId = source->m_innenIsoId;
    m_bauteilTyp = source->m_bauteilTyp;
    m_bauteilArt = source->m_bauteilArt;
    setBauteilBezug(source->getBauteilBezug());
    m_params = source->m_params;
    m_intParams = source->m_intParams;
    m_basePoint = source->m_basePoint;
    m_basePoint2 = source->m_basePoint2;
    m_tangentIn = source->m_tangentIn;
    m_tangentOut = source->m_tangentOut;
    m_centres = source->m_centres;
    m_trennblech = source->m_trennblech;
    m_controlPoints = source->m_controlPoints;
    m_curvePoints = source->m_curvePoints;
    m_graphicsDirty = 1;
    // Runs last, when the parameters, connections and control points have all been taken over.
    updateGeometry();
    return Acad::eOk;
}

// ---- DWG ----------------------------------------------------------------------------------------
//
//  1 Int32 record version (3)            9 n connection records
//  2 Int32 discarded (read in version 1) 10 Int32 cut-out count m (unmarked cut-outs)
//  3 hard pointer inner insulation       11 m cut-out records
//  4 Int32 part type                     12 Int16 control-point count k
//  5 32 Double P0..P31                   13 k Point3d
//  6 8 Int32 I0..I7                      14 Int16 reference kind
//  7 Vector3d reference offset           15 String parts-set name   (version 3, file filers)
//  8 Int32 connection count n            16 String part-dictionary key (version 3, file filers)

Acad::ErrorStatus qenDbDuct::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeHardPointerId(m_innenIsoId);
    filer->writeInt32(m_bauteilTyp);
    for (double value : m_params)
        filer->writeDouble(value);
    for (std::int32_t value : m_intParams)
        filer->writeInt32(value);
    filer->writeVector3d(m_bezugVec);
    filer->writeInt32(m_anschlussCount);
    // Relies on the ends filling slots 0 to m_anschlussCount - 1 without a gap. The number of
    // records must equal the count just written, or the reader loses its place.
    for (int i = 0; i < m_anschlussCount; ++i)
        m_anschluesse[i]->dwgOutFields(filer);
    // Marked cut-outs file nothing, so the count is that of the others.
    filer->writeInt32(unmarkedAusschnittCount());
    for (int i = 0; i < m_ausschnittCount; ++i)
        m_ausschnitte[i]->dwgOutFields(filer);
    filer->writeInt16(static_cast<std::int16_t>(m_controlPoints.length()));
    for (int i = 0; i < m_controlPoints.length(); ++i)
        filer->writePoint3d(m_controlPoints[i]);
    filer->writeInt16(static_cast<std::int16_t>(getBauteilBezug()));
    // The two names are written for file filers only, so undo and copy filers do not carry them.
    // dwgInFields reads them under the same condition, and the two tests must change together.
    if (filer->filerType() == AcDb::kFileFiler) {
        const wchar_t* setName = qenPartsSetsManager::partsSetName(getPartsSetId());
        CString name = setName != nullptr ? CString(setName) : CString();
        if (name.IsEmpty() && !m_partsSetName.IsEmpty())
            CLogger::GetInstance()->Write(L"ASSERT", __FILE__, __LINE__, L"Set name lost!");
        // Falls back to the name read from the file, so saving keeps it even when the parts set
        // cannot be resolved in this session.
        if (name.IsEmpty())
            name = m_partsSetName;
        filer->writeString(name.GetString());
        CString key;
        if (!getPartDictId().isNull()) {
            AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
            if (dict.openStatus() == Acad::eOk)
                key = dict->getStrId();
        }
        // An empty key can mean no dictionary id, a failed open or an empty id string; in each
        // case the key from the file is kept.
        if (key.IsEmpty())
            key = m_partDictKey;
        filer->writeString(key.GetString());
    }
    return filer->filerStatus();
}

// Reads the fields in the exact order in which dwgOutFields writes them, with branches for older
// record versions. The ends and cut-outs already held are replaced only after both new lists were
// read, so an error before that leaves them in place; the parameters are overwritten as they are
// read.
Acad::ErrorStatus qenDbDuct::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readInt32(&m_recordVersion);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // For a version outside 1 to 3 the layout is unknown. eMakeMeProxy lets the host keep the
    // object as a proxy instead of misreading its data.
    if (m_recordVersion < 1 || m_recordVersion > kCurrentVersion)
        return Acad::eMakeMeProxy;
    // Version 1 has one more number here; it must be consumed or all later fields would be read
    // shifted.
    if (m_recordVersion == 1) {
        std::int32_t discarded = 0;
        filer->readInt32(&discarded);
    }
    AcDbHardPointerId innenIso;
    filer->readHardPointerId(&innenIso);
    m_innenIsoId = innenIso;
    std::int32_t typ = -1;
    filer->readInt32(&typ);
    setBauteilTyp(typ);
    for (double& value : m_params)
        filer->readDouble(&value);
    for (std::int32_t& value : m_intParams)
        filer->readInt32(&value);
    // In version 1, a P15 strictly between 0 and 2 is taken as radians and turned into degrees:
    // 1.5 becomes about 85.9. Values from 2 up are left as degrees.
    if (m_recordVersion == 1 && m_params[15] > 0.0 && m_params[15] < 2.0)
        m_params[15] = m_params[15] * 180.0 / std::numbers::pi;
    AcGeVector3d bezugVec;
    filer->readVector3d(&bezugVec);
    m_bezugVec = bezugVec;
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();

    // Connection ends and cut-outs are read aside and take their slots only when the whole list
    // was read; a record with more than the part's slots has the surplus read and dropped.
    std::int32_t count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (count < 0)
        return Acad::eMakeMeProxy;
    Acad::ErrorStatus endStatus = Acad::eOk;
    std::array<std::unique_ptr<qenDbDuctAnschluss>, kMaxAnschluesse> ends;
    for (int i = 0; i < count; ++i) {
        auto end = std::make_unique<qenDbDuctAnschluss>();
        end->setParent(this);
        const Acad::ErrorStatus es = end->dwgInFields(filer);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        // An end that asks for a proxy does not stop the reading, because the rest of the record
        // must still be consumed. Its status is remembered and returned at the end; other errors
        // stop at once.
        if (es != Acad::eOk && es != Acad::eMakeMeProxy)
            return es;
        if (es == Acad::eMakeMeProxy)
            endStatus = es;
        // Surplus ends are still read in full, to keep the filer in step, and are freed at the end
        // of their pass.
        if (i < kMaxAnschluesse)
            ends[i] = std::move(end);
    }
    const int endCount = std::min<int>(count, kMaxAnschluesse);
    if (count > kMaxAnschluesse)
        logDropped(L"connection ends", count, kMaxAnschluesse);

    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (count < 0)
        return Acad::eMakeMeProxy;
    std::array<std::unique_ptr<qenDbDuctAusschnitt>, kMaxAusschnitte> cuts;
    // Cut-outs take their radius from the part's first end (index 0 of ends, then cut-outs): the
    // new list's while they are read, never the old one's.
    qenDbDuctAnschluss* const oldFirst = m_anschluesse[0];
    qenDbDuctAusschnitt* const oldFirstCut = m_ausschnitte[0];
    const int oldCount = m_anschlussCount;
    const int oldCutCount = m_ausschnittCount;
    // Only lent: ends still owns the object, and the slot is null when the record has no ends.
    m_anschluesse[0] = ends[0].get();
    m_anschlussCount = endCount;
    m_ausschnittCount = 0;
    Acad::ErrorStatus cutStatus = Acad::eOk;
    for (int i = 0; i < count && cutStatus == Acad::eOk; ++i) {
        auto cut = std::make_unique<qenDbDuctAusschnitt>();
        cut->setParent(this);
        // The first cut-out is made visible while it is being read, since it may look itself up
        // through the part.
        if (i == 0) {
            m_ausschnitte[0] = cut.get();
            m_ausschnittCount = 1;
        }
        cutStatus = cut->dwgInFields(filer);
        if (i < kMaxAusschnitte)
            cuts[i] = std::move(cut);
    }
    // The old pointers go back before any return. Otherwise the slots would keep addresses that
    // ends and cuts free on leaving, and the old objects would leak.
    m_anschluesse[0] = oldFirst;
    m_anschlussCount = oldCount;
    m_ausschnitte[0] = oldFirstCut;
    m_ausschnittCount = oldCutCount;
    if (cutStatus != Acad::eOk)
        return cutStatus;
    const int cutCount = std::min<int>(count, kMaxAusschnitte);
    if (count > kMaxAusschnitte)
        logDropped(L"cut-outs", count, kMaxAusschnitte);
    clearAnschluesse();
    // release hands ownership to the slot; from here clearAnschluesse has to delete the end.
    for (int i = 0; i < endCount; ++i)
        m_anschluesse[i] = ends[i].release();
    m_anschlussCount = endCount;
    clearAusschnitte();
    for (int i = 0; i < cutCount; ++i)
        m_ausschnitte[i] = cuts[i].release();
    m_ausschnittCount = cutCount;

    std::int16_t points = 0;
    filer->readInt16(&points);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // Tested before the array is sized, as a negative length cannot be allocated.
    if (points < 0)
        return Acad::eMakeMeProxy;
    m_controlPoints.setLogicalLength(points);
    for (int i = 0; i < points; ++i)
        filer->readPoint3d(&m_controlPoints[i]);
    // Curve points are not filed, so a part that has none rebuilds them from its control points.
    if (points > 0 && m_curvePoints.length() == 0)
        setupFlexCurvePoints();
    std::int16_t bezug = 4;
    filer->readInt16(&bezug);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    setBauteilBezug(static_cast<enBezugType>(bezug));

    const bool fileFiler = filer->filerType() == AcDb::kFileFiler;
    // Records of versions 1 and 2 end before the two strings, so reading them there would run past
    // the part's data.
    if (m_recordVersion >= 3 && fileFiler) {
        std::wstring setName;
        std::wstring dictKey;
        filer->readString(setName);
        filer->readString(dictKey);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        m_partsSetName = setName.c_str();
        m_partDictKey = dictKey.c_str();
    }
    // For types 100 and 101 one missing name is enough to replace both, so that set and key always
    // belong together.
    if (fileFiler && (m_partsSetName.IsEmpty() || m_partDictKey.IsEmpty()) &&
        (m_bauteilTyp == 100 || m_bauteilTyp == 101)) {
        m_partsSetName = L"LUEFTUNGROHR_RR";
        m_partDictKey = L"WF";
    }
    m_graphicsDirty = 1;
    updateGeometry();
    if (fileFiler && m_bauteilArt == eKanal) {
        if (objZeinh() > m_params[0])
            virtualErase(true);
        // Types 1 and 3 are told apart by P0 on loading from a file: 900 makes type 1 a type 3,
        // and 901 makes type 3 a type 1. Writing the field directly leaves m_bauteilArt valid,
        // because both types are of kind eKanal.
        if (m_bauteilTyp == 1 && m_params[0] <= 900.0)
            m_bauteilTyp = 3;
        else if (m_bauteilTyp == 3 && m_params[0] > 900.0)
            m_bauteilTyp = 1;
    }
    if (m_intParams[3] < 1)
        m_intParams[2] = -1;
    // Returned only now, after the whole record has been read and the part filled.
    if (endStatus != Acad::eOk)
        return endStatus;
    return filer->filerStatus();
}

// Marked cut-outs stay in their slots until removed, so this can be lower than m_ausschnittCount:
// three cut-outs with one marked give 2. It must match the number of records that the cut-outs
// really write.
int qenDbDuct::unmarkedAusschnittCount() const
{
    int count = 0;
    for (int i = 0; i < m_ausschnittCount; ++i)
        count += m_ausschnitte[i]->isMarkedForRemoval() ? 0 : 1;
    return count;
}

// ---- DXF ----------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Drawing data goes through DWG only; a DXF file is refused here before the base class writes
    // anything.
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, kClassName);
    // A bag filer gets no version item; dxfInFields then assumes the current version.
    if (filer->filerType() != AcDb::kBagFiler)
        filer->writeInt32(qenDxfCode(90), kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDuct::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        // The error is set on the filer as well as returned, so the reading stops with a message.
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    assertWriteEnabled();
    setChanged();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kClassName))
        return Acad::eBadDxfSequence;
    resbuf item{};
    std::int32_t version = kCurrentVersion;
    if (filer->readItem(&item) == Acad::eOk) {
        if (item.restype == 90)
            version = item.resval.rlong;
        else
            filer->pushBackItem();
    }
    if (version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_recordVersion = version;
    return filer->filerStatus();
}
