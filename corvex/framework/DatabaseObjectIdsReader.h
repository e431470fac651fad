#pragma once
// Collects the ids of the live entities of one block table record of a database that a filter
// accepts (by default every entity of the working database's model space). A failure ends the
// read: it is written to the standard error stream and the debugger output, and the answer is
// empty.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>
#include <mfc/CString.h>

#include <functional>
#include <memory>

class AcDbBlockTableRecord;
class AcDbBlockTableRecordIterator;
class AcDbDatabase;

class CORVEX_API DatabaseObjectIdsReader {
public:
    using FilterFunction = std::function<bool(const AcDbObjectId&)>;

    DatabaseObjectIdsReader();
    virtual ~DatabaseObjectIdsReader();
    DatabaseObjectIdsReader(const DatabaseObjectIdsReader&) = delete;
    DatabaseObjectIdsReader& operator=(const DatabaseObjectIdsReader&) = delete;

    void setDatabase(AcDbDatabase* database) { m_pDatabase = database; }
    void setBlockTableRecordName(const CString& name) { m_blockTableRecordName = name; }
    void setFilterFunction(FilterFunction filter) { m_filter = std::move(filter); }
    // The accepted ids in the record's order; empty after a failure.
    AcDbObjectIdArray readObjectIdsFromDatabase();

private:
    void openBlockTableRecord();
    void assignBlockTableRecordIterator();
    void fillWithValidEntityIdsFromBlockTableRecordUsingFilter();
    AcDbObjectId getEntityId() const;
    AcDbObjectId getValidEntityId() const;
    static void checkErrorStatus(Acad::ErrorStatus errorStatus);

    AcDbDatabase* m_pDatabase;
    CString m_blockTableRecordName;
    FilterFunction m_filter;
    std::unique_ptr<AcDbBlockTableRecordIterator> m_pBlockTableRecordIterator;
    AcDbBlockTableRecord* m_pBlockTableRecord = nullptr;
    AcDbObjectIdArray m_ids;
};
