/*
 * Describes straight and flexible pipes as parts data with one level, the DN, and files them with
 * the drawing. The dictionary itself adds only a version to the pipe base's data; the substance
 * lies in the record's layout, one static table that names the fields, the filed versions and the
 * leaf formats. The constructor takes its defaults from that table, and two of the formats name a
 * fill function that completes socket values from the dictionary's tables while the records are
 * built.
 */
#include "pelmor/partsdata/qenDbRohrDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>

#include <cfloat>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbRohrDataDict, qenDbPipeBaseDataDict, L"QENDBROHRDATADICT", pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbRohrDataDictRecord, qenPartsDataDictRecord, L"qenDbRohrDATADICTRECORD",
                          pelmorAppDescription())

qenDbRohrDataDict::qenDbRohrDataDict()
{
    setLevelCount(1);
    // The DN is shown without superfluous decimals: %.20g turns 100.0 into 100.
    setLevelFormat(1, pelmorTranslate(L"@Nennweite@DN") + L" %.20g");
}

qenDbRohrDataDict::~qenDbRohrDataDict() = default;

int qenDbRohrDataDict::BirthVersion() const { return kVersion; }

int qenDbRohrDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbRohrDataDict::createRecord() { return new qenDbRohrDataDictRecord(); }

CString qenDbRohrDataDict::getSetGroupName() { return L"Rohre"; }

Acad::ErrorStatus qenDbRohrDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The base's data must come first and the version after it, since dwgInFields reads them in
    // this order.
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohrDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    // The version is read only when the base level succeeded; otherwise the base's error is passed
    // on unchanged. A version other than 1 makes the object a proxy.
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
    return m_ownVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenDbRohrDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    return dxfOutLevel(filer, L"qenDbRohrDataDict", kVersion);
}

Acad::ErrorStatus qenDbRohrDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    return dxfInLevel(filer, L"qenDbRohrDataDict", kVersion, m_ownVersion);
}

// The defaults come from the QEN_FIELD rows of the layout, so a new member without a row there
// gets none from this call.
qenDbRohrDataDictRecord::qenDbRohrDataDictRecord() { qenFieldTable::setDefaults(*this, recordLayout().table); }

qenDbRohrDataDictRecord::~qenDbRohrDataDictRecord() = default;

const qenPipeRecordLayout& qenDbRohrDataDictRecord::layout() const { return recordLayout(); }

namespace {

// The values index the QEN_FIELD rows in recordLayout, so both must keep the same order: fWall is
// 2, and the third row is wallThickness. Inserting a name in one place only would shift the fields
// after it.
enum Field {
    fOuter, fEnvelope, fWall, fFixed, fBar, fSockLenA, fSockD2A, fDepthA, fSockA, fSockLenE, fSockD2E, fDepthE,
    fSockE, fBendNominal, fBendMin, fBendLimit
};

using Leaf = qenPipeLeafValue;
using qenFieldTable::Filed;
namespace L = qenPipeLeaf;

void fillRawData(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    // The cast is unchecked; it holds because only this record's layout names the function. The DN
    // of level 1 is the key into the socket tables.
    auto& record = static_cast<qenDbRohrDataDictRecord&>(r);
    const double dn = record.getLevelValue(1);
    qenFillSocket(dict, 0, dn, record.insertionDepthA, record.socketOuterDiameterA);
    // The format has one socket diameter for both ends.
    qenFillSocket(dict, 1, dn, record.insertionDepthE, record.socketOuterDiameterA);
    // The copy comes after both fills, so that a diameter found through either end reaches end E
    // too.
    record.socketOuterDiameterE = record.socketOuterDiameterA;
}

void fillRawDataV2(qenPipeDataDictRecord& r, qenPartsDataDict* dict, const CString&)
{
    auto& record = static_cast<qenDbRohrDataDictRecord&>(r);
    const double dn = record.getLevelValue(1);
    // This format has a socket diameter leaf for each end, so A and E are completed separately and
    // nothing is copied across.
    qenFillSocket(dict, 0, dn, record.insertionDepthA, record.socketOuterDiameterA);
    qenFillSocket(dict, 1, dn, record.insertionDepthE, record.socketOuterDiameterE);
}

}  // namespace

const qenPipeRecordLayout& qenDbRohrDataDictRecord::recordLayout()
{
    using R = qenDbRohrDataDictRecord;
    // The order is that of the values in a leaf. P1:100:110:2.7:1.4:5000:64:60:124 gives DN 100,
    // outer diameter 110, wall 2.7, weight 1.4, bar length 5000, insertion depths 64 at A and 60
    // at E, and socket diameter 124.
    static const std::vector<Leaf> simple = {{L::kArtNr, Leaf::Read::Text}, {L::kLevel1}, {fOuter}, {fWall},
                                             {L::kWeight}, {fBar}, {fDepthA}, {fDepthE}, {fSockA}};
    // Extends the nine values of the simple format by two descriptions to eleven, so a change to
    // simple changes this format as well. It must stand after simple, which it copies.
    static std::vector<Leaf> raw = [] {
        std::vector<Leaf> v = simple;
        v.push_back({L::kDescA, Leaf::Read::Text});
        v.push_back({L::kDescE, Leaf::Read::Text});
        return v;
    }();
    // The three fields that all four leaf formats supply start at DBL_MAX; those that some format
    // leaves out start at 0.0, so a flexible pipe keeps 0 for its sockets. The rows headed 3, 2
    // and 1 are the filed versions: 3 adds the bend radii to 2, and 1 has only six fields, with
    // both depths before the socket diameter. Rows of older versions must keep their fields and
    // order, or drawings filed with them are misread; a new filed field needs a new version.
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter, DBL_MAX), QEN_FIELD(R, envelopeDiameter, 0.0), QEN_FIELD(R, wallThickness, DBL_MAX),
          QEN_FIELD(R, fixedLength, 0.0), QEN_FIELD(R, barLength, DBL_MAX), QEN_FIELD(R, socketLengthA, 0.0),
          QEN_FIELD(R, socketDiameter2A, 0.0), QEN_FIELD(R, insertionDepthA, 0.0),
          QEN_FIELD(R, socketOuterDiameterA, 0.0), QEN_FIELD(R, socketLengthE, 0.0),
          QEN_FIELD(R, socketDiameter2E, 0.0), QEN_FIELD(R, insertionDepthE, 0.0),
          QEN_FIELD(R, socketOuterDiameterE, 0.0), QEN_FIELD(R, bendRadiusNominal, 0.0),
          QEN_FIELD(R, bendRadiusMin, 0.0), QEN_FIELD(R, bendRadiusLimit, 0.0)},
         {{3,
           {{fOuter, Filed::Double}, {fEnvelope, Filed::Double}, {fWall, Filed::Double}, {fFixed, Filed::Double},
            {fBar, Filed::Double}, {fSockLenA, Filed::Double}, {fSockD2A, Filed::Double}, {fDepthA, Filed::Double},
            {fSockA, Filed::Double}, {fSockLenE, Filed::Double}, {fSockD2E, Filed::Double}, {fDepthE, Filed::Double},
            {fSockE, Filed::Double}, {fBendNominal, Filed::Double}, {fBendMin, Filed::Double},
            {fBendLimit, Filed::Double}}},
          {2,
           {{fOuter, Filed::Double}, {fEnvelope, Filed::Double}, {fWall, Filed::Double}, {fFixed, Filed::Double},
            {fBar, Filed::Double}, {fSockLenA, Filed::Double}, {fSockD2A, Filed::Double}, {fDepthA, Filed::Double},
            {fSockA, Filed::Double}, {fSockLenE, Filed::Double}, {fSockD2E, Filed::Double}, {fDepthE, Filed::Double},
            {fSockE, Filed::Double}}},
          {1,
           {{fOuter, Filed::Double}, {fWall, Filed::Double}, {fBar, Filed::Double}, {fDepthA, Filed::Double},
            {fDepthE, Filed::Double}, {fSockA, Filed::Double}}}}},
        {{1, {L"einfache Rohre"}, simple},
         {1, {L"Rohre rawData"}, raw, fillRawData},
         {1,
          {L"Rohre rawData V2"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kLevel1}, {fOuter}, {fEnvelope}, {fWall}, {L::kWeight}, {fFixed},
           {fBar}, {fSockLenA}, {fSockD2A}, {fDepthA}, {fSockA}, {fSockLenE}, {fSockD2E}, {fDepthE}, {fSockE},
           {L::kDescA, Leaf::Read::Text}, {L::kDescE, Leaf::Read::Text}},
          fillRawDataV2},
         {1,
          {L"Flexrohre rawData V1"},
          {{L::kArtNr, Leaf::Read::Text}, {L::kLevel1}, {fOuter}, {fWall}, {L::kWeight}, {fBendNominal}, {fBendMin},
           {fBendLimit}, {fBar}, {L::kDescA, Leaf::Read::Text}, {L::kDescE, Leaf::Read::Text}}}},
        fWall,
        -1,
        true};
    return layout;
}
