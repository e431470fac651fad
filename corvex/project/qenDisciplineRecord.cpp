/*
 * Stores a discipline as a database record: a trade key, a further key and a set of medium keys,
 * plus the table that holds such records. The links to trade and media are plain dictionary keys,
 * not object ids, so a trade is looked up each time it is wanted and may turn out not to exist.
 * Accessors check the open mode of the record before they touch a field. The DWG writer and reader
 * must keep the same field order, because the stream carries no field names.
 */
#include "corvex/project/qenDisciplineRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"
#include "corvex/project/qenGewerkRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>

#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDisciplineRecord, qenLayerPartsBaseRecord, L"qenDisciplineRecord",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDisciplineRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenDisciplineRecord";

}  // namespace

qenDisciplineRecord::qenDisciplineRecord() = default;
qenDisciplineRecord::~qenDisciplineRecord() = default;

int qenDisciplineRecord::getCurrentVersion() const { return kCurrentVersion; }

void qenDisciplineRecord::addMedium(const CString& key)
{
    // Has to come before the change: the call checks that the record is open for write and saves
    // its present state for undo.
    assertWriteEnabled();
    m_mediums.insert(key);
}

void qenDisciplineRecord::removeMedium(const CString& key)
{
    assertWriteEnabled();
    m_mediums.erase(key);
}

bool qenDisciplineRecord::hasMedium(const CString& key) const
{
    assertReadEnabled();
    return m_mediums.contains(key);
}

const qenDisciplineRecord::MediumSet& qenDisciplineRecord::getMediums() const
{
    assertReadEnabled();
    return m_mediums;
}

void qenDisciplineRecord::setMediums(const MediumSet& keys)
{
    // A caller may pass back the reference obtained from getMediums; nothing changes then, so the
    // record need not be open for write.
    if (&keys == &m_mediums)
        return;
    assertWriteEnabled();
    m_mediums = keys;
}

CString qenDisciplineRecord::getGewerkDictKey() const { return qenRecordField::get(*this, m_gewerkDictKey); }
void qenDisciplineRecord::setGewerkDictKey(const CString& key) { qenRecordField::set(*this, m_gewerkDictKey, key); }

CString qenDisciplineRecord::getRefDictKey() const { return qenRecordField::get(*this, m_refDictKey); }
void qenDisciplineRecord::setRefDictKey(const CString& key) { qenRecordField::set(*this, m_refDictKey, key); }

// The key is resolved in the working database, not in the database this record lives in. An empty
// key, an unknown key and a failed open all end in null.
qenGewerkRecord* qenDisciplineRecord::openGewerkRecord() const
{
    assertReadEnabled();
    if (m_gewerkDictKey.IsEmpty())
        return nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId id = qenGewerkeManager::instance()->getAtDictkuerzel(m_gewerkDictKey, db);
    qenGewerkRecord* trade = nullptr;
    if (id.isNull() || acdbOpenObject(trade, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return trade;
}

CString qenDisciplineRecord::getGewerkLayerKey() const
{
    qenGewerkRecord* trade = openGewerkRecord();
    if (trade == nullptr)
        return CString();
    // The key is copied into a local first, because the record may not be used after close.
    const CString key = trade->getLayerkuerzel();
    trade->close();
    return key;
}

Acad::ErrorStatus qenDisciplineRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeString(m_gewerkDictKey.GetString());
    // The count goes ahead of the keys so that the reader knows how many strings to take before
    // the reference key follows.
    filer->writeInt32(static_cast<std::int32_t>(m_mediums.size()));
    for (const CString& key : m_mediums)
        filer->writeString(key.GetString());
    filer->writeString(m_refDictKey.GetString());
    return filer->filerStatus();
}

Acad::ErrorStatus qenDisciplineRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    m_mediums.clear();
    std::wstring trade;
    std::int32_t count = 0;
    if ((es = filer->readString(trade)) != Acad::eOk || (es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    // A negative count is reported as invalid input instead of passing for an empty set.
    if (count < 0)
        return Acad::eInvalidInput;
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring key;
        if ((es = filer->readString(key)) != Acad::eOk)
            return es;
        // An empty key is dropped only after it has been read, since its string still has to be
        // consumed to reach the next field.
        if (!key.empty())
            m_mediums.emplace(key);
    }
    std::wstring reference;
    if ((es = filer->readString(reference)) != Acad::eOk)
        return es;
    // Version and both keys are taken over only once the last read has succeeded; until then they
    // wait in locals.
    m_fileVersion = version;
    m_gewerkDictKey = CString(trade);
    m_refDictKey = CString(reference);
    return Acad::eOk;
}

Acad::ErrorStatus qenDisciplineRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDisciplineRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_fileVersion);
}

qenDisciplinesManager::qenDisciplinesManager()
    : qenBaseLayerPartManager(L"QEN_Disciplines_Dict", makeRecord<qenDisciplineRecord>)
{
}

qenDisciplinesManager* qenDisciplinesManager::instance()
{
    // Built on the first call and then shared by all callers.
    static qenDisciplinesManager manager;
    return &manager;
}
