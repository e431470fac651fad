// Inline equipment: construction, copying, closing, deep cloning and filing.
#include "dravik/equipment/qenDbVariant.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariantBodyUtils.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/DwgItems.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariant, qenDbMediumObject, L"QENDBVARIANT", dravikAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"qenDbVariant";

// Whether a stored line may make a connection end or be a header line: its element code (field 1)
// is 2, 3 or 99, or does not start with a digit.
bool changesEntity(const wchar_t* p, const wchar_t* end)
{
    // An empty line and one that starts with another character count as entity-changing, which
    // forces the record to be built at once.
    if (p == end || *p < L'0' || *p > L'9')
        return true;
    int code = 0;
    // Stopping at 1000 keeps a long run of digits from overflowing the int; such a code can no
    // longer equal 2, 3 or 99.
    for (; p != end && *p >= L'0' && *p <= L'9' && code < 1000; ++p)
        code = code * 10 + (*p - L'0');
    return code == 2 || code == 3 || code == 99;
}

// The filed form of the insulation thickness: truncated toward zero, kept within Int16.
std::int16_t filedThickness(double thickness)
{
    // Only NaN differs from itself. It is filed as 0, because converting it to an integer is
    // undefined.
    if (!(thickness == thickness))
        return 0;
    const double whole = std::trunc(thickness);
    // Values beyond the range stick to its ends: 19.8 is filed as 19, 40000 as 32767.
    if (whole >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (whole <= std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(whole);
}

}  // namespace

qenDbVariant::qenDbVariant()
    : m_name(dravikTranslate(L"Undefiniert")), m_midpoint(DBL_MAX, DBL_MAX, DBL_MAX),
      m_midpoint2(DBL_MAX, DBL_MAX, DBL_MAX)
{
    setBauteilGruppenTyp(2);
    setBauteilBezug(eMitteMitte);
    for (AcDbObjectIdArray& ids : m_blockIds)
        ids.setGrowLength(8);
}

qenDbVariant::~qenDbVariant()
{
    // No later equipment at this address may be taken for this one.
    qenDbVariantBodyUtils::forgetVariant(this);
    // Ends and drawing elements are held by raw pointers that belong to this object, so both kinds
    // are deleted here.
    clearAnschluesse();
    for (int i = 0; i < kDispRepTypes; ++i)
        clearElements(i);
}

// Each slot is set to null after its delete, so the function may run again, as it does when a
// record is read into an object that already had ends.
void qenDbVariant::clearAnschluesse()
{
    for (qenDbDuctAnschluss*& end : m_anschluesse) {
        delete end;
        end = nullptr;
    }
    m_anschlussCount = 0;
}

// Adds one line to the shared text and records where it stops. The lines "ab", "" and "cde" become
// the text "abcde" with the ends 2, 2 and 5. The source is untyped and copied bytewise because a
// filer's buffer need not be aligned for wchar_t; n counts characters, not bytes.
void qenDbVariant::StoredLines::append(const void* units, std::size_t n)
{
    const std::size_t start = text.size();
    text.resize(start + n);
    if (n > 0)
        std::memcpy(text.data() + start, units, n * sizeof(wchar_t));
    // A line ends at its first null, as the text it was written from did.
    const std::size_t null = text.find(L'\0', start);
    if (null != std::wstring::npos)
        text.resize(null);
    ends.push_back(text.size());
}

// Cuts the shared text back into lines, each running from the previous end to its own; two equal
// ends give an empty line, so the number of lines is kept.
std::vector<CString> qenDbVariant::StoredLines::lines() const
{
    std::vector<CString> result;
    result.reserve(ends.size());
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        result.emplace_back(text.data() + start, static_cast<int>(end - start));
        start = end;
    }
    return result;
}

// Drops both forms of a type's graphics, the unparsed lines and the built elements. The elements
// must be deleted before the list length is reset, since afterwards their pointers can no longer
// be reached through it.
void qenDbVariant::clearElements(int index)
{
    m_storedLines[index].clear();
    for (int k = 0; k < m_elements[index].length(); ++k)
        delete m_elements[index][k];
    m_elements[index].setLogicalLength(0);
}

void qenDbVariant::markChanged()
{
    assertWriteEnabled();
    setChanged();
}

int qenDbVariant::CurrentVersion() const { return 1; }
int qenDbVariant::BirthVersion() const { return kCurrentVersion; }
void qenDbVariant::leerOp1() {}

CString qenDbVariant::getName() const
{
    assertReadEnabled();
    return m_name;
}

void qenDbVariant::setVariantMasse(const CString& masse)
{
    markChanged();
    m_variantMasse = masse;
    // The bar separates name and dimensions in the filed string, so it may not occur here:
    // "300|200" is kept as "300/200".
    m_variantMasse.Replace(L'|', L'/');
}

void qenDbVariant::setBauteilTyp(int typ)
{
    markChanged();
    m_bauteilTyp = typ;
    // The group follows from the type, so the two are set together; writing m_bauteilTyp alone
    // would leave the old group behind.
    m_group = fromTypeToGroup(typ);
}

void qenDbVariant::setPosition(const AcGePoint3d& position)
{
    markChanged();
    m_position = position;
}

void qenDbVariant::setDirections(const AcGeVector3d& xDirection, const AcGeVector3d& zDirection)
{
    markChanged();
    m_xVec = xDirection;
    m_zVec = zDirection;
    // The y axis completes a right-handed system: z = (0,0,1) and x = (1,0,0) give y = (0,1,0).
    // The vectors are neither normalised nor checked, so the caller must pass perpendicular unit
    // vectors to get a unit y.
    m_yVec = zDirection.crossProduct(xDirection);
}

void qenDbVariant::setIsoGewicht(double weight)
{
    markChanged();
    m_isoGewicht = weight;
}

// ---- copying ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbVariant::copyFrom(const AcRxObject* other)
{
    AcDbObject::copyFrom(other);
    const qenDbVariant* source = qenDbVariant::cast(other);
    if (source == nullptr)
        return Acad::eInvalidInput;
    // Onto itself every end and element would be deleted before it is copied.
    if (source == this)
        return Acad::eOk;
    markChanged();
    m_position = source->m_position;
    m_xVec = source->m_xVec;
    m_yVec = source->m_yVec;
    m_zVec = source->m_zVec;
    m_midpoint = source->m_midpoint;
    m_midpoint2 = source->m_midpoint2;
    m_airDirection = source->m_airDirection;
    // The count is built up again from the slots that are filled, instead of being taken over from
    // the source.
    m_anschlussCount = 0;
    for (int i = 0; i < kMaxAnschluesse; ++i) {
        delete m_anschluesse[i];
        m_anschluesse[i] = nullptr;
        if (const qenDbDuctAnschluss* end = source->m_anschluesse[i]) {
            auto* copy = new qenDbDuctAnschluss();
            *copy = *end;
            // Set after the assignment, so that the copy belongs to this object whatever parent
            // the assignment carried over.
            copy->setParent(this);
            m_anschluesse[i] = copy;
            ++m_anschlussCount;
        }
    }
    m_bezugVec = source->m_bezugVec;
    m_bauteilTyp = source->m_bauteilTyp;
    m_group = source->m_group;
    setBauteilBezug(source->getBauteilBezug());
    m_isoDicke = source->m_isoDicke;
    m_gewicht = source->m_gewicht;
    m_name = source->m_name;
    m_isoGewicht = source->m_isoGewicht;
    m_knickWinkel = source->m_knickWinkel;
    copyGraphicsFrom(*source);
    return Acad::eOk;
}

void qenDbVariant::copyGraphicsFrom(const qenDbVariant& source)
{
    // The source may still hold its graphics as unparsed lines; without this step its element
    // lists could be empty and the copy would lose them.
    source.parseStoredLines();
    for (int i = 0; i < kDispRepTypes; ++i) {
        clearElements(i);
        const CBasicDrawElementList& from = source.m_elements[i];
        for (int k = 0; k < from.length(); ++k) {
            CBasicDrawElement* copy = createDrawElement(from[k]->code);
            // A code for which no element can be created is left out of the copy; the other
            // elements keep their order.
            if (copy == nullptr)
                continue;
            copy->copyFrom(*from[k]);
            m_elements[i].append(copy);
        }
        m_buffers[i].needsRebuild = true;
        if (&source != this)
            m_blockIds[i] = source.m_blockIds[i];
    }
}

// ---- closing and cloning ------------------------------------------------------------------------

Acad::ErrorStatus qenDbVariant::subClose()
{
    // Marks the display buffers of a changed object as outdated before the base class closes it,
    // so later drawing does not use the old graphics.
    if (isChanged() || isModified())
        for (CBasicDrawBuffer& buffer : m_buffers)
            buffer.needsRebuild = true;
    return qenDbConnectedObject::subClose();
}

Acad::ErrorStatus qenDbVariant::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                             AcDbIdMapping& idMap, bool isPrimary) const
{
    const Acad::ErrorStatus es = subDeepClone_bool(ownerObject, clonedObject, idMap, isPrimary);
    if (es != Acad::eOk)
        return es;
    AcDbDatabase* dest = nullptr;
    idMap.destDb(dest);
    AcDbDatabase* origin = nullptr;
    idMap.origDb(origin);
    qenDbVariant* clone = qenDbVariant::cast(clonedObject);
    // Only an insert from one drawing into another goes on to clone the ends one by one; in every
    // other case the result of the general clone stands.
    if (idMap.deepCloneContext() != AcDb::kDcInsert || dest == origin || clone == nullptr)
        return Acad::eOk;
    // Bounded by both counts, as the clone may hold fewer ends than this object.
    for (int i = 0; i < m_anschlussCount && i < clone->m_anschlussCount; ++i) {
        const Acad::ErrorStatus endStatus = m_anschluesse[i]->deepClone(clone->m_anschluesse[i], idMap, isPrimary);
        if (endStatus != Acad::eOk)
            return endStatus;
    }
    return Acad::eOk;
}

// ---- DWG ----------------------------------------------------------------------------------------
//
//  1 Int32 version (4)                  10 Int16 reserved (0)
//  2 Int32 part type                    11 String name "|" variant dimensions
//  3 Point3d position                   12 Double component weight
//  4 Vector3d x direction               13 Double insulation weight
//  5 Vector3d y direction (from 2)      14 Int16 insulation thickness
//  6 Vector3d z direction               15 Int8 air direction (4)
//  7 Vector3d reference offset          16 Int16 graphics block count m
//  8 Int32 connection count n           17 m blocks: Int16 type, Int16 k, k String lines,
//  9 n connection records                  Int16 j, j hard-pointer block ids

Acad::ErrorStatus qenDbVariant::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The blocks below are written from the element lists, so lines still kept from reading must
    // be turned into elements first; otherwise their graphics would be missing from the file.
    parseStoredLines();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(m_bauteilTyp);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_xVec);
    filer->writeVector3d(m_yVec);
    filer->writeVector3d(m_zVec);
    filer->writeVector3d(m_bezugVec);
    filer->writeInt32(m_anschlussCount);
    // Slots below the count are used without a null test, so the ends must fill the array from
    // slot 0 without gaps.
    for (int i = 0; i < m_anschlussCount; ++i)
        m_anschluesse[i]->dwgOutFields(filer);
    filer->writeInt16(0);
    const CString text = m_name + L"|" + m_variantMasse;
    filer->writeString(text.GetString());
    filer->writeDouble(m_gewicht);
    filer->writeDouble(m_isoGewicht);
    filer->writeInt16(filedThickness(m_isoDicke));
    filer->writeInt8(static_cast<std::int8_t>(m_airDirection));
    std::int16_t blocks = 0;
    // The reader needs the number of blocks in advance. The test for an empty list must match the
    // one in the loop below, or the reader would lose its place.
    for (const CBasicDrawElementList& list : m_elements)
        blocks += list.isEmpty() ? 0 : 1;
    filer->writeInt16(blocks);
    for (int i = 0; i < kDispRepTypes; ++i) {
        const CBasicDrawElementList& list = m_elements[i];
        if (list.isEmpty())
            continue;
        // Types are filed from 1, so list 0 is written as type 1; dwgInFields takes the 1 off
        // again.
        filer->writeInt16(static_cast<std::int16_t>(i + 1));
        filer->writeInt16(static_cast<std::int16_t>(list.length()));
        for (int k = 0; k < list.length(); ++k)
            filer->writeString(list[k]->lineText.GetString());
        const AcDbObjectIdArray& ids = m_blockIds[i];
        filer->writeInt16(static_cast<std::int16_t>(ids.length()));
        for (int k = 0; k < ids.length(); ++k)
            filer->writeHardPointerId(ids[k]);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVariant::dwgInFields(AcDbDwgFiler* filer)
{
    // Reads the fields in the order in which dwgOutFields writes them, with the version deciding
    // which are present. Graphics lines are collected first and dealt with after the last block,
    // when it is known whether any of them changes the entity itself.
    markChanged();
    if (const Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    filer->readInt32(&version);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // For a version it does not know, the host is asked to keep the record as a proxy, as the
    // field layout after this point cannot be relied on.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_recordVersion = version;
    std::int32_t typ = -1;
    filer->readInt32(&typ);
    // The number is present in every version and must be read to keep the position, but it is
    // applied only from version 3 on.
    if (version >= 3)
        setBauteilTyp(typ);
    filer->readPoint3d(&m_position);
    filer->readVector3d(&m_xVec);
    if (version >= 2)
        filer->readVector3d(&m_yVec);
    filer->readVector3d(&m_zVec);
    // Version 1 has no y axis in the record, so it is derived by the same cross product as in
    // setDirections.
    if (version == 1)
        m_yVec = m_zVec.crossProduct(m_xVec);
    filer->readVector3d(&m_bezugVec);
    std::int32_t count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // Outside input: the record cannot hold more ends than the entity has slots.
    if (count < 0 || count > kMaxAnschluesse)
        return Acad::eInvalidInput;
    clearAnschluesse();
    // An end whose connector record is a proxy is kept; the record answers 301 after it is read.
    Acad::ErrorStatus endStatus = Acad::eOk;
    for (int i = 0; i < count; ++i) {
        auto* end = new qenDbDuctAnschluss();
        end->setParent(this);
        m_anschluesse[i] = end;
        // The count grows with each end that is attached, so an early return leaves a count that
        // matches the filled slots.
        m_anschlussCount = i + 1;
        const Acad::ErrorStatus es = end->dwgInFields(filer);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        if (es != Acad::eOk && es != Acad::eMakeMeProxy)
            return es;
        if (es == Acad::eMakeMeProxy)
            endStatus = es;
    }
    std::int16_t reserved = 0;
    filer->readInt16(&reserved);
    std::wstring text;
    filer->readString(text);
    filer->readDouble(&m_gewicht);
    filer->readDouble(&m_isoGewicht);
    std::int16_t thickness = 0;
    filer->readInt16(&thickness);
    if (version >= 4) {
        std::int8_t air = 0;
        filer->readInt8(&air);
        // The cast restores values above 127: 200 is filed as -56 and comes back as 200.
        m_airDirection = static_cast<std::uint8_t>(air);
    }
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    m_isoDicke = thickness;
    // The variant dimensions never hold "|" (setVariantMasse), the name may.
    const CString nameAndMasse(text.c_str());
    // Splitting at the last bar lets the name hold bars: "A|B|300/200" gives the name "A|B" and
    // the dimensions "300/200".
    const int bar = nameAndMasse.ReverseFind(L'|');
    if (bar < 0) {
        m_name = nameAndMasse;
    } else {
        m_name = nameAndMasse.Left(bar);
        m_variantMasse = nameAndMasse.Mid(bar + 1);
    }

    std::int16_t blocks = 0;
    filer->readInt16(&blocks);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (blocks < 0)
        return Acad::eInvalidInput;
    for (AcDbObjectIdArray& ids : m_blockIds)
        ids.setLogicalLength(0);
    std::array<StoredLines, kDispRepTypes> lines;
    for (int b = 0; b < blocks; ++b) {
        std::int16_t type = 0, lineCount = 0, idCount = 0;
        filer->readInt16(&type);
        filer->readInt16(&lineCount);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        if (lineCount < 0)
            return Acad::eInvalidInput;
        // Blocks of an unknown type are still read in full and then dropped, because the fields
        // after them can only be reached by reading past them.
        const bool kept = isTypeIndex(type);
        if (kept) {
            // Room for lines of a usual length, so that the text seldom moves as it grows.
            StoredLines& stored = lines[type - 1];
            stored.ends.reserve(stored.ends.size() + static_cast<std::size_t>(lineCount));
            stored.text.reserve(stored.text.size() + 64 * static_cast<std::size_t>(lineCount));
        }
        // The host's memory filer hands the texts over in place.
        AcDbDwgMemoryFiler* const memory = DwgItems(filer).memory();
        for (int k = 0; k < lineCount; ++k) {
            if (memory != nullptr) {
                const std::uint8_t* payload = nullptr;
                std::size_t bytes = 0;
                if (memory->readText(payload, bytes) == Acad::eOk && kept)
                    lines[type - 1].append(payload, bytes / sizeof(wchar_t));
                continue;
            }
            std::wstring line;
            filer->readString(line);
            if (kept)
                lines[type - 1].append(line.data(), line.size());
        }
        filer->readInt16(&idCount);
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        if (idCount < 0)
            return Acad::eInvalidInput;
        for (int k = 0; k < idCount; ++k) {
            AcDbHardPointerId id;
            filer->readHardPointerId(&id);
            if (kept)
                m_blockIds[type - 1].append(id);
        }
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
    }
    // A unit still at zero is replaced by the current one before the graphics are parsed and the
    // geometry is worked out.
    if (objZeinh() == 0.0)
        setObjZeinh(CorvexDbData::instance()->zeinh());
    // Lines that make ends or carry header data change the entity itself: such a record is built
    // at once; every other one keeps its lines until its elements are first asked for.
    bool buildNow = false;
    // One entity-changing line in any type is enough to have the lines of all types parsed now.
    for (const StoredLines& typeLines : lines) {
        const wchar_t* text = typeLines.text.data();
        std::size_t start = 0;
        for (const std::size_t end : typeLines.ends) {
            buildNow = buildNow || changesEntity(text + start, text + end);
            start = end;
        }
    }
    for (int i = 0; i < kDispRepTypes; ++i) {
        if (lines[i].empty())
            continue;
        if (buildNow) {
            parseGraphics(lines[i].lines(), i + 1, true);
            continue;
        }
        // Must come before the move below, since it also empties the stored lines of this type.
        clearElements(i);
        m_buffers[i].needsRebuild = true;
        m_storedLines[i] = std::move(lines[i]);
        m_linesStored = true;
    }
    // Runs last, when the axes, the ends and all lines that had to be parsed at once are in place.
    recalcGeometry();
    // A proxied end is reported only now, so that the rest of the record has been read; an error
    // of the filer itself takes precedence.
    if (endStatus != Acad::eOk && filer->filerStatus() == Acad::eOk)
        return endStatus;
    return filer->filerStatus();
}

// ---- DXF ----------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbVariant::dxfOutFields(AcDbDxfFiler* filer) const
{
    // The base class fields go through the callback, which lets the helper place them together
    // with this class's own name and version.
    return qenDxfRecord::writeLevel(
        filer,
        [this](AcDbDxfFiler* f) {
            assertReadEnabled();
            return qenDbMediumObject::dxfOutFields(f);
        },
        kClassName, kCurrentVersion);
}

// A group 90 outside 1 to 4 answers 301.
Acad::ErrorStatus qenDbVariant::dxfInFields(AcDbDxfFiler* filer)
{
    // Starts from the version the object already has, so that value remains if the helper reads
    // none; the outcome is stored even when the status is an error.
    std::int32_t version = m_recordVersion;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer,
        [this](AcDbDxfFiler* f) {
            markChanged();
            return qenDbMediumObject::dxfInFields(f);
        },
        kClassName, kCurrentVersion, version);
    m_recordVersion = version;
    return es;
}
