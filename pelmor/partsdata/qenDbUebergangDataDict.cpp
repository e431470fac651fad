#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>

#include <algorithm>
#include <cfloat>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergangDataDict, qenDbPipeBaseDataDict, L"QENDBUEBERGANGDATADICT",
                          pelmorAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergangDataDictRecord, qenPartsDataDictRecord, L"QENDBUEBERGANGDATADICTRECORD",
                          pelmorAppDescription())

qenDbUebergangDataDict::qenDbUebergangDataDict()
{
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

int qenDbUebergangDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                         const CString& filePath)
{
    assertWriteEnabled();
    struct Kind {
        const wchar_t* type;
        TransitionKind kind;
    };
    static const Kind kinds[] = {{L"Reduzierung rawData V1", eReducer},      {L"Reduzierung rotbody V1", eReducer},
                                 {L"ExzReduzierung rawData V1", eEccentricReducer},
                                 {L"Uebergang rawData V1", eTransition},     {L"Uebergang rotbody V1", eTransition},
                                 {L"Flanschdichtung rawData V1", eFlangeGasket},
                                 {L"Schraubuebergang rawData V1", eScrewTransition}};
    for (const Kind& k : kinds)
        if (dataTypeName == k.type)
            m_kind = k.kind;
    const int result = qenDbPipeBaseDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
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

enum Field {
    fO1, fO2, fLength, fStraight1, fStraight2, fExtra1, fExtra2, fDepth1, fDepth2, fSock1, fSock2, fEcc, fWall1,
    fWall2, fBlock, fBlockId
};

using qenFieldTable::Filed;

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

Acad::ErrorStatus readProfile(qenPipeDataDictRecord& r, AcDbDwgFiler* filer, int version)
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

Acad::ErrorStatus writeProfile(const qenPipeDataDictRecord& r, AcDbDwgFiler* filer)
{
    const auto& record = static_cast<const qenDbUebergangDataDictRecord&>(r);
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
    static const qenPipeRecordLayout layout{
        {{QEN_FIELD(R, outerDiameter1, DBL_MAX), QEN_FIELD(R, outerDiameter2, DBL_MAX), QEN_FIELD(R, length, 0.0),
          QEN_FIELD(R, straightLength1, 0.0), QEN_FIELD(R, straightLength2, 0.0), QEN_FIELD(R, extraValue1, 0.0),
          QEN_FIELD(R, extraValue2, 0.0), QEN_FIELD(R, insertionDepth1, 0.0), QEN_FIELD(R, insertionDepth2, 0.0),
          QEN_FIELD(R, socketOuterDiameter1, 0.0), QEN_FIELD(R, socketOuterDiameter2, 0.0),
          QEN_FIELD(R, eccentricity, 0.0), QEN_FIELD(R, wallThickness1, 0.0), QEN_FIELD(R, wallThickness2, 0.0),
          QEN_FIELD(R, blockFilePath, 0.0), QEN_FIELD(R, blockIdRef(), 0.0)},
         {{3, items(true)}, {2, items(true)}, {1, items(false)}}},
        {},
        -1,
        fBlock,
        false,
        readProfile,
        writeProfile};
    return layout;
}
