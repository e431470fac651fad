#include "corvex/project/qenGewerkRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <algorithm>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenGewerkRecord, qenLayerPartsBaseRecord, L"qenGewerkRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGewerkRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenGewerkRecord";

using StringList = qenGewerkRecord::StringList;

bool contains(const StringList& list, const CString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Present exactly when wanted; a name added goes to the end.
void setMember(StringList& list, const CString& name, bool wanted)
{
    const auto it = std::find(list.begin(), list.end(), name);
    if (wanted && it == list.end())
        list.push_back(name);
    else if (!wanted && it != list.end())
        list.erase(it);
}

void writeList(AcDbDwgFiler* filer, const StringList& list)
{
    filer->writeInt32(static_cast<std::int32_t>(list.size()));
    for (const CString& item : list)
        filer->writeString(item.GetString());
}

Acad::ErrorStatus readList(AcDbDwgFiler* filer, StringList& list)
{
    list.clear();
    std::int32_t count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk)
        return es;
    if (count < 0)
        return Acad::eInvalidInput;
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring item;
        if ((es = filer->readString(item)) != Acad::eOk)
            return es;
        list.emplace_back(item);
    }
    return Acad::eOk;
}

}  // namespace

qenGewerkRecord::qenGewerkRecord() = default;
qenGewerkRecord::~qenGewerkRecord() = default;

int qenGewerkRecord::getCurrentVersion() const { return kCurrentVersion; }

bool qenGewerkRecord::isCmdGrpActive(const CString& name) const
{
    assertReadEnabled();
    return contains(m_activeCmdGrps, name);
}

void qenGewerkRecord::setCmdGrpActive(const CString& name, bool active)
{
    assertWriteEnabled();
    setMember(m_activeCmdGrps, name, active);
}

const StringList& qenGewerkRecord::getActiveCmdGrps() const
{
    assertReadEnabled();
    return m_activeCmdGrps;
}

bool qenGewerkRecord::isCatalogActive(const CString& name) const
{
    assertReadEnabled();
    return !contains(m_deactivatedCatalogs, name);
}

void qenGewerkRecord::setCatalogActive(const CString& name, bool active)
{
    assertWriteEnabled();
    setMember(m_deactivatedCatalogs, name, !active);
}

const StringList& qenGewerkRecord::getDeActivatedCatalogs() const
{
    assertReadEnabled();
    return m_deactivatedCatalogs;
}

bool qenGewerkRecord::isPartsSetActive(const CString& name) const
{
    assertReadEnabled();
    return !contains(m_deactivatedPartsSets, name);
}

void qenGewerkRecord::setPartsSetActive(const CString& name, bool active)
{
    assertWriteEnabled();
    setMember(m_deactivatedPartsSets, name, !active);
}

const StringList& qenGewerkRecord::getDeActivatedPartsSets() const
{
    assertReadEnabled();
    return m_deactivatedPartsSets;
}

bool qenGewerkRecord::isMediumActive(const CString& key) const
{
    assertReadEnabled();
    return !contains(m_deactivatedMedia, key);
}

void qenGewerkRecord::setMediumActive(const CString& key, bool active)
{
    assertWriteEnabled();
    setMember(m_deactivatedMedia, key, !active);
}

const StringList& qenGewerkRecord::getDeActivatedMedia() const
{
    assertReadEnabled();
    return m_deactivatedMedia;
}

AcDbObjectId qenGewerkRecord::objectReference() const { return qenRecordField::get(*this, m_objectReference); }
void qenGewerkRecord::setObjectReference(AcDbObjectId id) { qenRecordField::set(*this, m_objectReference, id); }

Acad::ErrorStatus qenGewerkRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    writeList(filer, m_activeCmdGrps);
    writeList(filer, m_deactivatedCatalogs);
    writeList(filer, m_deactivatedPartsSets);
    writeList(filer, m_deactivatedMedia);
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeHardPointerId(AcDbHardPointerId(m_objectReference));
    return filer->filerStatus();
}

Acad::ErrorStatus qenGewerkRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    StringList groups, catalogs, partsSets, media;
    std::int32_t reserved = 0;
    AcDbHardPointerId reference;
    if ((es = readList(filer, groups)) != Acad::eOk || (es = readList(filer, catalogs)) != Acad::eOk ||
        (es = readList(filer, partsSets)) != Acad::eOk || (es = readList(filer, media)) != Acad::eOk ||
        (es = filer->readInt32(&reserved)) != Acad::eOk || (es = filer->readInt32(&reserved)) != Acad::eOk ||
        (es = filer->readHardPointerId(&reference)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_activeCmdGrps = std::move(groups);
    m_deactivatedCatalogs = std::move(catalogs);
    m_deactivatedPartsSets = std::move(partsSets);
    m_deactivatedMedia = std::move(media);
    m_objectReference = reference;
    return Acad::eOk;
}

Acad::ErrorStatus qenGewerkRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenGewerkRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_fileVersion);
}

qenGewerkeManager::qenGewerkeManager() : qenBaseLayerPartManager(L"QEN_GEWERKE_DICT", makeRecord<qenGewerkRecord>) {}

qenGewerkeManager* qenGewerkeManager::instance()
{
    static qenGewerkeManager manager;
    return &manager;
}
