/*
 * Reads bend catalogue data into a dictionary ordered by nominal width and, for fixed bends, by
 * angle, and files dictionary and records with the drawing. setFromNodes chooses the level count
 * and lets the base class read the nodes; the record layout names an after-function for most
 * leaves, which completes the record with derived values. That one layout also supplies the
 * defaults and the filed fields. DBL_MAX marks a dimension the catalogue did not give: the getters
 * then open the record's block and measure its two connection objects.
 */
#include "pelmor/partsdata/qenDbBogenDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/acutPrint.h>
#include <win/FileApi.h>

#include <cfloat>
#include <cmath>
#include <set>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogenDataDict, qenDbPipeBaseDataDict, L"qenDbBogenDATADICT", pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogenDataDictRecord, qenPartsDataDictRecord, L"qenDbBogenDATADICTRECORD",
                          pelmorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;

// One set serves the bend records of the whole process. It is created on the first call and handed
// to loadBlock by reference, so entries last beyond the single record that caused them.
std::set<std::wstring>& failedBlockFiles()
{
    static std::set<std::wstring> files;
    return files;
}

}  // namespace

qenDbBogenDataDict::qenDbBogenDataDict()
{
    setLevelCount(1);
    setLevelFormat(1, pelmorTranslate(L"@Nennweite@DN") + L" %.20g");
    // The second format is set although the count starts at 1, because setFromNodes can raise it
    // to 2. %.20g prints 90.0 as 90 and 22.5 as 22.5.
    setLevelFormat(2, L"%.20g°");
}

qenDbBogenDataDict::~qenDbBogenDataDict() = default;

int qenDbBogenDataDict::BirthVersion() const { return kVersion; }

int qenDbBogenDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbBogenDataDict::createRecord() { return new qenDbBogenDataDictRecord(); }

CString qenDbBogenDataDict::getSetGroupName() { return L"Boegen"; }

bool qenDbBogenDataDict::isTeilEinesFlexrohrs() const
{
    assertReadEnabled();
    return m_isTeilEinesFlexrohrs;
}

bool qenDbBogenDataDict::isAnschlussbauteil() const
{
    assertReadEnabled();
    return m_isAnschlussbauteil;
}

int qenDbBogenDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                     const CString& filePath)
{
    assertWriteEnabled();
    // The count is settled before the base class reads the nodes, since the layout lists the
    // leaves of "feste Boegen" under the levels 1 and 2. Another type name leaves the count as it
    // was.
    if (dataTypeName == L"variable Boegen" || dataTypeName == L"Boegen rawData")
        setLevelCount(1);
    else if (dataTypeName == L"feste Boegen")
        setLevelCount(2);
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    CString value;
    // A flag changes only when its key is found; otherwise it keeps its present value. _wtoi
    // yields 0 for text that does not begin with a number, so such text switches the flag off.
    if (readCatalogueKey(L"ISFLEX", refNode, dataNode, value))
        m_isTeilEinesFlexrohrs = _wtoi(value.GetString()) != 0;
    if (readCatalogueKey(L"ISANSBT", refNode, dataNode, value))
        m_isAnschlussbauteil = _wtoi(value.GetString()) != 0;
    const std::vector<AcDbObjectId> ids = getRecordIds();
    // Raw data can hold fixed or variable bends, and which of them is known only after
    // afterRawData has looked at the angle of each record. The first record decides for the whole
    // dictionary. With no records, or a first one that cannot be opened, the single level stays.
    if (dataTypeName == L"Boegen rawData" && !ids.empty()) {
        AcDbObjectPointer<qenDbBogenDataDictRecord> first(ids.front(), AcDb::kForRead);
        if (first.openStatus() == Acad::eOk)
            setLevelCount(first->isAngleVariable() != 0 ? 1 : 2);
    }
    sortRecords(1, 1, 1, 1);
    return result;
}

Acad::ErrorStatus qenDbBogenDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    // Bit 0 is the flexible-pipe flag and bit 1 the connection-part flag, so both together are
    // filed as 3. dwgInFields reads the same sequence, a 32-bit version and then a 64-bit value,
    // and the two must change together.
    filer->writeInt64((m_isTeilEinesFlexrohrs ? 1 : 0) | (m_isAnschlussbauteil ? 2 : 0));
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBogenDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    // A version outside 1 to 2 makes AutoCAD keep the object as a proxy, with its data preserved,
    // instead of having fields read whose layout is unknown here.
    if (m_ownVersion < 1 || m_ownVersion > kVersion)
        return Acad::eMakeMeProxy;
    // Version 1 holds no flags, and the object may already carry values when it is read again, so
    // both are cleared before the version is tested.
    m_isTeilEinesFlexrohrs = m_isAnschlussbauteil = false;
    if (m_ownVersion >= 2) {
        std::int64_t flags = 0;
        if ((es = filer->readInt64(&flags)) != Acad::eOk)
            return es;
        m_isTeilEinesFlexrohrs = (flags & 1) != 0;
        m_isAnschlussbauteil = (flags & 2) != 0;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBogenDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbBogenDataDict", kVersion);
}

Acad::ErrorStatus qenDbBogenDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbBogenDataDict", kVersion, m_ownVersion);
}

// --- record ------------------------------------------------------------------------------------

qenDbBogenDataDictRecord::qenDbBogenDataDictRecord() { qenFieldTable::setDefaults(*this, recordLayout().table); }

qenDbBogenDataDictRecord::~qenDbBogenDataDictRecord() = default;

const qenPipeRecordLayout& qenDbBogenDataDictRecord::layout() const { return recordLayout(); }

// The block comes back open in the requested mode and the caller has to close it, as
// loadDimensionsFromBlock does; a null result means there is nothing to close.
AcDbBlockTableRecord* qenDbBogenDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    return loadBlock(blockFilePath, failedBlockFiles(), mode);
}

// Scans the block for two connection objects and derives the dimensions from their positions and
// axes. It returns true only when both were found; otherwise the record is left unchanged. The
// getters call it while a dimension is still DBL_MAX.
bool qenDbBogenDataDictRecord::loadDimensionsFromBlock()
{
    AcDbBlockTableRecord* block = getBtr(AcDb::kForRead);
    if (block == nullptr)
        return false;
    AcDbAnschluss* a = nullptr;
    AcDbAnschluss* b = nullptr;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) == Acad::eOk) {
        for (; !it->done() && (a == nullptr || b == nullptr); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            auto* connection = AcDbAnschluss::cast(entity);
            // The first connection numbered 1 becomes a. A further one numbered 1 is accepted as b
            // just like number 2, so a block whose two connections both carry 1 can be measured as
            // well. Both stay open until their geometry has been read, while entities of no use
            // are closed at once.
            if (connection != nullptr && connection->getSwpNr() == 1 && a == nullptr)
                a = connection;
            else if (connection != nullptr && (connection->getSwpNr() == 2 || connection->getSwpNr() == 1))
                b = connection;
            else
                entity->close();
        }
        delete it;
    }
    block->close();
    const bool both = a != nullptr && b != nullptr;
    if (both) {
        // A diameter from the catalogue takes precedence over the one in the block.
        if (outerDiameter == DBL_MAX)
            outerDiameter = a->getDurchmesser();
        const AcGePlane pa(a->position(), a->xAxis().crossProduct(a->yAxis()));
        const AcGePlane pb(b->position(), b->xAxis().crossProduct(b->yAxis()));
        AcGeLine3d line;
        // Parallel faces have no such line; the outer diameter then stands in as the radius.
        if (pa.intersectWith(pb, line))
            bendRadius = line.distanceTo(a->position());
        else
            bendRadius = outerDiameter;
    }
    if (a != nullptr)
        a->close();
    if (b != nullptr)
        b->close();
    return both;
}

double qenDbBogenDataDictRecord::getBogenRadius()
{
    // The 1.0 is returned but not stored, so bendRadius remains DBL_MAX and the next call tries
    // the block again.
    if (bendRadius == DBL_MAX && !loadDimensionsFromBlock())
        return 1.0;
    return bendRadius;
}

double qenDbBogenDataDictRecord::getDurchmesser()
{
    if (outerDiameter == DBL_MAX && !loadDimensionsFromBlock())
        return 1.0;
    return outerDiameter;
}

int qenDbBogenDataDictRecord::isAngleVariable()
{
    // An unknown radius shows that the block has not been measured yet. If measuring fails, the
    // bend counts as variable whatever angleVariable holds.
    if (bendRadius == DBL_MAX && !loadDimensionsFromBlock())
        return 1;
    return angleVariable;
}

namespace {

// These numbers are positions in the QEN_FIELD list of recordLayout, and the filed items and
// catalogue leaves refer to fields by them. A new field must go into the same place in both lists,
// or every later number points to the wrong member.
enum Field {
    fOuter, fRadius, fMinExtA, fMaxExtA, fExtDiamA, fMinExtE, fMaxExtE, fExtDiamE, fDepthA, fDepthE, fSockA, fSockE,
    fSegments, fVariable, fMinAngle, fMaxAngle, fWall, fBlock, fBlockId
};

using Leaf = qenPipeLeafValue;
using qenFieldTable::Filed;
namespace L = qenPipeLeaf;

void afterRawData(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    auto& record = static_cast<qenDbBogenDataDictRecord&>(r);
    // A maximum angle of zero counts as not given and becomes a half turn.
    if (std::fabs(record.maxAngle) <= 1e-10)
        record.maxAngle = kPi;
    // Level 2 carries the angle of a fixed bend: 45 makes the record fixed, 0 makes it variable.
    // setFromNodes relies on this result when it picks the level count.
    record.angleVariable = std::fabs(record.getLevelValue(2)) <= 1e-10 ? 1 : 0;
    const double dn = record.getLevelValue(1);
    qenFillSocket(dict, 0, dn, record.insertionDepthA, record.socketOuterDiameterA);
    qenFillSocket(dict, 1, dn, record.insertionDepthE, record.socketOuterDiameterE);
}

void afterVariable(qenPipeDataDictRecord& r, qenPartsDataDict*, const CString&)
{
    static_cast<qenDbBogenDataDictRecord&>(r).angleVariable = 1;
}

void afterFixed(qenPipeDataDictRecord& r, qenPartsDataDict*, const CString& blockFolder)
{
    auto& record = static_cast<qenDbBogenDataDictRecord&>(r);
    record.angleVariable = 0;
    // The catalogue angle is in degrees and the record keeps radians: 90 becomes about 1.5708.
    // Equal limits leave a fixed bend exactly one angle.
    record.minAngle = record.maxAngle = record.getLevelValue(2) * kPi / 180.0;
    // The bare name is copied first because the next step overwrites the member, and the message
    // still needs the name when no path could be formed.
    const CString name = record.blockFilePath;
    record.blockFilePath = qenPipeDataDictRecord::blockFilePath(name, blockFolder, false);
    // A record without a block name passes silently. A named file that does not exist is reported
    // and its path dropped, so the record does not keep a path that leads nowhere.
    if (!name.IsEmpty() && (record.blockFilePath.IsEmpty() || !PathFileExistsW(record.blockFilePath.GetString()))) {
        acutPrintf(L"File not found: %s", (record.blockFilePath.IsEmpty() ? blockFolder + name : record.blockFilePath).GetString());
        record.blockFilePath.Empty();
    }
}

}  // namespace

const qenPipeRecordLayout& qenDbBogenDataDictRecord::recordLayout()
{
    using R = qenDbBogenDataDictRecord;
    constexpr auto T = Leaf::Read::NumberText;
    // Built once on the first call and shared by all bend records. The filed list has an order of
    // its own, with the E extensions ahead of both extension diameters, and existing drawings were
    // written in it, so a changed order or type needs a new version entry.
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter, DBL_MAX), QEN_FIELD(R, bendRadius, DBL_MAX), QEN_FIELD(R, minExtensionA, 0.0),
          QEN_FIELD(R, maxExtensionA, 0.0), QEN_FIELD(R, extensionDiameterA, 0.0), QEN_FIELD(R, minExtensionE, 0.0),
          QEN_FIELD(R, maxExtensionE, 0.0), QEN_FIELD(R, extensionDiameterE, 0.0), QEN_FIELD(R, insertionDepthA, 0.0),
          QEN_FIELD(R, insertionDepthE, 0.0), QEN_FIELD(R, socketOuterDiameterA, 0.0),
          QEN_FIELD(R, socketOuterDiameterE, 0.0), QEN_FIELD(R, segmentCount, 0.0), QEN_FIELD(R, angleVariable, 1.0),
          QEN_FIELD(R, minAngle, 0.0), QEN_FIELD(R, maxAngle, kPi), QEN_FIELD(R, wallThickness, DBL_MAX),
          QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{1,
           {{fOuter, Filed::Double}, {fRadius, Filed::Double}, {fMinExtA, Filed::Double}, {fMaxExtA, Filed::Double},
            {fMinExtE, Filed::Double}, {fMaxExtE, Filed::Double}, {fExtDiamA, Filed::Double},
            {fExtDiamE, Filed::Double}, {fDepthA, Filed::Double}, {fDepthE, Filed::Double}, {fSockA, Filed::Double},
            {fSockE, Filed::Double}, {fSegments, Filed::Int32}, {fVariable, Filed::Int32},
            {fMinAngle, Filed::Double}, {fMaxAngle, Filed::Double}, {fWall, Filed::Double}, {fBlock, Filed::Text},
            {fBlockId, Filed::HardPointer}}}}},
        {{1,
          {L"Boegen rawData"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kLevel1}, {fOuter}, {fWall},
           {L::kWeight}, {L::kLevel2}, {fMinAngle, Leaf::Read::Number, false, true}, {fMaxAngle, Leaf::Read::Number, false, true},
           {fRadius}, {fSegments, Leaf::Read::Integer}, {fMinExtA}, {fMaxExtA}, {fExtDiamA}, {fDepthA}, {fSockA},
           {fMinExtE}, {fMaxExtE}, {fExtDiamE}, {fDepthE}, {fSockE}, {L::kDescA, Leaf::Read::Text},
           {L::kDescE, Leaf::Read::Text}},
          afterRawData},
         {1,
          {L"variable Boegen"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kLevel1, T}, {fOuter, T}, {fRadius, T}, {fWall, T}, {L::kWeight, T},
           {fMinAngle, T, true, true, true}, {fMaxAngle, T, true, true}, {fSegments, Leaf::Read::IntegerText, true}},
          afterVariable},
         {1, {L"feste Boegen"}, {{L::kLevel1, T}, {fOuter, T}, {fWall, T}}},
         {2,
          {L"feste Boegen"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kLevel2, T}, {L::kWeight, T}, {fRadius, T, true}, {fMinExtA, T, true},
           {fMaxExtA, T, true}, {fMinExtE, T, true}, {fMaxExtE, T, true}, {fDepthA, T, true}, {fDepthE, T, true},
           {fSockA, T, true}, {fSockE, T, true}, {fSegments, Leaf::Read::IntegerText, true},
           {fBlock, Leaf::Read::Text, true}},
          afterFixed}},
        fWall,
        fBlock};
    return layout;
}
