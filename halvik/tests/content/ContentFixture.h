/*
 * Gives a test its own empty drawing and sets it as the host's working database before the test
 * body runs. The helpers that add entities pass no database on, so they depend on that order. They
 * return object ids rather than open objects, and a block reference first makes sure that its
 * block definition exists.
 */
#pragma once
// A working drawing with helpers to put lines, circles, layers and block references into it.
#include "halvik/qenEntityUtil.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbSymbolTable.h>

#include <gtest/gtest.h>

#include <memory>

namespace contenttest {

class ContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  void TearDown() override {
    // The working database is cleared before the drawing is deleted, or the host would keep a
    // pointer to freed memory.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
  }

  AcDbObjectId layer(const wchar_t* name) { return qenLayerUtil::getLayerId(name, 7); }

  AcDbObjectId addLine(const AcGePoint3d& a, const AcGePoint3d& b, const wchar_t* layerName = nullptr) {
    auto* line = new AcDbLine(a, b);
    if (layerName) line->setLayer(layer(layerName));
    return InsertEntity(line, 0);
  }
  AcDbObjectId addCircle(const AcGePoint3d& c, double r, const wchar_t* layerName = nullptr) {
    auto* circle = new AcDbCircle(c, AcGeVector3d::kZAxis, r);
    if (layerName) circle->setLayer(layer(layerName));
    return InsertEntity(circle, 0);
  }
  AcDbObjectId addBlock(const wchar_t* name) {
    // A known name returns the existing definition, so several references to one name share one
    // block and its line is added only once.
    if (AcDbObjectId existing = getBlockDefId(CString(name)); !existing.isNull()) return existing;
    auto* record = new AcDbBlockTableRecord();
    record->setName(name);
    const AcDbObjectId block = InsertBlockDef(record);
    AcDbBlockTableRecord* open = nullptr;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(acdbOpenObject(open, block, AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    open->appendAcDbEntity(line);
    line->close();
    open->close();
    return block;
  }
  AcDbObjectId addReference(const wchar_t* block, const AcGePoint3d& at) {
    return InsertEntity(new AcDbBlockReference(at, addBlock(block)), 0);
  }
  // Adds an attribute reference with tag and text at position.
  void addAttribute(const AcDbObjectId& ref, const wchar_t* tag, const wchar_t* text, const AcGePoint3d& at) {
    AcDbBlockReference* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, ref, AcDb::kForWrite), Acad::eOk);
    auto* att = new AcDbAttribute(at, text, tag);
    ASSERT_EQ(open->appendAttribute(att), Acad::eOk);
    // The attribute and then the reference are closed, since an object left open for write blocks
    // later opens.
    att->close();
    open->close();
  }
  // The record comes back open for read, so the caller has to close it.
  AcDbBlockTableRecord* modelSpace() { return GetSpaceRecord(db.get(), ACDB_MODEL_SPACE, AcDb::kForRead); }

  std::unique_ptr<AcDbDatabase> db;
};

}  // namespace contenttest
