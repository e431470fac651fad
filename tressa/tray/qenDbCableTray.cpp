// The cable-tray part: construction, copying, filing, host protocol.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/app/TressaModule.h"
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiDrawable.h>
#include <acad/DwgItems.h>
#include <halcore/CLogger.h>

#include <memory>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbCableTray, qenDbMediumObject, L"QENDBCABLETRAY", tressaAppDescription())

namespace {

// Writing and reading DXF both pass this name, so the level is written and looked for under the
// same text.
constexpr const wchar_t* kClassName = L"qenDbCableTray";

// A surplus is only a warning and the part still loads. Both counts go into the text: the number
// the record declares and the number of slots.
void logDropped(const wchar_t* what, int declared, int kept)
{
    CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                  CString(L"qenDbCableTray: ") + what + L" beyond the part's slots dropped (" +
                                      CString(std::to_wstring(declared).c_str()) + L" in the record, " +
                                      CString(std::to_wstring(kept).c_str()) + L" kept)");
}

// Reads count records of T into slots (those beyond N are read and dropped); the first failing
// status.
template <class T, std::size_t N>
Acad::ErrorStatus readList(AcDbDwgFiler* filer, AcDbEntity* parent, int count,
                           std::array<std::unique_ptr<T>, N>& slots)
{
    // The loop runs to the declared count and not to N. The filer reads in sequence, so a surplus
    // record left unread would be taken for the fields that follow the list.
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<T>();
        item->setParent(parent);
        // On an early return the unique_ptrs free the current item, and the caller's array frees
        // those already stored.
        if (const Acad::ErrorStatus es = item->dwgInFields(filer); es != Acad::eOk)
            return es;
        if (i < static_cast<int>(N))
            slots[static_cast<std::size_t>(i)] = std::move(item);
    }
    return Acad::eOk;
}

}  // namespace

qenDbCableTray::qenDbCableTray()
    : m_mittelpunkt(undefinedPoint()), m_basePoint2(undefinedPoint()), m_bogenAnfang(undefinedPoint()),
      m_bogenEnde(undefinedPoint())
{
    // Starting values of a new part; copyFrom and dwgInFields overwrite the whole parameter array.
    m_parameterDouble[21] = 200.0;
    m_parameterDouble[22] = 20.0;
    m_konstruktionspunkt.fill(undefinedPoint());
}

qenDbCableTray::~qenDbCableTray()
{
    // Called while the ends and cut-outs still exist. The slots are raw owning pointers, which the
    // two calls after it delete.
    qenDbCableTrayBodyUtils::forgetTray(this);
    clearAnschluesse();
    clearAusschnitte();
}

void qenDbCableTray::clearAnschluesse()
{
    // Goes over all slots and not only the counted ones. Deleting null does nothing, and resetting
    // each slot to null keeps a second call, such as the destructor's, from deleting it again.
    for (qenDbCableTrayAnschluss*& end : m_anschluesse) {
        delete end;
        end = nullptr;
    }
    m_anschlussAnzahl = 0;
}

void qenDbCableTray::clearAusschnitte()
{
    for (qenDbCableTrayAusschnitt*& cut : m_ausschnitte) {
        delete cut;
        cut = nullptr;
    }
    m_ausschnittAnzahl = 0;
}

// Both versions come from the class and not from m_version, which holds the version of the record
// that was read.
int qenDbCableTray::CurrentVersion() const { return kCurrentVersion; }
int qenDbCableTray::BirthVersion() const { return kCurrentVersion; }
// These four forward to the host's own methods. The qualified names call the AcDbObject versions
// directly, without virtual dispatch.
Acad::ErrorStatus qenDbCableTray::virtualClose() { return AcDbObject::close(); }
Acad::ErrorStatus qenDbCableTray::virtualErase(bool erasing) { return AcDbObject::erase(erasing); }
Acad::ErrorStatus qenDbCableTray::virtualUpgradeOpen() { return AcDbObject::upgradeOpen(); }
Acad::ErrorStatus qenDbCableTray::virtualDowngradeOpen() { return AcDbObject::downgradeOpen(); }

void qenDbCableTray::reserviert1() {}
void qenDbCableTray::reserviert2() {}

CString qenDbCableTray::getName() const { return bauteilTypString(m_bauteilTyp); }

Acad::ErrorStatus qenDbCableTray::setPropertiesFrom(const qenDbBaseObject* other)
{
    qenDbMediumObject::setPropertiesFrom(other);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTray::setMaterial(AcDbObjectId materialId, bool doSubents)
{
    return setMaterial_bool(materialId, doSubents);
}

std::uint32_t qenDbCableTray::subSetAttributes(AcGiDrawableTraits* traits)
{
    // The flag is added to the base's bits with an OR, so those are kept.
    return qenDbMediumObject::subSetAttributes(traits) | AcGiDrawable::kDrawableViewIndependentViewportDraw;
}

Acad::ErrorStatus qenDbCableTray::subClose() { return qenDbMediumObject::subClose(); }

Acad::ErrorStatus qenDbCableTray::subErase(bool erasing)
{
    // The change is noted for both directions, erasing and bringing back, and before the host's
    // erase runs. The call after it names AcDbEntity and so passes over the direct base class.
    setChanged();
    return AcDbEntity::subErase(erasing);
}

// ---- copying ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTray::copyFrom(const AcRxObject* other)
{
    AcDbObject::copyFrom(other);
    const qenDbCableTray* source = other != nullptr ? qenDbCableTray::cast(other) : nullptr;
    // Null or an object of another class ends here, before the tray's own slots and fields are
    // touched.
    if (source == nullptr)
        return Acad::eInvalidInput;
    // Without this check a self-copy would delete each end and then find its source slot empty,
    // leaving the tray without ends and cut-outs.
    if (source == this)
        return Acad::eOk;
    // The count is rebuilt from the slots that are filled. Each end keeps its index, so end 1 of
    // the source is end 1 here.
    m_anschlussAnzahl = 0;
    for (int i = 0; i < kMaxAnschluesse; ++i) {
        delete m_anschluesse[i];
        m_anschluesse[i] = nullptr;
        if (const qenDbCableTrayAnschluss* end = source->m_anschluesse[i]) {
            auto* copy = new qenDbCableTrayAnschluss();
            *copy = *end;
            // Parent and end number are set after the assignment, so the copy refers to this tray
            // and slot whatever the assignment brought along.
            copy->setParent(this);
            copy->setSwpNr(i);
            m_anschluesse[i] = copy;
            ++m_anschlussAnzahl;
        }
    }
    m_ausschnittAnzahl = 0;
    for (int i = 0; i < kMaxAusschnitte; ++i) {
        delete m_ausschnitte[i];
        m_ausschnitte[i] = nullptr;
        // Marked cut-outs are copied as well; the mark matters for the count that dwgOutFields
        // writes.
        if (const qenDbCableTrayAusschnitt* cut = source->m_ausschnitte[i]) {
            auto* copy = new qenDbCableTrayAusschnitt();
            *copy = *cut;
            copy->setParent(this);
            m_ausschnitte[i] = copy;
            ++m_ausschnittAnzahl;
        }
    }
    m_bauteilTyp = source->m_bauteilTyp;
    // The kind is copied beside the type because it cannot always be derived: for a type outside 1
    // to 10 elektroBauteilArtOf answers the previous kind.
    m_bauteilArt = source->m_bauteilArt;
    m_bauteilStyle = source->m_bauteilStyle;
    setBauteilBezug(source->getBauteilBezug());
    m_parameterDouble = source->m_parameterDouble;
    m_parameterInt = source->m_parameterInt;
    m_mittelpunkt = source->m_mittelpunkt;
    m_basePoint2 = source->m_basePoint2;
    m_tangentenLaenge = source->m_tangentenLaenge;
    m_konstruktionspunkt = source->m_konstruktionspunkt;
    m_indexOpenSide = source->m_indexOpenSide;
    m_hasDeckel = source->m_hasDeckel;
    m_graphicsDirty = true;
    // The directions and the bend points are not copied: the rebuild derives them.
    updateGeometry();
    return Acad::eOk;
}

// ---- DWG ----------------------------------------------------------------------------------------
//
//  1 Int32 record version (2)           9 Int32 cut-out count m (unmarked cut-outs)
//  2 Int32 part type                   10 m cut-out records
//  3 Int32 style                       11 Int16 reference kind (low 16 bits)
//  4 32 Double P0..P31                 12 Int8 open side
//  5 8 Int32 I0..I7                    13 Bool cover
//  6 Vector3d reference offset         14 String parts-set name      (version 2, file filers)
//  7 Int32 end count n                 15 String parts-dictionary id (version 2, file filers)
//  8 n end records

Acad::ErrorStatus qenDbCableTray::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The base's fields come first here and in dwgInFields. The two methods must keep the same
    // order and widths, as the record has no field marks.
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    DwgItems out(filer);
    // The current version is written even for a part read from a version 1 record, so saving
    // brings the record up to version 2.
    out.write(static_cast<std::int32_t>(kCurrentVersion));
    out.write(static_cast<std::int32_t>(m_bauteilTyp));
    out.write(static_cast<std::int32_t>(m_bauteilStyle));
    for (double value : m_parameterDouble)
        out.write(value);
    for (std::int32_t value : m_parameterInt)
        out.write(value);
    out.writeVector3d(m_bezugOffset);
    out.write(m_anschlussAnzahl);
    // The count is also the limit of the index, so the ends must fill the slots from 0 on without
    // a gap.
    for (int i = 0; i < m_anschlussAnzahl; ++i)
        m_anschluesse[i]->dwgOutFields(filer);
    // Marked cut-outs file nothing, so the count is that of the others.
    out.write(static_cast<std::int32_t>(unmarkedAusschnittCount()));
    for (int i = 0; i < m_ausschnittAnzahl; ++i)
        m_ausschnitte[i]->dwgOutFields(filer);
    out.write(static_cast<std::int16_t>(getBauteilBezug() & 0xFFFF));
    out.write(static_cast<std::int8_t>(m_indexOpenSide));
    out.write(m_hasDeckel);
    // Other filers, such as those for copying and undo, get no strings. The reader tests the same
    // condition, and the two must change together.
    if (out.filerType() == AcDb::kFileFiler) {
        // The name comes from the parts set if that can be found. Otherwise the name read with the
        // drawing is written again, so that it is not lost when the drawing is saved without its
        // set.
        const wchar_t* setName = qenPartsSetsManager::partsSetName(getPartsSetId());
        CString name = setName != nullptr ? CString(setName) : CString();
        if (name.IsEmpty())
            name = m_partsSetName;
        out.writeString(name.GetString());
        CString key;
        // The same rule for the dictionary: if its id is null, it cannot be opened or it gives an
        // empty text, the id read earlier is written.
        if (!getPartDictId().isNull()) {
            AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
            if (dict.openStatus() == Acad::eOk)
                key = dict->getStrId();
        }
        if (key.IsEmpty())
            key = m_partDictStrId;
        out.writeString(key.GetString());
    }
    return out.status();
}

Acad::ErrorStatus qenDbCableTray::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    DwgItems in(filer);
    std::int32_t version = 0;
    if (const Acad::ErrorStatus es = in.read(&version); es != Acad::eOk)
        return es;
    // A record of an unknown version cannot be interpreted. This status makes the host keep the
    // object as a proxy instead.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_version = version;
    // The reads from here to the reference offset are not checked singly; the status after them
    // covers the group.
    std::int32_t typ = -1;
    std::int32_t style = 0;
    in.read(&typ);
    in.read(&style);
    setBauteilTyp(static_cast<elektroBauteilTyp>(typ));
    setBauteilStyle(static_cast<elektroBauteilStyle>(style));
    for (double& value : m_parameterDouble)
        in.read(&value);
    for (std::int32_t& value : m_parameterInt)
        in.read(&value);
    AcGeVector3d offset;
    in.readVector3d(&offset);
    m_bezugOffset = offset;
    if (in.status() != Acad::eOk)
        return in.status();

    // Ends and cut-outs are read aside and take their slots only when both lists were read; a
    // record with more than the part's slots has the surplus read and dropped.
    std::int32_t endCount = 0;
    if (const Acad::ErrorStatus es = in.read(&endCount); es != Acad::eOk)
        return es;
    // A negative count would make the reading loop run zero times and let a damaged record pass as
    // a part without ends.
    if (endCount < 0)
        return Acad::eInvalidInput;
    std::array<std::unique_ptr<qenDbCableTrayAnschluss>, kMaxAnschluesse> ends;
    if (const Acad::ErrorStatus es = readList(filer, this, endCount, ends); es != Acad::eOk)
        return es;
    std::int32_t cutCount = 0;
    if (const Acad::ErrorStatus es = in.read(&cutCount); es != Acad::eOk)
        return es;
    if (cutCount < 0)
        return Acad::eInvalidInput;
    std::array<std::unique_ptr<qenDbCableTrayAusschnitt>, kMaxAusschnitte> cuts;
    if (const Acad::ErrorStatus es = readList(filer, this, cutCount, cuts); es != Acad::eOk)
        return es;
    // Logged only after both lists were read, so a record that fails does not report dropped
    // entries as well.
    if (endCount > kMaxAnschluesse)
        logDropped(L"connection ends", endCount, kMaxAnschluesse);
    if (cutCount > kMaxAusschnitte)
        logDropped(L"cut-outs", cutCount, kMaxAusschnitte);
    clearAnschluesse();
    // readList fills the slots from 0 on, so the first empty one ends the loop: with two ends read
    // it stops at index 2. release passes the ownership to the raw slot.
    for (std::size_t i = 0; i < ends.size() && ends[i] != nullptr; ++i) {
        m_anschluesse[i] = ends[i].release();
        m_anschluesse[i]->setSwpNr(static_cast<int>(i));
        ++m_anschlussAnzahl;
    }
    clearAusschnitte();
    for (std::size_t i = 0; i < cuts.size() && cuts[i] != nullptr; ++i) {
        m_ausschnitte[i] = cuts[i].release();
        ++m_ausschnittAnzahl;
    }

    std::int16_t bezug = 4;
    std::int8_t openSide = 2;
    bool deckel = false;
    in.read(&bezug);
    in.read(&openSide);
    in.read(&deckel);
    if (in.status() != Acad::eOk)
        return in.status();
    // Only the low 16 bits are filed; the upper ones stay as this object has them. The cast to an
    // unsigned type prevents sign extension: 0x8001 becomes 0x00008001 and not 0xFFFF8001, which
    // would overwrite the upper half.
    setBauteilBezug(static_cast<enBezugType>((static_cast<std::int32_t>(getBauteilBezug()) & ~0xFFFF) |
                                             (static_cast<std::uint16_t>(bezug))));
    m_indexOpenSide = static_cast<char>(openSide);
    m_hasDeckel = deckel;
    // A version 1 record and the other filers carry no strings; reading them there would take data
    // that belongs to something else.
    if (m_version >= 2 && in.filerType() == AcDb::kFileFiler) {
        std::wstring setName;
        std::wstring dictId;
        in.readString(setName);
        in.readString(dictId);
        if (in.status() != Acad::eOk)
            return in.status();
        m_partsSetName = setName.c_str();
        m_partDictStrId = dictId.c_str();
    }
    // The rebuild comes last, as it derives its results from the fields read above.
    m_graphicsDirty = true;
    updateGeometry();
    return in.status();
}

int qenDbCableTray::unmarkedAusschnittCount() const
{
    // A marked cut-out adds 0 and stays in its slot; m_ausschnittAnzahl goes on counting it.
    int count = 0;
    for (int i = 0; i < m_ausschnittAnzahl; ++i)
        count += m_ausschnitte[i]->isMarkedErased() ? 0 : 1;
    return count;
}

// ---- DXF ----------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTray::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Writing to a DXF file is refused before anything is written; filers of other types get the
    // record below.
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    // The base's output is passed as a function, so that writeLevel can call it at the place where
    // the base's data belongs.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbMediumObject::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbCableTray::dxfInFields(AcDbDxfFiler* filer)
{
    // The write check and the change mark apply to filers that are not file filers; the reading
    // below is the same for both.
    if (filer->filerType() != AcDb::kFileFiler) {
        assertWriteEnabled();
        setChanged();
    }
    // Read into a local copy that starts from the present version, so a failed read leaves
    // m_version as it was.
    std::int32_t version = m_version;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbMediumObject::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
