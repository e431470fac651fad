/*
 * Carries a catalogue dictionary whose behaviour comes from the family row handed to its
 * constructor: level counts, current version, record factory, group name and own fields are looked
 * up there. Loading from tree nodes takes the header fields first and then runs the base loader
 * between two settings of the shared level count. DWG filing does the base part before the row's
 * fields, and reading leaves the version found in m_version.
 */
#include "dravik/catalog/qenDuctDataDict.h"

#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <halcore/CNode.h>
#include <win/CRuntime.h>

// Only the address of the row is kept, so the row must outlive the dictionary.
qenDuctDataDict::qenDuctDataDict(const qenDuctCatalogFamily& family) : m_family(&family)
{
    m_levelCount = family.levels;
}

qenDuctDataDict::~qenDuctDataDict() = default;

const qenFieldTable::Table& qenDuctDataDict::noFields()
{
    // The field list is empty, yet version 1 is still listed, so the filing code finds an entry
    // for that version.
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
        // An absent leaf leaves its field unchanged, while a leaf without a number sets it to 0,
        // which is what _wtof returns for such text.
        for (const auto& [leafName, field] : row.headerLeaves)
            if (CLeaf* leaf = dataNode->FindLeaf(leafName))
                qenFieldTable::setNumber(fields.fields[static_cast<std::size_t>(field)].slot(*this),
                                         _wtof(leaf->GetOnlyValue(L':').GetString()));
    }
    // The base loader must run between the two assignments. With flatFromV2 as the loading rule, a
    // type containing "V2" loads with 1 level and a plain one with 2; the lasting count is set
    // even when the loader reports a failure.
    m_levelCount = row.loadingLevels(dataTypeName);
    const int result = qenPartsDataDict::setFromNodes(setRoot, refNode, dataNode, dataTypeName, filePath);
    m_levelCount = row.loadedLevels(dataTypeName);
    return result;
}

Acad::ErrorStatus qenDuctDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenPartsDataDict::dwgOutFields(filer);
    return es != Acad::eOk ? es : qenFieldTable::writeCurrent(*this, filer, family().dictFields());
}

Acad::ErrorStatus qenDuctDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    const Acad::ErrorStatus es = qenPartsDataDict::dwgInFields(filer);
    return es != Acad::eOk ? es : qenFieldTable::readVersioned(*this, filer, family().dictFields(), m_version);
}

Acad::ErrorStatus qenDuctDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfOutFields(f); }, isA()->name(),
        CurrentVersion());
}

Acad::ErrorStatus qenDuctDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDict::dxfInFields(f); }, isA()->name(),
        CurrentVersion(), m_version);
}
