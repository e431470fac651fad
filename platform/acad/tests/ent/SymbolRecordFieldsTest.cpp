// Fields of the symbol-table records: frozen in new viewports, linetype dashes, external-reference
// paths, and the references to a block.
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbXrefGraph.h>

#include "EntTestSupport.h"

#include <limits>
#include <vector>

using enttest::EntityTest;

namespace {

// Checks that values set on layer, linetype and block records come back unchanged, both directly
// and from a saved and reread drawing. Layers and linetypes go into the drawing through add, which
// returns the id that later steps open again; the dash checks run on a record that was never
// added. References to a block are collected through referencesOf, which holds the block open only
// for the query. Bad indexes, bad values and a record outside a drawing are expected to give error
// codes.
class SymbolRecordFields : public EntityTest {
protected:
  // The member-function pointer picks the table, and Table and Record are deduced from the
  // arguments, so one helper serves layers and linetypes. Record and table are both closed before
  // the id is returned, which lets the caller open the record again.
  template <class Table, class Record>
  AcDbObjectId add(Acad::ErrorStatus (AcDbDatabase::*getTable)(Table*&, AcDb::OpenMode), Record* record) {
    Table* table = nullptr;
    EXPECT_EQ((db.get()->*getTable)(table, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
  }

  static std::vector<AcDbObjectId> referencesOf(AcDbObjectId blockId, bool directOnly = true) {
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(acdbOpenObject(block, blockId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray ids;
    EXPECT_EQ(block->getBlockReferenceIds(ids, directOnly), Acad::eOk);
    block->close();
    return std::vector<AcDbObjectId>(ids.begin(), ids.end());
  }
};

}  // namespace

TEST_F(SymbolRecordFields, NewFieldsSurviveTheDrawingFile) {
  auto* layer = new AcDbLayerTableRecord();
  layer->setName(L"Dimensions");
  layer->setVPDFLT(true);
  const AcDbObjectId layerId = add(&AcDbDatabase::getLayerTable, layer);
  auto* plain = new AcDbLayerTableRecord();
  plain->setName(L"Plain");
  const AcDbObjectId plainId = add(&AcDbDatabase::getLayerTable, plain);

  auto* linetype = new AcDbLinetypeTableRecord();
  linetype->setName(L"DASHDOT");
  const std::vector<double> dashes{12.7, -6.35, 0.0, -6.35};
  // The count comes first because a length can only be set at an index below numDashes(). The
  // pattern is dash 12.7, gap 6.35, dot, gap 6.35: negative values are gaps and zero is a dot.
  ASSERT_EQ(linetype->setNumDashes(static_cast<int>(dashes.size())), Acad::eOk);
  for (int i = 0; i < linetype->numDashes(); ++i) ASSERT_EQ(linetype->setDashLengthAt(i, dashes[i]), Acad::eOk);
  const AcDbObjectId linetypeId = add(&AcDbDatabase::getLinetypeTable, linetype);

  AcDbObjectId xrefId;
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Ground.dwg", L"Ground", xrefId), Acad::eOk);

  saveAndRead(layerId);
  // An object id belongs to one drawing, but the handle is kept in the file, so the handle finds
  // the same record in the reread drawing.
  auto readId = [this](AcDbObjectId id) {
    AcDbObjectId other;
    EXPECT_EQ(reread->getAcDbObjectId(other, false, id.handle()), Acad::eOk);
    return other;
  };
  AcDbLayerTableRecord* readLayer = nullptr;
  ASSERT_EQ(acdbOpenObject(readLayer, readId(layerId), AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(readLayer->isVPDFLT());
  readLayer->close();
  ASSERT_EQ(acdbOpenObject(readLayer, readId(plainId), AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(readLayer->VPDFLT());
  readLayer->close();

  AcDbLinetypeTableRecord* readLinetype = nullptr;
  ASSERT_EQ(acdbOpenObject(readLinetype, readId(linetypeId), AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(readLinetype->numDashes(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(readLinetype->dashLengthAt(i), dashes[i]);
  readLinetype->close();

  AcDbBlockTableRecord* readXref = nullptr;
  ASSERT_EQ(acdbOpenObject(readXref, readId(xrefId), AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(readXref->isFromExternalReference());
  EXPECT_STREQ(readXref->pathName(), L"C:\\Plans\\Ground.dwg");
  readXref->close();
}

TEST_F(SymbolRecordFields, DashesAreCheckedAndResized) {
  AcDbLinetypeTableRecord linetype;
  EXPECT_EQ(linetype.numDashes(), 0);
  EXPECT_EQ(linetype.setNumDashes(-1), Acad::eInvalidInput);
  EXPECT_EQ(linetype.setDashLengthAt(0, 1.0), Acad::eInvalidIndex);
  ASSERT_EQ(linetype.setNumDashes(2), Acad::eOk);
  EXPECT_EQ(linetype.setDashLengthAt(0, 5.0), Acad::eOk);
  EXPECT_EQ(linetype.setDashLengthAt(1, -2.5), Acad::eOk);
  EXPECT_EQ(linetype.setDashLengthAt(2, 1.0), Acad::eInvalidIndex);
  EXPECT_EQ(linetype.setDashLengthAt(-1, 1.0), Acad::eInvalidIndex);
  EXPECT_EQ(linetype.setDashLengthAt(1, std::numeric_limits<double>::quiet_NaN()), Acad::eInvalidInput);
  // The refused NaN left the earlier -2.5 in place.
  EXPECT_EQ(linetype.dashLengthAt(1), -2.5);
  // An index out of range reads as 0.0, the same value as a dot, so only numDashes() tells the two
  // apart.
  EXPECT_EQ(linetype.dashLengthAt(2), 0.0);
  EXPECT_EQ(linetype.dashLengthAt(-1), 0.0);
  // Growing adds dots, shrinking keeps the first dashes.
  ASSERT_EQ(linetype.setNumDashes(3), Acad::eOk);
  EXPECT_EQ(linetype.dashLengthAt(2), 0.0);
  ASSERT_EQ(linetype.setNumDashes(1), Acad::eOk);
  EXPECT_EQ(linetype.numDashes(), 1);
  EXPECT_EQ(linetype.dashLengthAt(0), 5.0);
}

TEST_F(SymbolRecordFields, ExternalReferencesKeepTheirPathInTheRecordAlone) {
  AcDbObjectId xrefId;
  ASSERT_EQ(acdbAttachXref(db.get(), L"C:\\Plans\\Roof.dwg", L"Roof", xrefId), Acad::eOk);
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, xrefId, AcDb::kForWrite), Acad::eOk);
  EXPECT_STREQ(block->pathName(), L"C:\\Plans\\Roof.dwg");
  EXPECT_TRUE(block->extensionDictionary().isNull()) << "no second copy of the path";
  std::wstring path;
  EXPECT_EQ(acdbGetXrefPathName(block, path), Acad::eOk);
  EXPECT_EQ(path, L"C:\\Plans\\Roof.dwg");

  // Without a path the block is an ordinary one again.
  EXPECT_EQ(block->setPathName(nullptr), Acad::eOk);
  EXPECT_FALSE(block->isFromExternalReference());
  EXPECT_FALSE(acdbIsFromExternalReference(block));
  // The path still holds the Roof file name from the successful call, so finding it empty shows
  // that a failing call clears it.
  EXPECT_EQ(acdbGetXrefPathName(block, path), Acad::eNotApplicable);
  EXPECT_TRUE(path.empty());
  block->close();
  EXPECT_FALSE(acdbIsFromExternalReference(nullptr));
  AcDbXrefGraph graph;
  ASSERT_EQ(acdbGetHostDwgXrefGraph(db.get(), graph), Acad::eOk);
  // The one node left is the host drawing itself; the block no longer counts as an external
  // reference.
  EXPECT_EQ(graph.numNodes(), 1);
}

TEST_F(SymbolRecordFields, BlockReferencesAreFoundDirectlyOrThroughOtherBlocks) {
  const AcDbObjectId valve = makeBlock(L"Valve", {new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0)});
  const AcDbObjectId station = makeBlock(L"Station", {new AcDbBlockReference(AcGePoint3d(1, 0, 0), valve)});
  const AcDbObjectId inModel = append(new AcDbBlockReference(AcGePoint3d(5, 0, 0), valve));
  const AcDbObjectId erased = append(new AcDbBlockReference(AcGePoint3d(6, 0, 0), valve));
  const AcDbObjectId stationRef = append(new AcDbBlockReference(AcGePoint3d(7, 0, 0), station));
  AcDbBlockTableRecord* stationBlock = nullptr;
  ASSERT_EQ(acdbOpenObject(stationBlock, station, AcDb::kForRead), Acad::eOk);
  // makeBlock gives the id of the block only, so the nested reference is looked up as the
  // station's first entity.
  const AcDbObjectId inStation = stationBlock->entityIds().front();
  stationBlock->close();
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, erased, AcDb::kForWrite), Acad::eOk);
  entity->erase();
  entity->close();

  // In block table order (model space first); a reference open for writing counts too.
  ASSERT_EQ(acdbOpenObject(entity, inModel, AcDb::kForWrite), Acad::eOk);
  // Erased references are left out, and stationRef is missing because it only reaches the valve
  // through the station block.
  EXPECT_EQ(referencesOf(valve), (std::vector<AcDbObjectId>{inModel, inStation}));
  entity->close();
  // With directOnly false, stationRef joins because its block contains a valve. Model space gives
  // inModel and stationRef, then the station block gives inStation.
  EXPECT_EQ(referencesOf(valve, false), (std::vector<AcDbObjectId>{inModel, stationRef, inStation}));
  EXPECT_EQ(referencesOf(station), (std::vector<AcDbObjectId>{stationRef}));
  EXPECT_TRUE(referencesOf(db->currentSpaceId()).empty());

  AcDbBlockTableRecord outside;
  AcDbObjectIdArray ids;
  // Filled beforehand so that the empty array below proves that the failing call clears it.
  ids.append(valve);
  EXPECT_EQ(outside.getBlockReferenceIds(ids), Acad::eNotInDatabase);
  EXPECT_TRUE(ids.isEmpty());
}
