/*
 * Reads one block table record in steps that hand their state on through members: the first leaves
 * the record open, the second trades it for an iterator and closes it, the third walks that
 * iterator and appends what the filter accepts. A failed check throws, and the public read is the
 * place that catches, reports and tidies up. It leaves neither an iterator nor an open record
 * behind, so the same reader can run again with another database, name or filter.
 */
#include "corvex/framework/DatabaseObjectIdsReader.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <win/UiService.h>

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void raise(const char* text) { throw std::runtime_error(text); }

void report(const std::string& text)
{
    const std::string line = "exception caught in DatabaseObjectIdsReader::readObjectIdsFromDatabase: " + text + "\n";
    std::cerr << line;
    // Widens char by char, which is right for ASCII such as the texts raised here.
    OutputDebugStringW(std::wstring(line.begin(), line.end()).c_str());
}

}  // namespace

DatabaseObjectIdsReader::DatabaseObjectIdsReader()
    : m_pDatabase(acdbHostApplicationServices()->workingDatabase()),
      m_blockTableRecordName(ACDB_MODEL_SPACE),
      m_filter([](const AcDbObjectId&) { return true; })
{
}

DatabaseObjectIdsReader::~DatabaseObjectIdsReader()
{
    m_pBlockTableRecordIterator.reset();
    if (m_pBlockTableRecord != nullptr)
        m_pBlockTableRecord->close();
}

void DatabaseObjectIdsReader::checkErrorStatus(Acad::ErrorStatus errorStatus)
{
    if (errorStatus != Acad::eOk)
        raise("checkErrorStatus: errorStatus != Acad::eOk");
}

void DatabaseObjectIdsReader::openBlockTableRecord()
{
    if (m_pDatabase == nullptr)
        return;  // the iterator reports the missing database
    AcDbBlockTable* table = nullptr;
    checkErrorStatus(m_pDatabase->getBlockTable(table, AcDb::kForRead));
    const Acad::ErrorStatus es = table->getAt(m_blockTableRecordName.GetString(), m_pBlockTableRecord, AcDb::kForRead);
    // Closed before the status is checked, because the check throws and would leave the table
    // open.
    table->close();
    checkErrorStatus(es);
}

void DatabaseObjectIdsReader::assignBlockTableRecordIterator()
{
    if (m_pDatabase == nullptr)
        raise("assignBlockTableRecordIterator: m_pDatabase == nullptr");
    AcDbBlockTableRecordIterator* iterator = nullptr;
    // The two flags start at the first entity and skip erased ones.
    const Acad::ErrorStatus es = m_pBlockTableRecord->newIterator(iterator, true, true);
    m_pBlockTableRecordIterator.reset(iterator);
    m_pBlockTableRecord->close();
    m_pBlockTableRecord = nullptr;
    // Checked last, so that the iterator is owned and the record closed even when this throws.
    checkErrorStatus(es);
}

AcDbObjectId DatabaseObjectIdsReader::getEntityId() const
{
    if (!m_pBlockTableRecordIterator)
        raise("getEntityId: m_pBlockTableRecordIterator == nullptr");
    AcDbObjectId id;
    checkErrorStatus(m_pBlockTableRecordIterator->getEntityId(id));
    return id;
}

AcDbObjectId DatabaseObjectIdsReader::getValidEntityId() const
{
    const AcDbObjectId id = getEntityId();
    if (!id.isValid())
        raise("getValidEntityId: entityId.isValid() == false");
    return id;
}

void DatabaseObjectIdsReader::fillWithValidEntityIdsFromBlockTableRecordUsingFilter()
{
    if (!m_pBlockTableRecordIterator)
        raise("fillWithValidEntityIdsFromBlockTableRecordUsingFilter: m_pBlockTableRecordIterator == nullptr");
    for (m_pBlockTableRecordIterator->start(); !m_pBlockTableRecordIterator->done();
         m_pBlockTableRecordIterator->step()) {
        const AcDbObjectId id = getValidEntityId();
        // An empty filter function accepts nothing instead of throwing when called.
        if (m_filter && m_filter(id))
            m_ids.append(id);
    }
}

AcDbObjectIdArray DatabaseObjectIdsReader::readObjectIdsFromDatabase()
{
    m_ids.setLogicalLength(0);
    try {
        openBlockTableRecord();
        assignBlockTableRecordIterator();
        fillWithValidEntityIdsFromBlockTableRecordUsingFilter();
    } catch (const std::exception& e) {
        // Drops the ids gathered before the failure, so that no partial list gets out.
        m_ids.setLogicalLength(0);
        report(e.what());
    } catch (...) {
        m_ids.setLogicalLength(0);
        report("unknown exception");
    }
    m_pBlockTableRecordIterator.reset();
    if (m_pBlockTableRecord != nullptr) {
        m_pBlockTableRecord->close();
        m_pBlockTableRecord = nullptr;
    }
    AcDbObjectIdArray out;
    out = std::move(m_ids);
    // A moved-from array has no promised content, so the member gets a fresh one.
    m_ids = AcDbObjectIdArray();
    return out;
}
