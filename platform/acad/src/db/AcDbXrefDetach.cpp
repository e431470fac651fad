#include <acad/AcDbXrefDetach.h>

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObject.h>

Acad::ErrorStatus acdbDetachXref(AcDbDatabase* hostDb, const AcDbObjectId& xrefBlockId) {
  if (hostDb == nullptr) return Acad::eNoDatabase;
  if (xrefBlockId.isNull()) return Acad::eNullObjectId;
  if (xrefBlockId.database() != hostDb) return Acad::eWrongDatabase;
  AcDbBlockTableRecord* block = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(block, xrefBlockId, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  if (!block->isFromExternalReference()) {
    block->close();
    return Acad::eNotApplicable;
  }
  AcDbObjectIdArray references;
  es = block->getBlockReferenceIds(references);
  block->close();
  if (es != Acad::eOk) return es;
  for (const AcDbObjectId& id : references) {
    AcDbObject* reference = nullptr;
    if (es = acdbOpenObject(reference, id, AcDb::kForWrite); es != Acad::eOk) return es;
    es = reference->erase();
    reference->close();
    if (es != Acad::eOk) return es;
  }
  if (es = acdbOpenObject(block, xrefBlockId, AcDb::kForWrite); es != Acad::eOk) return es;
  es = block->erase();
  block->close();
  return es;
}
