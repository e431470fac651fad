#pragma once
// Symbol tables: records in the order they were added, found by name ignoring case. Lookups and
// iterators pass over erased records unless asked for them. Names are found through an index
// that is built when first asked and rebuilt after any record is renamed or read.
#include <memory>
#include <vector>

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbSymbolTableRecord.h>

class AcDbSymbolTable;

class ACAD_API AcDbSymbolTableIterator {
public:
  virtual ~AcDbSymbolTableIterator();
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode = AcDb::kForRead,
                              bool openErasedRecord = false) const;
  Acad::ErrorStatus seek(AcDbObjectId id);

protected:
  friend class AcDbSymbolTable;
  AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool atBeginning, bool skipDeleted);

private:
  void skip(bool forward);
  std::vector<AcDbObjectId> m_ids;
  std::ptrdiff_t m_pos = 0;
  bool m_skipDeleted = true;
};

class ACAD_API AcDbSymbolTable : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable);
  ~AcDbSymbolTable() override;

  // eKeyNotFound when the table has no (live, unless getErased) record of the name.
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                          bool openErasedRecord = false) const;
  // The id of the record of the name, as getAt answers it.
  Acad::ErrorStatus getIdAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord = false) const;
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  // Adds the record (added to the table's database when it is in none; it stays open for
  // writing and the caller closes it). eInvalidSymbolTableName, eDuplicateKey, eWrongObjectType
  // for a record of another table, eNotOpenForWrite.
  Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
  Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record);
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Records in table order (erased ones included).
  const std::vector<AcDbObjectId>& recordIds() const { return m_records; }

  // eWrongObjectType for an entry that is not a record of the table's kind or is listed twice.
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  AcDbSymbolTable();
  // The class of the records the table takes.
  virtual AcRxClass* recordClass() const = 0;
  // A name for a record that asks for an anonymous one ("*U" for blocks); the name unchanged
  // otherwise.
  virtual std::wstring resolveName(const std::wstring& name) const { return name; }
  Acad::ErrorStatus subErase(bool erasing) override;
  struct NameIndex;
  // The index, current.
  NameIndex& nameIndex() const;

private:
  friend class AcDbSymbolTableRecord;
  // Some record's name may have changed (a rename, a record or table read): indexes are stale.
  static void namesChanged();
  std::vector<AcDbObjectId> m_records;
  mutable std::unique_ptr<NameIndex> m_index;
};

// One table class per kind, with typed lookups and iterators.
#define ACDB_DECLARE_SYMBOL_TABLE(TABLE, RECORD)                                                       \
  class ACAD_API TABLE##Iterator : public AcDbSymbolTableIterator {                                    \
  public:                                                                                              \
    using AcDbSymbolTableIterator::getRecord;                                                         \
    Acad::ErrorStatus getRecord(RECORD*& record, AcDb::OpenMode mode = AcDb::kForRead,                 \
                                bool openErasedRecord = false) const;                                  \
                                                                                                       \
  private:                                                                                             \
    friend class TABLE;                                                                                \
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;                                           \
  };                                                                                                   \
  class ACAD_API TABLE : public AcDbSymbolTable {                                                      \
  public:                                                                                              \
    ACRX_DECLARE_MEMBERS(TABLE);                                                                       \
    using RecordType = RECORD;                                                                         \
    TABLE();                                                                                           \
    ~TABLE() override;                                                                                 \
    using AcDbSymbolTable::add;                                                                        \
    using AcDbSymbolTable::getAt;                                                                      \
    using AcDbSymbolTable::newIterator;                                                                \
    Acad::ErrorStatus getAt(const ACHAR* name, RECORD*& record, AcDb::OpenMode mode,                   \
                            bool openErasedRecord = false) const;                                      \
    Acad::ErrorStatus add(RECORD* record) { return AcDbSymbolTable::add(record); }                     \
    Acad::ErrorStatus add(AcDbObjectId& id, RECORD* record) { return AcDbSymbolTable::add(id, record); } \
    Acad::ErrorStatus newIterator(TABLE##Iterator*& iterator, bool atBeginning = true,                 \
                                  bool skipDeleted = true) const;                                      \
                                                                                                       \
  protected:                                                                                           \
    AcRxClass* recordClass() const override;                                                           \
    ACDB_SYMBOL_TABLE_EXTRA_##TABLE                                                                    \
  }

#define ACDB_SYMBOL_TABLE_EXTRA_AcDbBlockTable std::wstring resolveName(const std::wstring& name) const override;
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbLayerTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbLinetypeTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbTextStyleTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbViewTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbUCSTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbViewportTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbRegAppTable
#define ACDB_SYMBOL_TABLE_EXTRA_AcDbDimStyleTable

ACDB_DECLARE_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbViewTable, AcDbViewTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbUCSTable, AcDbUCSTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbViewportTable, AcDbViewportTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord);
ACDB_DECLARE_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord);

// Names of the standard records.
#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"
