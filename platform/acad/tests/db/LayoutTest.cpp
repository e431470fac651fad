// Layouts, the active layout and its current viewport, the view of viewport table records, and
// what an audit collects.
#include <cmath>
#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLayout.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>

#include <gtest/gtest.h>

#include <qentest/TestEnv.h>

#include <memory>
#include <string>

namespace {

// Looks the block record up by name and closes the table again before returning, so the caller is
// free to open the table or the record in any mode.
AcDbObjectId spaceId(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTable* table = nullptr;
  EXPECT_EQ(db.getBlockTable(table, AcDb::kForRead), Acad::eOk);
  AcDbObjectId id;
  table->getAt(name, id);
  table->close();
  return id;
}

// Appends a viewport to paper space. The database owns it from then on, but it stays open until
// closed here; the smart pointer closes the block record. On return both are closed, so the id can
// be opened at once.
AcDbObjectId addViewport(AcDbDatabase& db) {
  AcDbBlockTableRecordPointer paper(spaceId(db, ACDB_PAPER_SPACE), AcDb::kForWrite);
  auto* viewport = new AcDbViewport();
  AcDbObjectId id;
  EXPECT_EQ(paper->appendAcDbEntity(id, viewport), Acad::eOk);
  viewport->close();
  return id;
}

// Sends the drawing through a file into a second database that starts empty. Object ids differ
// between the two, while handles are kept, so callers compare handles.
std::unique_ptr<AcDbDatabase> saveAndRead(AcDbDatabase& db, const char* name) {
  const std::wstring path = qentest::testPath(name).wstring();
  EXPECT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  auto read = std::make_unique<AcDbDatabase>(false, true);
  EXPECT_EQ(read->readDwgFile(path.c_str()), Acad::eOk);
  return read;
}

}  // namespace

TEST(Layout, NewDrawingHasAModelAndAPaperLayout) {
  AcDbDatabase db;
  AcDbLayoutManager* manager = acdbHostApplicationServices()->layoutManager();
  ASSERT_NE(manager, nullptr);
  // The layout is called Model; finding it as MODEL shows that the look-up ignores case.
  const AcDbObjectId model = manager->findLayoutNamed(L"MODEL", &db);
  const AcDbObjectId paper = manager->findLayoutNamed(L"Layout1", &db);
  ASSERT_FALSE(model.isNull());
  ASSERT_FALSE(paper.isNull());
  EXPECT_TRUE(manager->findLayoutNamed(L"Layout2", &db).isNull());
  {
    AcDbBlockTableRecordPointer space(spaceId(db, ACDB_PAPER_SPACE), AcDb::kForRead);
    EXPECT_EQ(space->getLayoutId(), paper);
  }
  AcDbObjectPointer<AcDbLayout> layout(paper, AcDb::kForRead);
  double numerator = 0.0, denominator = 0.0;
  ASSERT_EQ(layout->getCustomPrintScale(numerator, denominator), Acad::eOk);
  EXPECT_DOUBLE_EQ(numerator, 1.0);
  EXPECT_DOUBLE_EQ(denominator, 1.0);
  EXPECT_EQ(layout->plotPaperUnits(), AcDbPlotSettings::kMillimeters);
  // Checks the link from the layout to its block record; the block above checked the opposite
  // direction.
  EXPECT_EQ(layout->getBlockTableRecordId(), spaceId(db, ACDB_PAPER_SPACE));
  EXPECT_EQ(layout->getTabOrder(), 1);
}

TEST(Layout, ActiveLayoutFollowsTilemode) {
  AcDbDatabase db;
  AcDbLayoutManager* manager = acdbLayoutManager();
  std::wstring name;
  // The flag says whether the model may be the answer. With true the name is Model; with false the
  // paper layout is named although the model is active.
  ASSERT_EQ(manager->getActiveLayoutName(name, true, &db), Acad::eOk);
  EXPECT_EQ(name, L"Model");
  ASSERT_EQ(manager->getActiveLayoutName(name, false, &db), Acad::eOk);
  EXPECT_EQ(name, L"Layout1");
  EXPECT_EQ(manager->getActiveLayoutBTRId(&db), spaceId(db, ACDB_MODEL_SPACE));
  EXPECT_TRUE(acdbCurrentViewportId(&db).isNull());

  // Choosing a paper layout also turns tilemode off, and the name is matched without regard to
  // case.
  ASSERT_EQ(manager->setCurrentLayout(L"layout1", &db), Acad::eOk);
  EXPECT_FALSE(db.tilemode());
  ASSERT_EQ(manager->getActiveLayoutName(name, true, &db), Acad::eOk);
  EXPECT_EQ(name, L"Layout1");
  EXPECT_EQ(manager->getActiveLayoutBTRId(&db), spaceId(db, ACDB_PAPER_SPACE));
  EXPECT_EQ(manager->setCurrentLayout(L"nowhere", &db), Acad::eKeyNotFound);

  const AcDbObjectId viewport = addViewport(db);
  {
    AcDbObjectPointer<AcDbViewport> v(viewport, AcDb::kForRead);
    // The viewport is passed as an open object, with no database beside it. The block closes it
    // again before the id is checked.
    ASSERT_EQ(acedSetCurrentVPort(v.object()), Acad::eOk);
  }
  EXPECT_EQ(acdbCurrentViewportId(&db), viewport);
  EXPECT_EQ(acedSetCurrentVPort(nullptr), Acad::eNullObjectPointer);
  ASSERT_EQ(manager->setCurrentLayout(L"Model", &db), Acad::eOk);
  EXPECT_TRUE(db.tilemode());
  EXPECT_TRUE(acdbCurrentViewportId(&db).isNull()) << "no viewport is current in the model";
}

TEST(Layout, PlotSettingsAndViewsAreFiled) {
  AcDbDatabase db;
  const AcDbObjectId paper = acdbLayoutManager()->findLayoutNamed(L"Layout1", &db);
  {
    AcDbObjectPointer<AcDbLayout> layout(paper, AcDb::kForWrite);
    // A numerator of zero gives no usable scale and is refused; the valid 1:50 set next is the one
    // that gets filed.
    EXPECT_EQ(layout->setCustomPrintScale(0.0, 5.0), Acad::eInvalidInput);
    ASSERT_EQ(layout->setCustomPrintScale(1.0, 50.0), Acad::eOk);
    ASSERT_EQ(layout->setPlotPaperUnits(AcDbPlotSettings::kInches), Acad::eOk);
  }
  const AcDbObjectId viewport = addViewport(db);
  {
    AcDbObjectPointer<AcDbViewport> v(viewport, AcDb::kForRead);
    // Tilemode is still on at this point. The choice is remembered all the same and takes effect
    // once tilemode is switched off further down.
    ASSERT_EQ(acedSetCurrentVPort(v.object()), Acad::eOk);
  }
  AcDbViewportTable* table = nullptr;
  ASSERT_EQ(db.getViewportTable(table, AcDb::kForRead), Acad::eOk);
  AcDbObjectId active;
  ASSERT_EQ(table->getAt(L"*Active", active), Acad::eOk);
  table->close();
  {
    AcDbObjectPointer<AcDbViewportTableRecord> record(active, AcDb::kForWrite);
    EXPECT_EQ(record->viewDirection(), AcGeVector3d::kZAxis);
    // A zero vector has no direction, so it is refused.
    EXPECT_EQ(record->setViewDirection(AcGeVector3d()), Acad::eInvalidInput);
    ASSERT_EQ(record->setViewDirection(AcGeVector3d(1, 1, 1)), Acad::eOk);
    ASSERT_EQ(record->setTarget(AcGePoint3d(1, 2, 3)), Acad::eOk);
    ASSERT_EQ(record->setViewTwist(0.25), Acad::eOk);
    EXPECT_FALSE(record->frontClipEnabled());
    EXPECT_FALSE(record->backClipEnabled());
    EXPECT_EQ(record->setFrontClipDistance(std::nan("")), Acad::eInvalidInput);
    ASSERT_EQ(record->setFrontClipEnabled(true), Acad::eOk);
    ASSERT_EQ(record->setFrontClipDistance(40.0), Acad::eOk);
    // The back distance is set while its flag stays off. After reading, the flag must still be off
    // and the distance still -15, so the two are filed independently.
    ASSERT_EQ(record->setBackClipDistance(-15.0), Acad::eOk);
  }
  // Must come before the drawing is saved: with tilemode on, the database read back would report
  // no current viewport.
  db.setTilemode(false);

  std::unique_ptr<AcDbDatabase> read = saveAndRead(db, "layouts.dwg");
  AcDbObjectId readPaper = acdbLayoutManager()->findLayoutNamed(L"Layout1", read.get());
  // Declared after read, so this pointer closes its object before the database that owns it is
  // deleted; the same holds for record below.
  AcDbObjectPointer<AcDbLayout> layout(readPaper, AcDb::kForRead);
  ASSERT_EQ(layout.openStatus(), Acad::eOk);
  double numerator = 0.0, denominator = 0.0;
  layout->getCustomPrintScale(numerator, denominator);
  // Only the ratio is compared, 50 / 1, so a scale that came back as 2:100 would pass too.
  EXPECT_DOUBLE_EQ(denominator / numerator, 50.0);
  EXPECT_EQ(layout->plotPaperUnits(), AcDbPlotSettings::kInches);
  EXPECT_EQ(acdbCurrentViewportId(read.get()).handle(), viewport.handle());

  ASSERT_EQ(read->getViewportTable(table, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(table->getAt(L"*Active", active), Acad::eOk);
  table->close();
  AcDbObjectPointer<AcDbViewportTableRecord> record(active, AcDb::kForRead);
  // The vector comes back as it was set, not scaled to unit length, which would give about 0.577
  // for each component.
  EXPECT_EQ(record->viewDirection(), AcGeVector3d(1, 1, 1));
  EXPECT_EQ(record->target(), AcGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(record->viewTwist(), 0.25);
  EXPECT_TRUE(record->frontClipEnabled());
  EXPECT_FALSE(record->backClipEnabled());
  EXPECT_DOUBLE_EQ(record->frontClipDistance(), 40.0);
  EXPECT_DOUBLE_EQ(record->backClipDistance(), -15.0);
}

TEST(AuditInfo, CountsWhatTheObjectsReport) {
  AcDbAuditInfo info(true);
  EXPECT_TRUE(info.fixErrors());
  info.errorsFound(2);
  info.errorsFixed(1);
  // A negative count is ignored: 2 and then 1 add up to the 3 expected below, where subtracting
  // would have given 0.
  info.errorsFound(-3);
  info.errorsFound(1);
  EXPECT_EQ(info.numErrors(), 3);
  EXPECT_EQ(info.numFixes(), 1);
  EXPECT_STREQ(info.lastMessage(), L"");
  // The four texts are joined as name, value, a colon, the finding, a comma and the remedy. Until
  // the first call the last message is empty, not null.
  info.printError(L"Label", L"X", L"zero length", L"unit X");
  EXPECT_STREQ(info.lastMessage(), L"Label X: zero length, unit X");
  AcDbAuditInfo check;
  EXPECT_FALSE(check.fixErrors());
}
