/*
 * Reads the catalogue data of end parts and flanges into one-level dictionaries sorted by nominal
 * width, and files dictionaries and records with the drawing. End parts come in three kinds,
 * chosen from the data type name, which share one record class; flanges have their own dictionary
 * and record. Each record class has a layout that drives defaults, filing and catalogue reading,
 * and its after-functions turn catalogue diameters into radii and derive the remaining values. The
 * outer radius is not filed, so it is computed again for records coming from a drawing.
 */
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObjectPointer.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteilDataDict, qenDbPipeBaseDataDict, L"QENDBENDBAUTEILDATADICT",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteilDataDictRecord, qenPartsDataDictRecord, L"QENDBENDBAUTEILDATADICTRECORD",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlanschDataDict, qenDbPipeBaseDataDict, L"qenDbFlanschDATADICT", pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlanschDataDictRecord, qenPartsDataDictRecord, L"qenDbFlanschDATADICTRECORD",
                          pelmorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;

using qenFieldTable::Filed;
using Leaf = qenPipeLeafValue;
namespace L = qenPipeLeaf;

// End part and flange records both hand this set to loadBlock, so the two share their entries. The
// unnamed namespace keeps it apart from sets of the same name elsewhere.
std::set<std::wstring>& failedBlockFiles()
{
    static std::set<std::wstring> files;
    return files;
}

// Turns field numbers into items filed as doubles, in the order given. That order becomes the
// order in the drawing, so the arguments of the calls below are part of the file format.
std::vector<qenFieldTable::Item> doubles(std::initializer_list<int> fields)
{
    std::vector<qenFieldTable::Item> v;
    for (int f : fields)
        v.push_back({f, Filed::Double});
    return v;
}

// Attached to each filed version in both layouts, because outerRadius is missing from their item
// lists. A filed diameter of 219.1 gives the radius 109.55 again.
template <class Record>
void halfDiameter(AcDbObject& o)
{
    auto& record = static_cast<Record&>(o);
    record.outerRadius = record.outerDiameter * 0.5;
}

}  // namespace

// --- end parts ---------------------------------------------------------------------------------

qenDbEndbauteilDataDict::qenDbEndbauteilDataDict()
{
    setLevelCount(1);
    setLevelFormat(1, pelmorTranslate(L"@Nennweite@DN") + L" %.20g");
}

qenDbEndbauteilDataDict::~qenDbEndbauteilDataDict() = default;

int qenDbEndbauteilDataDict::BirthVersion() const { return kVersion; }

int qenDbEndbauteilDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbEndbauteilDataDict::createRecord() { return new qenDbEndbauteilDataDictRecord(); }

EndPartKind qenDbEndbauteilDataDict::kind() const
{
    assertReadEnabled();
    return static_cast<EndPartKind>(m_kind);
}

CString qenDbEndbauteilDataDict::getSetGroupName()
{
    // Both cap kinds belong to the same group. A kind outside the three listed gives an empty
    // group name.
    switch (m_kind) {
    case eCap:
    case eFlatCap: return L"Boeden";
    case eBlindFlange: return L"Blindflansche";
    default: return CString();
    }
}

int qenDbEndbauteilDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                          const CString& filePath)
{
    assertWriteEnabled();
    // The kind follows from the type name alone, and an unknown name leaves it as it was. The
    // level count is not touched here, so the single level set by the constructor stays in force.
    if (dataTypeName == L"Boden rawData V1")
        m_kind = eCap;
    else if (dataTypeName == L"Blindflansch rawData V1")
        m_kind = eBlindFlange;
    else if (dataTypeName == L"Flachboden rawData V1")
        m_kind = eFlatCap;
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    sortRecords(1, 1, 1, 1);
    return result;
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    // The kind is filed as its plain number, which makes the values of EndPartKind part of the
    // drawing format: renumbering them would turn stored caps into another kind.
    filer->writeInt32(m_kind);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    // Only the present version is accepted. Raising kVersion without a branch for the older layout
    // would turn the dictionaries of existing drawings into proxies.
    if (m_ownVersion != kVersion)
        return Acad::eMakeMeProxy;
    es = filer->readInt32(&m_kind);
    return es != Acad::eOk ? es : filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbEndbauteilDataDict", kVersion);
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbEndbauteilDataDict", kVersion, m_ownVersion);
}

qenDbEndbauteilDataDictRecord::qenDbEndbauteilDataDictRecord()
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

qenDbEndbauteilDataDictRecord::~qenDbEndbauteilDataDictRecord() = default;

const qenPipeRecordLayout& qenDbEndbauteilDataDictRecord::layout() const { return recordLayout(); }

AcDbBlockTableRecord* qenDbEndbauteilDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    return loadBlock(blockFilePath, failedBlockFiles(), mode);
}

// Gives the length of the part measured parallel to its axis at a distance beside it. The kind is
// stored in the dictionary that owns the record, so that is opened first; for anything but a domed
// cap, or when the owner cannot be opened, the full length is returned.
double qenDbEndbauteilDataDictRecord::getLaengeMitAusmitte(double distance) const
{
    assertReadEnabled();
    AcDbObjectPointer<qenDbEndbauteilDataDict> dict(ownerId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->kind() != eCap)
        return length;
    // At or beyond the outer radius a line parallel to the axis no longer meets the cap, so no
    // length is left.
    if (distance >= outerRadius)
        return 0.0;
    // The bracket is the drop of the crown sphere from its top at this distance. With a crown
    // radius of 200 and a distance of 120 the root is 160 and the drop 40, so a length of 100
    // shrinks to 60. On the axis the drop is 0.
    return length - (crownRadius - std::sqrt(crownRadius * crownRadius - distance * distance));
}

namespace {

// Does for catalogue records what halfDiameter does for filed ones. Flat caps need nothing more;
// the other two kinds call it first and then add their own values.
void afterEndPart(qenPipeDataDictRecord& r, qenPartsDataDict*, const CString&)
{
    static_cast<qenDbEndbauteilDataDictRecord&>(r).outerRadius =
        static_cast<qenDbEndbauteilDataDictRecord&>(r).outerDiameter * 0.5;
}

void afterCap(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString& folder)
{
    // This has to come first, because the angle below uses outerRadius.
    afterEndPart(r, dict, folder);
    auto& record = static_cast<qenDbEndbauteilDataDictRecord&>(r);
    // With crown radius 200, wall 5, length 100 and straight height 20 this gives 200 - 5 - 80 =
    // 115. An outer radius of 100 and a knuckle radius of 20 then make capAngle2 the arctangent of
    // 75 / 115, about 0.578, and capAngle1 about 0.993.
    const double d = record.crownRadius - record.wallThickness - (record.length - record.straightFlangeHeight);
    // d is the divisor in the other branch, so a value near zero is handled apart. In both
    // branches the two angles add up to a right angle.
    if (std::fabs(d) <= 1e-10) {
        record.capAngle2 = 0.0;
        record.capAngle1 = kPi / 2.0;
    } else {
        record.capAngle2 = std::atan((record.outerRadius - (record.wallThickness + record.knuckleRadius)) / d);
        record.capAngle1 = kPi / 2.0 - record.capAngle2;
    }
}

void afterBlindFlange(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString& folder)
{
    afterEndPart(r, dict, folder);
    auto& record = static_cast<qenDbEndbauteilDataDictRecord&>(r);
    // The catalogue leaf delivers diameters into the two radius fields, and they are halved in
    // place. This must happen once only: the halved values are what the drawing stores, and
    // halfDiameter leaves them alone on reading.
    record.disc1Radius *= 0.5;
    record.disc2Radius *= 0.5;
    // The leaf of blind flanges has no length of its own, so it is the sum of both discs: 18 and 2
    // give 20.
    record.length = record.disc1Thickness + record.disc2Thickness;
}

}  // namespace

const qenPipeRecordLayout& qenDbEndbauteilDataDictRecord::recordLayout()
{
    using R = qenDbEndbauteilDataDictRecord;
    // The numbers follow the QEN_FIELD list below position by position. The lists of filed items
    // and leaves address fields only through them, so both orders have to be changed together.
    enum Field {
        fOuter, fRadius, fWall, fDepth, fSock, fLength, fRim, fKnuckle, fCrown, fAngle1, fAngle2, fD1R, fD1T, fD2R,
        fD2T, fHoles, fHoleD, fBoltD, fScrew, fBlock, fBlockId
    };
    // The values every kind's leaf begins with, then the kind's own.
    auto leaf = [](std::vector<qenPipeLeafValue> own) {
        std::vector<qenPipeLeafValue> v{{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kLevel1},
                                        {fOuter}, {fWall}, {L::kWeight}, {fSock}, {fDepth}};
        v.insert(v.end(), own.begin(), own.end());
        return v;
    };
    // Lists the filed fields of one version. Version 2 differs from version 1 only by insertion
    // depth and socket diameter, which are appended at the end so that everything before them
    // keeps its place. A record read from version 1 has no values for these two.
    auto version = [](bool sockets) {
        std::vector<qenFieldTable::Item> v = doubles({fOuter, fWall, fLength, fRim, fKnuckle, fCrown, fAngle1, fAngle2,
                                                      fD1R, fD1T, fD2R, fD2T});
        v.push_back({fHoles, Filed::Int32});
        for (const qenFieldTable::Item& item : doubles({fHoleD, fBoltD, fScrew}))
            v.push_back(item);
        v.push_back({fBlock, Filed::Text});
        v.push_back({fBlockId, Filed::HardPointer});
        if (sockets)
            for (const qenFieldTable::Item& item : doubles({fDepth, fSock}))
                v.push_back(item);
        return v;
    };
    // The cap angles are among the filed fields, unlike the outer radius. A change to afterCap
    // therefore reaches only records read from the catalogue afterwards, while drawings keep the
    // angles they were saved with.
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter, 0.0), QEN_FIELD(R, outerRadius, 0.0), QEN_FIELD(R, wallThickness, 0.0),
          QEN_FIELD(R, insertionDepth, 0.0), QEN_FIELD(R, socketOuterDiameter, 0.0), QEN_FIELD(R, length, 0.0),
          QEN_FIELD(R, straightFlangeHeight, 0.0), QEN_FIELD(R, knuckleRadius, 0.0), QEN_FIELD(R, crownRadius, 0.0),
          QEN_FIELD(R, capAngle1, 0.0), QEN_FIELD(R, capAngle2, 0.0), QEN_FIELD(R, disc1Radius, 0.0),
          QEN_FIELD(R, disc1Thickness, 0.0), QEN_FIELD(R, disc2Radius, 0.0), QEN_FIELD(R, disc2Thickness, 0.0),
          QEN_FIELD(R, holeCount, 0.0), QEN_FIELD(R, holeDiameter, 0.0), QEN_FIELD(R, boltCircleDiameter, 0.0),
          QEN_FIELD(R, screwSize, 0.0), QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{2, version(true), halfDiameter<R>}, {1, version(false), halfDiameter<R>}}},
        {{1, {L"Boden rawData V1"}, leaf({{fLength}, {fRim}, {fKnuckle}, {fCrown}, {L::kDescA, Leaf::Read::Text}}),
          afterCap},
         {1, {L"Blindflansch rawData V1"},
          leaf({{fD1R}, {fD1T}, {fD2R}, {fD2T}, {fHoles, Leaf::Read::Integer}, {fHoleD}, {fBoltD}, {fScrew}}),
          afterBlindFlange},
         {1, {L"Flachboden rawData V1"}, leaf({{fLength}}), afterEndPart}},
        fWall,
        fBlock};
    return layout;
}

// --- flanges -----------------------------------------------------------------------------------

qenDbFlanschDataDict::qenDbFlanschDataDict()
{
    setLevelCount(1);
    setLevelFormat(1, pelmorTranslate(L"@Nennweite@DN") + L" %.20g");
    // Connection 0 of a flange is given the flange connection type from the start, before any
    // catalogue data is read.
    setVerbindungstypAt(0, Flanschverbindung);
}

qenDbFlanschDataDict::~qenDbFlanschDataDict() = default;

int qenDbFlanschDataDict::BirthVersion() const { return kVersion; }

int qenDbFlanschDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbFlanschDataDict::createRecord() { return new qenDbFlanschDataDictRecord(); }

CString qenDbFlanschDataDict::getSetGroupName() { return L"Flansche"; }

int qenDbFlanschDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                       const CString& filePath)
{
    // Any other type name is turned away before the dictionary is touched, so its records and
    // levels stay as they are and the caller gets 0.
    if (dataTypeName != L"Flansch rawData V1")
        return 0;
    assertWriteEnabled();
    setLevelCount(1);
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    sortRecords(1, 1, 1, 1);
    return result;
}

Acad::ErrorStatus qenDbFlanschDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The version is the only value this class adds to the base data. dwgInFields has to read it
    // even so, or the filer would stand at the wrong place for whatever follows.
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlanschDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    return m_ownVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenDbFlanschDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbFlanschDataDict", kVersion);
}

Acad::ErrorStatus qenDbFlanschDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbFlanschDataDict", kVersion, m_ownVersion);
}

qenDbFlanschDataDictRecord::qenDbFlanschDataDictRecord() { qenFieldTable::setDefaults(*this, recordLayout().table); }

qenDbFlanschDataDictRecord::~qenDbFlanschDataDictRecord() = default;

const qenPipeRecordLayout& qenDbFlanschDataDictRecord::layout() const { return recordLayout(); }

AcDbBlockTableRecord* qenDbFlanschDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    return loadBlock(blockFilePath, failedBlockFiles(), mode);
}

namespace {

// Completes a flange record read from the catalogue. Its radius fields arrive holding diameters
// and are halved here, after which the socket at E may be replaced by the values of the socket
// table.
void afterFlange(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    auto& record = static_cast<qenDbFlanschDataDictRecord&>(r);
    record.outerRadius = record.outerDiameter * 0.5;
    // The list names every radius field that the leaf fills. A new one must be added here too, or
    // it would keep its diameter and come out twice as large.
    for (double* radius : {&record.section1Radius, &record.section2Radius, &record.section3Radius,
                           &record.section4Radius, &record.socketRadiusE, &record.holeRadius, &record.boltCircleRadius})
        *radius *= 0.5;
    // A socket-table row gives the socket's diameter: the record keeps its radius.
    double diameter = record.socketRadiusE * 2.0;
    // The diameter is passed by reference with the record's own value in it. If the call leaves it
    // alone, a radius of 30 becomes 60 and then 30 again, so nothing is lost; the insertion depth
    // is handed over directly.
    qenFillSocket(dict, 1, record.getLevelValue(1), record.insertionDepthE, diameter);
    record.socketRadiusE = diameter * 0.5;
}

}  // namespace

const qenPipeRecordLayout& qenDbFlanschDataDictRecord::recordLayout()
{
    using R = qenDbFlanschDataDictRecord;
    // As with the end parts, each number is a position in the QEN_FIELD list below, and the two
    // orders must match.
    enum Field {
        fOuter, fRadius, fLength, fWall, fS1R, fS1L, fS2R, fS2L, fS3R, fS3L, fS4R, fS4L, fNeck, fSockE, fDepthE,
        fHoles, fHoleR, fBoltR, fScrew, fBlock, fBlockId
    };
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter, DBL_MAX), QEN_FIELD(R, outerRadius, DBL_MAX), QEN_FIELD(R, length, 0.0),
          QEN_FIELD(R, wallThickness, 0.0), QEN_FIELD(R, section1Radius, 0.0), QEN_FIELD(R, section1Length, 0.0),
          QEN_FIELD(R, section2Radius, 0.0), QEN_FIELD(R, section2Length, 0.0), QEN_FIELD(R, section3Radius, 0.0),
          QEN_FIELD(R, section3Length, 0.0), QEN_FIELD(R, section4Radius, 0.0), QEN_FIELD(R, section4Length, 0.0),
          QEN_FIELD(R, neckLength, 0.0), QEN_FIELD(R, socketRadiusE, 0.0), QEN_FIELD(R, insertionDepthE, 0.0),
          QEN_FIELD(R, holeCount, 0.0), QEN_FIELD(R, holeRadius, 0.0), QEN_FIELD(R, boltCircleRadius, 0.0),
          QEN_FIELD(R, screwSize, 0.0), QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{1,
           [] {
               // The list is put together by a function called on the spot, since the
               // whole-numbered hole count interrupts the run of doubles. The radii are filed
               // already halved, so on reading only outerRadius has to be derived, which
               // halfDiameter does.
               std::vector<qenFieldTable::Item> v = doubles({fOuter, fLength, fWall, fS1R, fS1L, fS2R, fS2L, fS3R,
                                                             fS3L, fS4R, fS4L, fNeck, fSockE, fDepthE});
               v.push_back({fHoles, Filed::Int32});
               for (const qenFieldTable::Item& item : doubles({fHoleR, fBoltR, fScrew}))
                   v.push_back(item);
               v.push_back({fBlock, Filed::Text});
               v.push_back({fBlockId, Filed::HardPointer});
               return v;
           }(),
           halfDiameter<R>}}},
        {{1,
          {L"Flansch rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kBlock, Leaf::Read::Text}, {L::kLevel1}, {fOuter}, {fWall},
           {L::kWeight}, {fLength}, {fS1R}, {fS1L}, {fS2R}, {fS2L}, {fS3R}, {fS3L}, {fS4R}, {fS4L}, {fNeck},
           {fSockE}, {fDepthE}, {fHoles, Leaf::Read::Integer}, {fHoleR}, {fBoltR}, {fScrew},
           {L::kDescA, Leaf::Read::Text}, {L::kDescE, Leaf::Read::Text}},
          afterFlange}},
        fWall,
        fBlock,
        true};
    return layout;
}
