#pragma once
// A block definition: the entities it owns, in the order they were appended.
#include <memory>
#include <vector>

#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGePoint3d.h>

namespace AcDb {
// The state of an external-reference block (AcDbBlockTableRecord::xrefStatus).
enum XrefStatus {
  kXrfNotAnXref = 0,
  kXrfResolved = 1,
  kXrfUnloaded = 2,
  kXrfUnreferenced = 3,
  kXrfFileNotFound = 4,
  kXrfUnresolved = 5
};
}  // namespace AcDb

class AcDbEntity;
class AcDbBlockTable;
class AcDbBlockTableRecord;

class ACAD_API AcDbBlockTableRecordIterator {
public:
  ~AcDbBlockTableRecordIterator();
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode = AcDb::kForRead,
                              bool openErasedEntity = false) const;
  Acad::ErrorStatus seek(AcDbObjectId id);
  AcDbBlockTableRecord* blockTableRecord() const { return m_owner; }

private:
  friend class AcDbBlockTableRecord;
  AcDbBlockTableRecordIterator(AcDbBlockTableRecord* owner, std::vector<AcDbObjectId> ids, bool atBeginning,
                               bool skipDeleted);
  void skip(bool forward);
  AcDbBlockTableRecord* m_owner;
  std::vector<AcDbObjectId> m_ids;
  std::ptrdiff_t m_pos = 0;
  bool m_skipDeleted = true;
};

class ACAD_API AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
  using TableType = AcDbBlockTable;
  AcDbBlockTableRecord();
  ~AcDbBlockTableRecord() override;

  // Adds the entity to the record's database, owned by the record; the entity stays open for
  // writing and the caller closes it. eNotInDatabase for a record outside a database,
  // eAlreadyInDb for an entity of a database, eNotOpenForWrite.
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Entity ids in order (erased ones included).
  const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }

  AcGePoint3d origin() const;
  Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
  const ACHAR* comments() const;
  Acad::ErrorStatus setComments(const ACHAR* comments);
  // Blocks named "*U<n>" (made by adding a record named "*U").
  bool isAnonymous() const;
  // "*Model_Space" and "*Paper_Space".
  bool isLayout() const;
  // The layout (AcDbLayout.h) that shows this space; null when none does.
  AcDbObjectId getLayoutId() const;

  // External references: a block with a path name stands for that drawing file (not read).
  bool isFromExternalReference() const;
  // The file as it was given; empty for an ordinary block.
  const ACHAR* pathName() const;
  // An empty or null path makes the block an ordinary one again.
  Acad::ErrorStatus setPathName(const ACHAR* pathName);
  // kXrfNotAnXref for an ordinary block, kXrfResolved while its drawing is loaded
  // (acdbLoadXrefs), else kXrfUnloaded.
  AcDb::XrefStatus xrefStatus() const;
  // The loaded drawing of the reference (owned by the host drawing); null for an ordinary block
  // or one that is not loaded.
  AcDbDatabase* xrefDatabase(bool incUnres = false) const;

  // The live block references to this block in its database, in block table order and, within
  // a block, in entity order. Not directOnly: also the references to every block that holds
  // such a reference, however deep. eNotInDatabase for a record outside a database.
  Acad::ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly = true,
                                         bool forceValidity = false) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  // Erasing the record erases its entities.
  Acad::ErrorStatus subErase(bool erasing) override;
  // Draws the live entities through the geometry, each as a nested drawable (attribute
  // definitions only when constant); a block that is being drawn already (a block holding a
  // reference to itself) draws nothing the second time.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  friend struct AcDbInternals;
  std::vector<AcDbObjectId> m_entities;
  AcGePoint3d m_origin;
  std::wstring m_comments;
  std::wstring m_pathName;
};
