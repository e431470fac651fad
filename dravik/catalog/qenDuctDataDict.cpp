#include "dravik/catalog/qenDuctDataDict.h"

#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <halcore/CNode.h>
#include <win/CRuntime.h>

qenDuctDataDict::qenDuctDataDict(const qenDuctCatalogFamily& family) { m_levelCount = family.levels; }

qenDuctDataDict::~qenDuctDataDict() = default;

const qenFieldTable::Table& qenDuctDataDict::noFields()
{
    static const qenFieldTable::Table table{{}, {{1, {}}}};
    return table;
}

int qenDuctDataDict::BirthVersion() const { return 1; }
int qenDuctDataDict::CurrentVersion() const { return family().dictVersion; }

qenPartsDataDictRecord* qenDuctDataDict::createRecord() { return family().makeRecord(); }

CString qenDuctDataDict::getSetGroupName() { return CString(family().group); }

int qenDuctDataDict::setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                  const CString& filePath)
{
    assertWriteEnabled();
    const qenDuctCatalogFamily& row = family();
    if (dataNode != nullptr) {
        const qenFieldTable::Table& fields = row.dictFields();
        for (const auto& [leafName, field] : row.headerLeaves)
            if (CLeaf* leaf = dataNode->FindLeaf(leafName))
                qenFieldTable::setNumber(fields.fields[static_cast<std::size_t>(field)].slot(*this),
                                         _wtof(leaf->GetOnlyValue(L':').GetString()));
    }
    m_levelCount = row.loadingLevels(dataTypeName);
    const int result = qenPartsDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    m_levelCount = row.loadedLevels(dataTypeName);
    return result;
}

Acad::ErrorStatus qenDuctDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    const qenFieldTable::Table& fields = family().dictFields();
    if ((es = filer->writeInt32(fields.current())) != Acad::eOk)
        return es;
    return qenFieldTable::write(*this, filer, fields, fields.versions.front());
}

Acad::ErrorStatus qenDuctDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    m_version = version;
    const qenFieldTable::Table& fields = family().dictFields();
    const qenFieldTable::Version* layout = fields.find(version);
    if (layout == nullptr)
        return Acad::eMakeMeProxy;
    return qenFieldTable::read(*this, filer, fields, *layout);
}

Acad::ErrorStatus qenDuctDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    assertReadEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    if ((es = qenDxfRecord::writeHead(filer, isA()->name(), CurrentVersion())) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDuctDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    assertWriteEnabled();
    Acad::ErrorStatus es = qenPartsDataDict::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = qenDxfRecord::readHead(filer, isA()->name(), CurrentVersion(), version)) != Acad::eOk)
        return es;
    m_version = version;
    return filer->filerStatus();
}
