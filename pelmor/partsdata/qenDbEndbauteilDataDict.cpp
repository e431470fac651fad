#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>

#include <cfloat>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteilDataDict, qenDbPipeBaseDataDict, L"QENDBENDBAUTEILDATADICT",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteilDataDictRecord, qenPartsDataDictRecord, L"QENDBENDBAUTEILDATADICTRECORD",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlanschDataDict, qenDbPipeBaseDataDict, L"qenDbFlanschDATADICT", pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlanschDataDictRecord, qenPartsDataDictRecord, L"qenDbFlanschDATADICTRECORD",
                          pelmorAppDescription())

namespace {

using qenFieldTable::Filed;

std::vector<qenFieldTable::Item> doubles(std::initializer_list<int> fields)
{
    std::vector<qenFieldTable::Item> v;
    for (int f : fields)
        v.push_back({f, Filed::Double});
    return v;
}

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
    if (dataTypeName == L"Boden rawData V1")
        m_kind = eCap;
    else if (dataTypeName == L"Blindflansch rawData V1")
        m_kind = eBlindFlange;
    else if (dataTypeName == L"Flachboden rawData V1")
        m_kind = eFlatCap;
    return qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeInt32(m_kind);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteilDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk || (es = filer->readInt32(&m_ownVersion)) != Acad::eOk)
        return es;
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

const qenPipeRecordLayout& qenDbEndbauteilDataDictRecord::recordLayout()
{
    using R = qenDbEndbauteilDataDictRecord;
    enum Field {
        fOuter, fRadius, fWall, fDepth, fSock, fLength, fRim, fKnuckle, fCrown, fAngle1, fAngle2, fD1R, fD1T, fD2R,
        fD2T, fHoles, fHoleD, fBoltD, fScrew, fBlock, fBlockId
    };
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
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter, 0.0), QEN_FIELD(R, outerRadius, 0.0), QEN_FIELD(R, wallThickness, 0.0),
          QEN_FIELD(R, insertionDepth, 0.0), QEN_FIELD(R, socketOuterDiameter, 0.0), QEN_FIELD(R, length, 0.0),
          QEN_FIELD(R, straightFlangeHeight, 0.0), QEN_FIELD(R, knuckleRadius, 0.0), QEN_FIELD(R, crownRadius, 0.0),
          QEN_FIELD(R, capAngle1, 0.0), QEN_FIELD(R, capAngle2, 0.0), QEN_FIELD(R, disc1Radius, 0.0),
          QEN_FIELD(R, disc1Thickness, 0.0), QEN_FIELD(R, disc2Radius, 0.0), QEN_FIELD(R, disc2Thickness, 0.0),
          QEN_FIELD(R, holeCount, 0.0), QEN_FIELD(R, holeDiameter, 0.0), QEN_FIELD(R, boltCircleDiameter, 0.0),
          QEN_FIELD(R, screwSize, 0.0), QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{2, version(true), halfDiameter<R>}, {1, version(false), halfDiameter<R>}}},
        {},
        fWall,
        fBlock};
    return layout;
}

// --- flanges -----------------------------------------------------------------------------------

qenDbFlanschDataDict::qenDbFlanschDataDict()
{
    setLevelCount(1);
    setLevelFormat(1, pelmorTranslate(L"@Nennweite@DN") + L" %.20g");
    setVerbindungstypAt(0, Flanschverbindung);
}

qenDbFlanschDataDict::~qenDbFlanschDataDict() = default;

int qenDbFlanschDataDict::BirthVersion() const { return kVersion; }

int qenDbFlanschDataDict::CurrentVersion() const { return kVersion; }

qenPartsDataDictRecord* qenDbFlanschDataDict::createRecord() { return new qenDbFlanschDataDictRecord(); }

CString qenDbFlanschDataDict::getSetGroupName() { return L"Flansche"; }

Acad::ErrorStatus qenDbFlanschDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    const Acad::ErrorStatus es = qenDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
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

const qenPipeRecordLayout& qenDbFlanschDataDictRecord::recordLayout()
{
    using R = qenDbFlanschDataDictRecord;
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
        {},
        fWall,
        fBlock};
    return layout;
}
