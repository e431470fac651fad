// Dynamic blocks: properties with defaults on the definition, values per reference.
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDynBlockReference.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

namespace {

AcDbObjectId addBlock(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTable* table = nullptr;
  EXPECT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  auto* block = new AcDbBlockTableRecord();
  block->setName(name);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, block), Acad::eOk);
  block->close();
  table->close();
  return id;
}

// References are appended to model space in the order of the calls; the test relies on that order
// when it picks them by index after reading.
AcDbObjectId addReference(AcDbDatabase& db, AcDbObjectId block) {
  AcDbBlockTable* table = nullptr;
  db.getBlockTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* space = nullptr;
  table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
  table->close();
  auto* ref = new AcDbBlockReference(AcGePoint3d(1, 2, 0), block);
  AcDbObjectId id;
  space->appendAcDbEntity(id, ref);
  ref->close();
  space->close();
  return id;
}

double valueOf(const AcDbDynBlockReferencePropertyArray& props, const wchar_t* name) {
  for (const auto& p : props)
    if (std::wstring(p.propertyName()) == name) return p.value();
  // A missing name gives a value that no property here has, so the comparison in the test fails
  // instead of passing by chance.
  return -999;
}

}  // namespace

TEST(DynBlockReference, DefaultsOnTheDefinitionAndValuesPerReferenceAreFiled) {
  const std::wstring file = (qentest::testDir() / "dyn.dwg").wstring();
  {
    AcDbDatabase db(true, true);
    const AcDbObjectId plain = addBlock(db, L"Plain");
    const AcDbObjectId frame = addBlock(db, L"Rahmen");
    AcDbDynBlockTableRecord def(frame);
    EXPECT_FALSE(def.isDynamicBlock());
    ASSERT_EQ(def.addProperty(L"Breite", 10), Acad::eOk);
    ASSERT_EQ(def.addProperty(L"Höhe", 5), Acad::eOk);
    // Adding a name again replaces its default, 10 by 12, and does not add a third property; the
    // size check below depends on this.
    ASSERT_EQ(def.addProperty(L"Breite", 12), Acad::eOk);  // a new default
    EXPECT_EQ(def.addProperty(L"", 1), Acad::eInvalidInput);
    EXPECT_TRUE(AcDbDynBlockReference::isDynamicBlock(frame));
    EXPECT_FALSE(AcDbDynBlockReference::isDynamicBlock(plain));

    const AcDbObjectId first = addReference(db, frame);
    const AcDbObjectId second = addReference(db, frame);
    EXPECT_FALSE(AcDbDynBlockReference(addReference(db, plain)).isDynamicBlock());
    AcDbDynBlockReference ref(first);
    EXPECT_TRUE(ref.isDynamicBlock());
    EXPECT_EQ(ref.dynamicBlockTableRecord(), frame);
    AcDbDynBlockReferencePropertyArray props;
    ref.getBlockProperties(props);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(valueOf(props, L"Breite"), 12);
    // Properties keep the order in which they were added, so index 1 is the height. Setting the
    // value writes through to the first reference, as no further call stores it before the save.
    ASSERT_EQ(props[1].setValue(7.5), Acad::eOk);
    AcDbDynBlockReference(second).getBlockProperties(props);
    // The reused array is filled afresh: had the old entries stayed in front, valueOf would find
    // 7.5 first.
    EXPECT_EQ(valueOf(props, L"Höhe"), 5);
    ASSERT_EQ(db.saveAs(file.c_str()), Acad::eOk);
  }
  // The first database is gone by now, so the values below can only come from the file. The new
  // one starts without default contents because readDwgFile fills it.
  AcDbDatabase read(false, true);
  ASSERT_EQ(read.readDwgFile(file.c_str()), Acad::eOk);
  AcDbBlockTable* table = nullptr;
  read.getBlockTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* space = nullptr;
  table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
  table->close();
  const auto ids = space->entityIds();
  space->close();
  AcDbDynBlockReferencePropertyArray props;
  // Index 0 is the reference whose height was changed; its width was not set and still shows the
  // default 12.
  AcDbDynBlockReference(ids[0]).getBlockProperties(props);
  EXPECT_EQ(valueOf(props, L"Höhe"), 7.5);
  EXPECT_EQ(valueOf(props, L"Breite"), 12);
  // The second reference keeps the default height, so the change stayed with one reference through
  // saving and reading.
  AcDbDynBlockReference(ids[1]).getBlockProperties(props);
  EXPECT_EQ(valueOf(props, L"Höhe"), 5);
}
