/*
 * Checks the properties that entities have in common, such as layer, colour, linetype and line
 * weight, from their defaults and setters to copying and filing. The fixture registers a small
 * custom entity and adds a layer "Walls", whose id the tests share, before each test body runs.
 * That entity overrides just the drawing-file methods, so other calls on it show how the base
 * class answers. Some tests use entities that belong to no database; others append them and open
 * them again by id, because ids and ownership need a database.
 */
#include "EntTestSupport.h"

#include <acad/AcDbCircle.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/acutPrint.h>

using enttest::EntityTest;

namespace {

// An entity class of the kind modules define: own fields after the host's.
class QenTestEntity : public AcDbEntity {
public:
  // Declares the run-time class members that the define macro after the class supplies, among them
  // the rxInit called in SetUp.
  ACRX_DECLARE_MEMBERS(QenTestEntity);
  QenTestEntity() = default;

  int value() const {
    assertReadEnabled();
    return mValue;
  }
  void setValue(int value) {
    // Must come before the change: it checks that the object is open for writing and lets the
    // database note the modification.
    assertWriteEnabled();
    mValue = value;
  }

  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    // The base class files its fields first and a failure stops here, so the value is not written
    // after a broken record. dwgInFields must read in the same order and with the same integer
    // size.
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(mValue);
    return filer->filerStatus();
  }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    filer->readInt32(&mValue);
    // Returning the filer's status reports a failed read of the value as well, not just a failure
    // in the base class.
    return filer->filerStatus();
  }

private:
  std::int32_t mValue = 0;
};

// Ties the class to its parent AcDbEntity and to the DXF name QENTESTENTITY. The class has to be
// named here exactly as in the declaration.
ACRX_DXF_DEFINE_MEMBERS(QenTestEntity, AcDbEntity, 33, 325, 0, QENTESTENTITY, QenEntTests)

// Traits that keep what they are given.
class KeptTraits : public AcGiDrawableTraits {
public:
  void setColor(std::uint16_t color) override { mColor = color; }
  void setTrueColor(const AcCmEntityColor& color) override { mTrueColor = color; }
  void setLayer(AcDbObjectId layerId) override { mLayer = layerId; }
  void setLineType(AcDbObjectId linetypeId) override { mLinetype = linetypeId; }
  // The selection marker, fill type and thickness are dropped and their getters return constants,
  // because no test here looks at them.
  void setSelectionMarker(AcGsMarker) override {}
  void setFillType(AcGiFillType) override {}
  void setLineWeight(AcDb::LineWeight lineWeight) override { mLineWeight = lineWeight; }
  void setLineTypeScale(double scale) override { mScale = scale; }
  void setThickness(double) override {}
  std::uint16_t color() const override { return mColor; }
  AcCmEntityColor trueColor() const override { return mTrueColor; }
  AcDbObjectId layerId() const override { return mLayer; }
  AcDbObjectId lineTypeId() const override { return mLinetype; }
  AcGiFillType fillType() const override { return kAcGiFillNever; }
  AcDb::LineWeight lineWeight() const override { return mLineWeight; }
  double lineTypeScale() const override { return mScale; }
  double thickness() const override { return 0.0; }

  // The starting values differ from those the test expects, so a setter that was not called is
  // noticed: the line weight starts as the default one, not by layer, and the scale as 0, not 3.
  std::uint16_t mColor = 0;
  AcCmEntityColor mTrueColor;
  AcDbObjectId mLayer;
  AcDbObjectId mLinetype;
  AcDb::LineWeight mLineWeight = AcDb::kLnWtByLwDefault;
  double mScale = 0.0;
};

// Returns the new layer's id, which stays null if adding fails. Record and table are both closed,
// since an open table would block the next caller that wants to write to it.
AcDbObjectId addLayer(AcDbDatabase* db, const wchar_t* name) {
  AcDbLayerTable* table = nullptr;
  EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  auto* record = new AcDbLayerTableRecord();
  record->setName(name);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), Acad::eOk);
  record->close();
  table->close();
  return id;
}

class EntityProperties : public EntityTest {
protected:
  void SetUp() override {
    // The order matters: the base set-up comes first because addLayer needs the database, and the
    // class hierarchy is rebuilt after rxInit so that the new class is part of it.
    EntityTest::SetUp();
    QenTestEntity::rxInit();
    acrxBuildClassHierarchy();
    walls = addLayer(db.get(), L"Walls");
  }
  AcDbObjectId walls;
};

}  // namespace

TEST_F(EntityProperties, NewEntityDefaults) {
  // This line belongs to no database, yet it answers with the names of layer 0 and ByLayer; colour
  // index 256 means by layer. The appended line below checks the same defaults as real ids.
  AcDbLine line;
  EXPECT_EQ(line.colorIndex(), 256);
  EXPECT_STREQ(line.layer(), L"0");
  EXPECT_STREQ(line.linetype(), L"ByLayer");
  EXPECT_EQ(line.lineWeight(), AcDb::kLnWtByLayer);
  EXPECT_EQ(line.visibility(), AcDb::kVisible);
  EXPECT_DOUBLE_EQ(line.linetypeScale(), 1.0);
  EXPECT_TRUE(line.transparency().isByLayer());
  const AcDbObjectId id = append(new AcDbLine());
  AcDbEntity* resident = nullptr;
  ASSERT_EQ(acdbOpenObject(resident, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(resident->layerId(), db->layerZero());
  EXPECT_EQ(resident->linetypeId(), db->byLayerLinetype());
  resident->close();
}

TEST_F(EntityProperties, DatabaseDefaultsTakeTheCurrentColourAndLineWeight) {
  AcCmColor green;
  green.setColorIndex(3);
  ASSERT_EQ(db->setCecolor(green), Acad::eOk);
  ASSERT_EQ(db->setCelweight(AcDb::kLnWt035), Acad::eOk);
  AcDbLine line;
  // Without this call the line would keep colour 256 and line weight by layer, as in the test
  // above.
  line.setDatabaseDefaults(db.get());
  EXPECT_EQ(line.colorIndex(), 3);
  EXPECT_EQ(line.lineWeight(), AcDb::kLnWt035);

  AcCmColor none;
  none.setNone();
  EXPECT_EQ(db->setCecolor(none), Acad::eInvalidInput);
  // Line weights are a fixed list in hundredths of a millimetre: 35 is in it, 34 is not. The two
  // checks that follow show that a refused value leaves the earlier setting in place.
  EXPECT_EQ(db->setCelweight(static_cast<AcDb::LineWeight>(34)), Acad::eInvalidInput);
  EXPECT_EQ(db->cecolor(), green);
  EXPECT_EQ(db->celweight(), AcDb::kLnWt035);
}

TEST_F(EntityProperties, SettersCheckTheirInput) {
  AcDbLine line;
  EXPECT_EQ(line.setLayer(L"Missing"), Acad::eKeyNotFound);
  EXPECT_EQ(line.setLayer(AcDbObjectId::kNull), Acad::eNullObjectId);
  EXPECT_EQ(line.setLayer(L"walls"), Acad::eOk) << "layer names ignore case";
  EXPECT_EQ(line.layerId(), walls);
  // Ids of other objects are no layers.
  for (const AcDbObjectId notALayer : {db->continuousLinetype(), db->layerTableId(), db->namedObjectsDictionaryId()})
    EXPECT_EQ(line.setLayer(notALayer), Acad::eWrongObjectType);
  // The refused ids must not have changed the layer. The name then reads "Walls" as stored in the
  // table, not "walls" as it was passed in.
  EXPECT_EQ(line.layerId(), walls);
  EXPECT_STREQ(line.layer(), L"Walls");
  // The highest index with a use here is 256, by layer, so 258 is out of range.
  EXPECT_EQ(line.setColorIndex(258), Acad::eInvalidInput);
  EXPECT_EQ(line.setLineWeight(AcDb::LineWeight(17)), Acad::eInvalidInput);
  EXPECT_EQ(line.setLineWeight(AcDb::kLnWt050), Acad::eOk);
  EXPECT_EQ(line.setLinetypeScale(0.0), Acad::eInvalidInput);
  EXPECT_EQ(line.setLinetype(L"Continuous"), Acad::eOk);
  EXPECT_EQ(line.linetypeId(), db->continuousLinetype());

  AcDbDatabase other(true, true);
  const AcDbObjectId foreign = addLayer(&other, L"Foreign");
  // The line is appended first so that it has a database of its own to compare with the foreign
  // layer's.
  const AcDbObjectId id = append(new AcDbLine());
  AcDbEntity* resident = nullptr;
  ASSERT_EQ(acdbOpenObject(resident, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(resident->setLayer(foreign), Acad::eWrongDatabase);
  resident->close();
}

TEST_F(EntityProperties, SetPropertiesFromCopiesTheGeneralProperties) {
  AcDbLine source;
  source.setLayer(walls);
  AcCmColor color;
  color.setRGB(10, 20, 30);
  source.setColor(color);
  source.setLinetype(db->continuousLinetype());
  source.setLinetypeScale(2.5);
  source.setLineWeight(AcDb::kLnWt035);
  source.setVisibility(AcDb::kInvisible);
  source.setTransparency(AcCmTransparency(std::uint8_t(100)));
  // The target is a circle while the source is a line, so the copy has to work between classes.
  // The source values differ from the defaults, which makes a property that was skipped visible.
  AcDbCircle target;
  EXPECT_EQ(target.setPropertiesFrom(nullptr), Acad::eNullEntityPointer);
  ASSERT_EQ(target.setPropertiesFrom(&source), Acad::eOk);
  EXPECT_EQ(target.layerId(), walls);
  EXPECT_EQ(target.color(), color);
  EXPECT_EQ(target.linetypeId(), db->continuousLinetype());
  EXPECT_DOUBLE_EQ(target.linetypeScale(), 2.5);
  EXPECT_EQ(target.lineWeight(), AcDb::kLnWt035);
  EXPECT_EQ(target.visibility(), AcDb::kInvisible);
  EXPECT_EQ(target.transparency().alpha(), 100);
}

TEST_F(EntityProperties, TestClassEntityKeepsItsPropertiesThroughSaveAndRead) {
  // The value 42 differs from the field's initial 0, so a value lost on the way would be seen.
  auto* entity = new QenTestEntity();
  entity->setValue(42);
  entity->setLayer(walls);
  entity->setColorIndex(1);
  entity->setLineWeight(AcDb::kLnWt070);
  entity->setLinetype(L"Continuous");
  const AcDbObjectId id = append(entity);
  const AcDbObjectId readId = saveAndRead(id);
  QenTestEntity* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, readId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(copy->value(), 42);
  EXPECT_STREQ(copy->layer(), L"Walls");
  // The layer id must belong to the database that was read, not to the one saved: the reference is
  // translated, while the layer's name stays the same.
  EXPECT_EQ(copy->layerId().database(), reread.get());
  EXPECT_EQ(copy->colorIndex(), 1);
  EXPECT_EQ(copy->lineWeight(), AcDb::kLnWt070);
  EXPECT_STREQ(copy->linetype(), L"Continuous");
  EXPECT_EQ(copy->blockId(), reread->currentSpaceId());
  copy->close();
}

TEST_F(EntityProperties, DxfFilingOfTheGeneralProperties) {
  AcDbLine source(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
  source.setLayer(walls);
  source.setColorIndex(5);
  source.setLineWeight(AcDb::kLnWt025);
  AcDbDxfMemoryFiler filer(AcDb::kBagFiler, db.get());
  ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
  // Writing leaves the filer at its end, so it goes back to the start before the copy reads from
  // it.
  filer.rewind();
  AcDbLine copy;
  ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
  EXPECT_EQ(copy.layerId(), walls);
  EXPECT_EQ(copy.colorIndex(), 5);
  EXPECT_EQ(copy.lineWeight(), AcDb::kLnWt025);
  enttest::expectNear(copy.endPoint(), AcGePoint3d(4, 5, 6));

  AcDbDxfMemoryFiler empty(AcDb::kBagFiler, db.get());
  AcDbLine refused;
  EXPECT_EQ(refused.dxfInFields(&empty), Acad::eBadDxfSequence) << "the subclass marker is required";
}

TEST_F(EntityProperties, DefaultProtocolAnswers) {
  const AcDbObjectId id = append(new QenTestEntity());
  QenTestEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
  AcDbExtents extents;
  EXPECT_EQ(entity->getGeomExtents(extents), Acad::eInvalidExtents);
  EXPECT_EQ(entity->transformBy(AcGeMatrix3d::kIdentity), Acad::eNotApplicable);
  AcDbEntity* copy = nullptr;
  EXPECT_EQ(entity->getTransformedCopy(AcGeMatrix3d::kIdentity, copy), Acad::eNotApplicable);
  // The output pointer must stay null when the copy is refused, so that a caller has nothing to
  // delete.
  EXPECT_EQ(copy, nullptr);
  AcDbVoidPtrArray pieces;
  EXPECT_EQ(entity->explode(pieces), Acad::eNotApplicable);
  AcGePoint3dArray points;
  AcDbIntArray modes;
  AcDbIntArray ids;
  EXPECT_EQ(entity->getGripPoints(points, modes, ids), Acad::eNotImplementedYet);
  EXPECT_EQ(entity->getStretchPoints(points), Acad::eNotImplementedYet);
  EXPECT_EQ(entity->getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
            Acad::eOk);
  // The same array went through the grip, stretch and snap calls, so this one check covers all
  // three. The snap call differs in that it succeeds without finding a point.
  EXPECT_TRUE(points.isEmpty());
  AcGeMatrix3d inner;
  EXPECT_EQ(entity->getCompoundObjectTransform(inner), Acad::eNotApplicable);
  // False tells the host that the entity still wants to be drawn separately for each viewport.
  EXPECT_FALSE(entity->worldDraw(nullptr));
  entity->setColorIndex(30);
  entity->setLayer(walls);
  entity->setLinetypeScale(3.0);
  KeptTraits traits;
  EXPECT_EQ(entity->setAttributes(&traits), 0u);
  EXPECT_EQ(traits.mColor, 30);
  EXPECT_EQ(traits.mLayer, walls);
  // The linetype was not set on the entity, so the traits receive the id of ByLayer rather than a
  // null id.
  EXPECT_EQ(traits.mLinetype, db->byLayerLinetype());
  EXPECT_EQ(traits.mLineWeight, AcDb::kLnWtByLayer);
  EXPECT_DOUBLE_EQ(traits.mScale, 3.0);
  entity->setVisibility(AcDb::kInvisible);
  // Hiding the entity changes the returned flags from 0 to 16; the caller learns of it through
  // this result, as the traits have no setter for visibility.
  EXPECT_EQ(entity->setAttributes(&traits), 16u) << "invisible";
  EXPECT_EQ(entity->highlight(), Acad::eOk);
  EXPECT_EQ(entity->subentPtr(AcDbFullSubentPath(id, AcDb::kEdgeSubentType, 1)), nullptr);
  EXPECT_TRUE(entity->cloneMeForDragging());
  entity->getEcs(inner);
  EXPECT_EQ(inner, AcGeMatrix3d::kIdentity);
  // Clearing first makes sure that the text found below comes from list(). "Invisible" appears in
  // it because the visibility was changed above.
  qenacad::commandLine().clear();
  entity->list();
  EXPECT_NE(qenacad::commandLine().text().find(L"QenTestEntity"), std::wstring::npos);
  EXPECT_NE(qenacad::commandLine().text().find(L"Layer: \"Walls\""), std::wstring::npos);
  EXPECT_NE(qenacad::commandLine().text().find(L"Invisible"), std::wstring::npos);
  entity->close();
}
