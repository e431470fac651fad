/*
 * Reads reducers, transitions, screw transitions and flange gaskets into one record class with two
 * ends, and files them in drawings. setFromNodes derives the kind from the catalogue type name
 * before the base class reads the nodes, because the reducer callback asks the dictionary for it.
 * The kind also decides the group name and the final level count. Leaves are read by the table in
 * recordLayout, after which callbacks derive sockets, eccentricity or gasket width. The rotbody
 * types take a further step through setLevel1FromLeaf, where readProfile collects a contour that
 * DWG version 3 stores behind the regular items.
 */
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <halcore/CLeaf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <set>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergangDataDict, qenDbPipeBaseDataDict, L"QENDBUEBERGANGDATADICT",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergangDataDictRecord, qenPartsDataDictRecord, L"QENDBUEBERGANGDATADICTRECORD",
                          pelmorAppDescription())

qenDbUebergangDataDict::qenDbUebergangDataDict()
{
    // The count is 1 until setFromNodes has read a catalogue, but both formats are set now because
    // most kinds end up with two levels.
    setLevelCount(1);
    const CString format = pelmorTranslate(L"@Nennweite@DN") + L" %.20g";
    setLevelFormat(1, format);
    setLevelFormat(2, format);
}

qenDbUebergangDataDict::~qenDbUebergangDataDict() = default;

int qenDbUebergangDataDict::BirthVersion() const { return kVersion; }

int qenDbUebergangDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbUebergangDataDict::createRecord() { return new qenDbUebergangDataDictRecord(); }

TransitionKind qenDbUebergangDataDict::kind() const
{
    assertReadEnabled();
    return static_cast<TransitionKind>(m_kind);
}

// Follows m_kind, so the name is meaningful only once a catalogue or drawing has set the kind.
// Concentric and eccentric reducers share a group, as do both sorts of transition; a value outside
// the cases gives an empty name.
CString qenDbUebergangDataDict::getSetGroupName()
{
    switch (m_kind) {
    case eReducer:
    case eEccentricReducer: return L"Reduzierungen";
    case eTransition:
    case eScrewTransition: return L"Schraubuebergaenge";
    case eFlangeGasket: return L"Flanschdichtungen";
    default: return CString();
    }
}

// An unlisted type name returns 0 before anything is changed: the kind, the level count and the
// records stay as they were, and the base class is not called.
int qenDbUebergangDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                         const CString& filePath)
{
    assertWriteEnabled();
    struct Kind {
        const wchar_t* type;
        TransitionKind kind;
    };
    // Names must match exactly. Raw data and rotbody forms of the same part share a kind; they
    // differ only in how their leaves are read.
    static const Kind kinds[] = {{L"Reduzierung rawData V1", eReducer},      {L"Reduzierung rotbody V1", eReducer},
                                 {L"ExzReduzierung rawData V1", eEccentricReducer},
                                 {L"Uebergang rawData V1", eTransition},     {L"Uebergang rotbody V1", eTransition},
                                 {L"Flanschdichtung rawData V1", eFlangeGasket},
                                 {L"Schraubuebergang rawData V1", eScrewTransition}};
    const Kind* found = nullptr;
    for (const Kind& k : kinds)
        if (dataTypeName == k.type)
            found = &k;
    if (found == nullptr)
        return 0;
    // Has to precede the base call: afterReducer runs during that read and uses kind() to choose
    // between concentric and eccentric.
    m_kind = found->kind;
    // Both sizes stand in one leaf, so the catalogue has a single level while it is read. Setting
    // 1 again matters when an earlier call has left the count at 2.
    setLevelCount(1);
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    // A gasket has the same size on both sides and needs one level; the other kinds are then
    // addressed by DN 1 and DN 2. The sort comes after this so that it works with the final count.
    setLevelCount(m_kind == eFlangeGasket ? 1 : 2);
    sortRecords(1, 1, 1, 1);
    return result;
}

Acad::ErrorStatus qenDbUebergangDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeInt32(m_kind);
    return filer->filerStatus();
}

// Mirrors dwgOutFields: base data, version, kind. Another version returns eMakeMeProxy before the
// kind is read, so the host preserves the data as a proxy.
Acad::ErrorStatus qenDbUebergangDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    if (m_ownVersion != kVersion)
        return Acad::eMakeMeProxy;
    es = filer->readInt32(&m_kind);
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus qenDbUebergangDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbUebergangDataDict", kVersion);
}

Acad::ErrorStatus qenDbUebergangDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbUebergangDataDict", kVersion, m_ownVersion);
}

qenDbUebergangDataDictRecord::qenDbUebergangDataDictRecord()
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

qenDbUebergangDataDictRecord::~qenDbUebergangDataDictRecord() = default;

const qenPipeRecordLayout& qenDbUebergangDataDictRecord::layout() const { return recordLayout(); }

namespace {

// Separate from the set of the same name for tees, since each lives in the unnamed namespace of
// its own source file.
std::set<std::wstring>& failedBlockFiles()
{
    static std::set<std::wstring> files;
    return files;
}

// Used by setLevel1FromLeaf and by the layout, so both agree on which types carry a profile. The
// kinds table in setFromNodes repeats the names and must be kept in step.
const wchar_t* const kRotBodyTypes[] = {L"Reduzierung rotbody V1", L"Uebergang rotbody V1"};

}  // namespace

AcDbBlockTableRecord* qenDbUebergangDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    return loadBlock(blockFilePath, failedBlockFiles(), mode);
}

// The base class reads the leading values first because readProfile depends on the length and both
// level values. If it fails, no profile is read.
bool qenDbUebergangDataDictRecord::setLevel1FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder,
                                                     qenPartsDataDict* dict, CStringList& scratch)
{
    if (!qenPipeDataDictRecord::setLevel1FromLeaf(leaf, type, blockFolder, dict, scratch))
        return false;
    for (const wchar_t* rotBody : kRotBodyTypes)
        if (type == rotBody)
            readProfile(leaf);
    return true;
}

// Splits the rest of the leaf into x/y pairs and two closing descriptions. With 32 values, 26
// follow the first six, so all 12 pairs are read and the descriptions start at index 30. A shorter
// leaf of 14 values leaves 8, which gives (8 - 2) / 2 = 3 pairs and descriptions at index 12.
void qenDbUebergangDataDictRecord::readProfile(CLeaf* leaf)
{
    // ArtNr, block, weight, length, DN 1, DN 2, then the pairs and the two descriptions.
    constexpr int kFirstPair = 6;
    constexpr int kPairs = 12;
    profile.clear();
    const int count = leaf->GetValueCount();
    const int rest = std::max(0, count - kFirstPair);
    const bool complete = rest >= 2 * kPairs + 2;
    const int pairs = complete ? kPairs : std::max(0, rest - 2) / 2;
    const int descAt = complete ? kFirstPair + 2 * kPairs : count - 2;
    // GetValue counts from 1.
    auto number = [&](int index) {
        CString text;
        // A value that cannot be fetched becomes DBL_MAX rather than 0, so its pair is not taken
        // for an empty one.
        return leaf->GetValue(index + 1, text) ? std::wcstod(text.GetString(), nullptr) : DBL_MAX;
    };
    double sum = 0.0;
    for (int i = 0; i < pairs; ++i) {
        const double x = number(kFirstPair + 2 * i);
        const double y = number(kFirstPair + 2 * i + 1);
        // Pairs of zeros are unused places and are dropped, except while the profile is still
        // empty: a contour may begin at 0/0, and profile[0] is needed below as the first x.
        if (x == 0.0 && y == 0.0 && !profile.empty())
            continue;
        profile.push_back(x);
        profile.push_back(y);
        sum += x;
    }
    // With fewer than eight values there is no room for two descriptions behind the leading six,
    // and descAt would point back into those.
    if (descAt >= kFirstPair) {
        CString text;
        if (leaf->GetValue(descAt + 1, text))
            setAnsDesc(0, text);
        if (leaf->GetValue(descAt + 2, text))
            setAnsDesc(1, text);
    }
    // The rotbody leaf has no outer diameters, so the nominal sizes stand in for them.
    outerDiameter1 = getLevelValue(1);
    outerDiameter2 = getLevelValue(2);
    // The x values are steps along the axis, so their sum is the end of the contour. With length
    // 100 and steps -20, 30, 80 and 30, the contour starts 20 before the origin and ends at 120,
    // which gives an insertion depth of 20 at both ends.
    insertionDepth1 = profile.empty() ? 0.0 : -profile[0];
    insertionDepth2 = sum - length;
}

namespace {

// Indexes into the QEN_FIELD list in recordLayout; the order must be the same in both. For
// example, fEcc is 11 and eccentricity is the twelfth entry.
enum Field {
    fO1, fO2, fLength, fStraight1, fStraight2, fExtra1, fExtra2, fDepth1, fDepth2, fSock1, fSock2, fEcc, fWall1,
    fWall2, fBlock, fBlockId
};

using qenFieldTable::Filed;
using Leaf = qenPipeLeafValue;
namespace L = qenPipeLeaf;

// Connection 0 belongs to level 1 and connection 1 to level 2, so both level values must be read
// before this is called.
void fillSockets(qenDbUebergangDataDictRecord& record, qenPartsDataDict* dict)
{
    qenFillSocket(dict, 0, record.getLevelValue(1), record.insertionDepth1, record.socketOuterDiameter1);
    qenFillSocket(dict, 1, record.getLevelValue(2), record.insertionDepth2, record.socketOuterDiameter2);
}

// An eccentric reducer without a catalogue value gets half the difference of its outer diameters:
// 114.3 and 60.3 give 27. fabs makes the order of the ends irrelevant. For a concentric reducer,
// or a dictionary of another class, the eccentricity is forced to 0 even if the leaf had a value.
void afterReducer(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    auto& record = static_cast<qenDbUebergangDataDictRecord&>(r);
    fillSockets(record, dict);
    const auto* own = qenDbUebergangDataDict::cast(dict);
    if (own != nullptr && own->kind() == eEccentricReducer) {
        if (record.eccentricity == 0.0)
            record.eccentricity = std::fabs(record.outerDiameter1 - record.outerDiameter2) / 2.0;
    } else {
        record.eccentricity = 0.0;
    }
}

void afterTransition(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    fillSockets(static_cast<qenDbUebergangDataDictRecord&>(r), dict);
}

// The gasket's d2 arrives in wallThickness1.
void afterGasket(qenPipeDataDictRecord& r, qenPartsDataDict*, const CString&)
{
    auto& record = static_cast<qenDbUebergangDataDictRecord&>(r);
    // Ring width from inner and outer diameter: 115 and 162 give 23.5 for both ends. The input
    // field is overwritten, so this may run only once after each read.
    record.wallThickness1 = record.wallThickness2 = (record.wallThickness1 - record.outerDiameter1) / 2.0;
}

// The sequence is the DWG format. Eccentricity sits between the sockets and the wall thicknesses,
// so a version 1 record needs its own list; reading it with the newer one would shift every later
// item.
std::vector<qenFieldTable::Item> items(bool eccentricity)
{
    std::vector<qenFieldTable::Item> v;
    for (int f : {fO1, fO2, fLength, fStraight1, fStraight2, fExtra1, fExtra2, fDepth1, fDepth2, fSock1, fSock2})
        v.push_back({f, Filed::Double});
    if (eccentricity)
        v.push_back({fEcc, Filed::Double});
    v.push_back({fWall1, Filed::Double});
    v.push_back({fWall2, Filed::Double});
    v.push_back({fBlock, Filed::Text});
    v.push_back({fBlockId, Filed::HardPointer});
    return v;
}

// Versions before 3 have no profile, so it is left empty. Otherwise a 16-bit count precedes the
// doubles; reading stops at the first error and returns it, and a count of zero or less reads
// nothing.
Acad::ErrorStatus readProfileTail(qenPipeDataDictRecord& r, AcDbDwgFiler* filer, int version)
{
    auto& record = static_cast<qenDbUebergangDataDictRecord&>(r);
    record.profile.clear();
    if (version < 3)
        return filer->filerStatus();
    std::int16_t count = 0;
    Acad::ErrorStatus es = filer->readInt16(&count);
    for (std::int16_t i = 0; i < count && es == Acad::eOk; ++i) {
        double value = 0.0;
        if ((es = filer->readDouble(&value)) == Acad::eOk)
            record.profile.push_back(value);
    }
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus writeProfileTail(const qenPipeDataDictRecord& r, AcDbDwgFiler* filer)
{
    const auto& record = static_cast<const qenDbUebergangDataDictRecord&>(r);
    // 32767 is the largest count a signed 16-bit integer can hold. The same limited count drives
    // the loop, so the number of doubles written matches what readProfileTail expects. A full
    // profile of 12 pairs gives a count of 24.
    const std::size_t count = std::min<std::size_t>(record.profile.size(), 32767);
    filer->writeInt16(static_cast<std::int16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        filer->writeDouble(record.profile[i]);
    return filer->filerStatus();
}

}  // namespace

const qenPipeRecordLayout& qenDbUebergangDataDictRecord::recordLayout()
{
    using R = qenDbUebergangDataDictRecord;
    // Entry order is leaf order: screw transitions list the socket diameter before the insertion
    // depth, plain transitions the other way round. A gasket's single DN and first diameter are
    // copied to end 2. The rotbody entry stops at DN 2 because readProfile handles the rest.
    // Versions 3 and 2 share one item list and differ only in the profile.
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter1, DBL_MAX), QEN_FIELD(R, outerDiameter2, DBL_MAX), QEN_FIELD(R, length, 0.0),
          QEN_FIELD(R, straightLength1, 0.0), QEN_FIELD(R, straightLength2, 0.0), QEN_FIELD(R, extraValue1, 0.0),
          QEN_FIELD(R, extraValue2, 0.0), QEN_FIELD(R, insertionDepth1, 0.0), QEN_FIELD(R, insertionDepth2, 0.0),
          QEN_FIELD(R, socketOuterDiameter1, 0.0), QEN_FIELD(R, socketOuterDiameter2, 0.0),
          QEN_FIELD(R, eccentricity, 0.0), QEN_FIELD(R, wallThickness1, 0.0), QEN_FIELD(R, wallThickness2, 0.0),
          QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{3, items(true)}, {2, items(true)}, {1, items(false)}}},
        {{1,
          {L"Reduzierung rawData V1", L"ExzReduzierung rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kWeight}, {fLength}, {L::kLevel1}, {fO1},
           {fWall1}, {fStraight1}, {fExtra1}, {fDepth1}, {fSock1}, {L::kLevel2}, {fO2}, {fWall2}, {fStraight2},
           {fExtra2}, {fDepth2}, {fSock2}, {fEcc}, {L::kDescA, Leaf::Read::Text}, {L::kDescE, Leaf::Read::Text}},
          afterReducer},
         {1,
          {L"Uebergang rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kWeight}, {fLength}, {L::kLevel1}, {fO1},
           {fDepth1}, {fSock1}, {L::kLevel2}, {fO2}, {fDepth2}, {fSock2}, {L::kDescA, Leaf::Read::Text},
           {L::kDescE, Leaf::Read::Text}},
          afterTransition},
         {1,
          {L"Schraubuebergang rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kWeight}, {fLength}, {L::kLevel1}, {fO1},
           {fSock1}, {fDepth1}, {L::kLevel2}, {fO2}, {fSock2}, {fDepth2}, {L::kDescA, Leaf::Read::Text},
           {L::kDescE, Leaf::Read::Text}}},
         {1,
          {L"Flanschdichtung rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kLevel1, Leaf::Read::Number, false, false,
           false, {L::kLevel2}}, {fO1, Leaf::Read::Number, false, false, false, {fO2}}, {fWall1}, {L::kWeight},
           {fLength}, {L::kDescA, Leaf::Read::Text}, {L::kDescE, Leaf::Read::Text}},
          afterGasket},
         {1,
          {kRotBodyTypes[0], kRotBodyTypes[1]},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kWeight}, {fLength}, {L::kLevel1},
           {L::kLevel2}}}},
        -1,
        fBlock,
        false,
        readProfileTail,
        writeProfileTail};
    return layout;
}
