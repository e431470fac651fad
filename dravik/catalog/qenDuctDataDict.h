#pragma once
// What every duct catalogue dictionary shares on top of the parts-data dictionary: its own record
// version (0 until read), the level count of its family row, loading by the row's level rules,
// DWG filing of the row's own fields after the base and the version, the DXF head, the record
// factory and the group name. A family class names its row and nothing else.
#include "dravik/catalog/qenDuctCatalogFamily.h"
#include "dravik/duct/DravikExport.h"

#include "corvex/project/qenPartsDataDict.h"

#include <acad/AcDbObjectPointer.h>

#include <cmath>
#include <cstdint>
#include <vector>

class DRAVIK_API qenDuctDataDict : public qenPartsDataDict {
public:
    ~qenDuctDataDict() override;

    // The family row of the class, given by its constructor.
    const qenDuctCatalogFamily& family() const { return *m_family; }

    // Base fields, Int32 version, the version's own fields; 301 for a version the row does not
    // accept (nothing more read).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Not for DXF files (in: 52 "dxfNotSupported", out: 1); base fields, marker, group 90.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // 1 and the row's dictionary version.
    int BirthVersion() const override;
    int CurrentVersion() const override;

    // The row's header leaves, the loading level count, the base loader, the loaded level count.
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    qenPartsDataDictRecord* createRecord() override;
    CString getSetGroupName() override;

    // The table of a dictionary without fields of its own (version 1).
    static const qenFieldTable::Table& noFields();

    // The version last read (0 in a new dictionary).
    int ownVersion() const { return m_version; }

protected:
    // visit(id, record) for every record that opens as RecordT, in stored order, until it
    // answers true; the id it stopped at, else null.
    template <class RecordT, class Visit>
    AcDbObjectId visitRecords(Visit&& visit) const
    {
        std::vector<AcDbObjectId> ids;
        getL1RecordIds(ids);
        return visitRecords<RecordT>(ids, visit);
    }

    // The same over the given records (such as those of one level-1 value, getL2RecordIds).
    template <class RecordT, class Visit>
    AcDbObjectId visitRecords(const std::vector<AcDbObjectId>& ids, Visit&& visit) const
    {
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<RecordT> record(id, AcDb::kForRead);
            if (record.openStatus() == Acad::eOk && visit(id, *record.object()))
                return id;
        }
        return AcDbObjectId::kNull;
    }

    // The record whose value(record) is nearest to the request, a later one only when strictly
    // nearer (the first of equals); best(id, record) sees it. False when no record opens.
    template <class RecordT, class Value, class Best>
    bool nearestRecord(double request, Value&& value, Best&& best) const
    {
        double distance = 0.0;
        bool found = false;
        AcDbObjectId bestId;
        visitRecords<RecordT>([&](const AcDbObjectId& id, const RecordT& record) {
            const double d = std::fabs(value(record) - request);
            if (!found || d < distance) {
                found = true;
                distance = d;
                best(id, record);
            }
            return false;
        });
        return found;
    }

    // Sets the row's level count; the derived constructor then sets its own fields' defaults.
    explicit qenDuctDataDict(const qenDuctCatalogFamily& family);

private:
    const qenDuctCatalogFamily* m_family;
    std::int32_t m_version = 0;
};
