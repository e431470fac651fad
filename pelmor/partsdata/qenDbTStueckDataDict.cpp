/*
 * Turns tee catalogues with one, two or three nested sizes into uniform records for the
 * connections A, E and T, and files them in drawings. setFromNodes fits the level count to the
 * catalogue type, lets the base class read the nodes, then switches to three levels and sorts.
 * Leaf positions, field defaults and the DWG item order all come from the static table in
 * recordLayout, which the record constructor already needs. Callbacks in that table set the tee
 * kind and treat the sockets of raw data. A record's drawing block is loaded on demand, through
 * getBtr or getBlockId.
 */
#include "pelmor/partsdata/qenDbTStueckDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDwgFiler.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <set>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbTStueckDataDict, qenDbPipeBaseDataDict, L"qenDbTStueckDATADICT", pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbTStueckDataDictRecord, qenPartsDataDictRecord, L"qenDbTStueckDATADICTRECORD",
                          pelmorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;

// One set serves the tee records together and is handed to loadBlock by getBtr. As a
// function-local static it is created on first use and does not depend on the initialization order
// of other globals.
std::set<std::wstring>& failedBlockFiles()
{
    static std::set<std::wstring> files;
    return files;
}

}  // namespace

// The branch starts at a right angle, in radians. %.20g drops trailing zeros, so a size of 100
// prints as "100" and 12.5 as "12.5".
qenDbTStueckDataDict::qenDbTStueckDataDict() : m_angleT(kPi / 2.0)
{
    setLevelCount(3);
    const CString format = pelmorTranslate(L"@Nennweite@DN") + L" %.20g";
    for (int level = 1; level <= 3; ++level)
        setLevelFormat(level, format);
}

qenDbTStueckDataDict::~qenDbTStueckDataDict() = default;

int qenDbTStueckDataDict::BirthVersion() const { return kVersion; }

int qenDbTStueckDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbTStueckDataDict::createRecord() { return new qenDbTStueckDataDictRecord(); }

CString qenDbTStueckDataDict::getSetGroupName() { return L"TStuecke"; }

double qenDbTStueckDataDict::angleT() const
{
    assertReadEnabled();
    return m_angleT;
}

// The level count must match the nesting of the catalogue while the base class reads it: 1 when a
// single leaf holds the whole tee, 2 when T is nested below A and E, 3 when each connection has
// its own level. An unlisted type name leaves the count as it was.
int qenDbTStueckDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                       const CString& filePath)
{
    assertWriteEnabled();
    if (dataTypeName == L"einfaches TStueck" || dataTypeName == L"TStueck rawData V1")
        setLevelCount(1);
    else if (dataTypeName == L"reduzierendes TStueck")
        setLevelCount(2);
    else if (dataTypeName == L"doppel-reduzierendes TStueck")
        setLevelCount(3);
    // Without an ANGLE_T leaf the angle keeps its present value. Text that is not a number makes
    // wcstod return 0 and so ends at π/2 like a real 0, while 45 becomes about 0.7854.
    if (dataNode != nullptr)
        if (CLeaf* leaf = dataNode->FindLeaf(L"ANGLE_T")) {
            const double degrees = std::wcstod(leaf->GetOnlyValue().GetString(), nullptr);
            m_angleT = std::fabs(degrees) <= 1e-10 ? kPi / 2.0 : degrees * kPi / 180.0;
        }
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    // Records have a size on all three levels by now, whatever the nesting was, so the count goes
    // to 3 before the sort.
    setLevelCount(3);
    sortRecords(1, 1, 1, 1);
    return result;
}

// Base data comes first, then the version, then the angle; dwgInFields reads in the same sequence,
// so the two must change together. The write calls are not checked one by one because the filer
// keeps its error state, which filerStatus returns.
Acad::ErrorStatus qenDbTStueckDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeDouble(m_angleT);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbTStueckDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    // eMakeMeProxy makes the host keep the object as a proxy with its data preserved, instead of
    // reading fields in a format this class does not know.
    if (m_ownVersion != kVersion)
        return Acad::eMakeMeProxy;
    if ((es = filer->readDouble(&m_angleT)) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbTStueckDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbTStueckDataDict", kVersion);
}

Acad::ErrorStatus qenDbTStueckDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbTStueckDataDict", kVersion, m_ownVersion);
}

// --- record ------------------------------------------------------------------------------------

qenDbTStueckDataDictRecord::qenDbTStueckDataDictRecord() { qenFieldTable::setDefaults(*this, recordLayout().table); }

qenDbTStueckDataDictRecord::~qenDbTStueckDataDictRecord() = default;

const qenPipeRecordLayout& qenDbTStueckDataDictRecord::layout() const { return recordLayout(); }

// May return null, as getBlockId allows for. A block that is returned is open in the given mode,
// and the caller has to close it.
AcDbBlockTableRecord* qenDbTStueckDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    return loadBlock(blockFilePath, failedBlockFiles(), mode);
}

// Only the id is wanted, so the block is closed at once; left open for read, it would stop others
// from opening it for write. The base is asked again after the load, and the result can still be
// null if no block could be loaded.
AcDbObjectId qenDbTStueckDataDictRecord::getBlockId()
{
    if (qenPartsDataDictRecord::getBlockId().isNull())
        if (AcDbBlockTableRecord* block = getBtr(AcDb::kForRead))
            block->close();
    return qenPartsDataDictRecord::getBlockId();
}

namespace {

// Each value is an index into the QEN_FIELD list in recordLayout, so both must keep the same
// order. For example, fReducer is 6 and reducerLengthE is the seventh entry. A new field has to be
// inserted at the same place in both.
enum Field {
    fOA, fOE, fOT, fLegA, fLegE, fLegT, fReducer, fMinA, fMaxA, fMinE, fMaxE, fMinT, fMaxT, fEndA, fEndE, fEndT,
    fDepthA, fDepthE, fDepthT, fSockA, fSockE, fSockT, fWallA, fWallE, fWallT, fKind, fBlock, fBlockId
};

using Leaf = qenPipeLeafValue;
using qenFieldTable::Filed;
namespace L = qenPipeLeaf;

// As a template argument the kind needs no parameter, so each instance fits the callback signature
// of the layout. The layout uses 0 for equal, 1 for reducing and 2 for double-reducing tees. The
// cast relies on this layout being used for tee records only.
template <int Kind>
void setKind(qenPipeDataDictRecord& r, qenPartsDataDict*, const CString&)
{
    static_cast<qenDbTStueckDataDictRecord&>(r).teeKind = Kind;
}

// Raw data names a size for each connection, so it counts as kind 2 even if the sizes are equal.
// Connections 0, 1 and 2 go with levels 1, 2 and 3, that is A, E and T, and these level values
// must have been read before this runs.
void afterRawData(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    auto& record = static_cast<qenDbTStueckDataDictRecord&>(r);
    record.teeKind = 2;
    qenFillSocket(dict, 0, record.getLevelValue(1), record.insertionDepthA, record.socketOuterDiameterA);
    qenFillSocket(dict, 1, record.getLevelValue(2), record.insertionDepthE, record.socketOuterDiameterE);
    qenFillSocket(dict, 2, record.getLevelValue(3), record.insertionDepthT, record.socketOuterDiameterT);
}

// The sequence of items is the DWG format itself: 24 doubles, the kind, the block path, the block
// id and, from version 2 on, the reducer length. Reordering them would misread existing drawings.
// The reducer length stands last here although its index is 6.
std::vector<qenFieldTable::Item> recordItems(bool withReducer)
{
    std::vector<qenFieldTable::Item> items;
    for (int f : {fOA, fOE, fOT, fLegA, fLegE, fLegT, fMinA, fMaxA, fMinE, fMaxE, fMinT, fMaxT, fEndA, fEndE, fEndT,
                  fDepthA, fDepthE, fDepthT, fSockA, fSockE, fSockT, fWallA, fWallE, fWallT})
        items.push_back({f, Filed::Double});
    items.push_back({fKind, Filed::Int32});
    items.push_back({fBlock, Filed::Text});
    // A hard pointer keeps the block from being purged while a record refers to it.
    items.push_back({fBlockId, Filed::HardPointer});
    if (withReducer)
        items.push_back({fReducer, Filed::Double});
    return items;
}

}  // namespace

// Built once, on the first call, and shared by all tee records. It joins the fields with their
// defaults, the item list for each DWG version, and the leaf formats by level and type name.
const qenPipeRecordLayout& qenDbTStueckDataDictRecord::recordLayout()
{
    using R = qenDbTStueckDataDictRecord;
    constexpr auto T = Leaf::Read::NumberText;
    constexpr auto X = Leaf::Read::Text;
    // Entries follow the order of values in the leaf, which is why raw data has level 3 before
    // level 2: its leaf lists T ahead of E. Inner lists name further targets of the same value, so
    // an equal tee with DN 100 gets 100 on all three levels, while its leg lengths are still read
    // separately. DBL_MAX marks an outer diameter or leg length that no leaf has supplied; the
    // other numbers start at 0.
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameterA, DBL_MAX), QEN_FIELD(R, outerDiameterE, DBL_MAX),
          QEN_FIELD(R, outerDiameterT, DBL_MAX), QEN_FIELD(R, legLengthA, DBL_MAX), QEN_FIELD(R, legLengthE, DBL_MAX),
          QEN_FIELD(R, legLengthT, DBL_MAX), QEN_FIELD(R, reducerLengthE, 0.0), QEN_FIELD(R, minExtensionA, 0.0),
          QEN_FIELD(R, maxExtensionA, 0.0), QEN_FIELD(R, minExtensionE, 0.0), QEN_FIELD(R, maxExtensionE, 0.0),
          QEN_FIELD(R, minExtensionT, 0.0), QEN_FIELD(R, maxExtensionT, 0.0), QEN_FIELD(R, endDiameterA, 0.0),
          QEN_FIELD(R, endDiameterE, 0.0), QEN_FIELD(R, endDiameterT, 0.0), QEN_FIELD(R, insertionDepthA, 0.0),
          QEN_FIELD(R, insertionDepthE, 0.0), QEN_FIELD(R, insertionDepthT, 0.0),
          QEN_FIELD(R, socketOuterDiameterA, 0.0), QEN_FIELD(R, socketOuterDiameterE, 0.0),
          QEN_FIELD(R, socketOuterDiameterT, 0.0), QEN_FIELD(R, wallThicknessA, 0.0),
          QEN_FIELD(R, wallThicknessE, 0.0), QEN_FIELD(R, wallThicknessT, 0.0), QEN_FIELD(R, teeKind, 0.0),
          QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{2, recordItems(true)}, {1, recordItems(false)}}},
        {{1,
          {L"TStueck rawData V1"},
          {{L::kArtNr, X}, {L::kBlock, X}, {L::kWeight},
           {L::kLevel1}, {fOA}, {fLegA}, {fWallA}, {fMinA}, {fMaxA}, {fEndA}, {fDepthA}, {fSockA},
           {L::kLevel3}, {fOT}, {fLegT}, {fWallT}, {fMinT}, {fMaxT}, {fEndT}, {fDepthT}, {fSockT},
           {L::kLevel2}, {fOE}, {fLegE}, {fWallE}, {fMinE}, {fMaxE}, {fEndE}, {fDepthE}, {fSockE},
           {fReducer}, {L::kDescA, X}, {L::kDescT, X}, {L::kDescE, X}},
          afterRawData},
         {1,
          {L"einfaches TStueck"},
          {{L::kArtNr, X}, {L::kBlock, X}, {L::kLevel1, T, false, false, false, {L::kLevel2, L::kLevel3}},
           {fOA, T, false, false, false, {fOE, fOT}}, {fLegA, T}, {fLegE, T}, {fLegT, T},
           {fWallA, T, false, false, false, {fWallE, fWallT}}, {L::kWeight, T}, {fMinA, T}, {fMaxA, T}, {fMinE, T},
           {fMaxE, T}, {fMinT, T}, {fMaxT, T}, {fEndA, T}, {fEndE, T}, {fEndT, T}, {fDepthA, T}, {fDepthE, T},
           {fDepthT, T}, {fSockA, T}, {fSockE, T}, {fSockT, T}},
          setKind<0>},
         {1,
          {L"reduzierendes TStueck"},
          {{L::kLevel1, T, false, false, false, {L::kLevel2}}, {fOA, T, false, false, false, {fOE}}, {fLegA, T},
           {fLegE, T}, {fWallA, T, false, false, false, {fWallE}}, {fMinA, T}, {fMaxA, T}, {fMinE, T}, {fMaxE, T},
           {fEndA, T}, {fEndE, T}, {fDepthA, T}, {fDepthE, T}, {fSockA, T}, {fSockE, T}}},
         {2,
          {L"reduzierendes TStueck"},
          {{L::kArtNr, X}, {L::kBlock, X}, {L::kLevel3, T}, {fOT, T}, {fLegT, T}, {fWallT, T}, {L::kWeight, T},
           {fMinT, T}, {fMaxT, T}, {fEndT, T}, {fDepthT, T}, {fSockT, T}},
          setKind<1>},
         {1,
          {L"doppel-reduzierendes TStueck"},
          {{L::kLevel1, T}, {fOA, T}, {fLegA, T}, {fWallA, T}, {fMinA, T}, {fMaxA, T}, {fEndA, T}, {fDepthA, T},
           {fSockA, T}}},
         {2,
          {L"doppel-reduzierendes TStueck"},
          {{L::kLevel2, T}, {fOE, T}, {fLegE, T}, {fWallE, T}, {fMinE, T}, {fMaxE, T}, {fEndE, T}, {fDepthE, T},
           {fSockE, T}}},
         {3,
          {L"doppel-reduzierendes TStueck"},
          {{L::kArtNr, X}, {L::kBlock, X}, {L::kLevel3, T}, {fOT, T}, {fLegT, T}, {fReducer, T}, {fWallT, T},
           {L::kWeight, T}, {fMinT, T}, {fMaxT, T}, {fEndT, T}, {fDepthT, T}, {fSockT, T}},
          setKind<2>}},
        -1,
        fBlock};
    return layout;
}
