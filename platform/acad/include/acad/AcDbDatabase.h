#pragma once
// A drawing database: one object table (ids stable for the database's life, handles
// persistent), the symbol tables, the named-object dictionary and the header values.
#include <cstdint>
#include <memory>

#include <acad/AcCmColor.h>
#include <acad/AcDb.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcRxClass.h>

class AcDbObject;
class AcDbIdMapping;
class AcDbDictionary;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbViewTable;
class AcDbUCSTable;
class AcDbViewportTable;
class AcDbRegAppTable;
class AcDbDimStyleTable;
class AcDbTransactionManager;
class AcDbDatabaseReactor;
class AcGeMatrix3d;
struct AcDbDatabaseImpl;

namespace AcDb {
// DWG version codes of drawing files. A host writes its current one only (AcHostRelease's
// dwgVersion): 33 for the releases built here.
enum AcDbDwgVersion { kDHL_1027 = 31, kDHL_1032 = 33, kDHL_CURRENT = kDHL_1032 };
}  // namespace AcDb

class ACAD_API AcDbDatabase : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbDatabase);

  // How readDwgFile shares the file with other databases of the process.
  enum OpenMode {
    kForReadAndReadShare = 1,      // others may read it, nobody may write it
    kForReadAndWriteNoShare = 2,   // nobody else may open it
    kForReadAndAllShare = 3,       // others may read and write it
    kTryForReadShare = 4           // as kForReadAndReadShare
  };

  // A new drawing holds the symbol tables with their standard records, "*Model_Space" and
  // "*Paper_Space", the named-object dictionary with "ACAD_GROUP", "ACAD_MATERIAL" and
  // "ACAD_TABLESTYLE" (its style "Standard" in text style "Standard"). Without a
  // default drawing the database is empty (for readDwgFile).
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase() override;
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  // Objects. addAcDbObject gives the object a handle and leaves it open for writing: the caller
  // closes it. eAlreadyInDb for an object of a database, eNullObjectPointer for null.
  Acad::ErrorStatus addAcDbObject(AcDbObject* obj);
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& objId, AcDbObject* obj);
  // The id of the object of handle; with createIfNotFound an id is made for a handle not yet in
  // use (its object comes later). eNullHandle, eUnknownHandle.
  Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound, const AcDbHandle& handle,
                                    std::uint32_t xRefId = 0);
  // Objects the table holds (erased ones included).
  std::int64_t approxNumObjects() const;
  // counts[i] becomes the number of hard pointers and hard ownerships to ids[i] that the live
  // (not erased) objects of the database hold; one pass over the object table for all ids.
  void countHardReferences(const AcDbObjectIdArray& ids, std::uint32_t* counts);
  AcDbHandle handseed() const;

  // Symbol tables and dictionaries.
  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getViewTable(AcDbViewTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getUCSTable(AcDbUCSTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getViewportTable(AcDbViewportTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getBlockTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getLayerTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getLinetypeTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getTextStyleTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbViewTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getViewTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbUCSTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getUCSTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbViewportTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getViewportTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getRegAppTable(table, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead) { return getDimStyleTable(table, mode); }
  AcDbObjectId blockTableId() const;
  AcDbObjectId layerTableId() const;
  AcDbObjectId linetypeTableId() const;
  AcDbObjectId textStyleTableId() const;
  AcDbObjectId viewTableId() const;
  AcDbObjectId UCSTableId() const;
  AcDbObjectId viewportTableId() const;
  AcDbObjectId regAppTableId() const;
  AcDbObjectId dimStyleTableId() const;

  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId namedObjectsDictionaryId() const;
  // "ACAD_GROUP" and "ACAD_MATERIAL" of the named-object dictionary.
  Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId groupDictionaryId() const;
  Acad::ErrorStatus getMaterialDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId materialDictionaryId() const;
  // "ACAD_TABLESTYLE" of the named-object dictionary (a new drawing's holds "Standard");
  // eKeyNotFound when the drawing has none.
  Acad::ErrorStatus getTableStyleDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId tableStyleDictionaryId() const;
  // "ACAD_LAYOUT": the layouts (AcDbLayout.h).
  Acad::ErrorStatus getLayoutDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId layoutDictionaryId() const;

  // Standard records.
  AcDbObjectId layerZero() const;
  AcDbObjectId byBlockLinetype() const;
  AcDbObjectId byLayerLinetype() const;
  AcDbObjectId continuousLinetype() const;
  AcDbObjectId byBlockMaterial() const;
  AcDbObjectId byLayerMaterial() const;
  AcDbObjectId globalMaterial() const;
  // "*Model_Space" (the current space of this host).
  AcDbObjectId currentSpaceId() const;

  // Header values.
  // FINGERPRINTGUID: a GUID text made with the database ("{8-4-4-4-12}" hexadecimal digits),
  // kept in its file. setFingerprintGuid refuses a text of another form (eInvalidInput).
  const ACHAR* fingerprintGuid() const;
  Acad::ErrorStatus setFingerprintGuid(const ACHAR* guid);
  static bool isFingerprintGuid(const ACHAR* text);
  AcDb::UnitsValue insunits() const;
  Acad::ErrorStatus setInsunits(AcDb::UnitsValue units);
  AcDbObjectId clayer() const;
  Acad::ErrorStatus setClayer(AcDbObjectId layerId);
  AcDbObjectId celtype() const;
  Acad::ErrorStatus setCeltype(AcDbObjectId linetypeId);
  // CECOLOR and CELWEIGHT, which new entities take (setDatabaseDefaults); by layer in a new
  // drawing. setCecolor refuses none (eInvalidInput), setCelweight a weight that is no standard
  // one nor by layer, by block or default.
  AcCmColor cecolor() const;
  Acad::ErrorStatus setCecolor(const AcCmColor& color);
  AcDb::LineWeight celweight() const;
  Acad::ErrorStatus setCelweight(AcDb::LineWeight weight);
  AcDbObjectId textstyle() const;
  Acad::ErrorStatus setTextstyle(AcDbObjectId styleId);
  AcDbObjectId dimstyle() const;
  Acad::ErrorStatus setDimstyle(AcDbObjectId styleId);
  AcDbObjectId cmaterial() const;
  Acad::ErrorStatus setCmaterial(AcDbObjectId materialId);
  double ltscale() const;
  Acad::ErrorStatus setLtscale(double scale);
  double celtscale() const;
  Acad::ErrorStatus setCeltscale(double scale);
  double textsize() const;
  Acad::ErrorStatus setTextsize(double size);
  bool tilemode() const;
  Acad::ErrorStatus setTilemode(bool mode);
  // The insertion base point of the drawing (INSBASE), (0,0,0) in a new drawing.
  AcGePoint3d insbase() const;
  Acad::ErrorStatus setInsbase(const AcGePoint3d& base);
  // The world coordinate system of the current UCS (UCSORG, UCSXDIR, UCSYDIR).
  AcGePoint3d ucsorg() const;
  AcGeVector3d ucsxdir() const;
  AcGeVector3d ucsydir() const;
  Acad::ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);

  // Drawing files in this host's format, under whatever name the caller gives.
  // saveAs: eFileAccessErr when the file cannot be written, eFileSharingViolation when another
  // database holds it unshared, eNotThatKindOfClass (nothing written) when an object's class is no
  // longer registered. readDwgFile reads into this database (its objects are dropped):
  // eFileNotFound, eFileSharingViolation, eBadDwgHeader for a damaged file, eNotImplementedYet
  // for a drawing of a newer release, eWasOpenForWrite/eWasOpenForRead while objects are open.
  Acad::ErrorStatus saveAs(const ACHAR* fileName);
  // The same in a DWG version: only the host's own (kDHL_CURRENT) is written, any other gives
  // eInvalidDwgVersion and writes nothing. With bakAndRename the file is written beside the
  // target and renamed over it only once complete, and a file already there is kept as the
  // back-up of the same name with the extension ".bak"; a failure leaves the target as it was.
  Acad::ErrorStatus saveAs(const ACHAR* fileName, bool bakAndRename,
                           AcDb::AcDbDwgVersion dwgVersion = AcDb::kDHL_CURRENT);
  // Ends the input from the file the database was read from: every object is in memory (this
  // host reads them all at once) and, with closeFile, the file is released: other databases may
  // open it in any mode, and it may be moved over or removed.
  Acad::ErrorStatus closeInput(bool closeFile = false);
  Acad::ErrorStatus readDwgFile(const ACHAR* fileName, OpenMode openMode = kForReadAndReadShare,
                                bool allowCPConversion = false, const wchar_t* password = nullptr);
  // The file last read or saved; null for a new drawing.
  Acad::ErrorStatus getFilename(const ACHAR*& fileName) const;

  // Cloning within the database (deep clone) and from another database into this one (wblock
  // clone: the ids name objects of another database and ownerId one of this one). The wblock
  // clone's context is kDcWblkObjects, or kDcWblock, kDcXrefBind or kDcXrefInsert when the
  // mapping was given one of those before the call (as the host's wblock and xref bind do). A
  // block table record wblock-cloned lands in the block table whatever ownerId names.
  Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& objectIds, AcDbObjectId ownerId,
                                     AcDbIdMapping& idMap, bool deferXlation = false);
  Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& objectIds, AcDbObjectId ownerId,
                                       AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                       bool deferXlation = false);

  // Inserting another drawing, deep-cloned with the context kDcInsert: every record of its
  // symbol tables (a name this database has keeps this database's record, an anonymous block
  // gets a new number), the entries of its named-object dictionary (dictionaries under a key
  // both have are merged, other taken keys keep this database's entry) and its model-space
  // entities, every id translated. The first form makes the model space a new block named
  // blockName (eInvalidSymbolTableName, eDuplicateKey for a name taken here, eInvalidInput for
  // the name of a block of the source: the block would hold itself); the second appends the
  // entities to this model space moved by xform (the first refusal of an entity, such as
  // eCannotScaleNonUniformly, is answered; the others are moved). eNoDatabase for a null source,
  // eInvalidInput for this database itself, eWasOpenForWrite while an object of the source is
  // open for writing, the open status of a container of this database that cannot be written.
  // The source is left unchanged either way.
  Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                           bool preserveSourceDatabase = true);
  Acad::ErrorStatus insert(const AcGeMatrix3d& xform, AcDbDatabase* source, bool preserveSourceDatabase = true);

  // Undo recording. Between beginUndoGroup and endUndoGroup (nested calls join the outer group)
  // the first assertWriteEnabled of each object records its state, new and erased objects are
  // recorded too, and header changes keep the old header; undoLastGroup restores the last closed
  // group and drops it (false when there is none or a group is still open).
  void beginUndoGroup();
  void endUndoGroup();
  bool undoLastGroup();
  bool isUndoGroupOpen() const;
  int undoGroupCount() const;
  // Recording off: groups record nothing.
  void disableUndoRecording(bool disable);
  bool undoRecording() const;

  AcDbTransactionManager* transactionManager() const;

  // Reactors told about the database itself (AcDbDatabaseReactor::goodbye); not owned. Adding one
  // twice keeps one entry; removing one that is not there does nothing.
  void addReactor(AcDbDatabaseReactor* reactor);
  void removeReactor(AcDbDatabaseReactor* reactor);

  AcDbDatabaseImpl* impl() const { return m_impl.get(); }

private:
  std::unique_ptr<AcDbDatabaseImpl> m_impl;
};

// DBMOD of the database: 1 objects changed, 4 header values changed. A save clears it.
// acdbSetDbmod answers the value it replaced.
ACAD_API long acdbGetDbmod(AcDbDatabase* db);
ACAD_API long acdbSetDbmod(AcDbDatabase* db, long newValue);
