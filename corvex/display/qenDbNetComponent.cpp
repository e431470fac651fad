/*
 * Implements a network part, such as a fitting, whose picture comes from block definitions and
 * whose connections are a list of ends it owns. setMainData fills that list from the detail block;
 * by position, end 0 is the start, end 1 the exit and later ones are branches, and the geometry
 * queries rest on this order. Placement is split into a base transform and the unit factor
 * objZeinh(), which getCurGraphicsTransformation joins for drawing, extents and exploding. Changes
 * pass through subTransformBy, which keeps ends, base transform and factor in step. Filing stores
 * all of this in a fixed, versioned order.
 */
#include "corvex/display/qenDbNetComponent.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/qenBauteildaten.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>
#include <halcore/CTranslationManager.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbNetComponent, qenDbMediumObject, L"QENDBNETCOMPONENT", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbNetComponent, qenDbMediumObject, hCorvexInstance);

namespace {

constexpr const wchar_t* kClassName = L"qenDbNetComponent";
// Tolerance for the scale test in subTransformBy and for vanishing lengths and parallel axes in
// midpoint().
constexpr double kEps = 1e-10;

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// The view direction of a viewport: a viewport entity's own, the normal of a viewport table
// record's plane (the host shows plan views), zero when neither opens.
AcGeVector3d viewDirectionOf(const AcDbObjectId& viewportId)
{
    // The id may name a table record or a viewport entity, so both are tried in turn. A zero
    // result is a valid input for getEinstrichTransformation: the dot product is then 0 and its
    // edge-on branch is taken.
    if (AcDbObjectPointer<AcDbViewportTableRecord> record(viewportId, AcDb::kForRead);
        record.openStatus() == Acad::eOk)
        return record->xAxis().crossProduct(record->yAxis());
    if (AcDbObjectPointer<AcDbViewport> viewport(viewportId, AcDb::kForRead); viewport.openStatus() == Acad::eOk)
        return viewport->viewDirection();
    return AcGeVector3d(0.0, 0.0, 0.0);
}

// Appends the block's entities to the output, each a copy transformed by the matrix.
void appendTransformedCopies(const AcDbObjectId& blockId, const AcGeMatrix3d& matrix, AcDbVoidPtrArray& entitySet)
{
    AcDbBlockTableRecordPointer block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        // An entity that does not open or cannot be transformed is left out, and the others are
        // still copied. The copies are new objects in no database; they belong to whoever receives
        // the array.
        if (entity.openStatus() != Acad::eOk)
            continue;
        AcDbEntity* copy = nullptr;
        if (entity->getTransformedCopy(matrix, copy) == Acad::eOk && copy != nullptr)
            entitySet.append(copy);
    }
}

}  // namespace

// State that is not part of the geometry: whether the next world draw has to draw, and the parts
// data of the insulation, which is null when there is none. The type is complete from here on, so
// code that reaches into it has to stand below.
struct qenDbNetComponent::DrawState {
    bool worldDrawPending = true;
    std::unique_ptr<qenBauteildaten> insulationData;
};

qenDbNetComponent::qenDbNetComponent() : m_drawState(std::make_unique<DrawState>())
{
    // Room for eight ends avoids regrowth for usual parts; it is no limit, and the list is still
    // empty.
    m_anschluesse.reserve(8);
}

qenDbNetComponent::~qenDbNetComponent() = default;

// ---- set-up -------------------------------------------------------------------------------------

void qenDbNetComponent::deleteAnschluesse() { m_anschluesse.clear(); }

// Rebuilds the ends from the detail block and takes over the five block ids. The ends are placed
// with the base transform and unit factor in force at this call, so both have to be set
// beforehand. Answers 1 on success and 0 when the detail block does not open.
int qenDbNetComponent::setMainData(const AcDbObjectId& koerperDetail, const AcDbObjectId& koerperVereinfacht,
                                   const AcDbObjectId& einstrich, const AcDbObjectId& manuDetail,
                                   const AcDbObjectId& isolierung)
{
    assertWriteEnabled();
    setChanged();
    deleteAnschluesse();
    m_drawState->worldDrawPending = true;

    AcDbBlockTableRecordPointer block(koerperDetail, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return 0;
    AcGeMatrix3d graphics;
    getCurGraphicsTransformation(graphics);
    // Turns an end given in block coordinates into one of this part: a copy is made, so the block
    // stays unchanged, then moved by the graphics transform to its place in the drawing.
    auto take = [&](const QenAnschluss& source) {
        auto end = std::make_unique<QenAnschluss>(source);
        end->setParent(this);
        end->doTransformBy(graphics);
        m_anschluesse.push_back(std::move(end));
    };
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk)
            continue;
        // Ends come from two kinds of entity: explicit markers, and connected objects nested in
        // the block. Of the latter only free ends count, since one already joined is not available
        // for a connection from outside.
        if (const AcDbAnschluss* marker = AcDbAnschluss::cast(entity.object())) {
            QenAnschluss end;
            end = *marker;
            take(end);
        } else if (const qenDbConnectedObject* connected = qenDbConnectedObject::cast(entity.object())) {
            const int count = connected->getAnschlussCount(false);
            for (int i = 0; i < count; ++i)
                if (const QenAnschluss* end = connected->getAnschluss(i); end != nullptr && end->isFree())
                    take(*end);
        }
    }
    block.close();

    // Non-negative SWP numbers ascending, negative ones at the end.
    for (std::size_t i = 0; i < m_anschluesse.size(); ++i) {
        for (std::size_t j = i + 1; j < m_anschluesse.size(); ++j) {
            // The first test orders two non-negative numbers, the second pulls a non-negative one
            // in front of a negative one. Numbers 3, -1, 1 become 1, -1, 3 in the first pass and
            // 1, 3, -1 in the second. The result decides which end is start, exit or branch.
            const int a = m_anschluesse[i]->getSwpNr();
            const int b = m_anschluesse[j]->getSwpNr();
            if ((a > b && b >= 0) || (a < 0 && b >= 0))
                std::swap(m_anschluesse[i], m_anschluesse[j]);
        }
    }
    m_koerperDetailId = koerperDetail;
    m_koerperVereinfachtId = koerperVereinfacht;
    m_einstrichId = einstrich;
    m_manuDetailId = manuDetail;
    m_isolierungId = isolierung;
    return 1;
}

// Takes ownership of the end, which must come from new and must not be deleted by the caller. The
// position is expected in drawing coordinates, as no transform is applied here. Adding at the
// front moves the existing ends up by one, so the former start becomes the exit. A null pointer is
// answered with 0.
int qenDbNetComponent::appendNewAnschluss(QenAnschluss* anschluss, bool atEnd)
{
    assertWriteEnabled();
    setChanged();
    if (anschluss == nullptr)
        return 0;
    anschluss->setParent(this);
    if (atEnd) {
        m_anschluesse.emplace_back(anschluss);
        return static_cast<int>(m_anschluesse.size()) - 1;
    }
    m_anschluesse.emplace(m_anschluesse.begin(), anschluss);
    return 1;
}

int qenDbNetComponent::appendNewAnschluesse(const std::vector<QenAnschluss*>& anschluesse, bool atEnd)
{
    assertWriteEnabled();
    setChanged();
    std::size_t front = 0;
    for (QenAnschluss* anschluss : anschluesse) {
        if (anschluss == nullptr)
            continue;
        anschluss->setParent(this);
        if (atEnd)
            m_anschluesse.emplace_back(anschluss);
        else
            m_anschluesse.emplace(m_anschluesse.begin() + static_cast<std::ptrdiff_t>(front++), anschluss);
    }
    return 1;
}

void qenDbNetComponent::setInsulation(const AcDbObjectId& isolierung, const qenBauteildaten* data)
{
    assertWriteEnabled();
    setChanged();
    m_isolierungId = isolierung;
    // The data is copied, so the caller keeps its own. The copy is made before reset() deletes the
    // old one, which makes it possible to pass the pointer obtained from insulationData(). Null
    // removes the data while the block id is still set.
    m_drawState->insulationData.reset(data != nullptr ? new qenBauteildaten(*data) : nullptr);
}

void qenDbNetComponent::removeInsulation()
{
    assertWriteEnabled();
    setChanged();
    m_isolierungId.setNull();
    m_drawState->insulationData.reset();
}

// The pointer stays owned by the part and is valid until the insulation is set, removed or read
// again.
const qenBauteildaten* qenDbNetComponent::insulationData() const { return m_drawState->insulationData.get(); }

void qenDbNetComponent::setBauteilClass(int value)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilClass = value;
}

// Filing packs type and subtype into 16 bits each and reads them back signed, so both have to lie
// between -32768 and 32767 to survive a save.
void qenDbNetComponent::setBauteilTyp(int value)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilTyp = value;
}

void qenDbNetComponent::setBauteilSubTyp(int value)
{
    assertWriteEnabled();
    setChanged();
    m_bauteilSubTyp = value;
}

int qenDbNetComponent::getBauteilClass() const { return m_bauteilClass; }
int qenDbNetComponent::getBauteilTyp() const { return m_bauteilTyp; }
int qenDbNetComponent::getBauteilSubTyp() const { return m_bauteilSubTyp; }

AcDbObjectId qenDbNetComponent::getKoerperDetailBtrId() const { return m_koerperDetailId; }
AcDbObjectId qenDbNetComponent::getKoerperVereinfachtBtrId() const { return m_koerperVereinfachtId; }
const AcDbObjectId& qenDbNetComponent::getEinstrichBtrId() const { return m_einstrichId; }
AcDbObjectId qenDbNetComponent::getManuDetailBtrId() const { return m_manuDetailId; }
AcDbObjectId qenDbNetComponent::getIsolierungBtrId() const { return m_isolierungId; }

int qenDbNetComponent::getCurBaseTransformation(AcGeMatrix3d& matrix) const
{
    matrix = m_baseTransform;
    return 1;
}

int qenDbNetComponent::getCurGraphicsTransformation(AcGeMatrix3d& matrix) const
{
    // The scaling stands on the right and thus acts first, on the block coordinates; the base
    // transform then places the result. With a factor of 2 a block point (10, 0, 0) becomes (20,
    // 0, 0) before it is moved.
    matrix = m_baseTransform * AcGeMatrix3d::scaling(objZeinh());
    return 1;
}

// Places the single-line symbol between the first two ends. The block is drawn for unit length
// along its Y axis: (0, 0, 0) lands on end 0 and (0, 1, 0) on end 1. With ends at (0, 0, 0) and
// (200, 0, 0) the block point (0, 0.5, 0) goes to (100, 0, 0). With fewer than two ends there is
// no line to follow, and the ordinary graphics transform is used.
int qenDbNetComponent::getEinstrichTransformation(const AcGeVector3d& viewDir, AcGeMatrix3d& matrix) const
{
    if (m_anschluesse.size() < 2)
        return getCurGraphicsTransformation(matrix);
    const AcGePoint3d p0 = getAnschlussAt(0)->getPosition();
    const AcGePoint3d p1 = getAnschlussAt(1)->getPosition();
    AcGeVector3d d = p1 - p0;
    const double length = d.length();
    d.normalize();
    AcGeVector3d y = -d.perpVector();
    const AcGeVector3d h = y.crossProduct(d);
    const double m = h.dotProduct(viewDir);
    // h is the normal of the symbol plane. If it points clearly towards or away from the viewer,
    // the plane is kept, and for a negative product y is reversed so that the normal turns to the
    // viewer. Otherwise the plane is seen nearly edge-on and is turned by a quarter about the
    // line, with h taking the place of y.
    if (std::fabs(m) > 0.3) {
        if (m < 0.0)
            y = -y;
    } else {
        y = m < 0.0 ? h : -h;
    }
    // The scaling acts before the alignment and is uniform, so the symbol grows in width as well
    // as in length with the distance of the ends.
    matrix = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         AcGeVector3d::kZAxis, p0, y, d, y.crossProduct(d)) *
             AcGeMatrix3d::scaling(length);
    return 1;
}

int qenDbNetComponent::version() const { return m_version; }

double qenDbNetComponent::reservedReal(int index) const
{
    // An index outside 0 to 2 gets 0.0 and does not read past the array.
    return index >= 0 && index < 3 ? m_reserved[index] : 0.0;
}

int qenDbNetComponent::CurrentVersion() const { return kCurrentVersion; }
int qenDbNetComponent::BirthVersion() const { return kCurrentVersion; }

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbNetComponent::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // From here on the order is the file format, and dwgInFields reads it step by step. A field
    // added, removed or moved needs a new version number and a branch in the reader, or stored
    // drawings would be misread. The current version is written even for a part read from an older
    // record.
    filer->writeInt32(kCurrentVersion);
    for (const double reserved : m_reserved)
        filer->writeDouble(reserved);
    filer->writeDouble(m_isoDicke);
    filer->writeInt32(m_bauteilClass);
    // Type in the low half, subtype in the high half: type 3 and subtype 2 give 2 * 65536 + 3 =
    // 131075. The mask keeps the sign bits of a negative type from spilling into the subtype.
    const std::uint32_t types = (static_cast<std::uint32_t>(m_bauteilTyp) & 0xFFFFu) |
                                (static_cast<std::uint32_t>(m_bauteilSubTyp) << 16);
    filer->writeInt32(static_cast<std::int32_t>(types));
    filer->writeInt32(static_cast<std::int32_t>(m_anschluesse.size()));
    for (const auto& end : m_anschluesse)
        if ((es = end->writeDwgFields(filer)) != Acad::eOk)
            return es;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            filer->writeDouble(m_baseTransform(row, column));
    // The ids go out as hard pointers, which keeps the referenced blocks from being purged while
    // the part exists.
    filer->writeHardPointerId(m_koerperDetailId);
    filer->writeHardPointerId(m_koerperVereinfachtId);
    filer->writeHardPointerId(m_einstrichId);
    filer->writeHardPointerId(m_manuDetailId);
    filer->writeHardPointerId(m_isolierungId);
    const qenBauteildaten* data = m_drawState->insulationData.get();
    // The marker tells the reader whether the block of parts data follows; without it the reader
    // could not tell where the record ends.
    filer->writeInt32(data != nullptr ? 1 : 0);
    if (data != nullptr) {
        filer->writeInt32(data->getBgt());
        filer->writeInt32(data->getBt());
        filer->writeInt32(data->getBst());
        filer->writeString(data->getHersteller().str());
        filer->writeString(data->getMMDKzl().str());
        filer->writeString(data->getArtikelnummer().str());
        filer->writeDouble(data->getStlMenge());
        filer->writeString(data->getStlEinheit().str());
        filer->writeDouble(data->getPoslMenge());
        filer->writeString(data->getPoslEinheit().str());
        filer->writeDouble(data->getGewicht());
        filer->writeString(data->getKurzText().str());
        filer->writeString(data->getLangText().str());
        filer->writeString(data->getPosText().str());
        filer->writeString(data->getDimText().str());
    }
    return filer->filerStatus();
}

namespace {

// The insulation parts data of a version-2 record.
Acad::ErrorStatus readInsulationData(AcDbDwgFiler* filer, std::unique_ptr<qenBauteildaten>& data)
{
    std::int32_t bgt = 0;
    std::int32_t bt = 0;
    std::int32_t bst = 0;
    std::wstring hersteller, mmdKzl, artikel, stlEinheit, poslEinheit, kurz, lang, pos, dim;
    double stlMenge = 0.0;
    double poslMenge = 0.0;
    double gewicht = 0.0;
    // The reads are not checked one by one, as the filer keeps its error status; one test after
    // the last of them covers all. The order is that of dwgOutFields.
    filer->readInt32(&bgt);
    filer->readInt32(&bt);
    filer->readInt32(&bst);
    filer->readString(hersteller);
    filer->readString(mmdKzl);
    filer->readString(artikel);
    filer->readDouble(&stlMenge);
    filer->readString(stlEinheit);
    filer->readDouble(&poslMenge);
    filer->readString(poslEinheit);
    filer->readDouble(&gewicht);
    filer->readString(kurz);
    filer->readString(lang);
    filer->readString(pos);
    filer->readString(dim);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // The object is built after the status test, so on failure the caller's pointer is left as it
    // was.
    data = std::make_unique<qenBauteildaten>();
    data->setHeadData(bgt, bt, bst, CString(hersteller));
    data->setMainData(CString(mmdKzl), CString(artikel), stlMenge, CString(stlEinheit), poslMenge,
                      CString(poslEinheit), gewicht);
    data->setTextData(CString(kurz), CString(lang), CString(pos), CString(dim));
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus qenDbNetComponent::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Any other version has a layout this code does not know. The host is then asked to keep the
    // object as a proxy, which preserves its data.
    if (version != 1 && version != 2)
        return Acad::eMakeMeProxy;

    // Everything is read before anything is replaced.
    double reserved[3] = {0.0, 0.0, 0.0};
    double isoDicke = 0.0;
    std::int32_t bauteilClass = 0;
    std::int32_t types = 0;
    std::int32_t count = 0;
    for (double& value : reserved)
        filer->readDouble(&value);
    filer->readDouble(&isoDicke);
    filer->readInt32(&bauteilClass);
    filer->readInt32(&types);
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    // A negative count cannot come from dwgOutFields and marks the record as damaged. Returning
    // here also prevents reading the following fields at the wrong place.
    if (count < 0)
        return Acad::eInvalidInput;
    std::vector<std::unique_ptr<QenAnschluss>> ends;
    for (std::int32_t i = 0; i < count; ++i) {
        auto end = std::make_unique<QenAnschluss>();
        end->setParent(this);
        // Each end is checked at once, so a count larger than the data stops at the first end that
        // fails. The ends read so far are released with the local list.
        if ((es = end->readDwgFields(filer)) != Acad::eOk)
            return es;
        ends.push_back(std::move(end));
    }
    AcGeMatrix3d base;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            filer->readDouble(&base(row, column));
    // Same order as in dwgOutFields: detail, simplified, single-line, manufacturer detail block by
    // position, insulation last. The assignments further down rely on these indexes.
    AcDbHardPointerId ids[5];
    for (AcDbHardPointerId& id : ids)
        filer->readHardPointerId(&id);
    std::unique_ptr<qenBauteildaten> insulation;
    // Version 1 records end before the insulation data. The pointer then stays null, and taking it
    // over below clears whatever data the object had.
    if (version == 2) {
        std::int32_t present = 0;
        if ((es = filer->readInt32(&present)) != Acad::eOk)
            return es;
        if (present != 0 && (es = readInsulationData(filer, insulation)) != Acad::eOk)
            return es;
    }
    // Catches an error in the matrix and id reads above, which are not tested singly. This is the
    // last exit before members change.
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;

    m_version = version;
    for (int i = 0; i < 3; ++i)
        m_reserved[i] = reserved[i];
    // A thickness below 1 or above 1000 is taken as no insulation: 0.5 and 1500 become 0, while 30
    // is kept.
    m_isoDicke = (isoDicke > 1000.0 || isoDicke < 1.0) ? 0.0 : isoDicke;
    m_bauteilClass = bauteilClass;
    const auto bits = static_cast<std::uint32_t>(types);
    // The cast to 16 bits restores the sign: a type of -1 is stored as 65535 in the low half and
    // comes back as -1. 131075 gives type 3 and subtype 2 again.
    m_bauteilTyp = static_cast<std::int16_t>(bits & 0xFFFFu);
    m_bauteilSubTyp = static_cast<std::int16_t>(bits >> 16);
    m_anschluesse = std::move(ends);
    const bool finite = std::isfinite(base(0, 0)) && std::isfinite(base(0, 3)) && std::isfinite(base(3, 0)) &&
                        std::isfinite(base(3, 3));
    m_baseTransform = finite ? base : AcGeMatrix3d::kIdentity;
    m_koerperDetailId = ids[0];
    m_koerperVereinfachtId = ids[1];
    m_einstrichId = ids[2];
    m_manuDetailId = ids[3];
    m_isolierungId = ids[4];
    m_drawState->insulationData = std::move(insulation);
    // The part now looks different, so the next world draw has to draw again.
    m_drawState->worldDrawPending = true;
    return es;
}

Acad::ErrorStatus qenDbNetComponent::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbMediumObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbNetComponent::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenDbMediumObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    // As with DWG, the version read is remembered on success alone.
    if ((es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) == Acad::eOk)
        m_version = version;
    return es;
}

void qenDbNetComponent::getEcs(AcGeMatrix3d& retVal) const { subGetCompoundObjectTransform(retVal); }

Acad::ErrorStatus qenDbNetComponent::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    getCurGraphicsTransformation(xMat);
    return Acad::eOk;
}

// ---- drawing ------------------------------------------------------------------------------------

std::uint32_t qenDbNetComponent::subSetAttributes(AcGiDrawableTraits* traits)
{
    // The flag is added to those of the base class. It tells the host that the viewport draw gives
    // the same result in all viewports, so that it need not be repeated for each one.
    return qenDbMediumObject::subSetAttributes(traits) | kDrawableViewIndependentViewportDraw;
}

bool qenDbNetComponent::subWorldDraw(AcGiWorldDraw* mode)
{
    if (mode == nullptr)
        return false;
    // The flag is set by construction, setMainData and dwgInFields, and the next world draw uses
    // it up. Later calls answer false, on which the host goes on to subViewportDraw. Saving proxy
    // graphics is the exception: that picture has to come from the world draw, so it is produced
    // whatever the flag says.
    if (!m_drawState->worldDrawPending && mode->regenType() != kAcGiSaveWorldDrawForProxy)
        return false;
    // Cleared before drawing, so a world draw of this part reached from within the display
    // representations does not start over.
    m_drawState->worldDrawPending = false;
    QenStreamAcad stream(mode, this);
    QenDispRepMgr::instance()->draw(&stream);
    return true;
}

void qenDbNetComponent::subViewportDraw(AcGiViewportDraw* mode)
{
    if (mode == nullptr)
        return;
    QenStreamAcad stream(mode, this);
    QenDispRepMgr::instance()->draw(&stream);
}

// ---- geometry -----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbNetComponent::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    setChanged();
    // A negative determinant means mirroring, which a part with ends does not take part in. It is
    // moved to where its origin would land and keeps its orientation. Mirrored at the plane x = 0,
    // a part with its origin at (5, 0, 0) is shifted by (-10, 0, 0) and then stands at (-5, 0, 0).
    if (xform.det() < 0.0 && !m_anschluesse.empty()) {
        AcGePoint3d p0 = AcGePoint3d::kOrigin;
        p0.transformBy(m_baseTransform);
        AcGePoint3d p1 = p0;
        p1.transformBy(xform);
        // A report refers to the part by its id, so a part that is not in a database is moved
        // without one.
        if (!objectId().isNull()) {
            if (QenReportDict* reports = QenReportDict::getInstance(workingDatabase(), AcDb::kForWrite)) {
                reports->addReport(translate(L"@Report-Gruppe für AutoCAD-Aktion \"Spiegeln\"@Spiegeln"),
                                   translate(L"Bauteil kann nicht gespiegelt werden. Bitte manuell ausrichten."),
                                   CString(), static_cast<QenReports::enReportType>(0), p1, objectId(), 0);
                reports->close();
            }
            // A translation has determinant 1, so this call skips the mirror branch and the
            // recursion ends after one step.
            return subTransformBy(AcGeMatrix3d::translation(p1 - p0));
        }
    }
    AcGeMatrix3d unscale;
    const double scale = xform.scale();
    if (std::fabs(scale - 1.0) > kEps && scale > 0.0) {
        setObjZeinh(objZeinh() * scale);
        unscale = AcGeMatrix3d::scaling(1.0 / scale);
    }
    for (const auto& end : m_anschluesse)
        end->doTransformBy(xform);
    m_baseTransform = xform * m_baseTransform * unscale;
    return Acad::eOk;
}

void qenDbNetComponent::translateBy(const AcGeVector3d& offset)
{
    // A zero offset returns before subTransformBy, so the part is neither marked as changed nor
    // required to be open for write.
    if (!offset.isZeroLength())
        subTransformBy(AcGeMatrix3d::translation(offset));
}

Acad::ErrorStatus qenDbNetComponent::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // Extents with both corners at the origin are replaced by a small box first. This shows when
    // the detail block does not open; on success the box is overwritten by the sum.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(-1.0, -1.0, -1.0), AcGePoint3d(1.0, 1.0, 1.0));
    AcDbBlockTableRecordPointer block(m_koerperDetailId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return Acad::eInvalidExtents;
    AcDbExtents sum;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcDbExtents own;
        // Entities without extents are skipped, so one of them does not spoil the result for the
        // rest.
        if (entity.openStatus() == Acad::eOk && entity->getGeomExtents(own) == Acad::eOk)
            sum.addExt(own);
    }
    AcGeMatrix3d graphics;
    getCurGraphicsTransformation(graphics);
    // The box is summed in block coordinates and then transformed as a box, so for a turned part
    // it can be larger than the geometry: a unit square turned by 45 degrees gets a box about 1.41
    // wide.
    sum.transformBy(graphics);
    extents = sum;
    return Acad::eOk;
}

// Yields what the active viewport shows: for each active display representation, the block it
// stands for, as a block reference or as loose entities. The new objects are in no database and
// belong to the caller. Without a registered representation or a viewport configuration,
// eNotHandled is returned and the array stays as it was.
Acad::ErrorStatus qenDbNetComponent::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(isA());
    if (info == nullptr || info->instances.empty())
        return Acad::eNotHandled;
    AcDbDatabase* db = databaseToUse();
    AcDbObjectId viewportId = CorvexUiWrapper::acedActiveViewportId();
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewportId, AcDb::kForRead);
    if (cfg == nullptr)
        return Acad::eNotHandled;
    CorvexDbData* state = CorvexDbData::instance(db);
    const bool hlr = state != nullptr && state->isHlrCommandActive();
    const int mode = cfg->bauteilDisplayMode();

    AcGeMatrix3d graphics;
    getCurGraphicsTransformation(graphics);
    for (std::size_t i = 0; i < info->instances.size(); ++i) {
        // instances and views run in parallel, so the same index gives the key that belongs to an
        // instance.
        const CString& key = info->views[i]->key;
        if (cfg->isDispRepTypeActive(key) == 0)
            continue;
        // In single-line mode one symbol stands for the whole part. Letting other keys through
        // would add that same symbol once for each of them.
        if (mode == eBauteilEinStrich && key != L"A_Koerper")
            continue;
        AcDbObjectId blockId;
        AcGeMatrix3d matrix = graphics;
        // The single-line symbol has a transform of its own, since it spans the ends. When no such
        // block exists, the body key falls through to the next branch and yields the simplified
        // body, or the detailed one if that is missing too.
        if (mode == eBauteilEinStrich && !m_einstrichId.isNull()) {
            blockId = m_einstrichId;
            getEinstrichTransformation(viewDirectionOf(viewportId), matrix);
        } else if (key == L"A_Koerper") {
            blockId = mode == eBauteilDetailliert || m_koerperVereinfachtId.isNull() ? m_koerperDetailId
                                                                                     : m_koerperVereinfachtId;
        } else if (key == L"S_Innenleben" || key == L"S_ManuDetail") {
            blockId = m_manuDetailId;
        }
        // Covers keys without a block in the chain above as well as parts that lack the block in
        // question.
        if (blockId.isNull())
            continue;
        // While a hidden-line command is active, the entities of the block are delivered singly
        // and already transformed, so the command gets plain geometry and no reference.
        if (hlr) {
            appendTransformedCopies(blockId, matrix, entitySet);
            continue;
        }
        auto* reference = new AcDbBlockReference();
        reference->setBlockTableRecord(blockId);
        // Layer, colour and the like are taken from the part, so the reference looks as the part
        // did.
        reference->setPropertiesFrom(this);
        reference->transformBy(matrix);
        entitySet.append(reference);
    }
    // Opened for read above. The loop has no return, so this is reached whenever the configuration
    // was opened; a return added to the loop would have to close it first.
    cfg->close();
    return Acad::eOk;
}

// ---- connected-entity protocol -----------------------------------------------------------------

int qenDbNetComponent::getAnschlussCount(bool /*withOpenings*/) const
{
    return static_cast<int>(m_anschluesse.size());
}

QenAnschluss* qenDbNetComponent::getAnschluss(int index) const
{
    // An index out of range gives null, which callers can test. The end stays owned by the part.
    return index >= 0 && index < static_cast<int>(m_anschluesse.size()) ? m_anschluesse[index].get() : nullptr;
}

int qenDbNetComponent::isPointObject() const { return 1; }

// Finds the reference point from the ends: none gives the transformed block origin, one gives its
// position, more give the point where entry and exit axis meet. For a bend that starts at (0, 0,
// 0) along X and leaves at (100, 100, 0) along Y this is the corner (100, 0, 0).
AcGePoint3d qenDbNetComponent::getPoint() const
{
    assertReadEnabled();
    if (m_anschluesse.empty()) {
        AcGePoint3d insertion = AcGePoint3d::kOrigin;
        AcGeMatrix3d graphics;
        getCurGraphicsTransformation(graphics);
        return insertion.transformBy(graphics);
    }
    if (m_anschluesse.size() == 1)
        return m_anschluesse[0]->getPosition();
    const AcGePoint3d start = startpoint();
    const AcGePoint3d end = endpoint();
    const AcGeLine3d a(start, eingangVec());
    const AcGeLine3d b(end, -ausgangVec());
    // Parallel axes have no single meeting point, so a straight part takes the middle between its
    // ends. This test has to come before the intersection.
    if (a.isParallelTo(b))
        return start + (end - start) / 2.0;
    AcGePoint3d meet;
    // Axes that pass each other in space do not meet; the start point then serves as the answer.
    return a.intersectWith(b, meet) ? meet : start;
}

int qenDbNetComponent::hasStartAndEndPoint() const { return m_anschluesse.size() >= 2 ? 1 : 0; }

AcGePoint3d qenDbNetComponent::startpoint() const
{
    return m_anschluesse.empty() ? AcGePoint3d::kOrigin : m_anschluesse[0]->getPosition();
}

AcGePoint3d qenDbNetComponent::endpoint() const
{
    return m_anschluesse.size() < 2 ? AcGePoint3d::kOrigin : m_anschluesse[1]->getPosition();
}

int qenDbNetComponent::setStartpoint(const AcGePoint3d& point)
{
    if (m_anschluesse.empty())
        return 0;
    // The whole part is moved and not stretched, so the exit moves along with the start. Setting
    // both points one after the other leaves the second one in place and not necessarily the
    // first.
    translateBy(point - startpoint());
    return 1;
}

int qenDbNetComponent::setEndpoint(const AcGePoint3d& point)
{
    if (m_anschluesse.size() < 2)
        return 0;
    translateBy(point - endpoint());
    return 1;
}

int qenDbNetComponent::hasAxisCenter() const
{
    if (m_anschluesse.size() <= 2)
        return 0;
    int others = 0;
    // Branches are the ends from index 2 on, and those of type Bauteilverbindung do not count.
    // Four ends, of which the last has that type, leave one branch and answer 1; with two real
    // branches there is no single centre and the answer is 0.
    for (std::size_t i = 2; i < m_anschluesse.size(); ++i)
        if (m_anschluesse[i]->getVerbindungsTyp() != Bauteilverbindung)
            ++others;
    return others <= 1 ? 1 : 0;
}

AcGePoint3d qenDbNetComponent::midpoint() const
{
    if (m_anschluesse.size() <= 2)
        return getPoint();
    // The point of the main axis nearest to the axis of end 2 (where they meet when they do).
    const AcGePoint3d p = m_anschluesse[0]->getPosition();
    const AcGeVector3d d = m_anschluesse[1]->getPosition() - p;
    const AcGePoint3d q = m_anschluesse[2]->getPosition();
    const AcGeVector3d e = m_anschluesse[2]->getNormal();
    const double dd = d.dotProduct(d);
    // Start and exit coincide, so there is no main axis to search along, and dividing by dd below
    // would fail.
    if (dd <= kEps)
        return p;
    const AcGeVector3d w = p - q;
    const double de = d.dotProduct(e);
    const double ee = e.dotProduct(e);
    const double denominator = dd * ee - de * de;
    double t = 0.0;
    // The tolerance grows with the squared lengths of both vectors, so the test for parallel axes
    // does not depend on the size of the part.
    if (std::fabs(denominator) <= kEps * dd * (ee > 0.0 ? ee : 1.0))
        t = -w.dotProduct(d) / dd;  // parallel axes: the foot of end 2 on the main axis
    else
        t = (de * e.dotProduct(w) - ee * d.dotProduct(w)) / denominator;
    return p + t * d;
}

AcGeVector3d qenDbNetComponent::eingangVec() const
{
    // The sign is turned here and not in ausgangVec, so that both vectors follow the way through
    // the part: outward normals (-1, 0, 0) and (1, 0, 0) of a straight piece both give (1, 0, 0).
    return m_anschluesse.empty() ? AcGeVector3d::kZAxis : -m_anschluesse[0]->getNormal();
}

AcGeVector3d qenDbNetComponent::ausgangVec() const
{
    return m_anschluesse.size() < 2 ? AcGeVector3d::kZAxis : m_anschluesse[1]->getNormal();
}

AcGeVector3d qenDbNetComponent::normal() const
{
    // This is the Y vector of the start end and not its normal, which already serves as the axis
    // direction.
    return m_anschluesse.empty() ? AcGeVector3d::kZAxis : m_anschluesse[0]->getYVec();
}

double qenDbNetComponent::length() const
{
    if (m_anschluesse.size() < 2)
        return 0.0;
    const double unit = objZeinh();
    const double distance = m_anschluesse[0]->getPosition().distanceTo(m_anschluesse[1]->getPosition());
    // Ends are stored in drawing coordinates, so the unit factor is divided out: a distance of 400
    // with a factor of 2 gives 200. A factor of 0 gives 0.0 in place of a division by zero.
    return unit != 0.0 ? distance / unit : 0.0;
}

double qenDbNetComponent::thicknessToAxisFrom(const AcGeVector3d& /*direction*/) const
{
    return m_anschluesse.empty() ? 0.0 : m_anschluesse[0]->getDurchmesser();
}

double qenDbNetComponent::isoDicke() const { return m_isoDicke; }

void qenDbNetComponent::setIsoDicke(double thickness)
{
    assertWriteEnabled();
    setChanged();
    // Stored as given; the limits of 1 and 1000 are applied when a drawing is read, so a value
    // outside them lasts until then.
    m_isoDicke = thickness;
}

int qenDbNetComponent::getBezugAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_anschluesse.size()))
        return eMitteMitte;
    const enBezugType bezug = getBauteilBezug();
    if (index == 0)
        return bezug;
    // The exit looks the other way than the start, so its reference is the mirrored one.
    if (index == 1)
        return qenBezug::spiegelbild(bezug, true);
    // Branches keep the height of the reference and lose its side: lower left becomes lower
    // centre, and whatever is neither lower nor upper becomes the middle.
    switch (bezug) {
    case eUntenLinks: case eUntenMitte: case eUntenRechts: return eUntenMitte;
    case eObenLinks: case eObenMitte: case eObenRechts: return eObenMitte;
    default: return eMitteMitte;
    }
}

int qenDbNetComponent::setBezugAt(int index, enBezugType bezug)
{
    if (index < 0 || index >= static_cast<int>(m_anschluesse.size()))
        return 0;
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    return 1;
}

AcGeVector3d qenDbNetComponent::connectedVectorHook(int /*index*/) const { return AcGeVector3d(0.0, 0.0, 0.0); }

AcGePoint3d qenDbNetComponent::connectedPointHook(int index) const
{
    if (index >= 0 && index < static_cast<int>(m_anschluesse.size()))
        return m_anschluesse[index]->getPosition();
    // An index without an end falls back to the reference point of the part, so the caller gets a
    // position in any case.
    return getPoint();
}

// The vector added here is zero in this class, so the result equals getPoint().
AcGePoint3d qenDbNetComponent::connectedPointHook2() const { return getPoint() + connectedVectorHook(0); }

int qenDbNetComponent::netComponentHook1() { return 0; }
int qenDbNetComponent::netComponentHook2() { return 0; }
int qenDbNetComponent::netComponentHook3() { return 0; }
int qenDbNetComponent::netComponentHook4() { return 0; }
int qenDbNetComponent::netComponentHook5() { return 0; }
int qenDbNetComponent::netComponentHook6() { return 0; }
int qenDbNetComponent::netComponentHook7() { return 0; }
int qenDbNetComponent::netComponentHook8() { return 0; }
int qenDbNetComponent::netComponentHook9() { return 0; }
int qenDbNetComponent::netComponentHook10() { return 0; }
