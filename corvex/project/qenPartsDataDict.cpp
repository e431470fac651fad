#include "corvex/project/qenPartsDataDict.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <halcore/CQenSubStr.h>
#include <halcore/CTranslationManager.h>

#include <cfloat>
#include <cmath>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenPartsDataDict, AcDbObject)
QEN_RX_DECLARE_CLASS(qenPartsDataDict, AcDbObject, hCorvexInstance);

namespace {

constexpr int kCurrentVersion = 3;
// Group keys came with version 2, the long-text and dimension-text formats with version 3.
constexpr int kFirstVersionWithGroups = 2;
constexpr int kFirstVersionWithTextFormats = 3;
constexpr wchar_t kSubTypeSeparator = L'|';

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

bool levelMatches(double requested, double stored)
{
    return requested == DBL_MAX || std::fabs(requested - stored) <= qenPartsDataDict::kLevelTolerance;
}

Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

}  // namespace

qenPartsDataDict::qenPartsDataDict() : m_maxPn(DBL_MAX)
{
    const CString sizeFormat = dataText(L"@Nennweite@DN") + L" %.20g";
    m_levelFormats[0] = sizeFormat;
    m_levelFormats[1] = sizeFormat;
    m_materialColor.setNone();
}

qenPartsDataDict::~qenPartsDataDict() = default;

int qenPartsDataDict::BirthVersion() const { return kCurrentVersion; }
int qenPartsDataDict::CurrentVersion() const { return kCurrentVersion; }

qenPartsDataDictRecord* qenPartsDataDict::createRecord() { return nullptr; }

CString qenPartsDataDict::getSetGroupName() { return CString(); }

AcDbObjectId qenPartsDataDict::appendRec(qenPartsDataDictRecord* record)
{
    AcDbDatabase* db = database();
    if (record == nullptr || db == nullptr || objectId().isNull())
        return AcDbObjectId::kNull;
    assertWriteEnabled();
    record->setOwnerId(objectId());
    if (record->objectId().isNull())
        db->addAcDbObject(record);
    const AcDbObjectId id = record->objectId();
    if (!id.isNull())
        m_recordIds.push_back(id);
    return id;
}

AcDbObjectId qenPartsDataDict::findRecord(const double* values, int count) const
{
    assertReadEnabled();
    for (const AcDbObjectId& id : m_recordIds) {
        qenPartsDataDictRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk)
            continue;
        bool matches = true;
        for (int level = 1; level <= count && matches; ++level)
            matches = levelMatches(values[level - 1], record->getLevelValue(level));
        record->close();
        if (matches)
            return id;
    }
    return AcDbObjectId::kNull;
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1) const
{
    const double values[] = {l1};
    return findRecord(values, 1);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2) const
{
    const double values[] = {l1, l2};
    return findRecord(values, 2);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2, const double& l3) const
{
    const double values[] = {l1, l2, l3};
    return findRecord(values, 3);
}

AcDbObjectId qenPartsDataDict::getAt(const double& l1, const double& l2, const double& l3, const double& l4) const
{
    const double values[] = {l1, l2, l3, l4};
    return findRecord(values, 4);
}

int qenPartsDataDict::getCount() const
{
    assertReadEnabled();
    return static_cast<int>(m_recordIds.size());
}

int qenPartsDataDict::getLeveldataCount() const
{
    assertReadEnabled();
    return m_levelCount;
}

std::vector<AcDbObjectId> qenPartsDataDict::getRecordIds() const
{
    assertReadEnabled();
    return m_recordIds;
}

double qenPartsDataDict::minPressure() const { assertReadEnabled(); return m_minPn; }
double qenPartsDataDict::maxPressure() const { assertReadEnabled(); return m_maxPn; }

CString qenPartsDataDict::getStrId() const { assertReadEnabled(); return m_strId; }
CString qenPartsDataDict::getStrGroup1() const { assertReadEnabled(); return m_group1; }
CString qenPartsDataDict::getSelectionBmpName() const { assertReadEnabled(); return m_selectionBmp; }
CString qenPartsDataDict::getHerstellerKuerzel() const { assertReadEnabled(); return m_hstKzl; }
CString qenPartsDataDict::subTypeString() const { assertReadEnabled(); return m_subType; }
CString qenPartsDataDict::getMmdFile() const { assertReadEnabled(); return m_mmdFile; }

CString qenPartsDataDict::getComboSelText() const { assertReadEnabled(); return dataText(m_name); }
CString qenPartsDataDict::getDescr() const { assertReadEnabled(); return dataText(m_descr); }
CString qenPartsDataDict::getWerkstoff() const { assertReadEnabled(); return dataText(m_werkstoff); }
CString qenPartsDataDict::getHerstellerName() const { assertReadEnabled(); return dataText(m_hstName); }
CString qenPartsDataDict::getStlFormat() const { assertReadEnabled(); return dataText(m_stlFormat); }
CString qenPartsDataDict::getLtextFormat() const { assertReadEnabled(); return dataText(m_ltextFormat); }
CString qenPartsDataDict::getPlFormat() const { assertReadEnabled(); return dataText(m_plFormat); }
CString qenPartsDataDict::getDimtextFormat() const { assertReadEnabled(); return dataText(m_dimtextFormat); }
CString qenPartsDataDict::getL1Format() const { assertReadEnabled(); return dataText(m_levelFormats[0]); }
CString qenPartsDataDict::getL2Format() const { assertReadEnabled(); return dataText(m_levelFormats[1]); }
CString qenPartsDataDict::getL3Format() const { assertReadEnabled(); return dataText(m_levelFormats[2]); }

int qenPartsDataDict::getDataCategory() const { assertReadEnabled(); return m_dataCategory; }
AcCmColor qenPartsDataDict::getMaterialColor() const { assertReadEnabled(); return m_materialColor; }
AcDbObjectId qenPartsDataDict::getMaterialId() const { assertReadEnabled(); return m_materialId; }

int qenPartsDataDict::fileVersion() const
{
    assertReadEnabled();
    return m_fileVersion;
}

Acad::ErrorStatus qenPartsDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    CQenSubStr subType;
    subType.AddInit(kSubTypeSeparator);
    subType.Add(m_subType);
    subType.Add(0);
    subType.Add(CString());
    subType.Add(m_dataCategory);
    filer->writeString(subType.AddEnd().str());
    filer->writeInt32(static_cast<std::int32_t>(m_recordIds.size()));
    for (const AcDbObjectId& id : m_recordIds)
        filer->writeHardOwnershipId(id);
    filer->writeDouble(m_minPn);
    filer->writeDouble(m_maxPn);
    filer->writeInt32(m_levelCount);
    for (const CString& format : m_levelFormats)
        filer->writeString(format.str());
    for (const CString* text : {&m_strId, &m_name, &m_selectionBmp, &m_dimensionBmp, &m_descr, &m_stlFormat,
                                &m_plFormat, &m_werkstoff, &m_hstName, &m_hstKzl, &m_mmdFile})
        filer->writeString(text->str());
    filer->writeString(std::wstring());
    if ((es = m_materialColor.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeHardPointerId(m_materialId);
    filer->writeString(m_group1.str());
    filer->writeString(m_group2.str());
    filer->writeString(m_ltextFormat.str());
    filer->writeString(m_dimtextFormat.str());
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    if (version <= 0 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;

    CString subType;
    if ((es = readText(filer, subType)) != Acad::eOk)
        return es;
    if (subType.Find(kSubTypeSeparator) >= 0) {
        CQenSubStr parts;
        parts.GetInit(subType, kSubTypeSeparator);
        CString ignored;
        int category = 0;
        m_subType.Empty();
        parts.Get(m_subType);
        parts.Get(ignored);
        parts.Get(ignored);
        if (parts.Get(category))
            m_dataCategory = category;
    } else {
        m_subType = subType;
    }

    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    if (count < 0)
        return Acad::eFilerError;
    m_recordIds.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        if ((es = filer->readHardOwnershipId(&id)) != Acad::eOk)
            return es;
        m_recordIds.push_back(id);
    }
    std::int32_t levelCount = 0;
    if ((es = filer->readDouble(&m_minPn)) != Acad::eOk || (es = filer->readDouble(&m_maxPn)) != Acad::eOk ||
        (es = filer->readInt32(&levelCount)) != Acad::eOk)
        return es;
    m_levelCount = levelCount;
    // The level formats stay as the dictionary's class made them.
    CString discarded;
    for (int i = 0; i < 4; ++i)
        if ((es = readText(filer, discarded)) != Acad::eOk)
            return es;
    for (CString* text : {&m_strId, &m_name, &m_selectionBmp, &m_dimensionBmp, &m_descr, &m_stlFormat, &m_plFormat,
                          &m_werkstoff, &m_hstName, &m_hstKzl, &m_mmdFile})
        if ((es = readText(filer, *text)) != Acad::eOk)
            return es;
    if ((es = readText(filer, discarded)) != Acad::eOk || (es = m_materialColor.dwgIn(filer)) != Acad::eOk)
        return es;
    AcDbHardPointerId material;
    if ((es = filer->readHardPointerId(&material)) != Acad::eOk)
        return es;
    m_materialId = material;
    if (version >= kFirstVersionWithGroups &&
        ((es = readText(filer, m_group1)) != Acad::eOk || (es = readText(filer, m_group2)) != Acad::eOk))
        return es;
    if (version >= kFirstVersionWithTextFormats &&
        ((es = readText(filer, m_ltextFormat)) != Acad::eOk || (es = readText(filer, m_dimtextFormat)) != Acad::eOk))
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenPartsDataDict", kCurrentVersion);
}

Acad::ErrorStatus qenPartsDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readObject(*this, filer, L"qenPartsDataDict", kCurrentVersion, m_fileVersion);
}
