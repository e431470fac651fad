/*
 * Stores the fields common to the project-structure rows and moves them through DWG and DXF.
 * Derived records call the level functions, which run this base's input or output first and then
 * handle the version of the derived level, so base data comes before derived data in the stream.
 * The layer key has a second source: a DWG record of version 1 holds none, and the key is then
 * taken from the record's entry name as soon as the owner is known. Reading it and writing the
 * record to DWG both settle that open case first.
 */
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <halcore/CTranslationManager.h>

#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenLayerPartsBaseRecord, AcDbObject, L"qenLayerPartsBaseRecord",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenLayerPartsBaseRecord, AcDbObject, hCorvexInstance);

namespace {

// Version 2 added the layer key to the DWG data. The number belongs to this base level alone and
// is counted apart from the versions of derived classes.
constexpr std::int32_t kCurrentVersion = 2;
constexpr const wchar_t* kClassName = L"qenLayerPartsBaseRecord";
// Entry name whose row gets an empty layer key when the key is derived from the entry.
constexpr const wchar_t* kNoMediumKey = L"$OHNE$";

}  // namespace

qenLayerPartsBaseRecord::qenLayerPartsBaseRecord() : m_bezeichnung(defaultBezeichnung()) {}

qenLayerPartsBaseRecord::~qenLayerPartsBaseRecord() = default;

CString qenLayerPartsBaseRecord::defaultBezeichnung()
{
    return CTranslationManager::GetInstance()->GetDataText(L"@LayerPart-Bezeichnung@Unbenannt",
                                                           pCorvexTranslation);
}

int qenLayerPartsBaseRecord::getCurrentVersion() const { return kCurrentVersion; }
// Goes through the virtual getCurrentVersion, so a derived record answers with its own version,
// not with the 2 of this base.
int qenLayerPartsBaseRecord::getDwgVersion() const { return getCurrentVersion(); }
int qenLayerPartsBaseRecord::setDataFromString(const CString&) { return 0; }

int qenLayerPartsBaseRecord::setDataToString(CString& line) const
{
    line.Empty();
    return 0;
}

int qenLayerPartsBaseRecord::fileVersion() const { return qenRecordField::get(*this, m_fileVersion); }
int qenLayerPartsBaseRecord::getLockFlag() const { return qenRecordField::get(*this, m_lockFlag); }
void qenLayerPartsBaseRecord::setLockFlag(int lock) { qenRecordField::set(*this, m_lockFlag, lock); }
int qenLayerPartsBaseRecord::getActiveFlag() const { return qenRecordField::get(*this, m_activeFlag); }
void qenLayerPartsBaseRecord::setActiveFlag(int active) { qenRecordField::set(*this, m_activeFlag, active); }
CString qenLayerPartsBaseRecord::getBezeichnung() const { return qenRecordField::get(*this, m_bezeichnung); }

void qenLayerPartsBaseRecord::setBezeichnung(const CString& designation)
{
    qenRecordField::set(*this, m_bezeichnung, designation);
}

CString qenLayerPartsBaseRecord::getLayerkuerzel() const
{
    assertReadEnabled();
    // Works on a record opened only for reading, since the key and its flag are mutable.
    resolveLayerKey();
    return m_layerkuerzel;
}

void qenLayerPartsBaseRecord::setLayerkuerzel(const CString& layerKey)
{
    assertWriteEnabled();
    // Without this, a key still waiting for the entry name would later overwrite the text set
    // here.
    m_layerKeyFromEntryName = false;
    m_layerkuerzel = layerKey;
}

CString qenLayerPartsBaseRecord::getDictkuerzel() const
{
    // A new record that is not yet in a database has neither an owner nor an id, and so no entry
    // name.
    if (ownerId().isNull() || objectId().isNull())
        return CString();
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, ownerId(), AcDb::kForRead) != Acad::eOk)
        return CString();
    std::wstring name;
    const Acad::ErrorStatus es = owner->nameAt(objectId(), name);
    // Closed before the result is looked at, so the dictionary is not left open when the name was
    // not found.
    owner->close();
    return es == Acad::eOk ? CString(name) : CString();
}

bool qenLayerPartsBaseRecord::isUnnamed() const
{
    assertReadEnabled();
    // Compares texts only: a record given the default wording on purpose counts as unnamed too.
    return m_bezeichnung == defaultBezeichnung();
}

void qenLayerPartsBaseRecord::resolveLayerKey() const
{
    // With no owner yet the flag stays set, and the next call tries again.
    if (!m_layerKeyFromEntryName || ownerId().isNull())
        return;
    // Cleared for good, so a later renaming of the entry no longer changes the key. For example,
    // the entry "HZ" gives the key "HZ", while "$OHNE$" gives an empty one.
    m_layerKeyFromEntryName = false;
    const CString entry = getDictkuerzel();
    m_layerkuerzel = entry == kNoMediumKey ? CString() : entry;
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The record is written as version 2, which is read back without a look at the entry name, so
    // an open key has to be filled in now.
    resolveLayerKey();
    // Uses the constant and not getCurrentVersion(), which in a derived record would put that
    // class's version in front of the base fields.
    Acad::ErrorStatus es = qenDwgRecord::writeObjectHead(*this, filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // Only zero or nonzero survives: an active flag of 5 is read back as 1.
    filer->writeBool(m_activeFlag != 0);
    filer->writeString(m_bezeichnung.GetString());
    filer->writeString(m_layerkuerzel.GetString());
    // The writes above are not checked one by one; a failure among them shows in the filer's
    // status.
    return filer->filerStatus();
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = qenDwgRecord::readObjectHead(*this, filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    bool active = false;
    std::wstring designation;
    std::wstring layerKey;
    // Values go into locals first, so a read that fails here returns before the members below are
    // replaced. The order must match dwgOutFields.
    if ((es = filer->readBool(&active)) != Acad::eOk || (es = filer->readString(designation)) != Acad::eOk)
        return es;
    // Version 1 has no such string; reading one would take data that belongs to the next level.
    if (version >= 2 && (es = filer->readString(layerKey)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_activeFlag = active ? 1 : 0;
    m_bezeichnung = CString(designation);
    m_layerkuerzel = CString(layerKey);
    // A file names the owner only after the record is read: the entry name is taken on first use.
    m_layerKeyFromEntryName = version < 2;
    // Settles the key at once if the owner is already known, and does nothing otherwise.
    resolveLayerKey();
    return Acad::eOk;
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDxfRecord::writeObject(*this, filer, kClassName, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    if ((es = filer->writeBool(AcDb::kDxfInt8, m_activeFlag != 0)) != Acad::eOk)
        return es;
    return filer->writeString(AcDb::kDxfSymbolTableName, m_bezeichnung.GetString());
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    Acad::ErrorStatus es = qenDxfRecord::readObject(*this, filer, kClassName, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    std::int32_t active = 0;
    std::wstring designation;
    if ((es = qenDxfRecord::readInt(filer, AcDb::kDxfInt8, active)) != Acad::eOk ||
        (es = qenDxfRecord::readString(filer, AcDb::kDxfSymbolTableName, designation)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_activeFlag = active != 0 ? 1 : 0;
    m_bezeichnung = CString(designation);
    return Acad::eOk;
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dwgOutLevel(AcDbDwgFiler* filer, int version) const
{
    // The qualified name switches virtual dispatch off. A plain call would land in the derived
    // dwgOutFields, which calls this function again without end.
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(version);
    return Acad::eOk;
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dwgInLevel(AcDbDwgFiler* filer, int currentVersion,
                                                      std::int32_t& version)
{
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // The base fields are already replaced at this point, even if the derived version is then
    // refused.
    return qenDwgRecord::readVersion(filer, currentVersion, version);
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className,
                                                       int version) const
{
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return qenDxfRecord::writeHead(filer, className, version);
}

Acad::ErrorStatus qenLayerPartsBaseRecord::dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className,
                                                      int currentVersion, std::int32_t& version)
{
    // Qualified for the same reason as in the DWG levels: the derived dxfInFields is the caller.
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfInFields(filer);
    std::int32_t read = 0;
    if (es == Acad::eOk && (es = qenDxfRecord::readHead(filer, className, currentVersion, read)) == Acad::eOk)
        version = read;
    return es;
}
