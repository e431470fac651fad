// Line segments and curves bound to drawing entities, and their edge indices.
#include "ContentFixture.h"

#include "halvik/LineUtils.h"
#include "halvik/tCurve.h"
#include "halvik/tLineSeg.h"

#include <acad/AcDbPolyline.h>

using contenttest::ContentTest;
using LineUtils::ELineEdge;

namespace {

class LineSegTest : public ContentTest {
protected:
  int modelSpaceCount() {
    AcDbBlockTableRecord* space = modelSpace();
    // -1 keeps a missing model space apart from an empty one, which counts 0.
    if (space == nullptr) return -1;
    AcDbBlockTableRecordIterator* it = nullptr;
    int n = 0;
    if (space->newIterator(it) == Acad::eOk) {
      for (; !it->done(); it->step()) ++n;
      // newIterator hands the iterator over to the caller, so it has to be deleted here.
      delete it;
    }
    space->close();
    return n;
  }
  AcDbObjectId addPolyline(std::initializer_list<AcGePoint2d> points) {
    auto* pl = new AcDbPolyline();
    unsigned int i = 0;
    // Each index equals the current number of vertices, so the points are appended in the given
    // order.
    for (const AcGePoint2d& p : points) pl->addVertexAt(i++, p);
    return InsertEntity(pl, 0);
  }
};

}  // namespace

TEST(LineUtils, EdgeIndices) {
  struct Row {
    int index;
    ELineEdge edge;
    ELineEdge opposite;
  };
  // Only 0 and 1 name an edge. An index on either side of that range, -1 or 2, gives kNoEdge,
  // which is its own opposite.
  for (const Row& r : {Row{0, LineUtils::kStartEdge, LineUtils::kEndEdge}, Row{1, LineUtils::kEndEdge, LineUtils::kStartEdge},
                       Row{-1, LineUtils::kNoEdge, LineUtils::kNoEdge}, Row{2, LineUtils::kNoEdge, LineUtils::kNoEdge}}) {
    EXPECT_EQ(LineUtils::IndexToEdge(r.index), r.edge) << r.index;
    EXPECT_EQ(LineUtils::GetOppLineEdge(LineUtils::IndexToEdge(r.index)), r.opposite) << r.index;
    // The enum values are the indices themselves: start 0, end 1, none -1. Code that casts between
    // the two depends on this.
    EXPECT_EQ(static_cast<int>(r.edge), r.index == 0 || r.index == 1 ? r.index : -1);
  }
  // A value outside the enum ends as kNoEdge and is not taken for one of the two edges.
  EXPECT_EQ(LineUtils::GetOppLineEdge(static_cast<ELineEdge>(5)), LineUtils::kNoEdge);
}

TEST(LineSeg, EdgesByPointAndIndex) {
  const AcGeTol tol(0.1, 0.1);
  struct Row {
    AcGePoint3d point;
    ELineEdge atPoint;
    ELineEdge nearest;
  };
  tLineSeg seg{AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcDbObjectId::kNull};
  tCurve curve{AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcDbObjectId::kNull, nullptr};
  // GetEdgeAtPoint needs an end within the tolerance of 0.1, so 0.05 beside it still counts.
  // GetNearestEdge has no limit: (4.9,3,0) is about 5.75 from the start and 5.92 from the end, so
  // the start wins. At (5,0,0) both are 5 away and the tie goes to the end.
  for (const Row& r : {Row{AcGePoint3d(0.05, 0, 0), LineUtils::kStartEdge, LineUtils::kStartEdge},
                       Row{AcGePoint3d(10, 0.05, 0), LineUtils::kEndEdge, LineUtils::kEndEdge},
                       Row{AcGePoint3d(5, 0, 0), LineUtils::kNoEdge, LineUtils::kEndEdge},
                       Row{AcGePoint3d(4.9, 3, 0), LineUtils::kNoEdge, LineUtils::kStartEdge}}) {
    EXPECT_EQ(seg.GetEdgeAtPoint(r.point, tol), r.atPoint);
    EXPECT_EQ(curve.GetEdgeAtPoint(r.point, tol), r.atPoint);
    EXPECT_EQ(seg.GetNearestEdge(r.point), r.nearest);
    EXPECT_EQ(curve.GetNearestEdge(r.point), r.nearest);
  }
  const tLineSeg degenerate{AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1), AcDbObjectId::kNull};
  // Both ends match here and the start takes precedence, which is the reverse of the tie rule of
  // GetNearestEdge.
  EXPECT_EQ(degenerate.GetEdgeAtPoint(AcGePoint3d(1, 1, 1), tol), LineUtils::kStartEdge);

  seg.SetEdgePoint(LineUtils::kEndEdge, AcGePoint3d(20, 0, 0));
  // Setting kNoEdge is ignored. The checks below find the end still at 20 and the start at the
  // origin.
  seg.SetEdgePoint(LineUtils::kNoEdge, AcGePoint3d(99, 0, 0));
  EXPECT_EQ(seg.GetEdgePoint(LineUtils::kEndEdge), AcGePoint3d(20, 0, 0));
  EXPECT_EQ(seg.start, AcGePoint3d(0, 0, 0));
  const tLineSeg& constSeg = seg;
  // The addresses are compared, so the call has to return a reference to the member and not to a
  // copy.
  EXPECT_EQ(&constSeg.GetEdgePoint(LineUtils::kStartEdge), &seg.start);
  // For kNoEdge both types refer to the same point, which belongs to neither object.
  EXPECT_EQ(&seg.GetEdgePoint(LineUtils::kNoEdge), &curve.GetEdgePoint(LineUtils::kNoEdge)) << "one shared point";
  curve.SetEdgePoint(LineUtils::kStartEdge, AcGePoint3d(-1, 0, 0));
  EXPECT_EQ(curve.GetEdgePoint(LineUtils::kStartEdge), AcGePoint3d(-1, 0, 0));

  // Both calls change seg itself and return it, so they can be chained: the segment from 0 to 20
  // is reversed to start at (20,0,0) and then moved to (20,1,0). The next line reads the moved end
  // from seg.
  EXPECT_EQ(seg.Reverse().translateBy(AcGeVector3d(0, 1, 0)).start, AcGePoint3d(20, 1, 0));
  EXPECT_EQ(seg.end, AcGePoint3d(0, 1, 0));
  curve.Reverse();
  EXPECT_EQ(curve.start, AcGePoint3d(10, 0, 0));
  EXPECT_EQ(curve.end, AcGePoint3d(-1, 0, 0));
}

TEST_F(LineSegTest, ReadWriteAndLayerOfABoundLine) {
  const AcDbObjectId line = addLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6), L"Wand");
  const AcDbObjectId circle = addCircle(AcGePoint3d(0, 0, 0), 2);
  tLineSeg seg;
  // A new segment has no id, so it is not valid and its layer is the null id.
  EXPECT_FALSE(seg.IsValid());
  EXPECT_EQ(seg.layerId(), AcDbObjectId::kNull);
  ASSERT_TRUE(seg.Read(line));
  EXPECT_EQ(seg.id, line);
  EXPECT_EQ(seg.start, AcGePoint3d(1, 2, 3));
  EXPECT_EQ(seg.end, AcGePoint3d(4, 5, 6));
  EXPECT_TRUE(seg.IsValid());
  EXPECT_EQ(seg.layerId(), layer(L"Wand"));

  seg.Reverse();
  // Without an argument the line bound by Read() is written. A second segment reads it back, so
  // the check sees the drawing and not the values in memory.
  EXPECT_TRUE(seg.Write());
  tLineSeg back;
  ASSERT_TRUE(back.Read(line));
  EXPECT_EQ(back.start, AcGePoint3d(4, 5, 6));

  EXPECT_FALSE(seg.Write(circle));
  // A failed read resets the segment: the id becomes null and both points go to the origin, so the
  // earlier binding is lost. tCurve behaves differently and keeps its state.
  EXPECT_FALSE(seg.Read(circle));
  EXPECT_EQ(seg.id, AcDbObjectId::kNull);
  EXPECT_EQ(seg.start, AcGePoint3d::kOrigin);
  EXPECT_EQ(seg.end, AcGePoint3d::kOrigin);
  EXPECT_FALSE(seg.IsValid());
}

TEST_F(LineSegTest, DrawOfCoincidentPointsAddsNothing) {
  const int before = modelSpaceCount();
  // Both ends are equal. Each draw call below refuses with the null id, leaves the object unbound
  // and puts nothing into model space, which the count before and after confirms.
  tLineSeg seg{AcGePoint3d(2, 2, 0), AcGePoint3d(2, 2, 0), AcDbObjectId::kNull};
  EXPECT_TRUE(seg.Draw(layer(L"Wand")).isNull());
  EXPECT_TRUE(seg.Draw(AcCmColor(), AcDb::kLnWt050, L"Continuous").isNull());
  tCurve curve{AcGePoint3d(2, 2, 0), AcGePoint3d(2, 2, 0), AcDbObjectId::kNull, nullptr};
  EXPECT_TRUE(curve.DrawPolyline(layer(L"Wand")).isNull());
  EXPECT_EQ(modelSpaceCount(), before);
  EXPECT_TRUE(seg.id.isNull());
  EXPECT_TRUE(curve.id.isNull());
}

TEST_F(LineSegTest, DrawBindsANewLineByLayer) {
  tLineSeg seg{AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcDbObjectId::kNull};
  const AcDbObjectId drawn = seg.Draw(layer(L"Wand"));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(seg.id, drawn);
  EXPECT_EQ(seg.layerId(), layer(L"Wand"));
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, drawn, AcDb::kForRead), Acad::eOk);
  // 256 is the colour index for ByLayer, so the line takes its colour from the layer it was drawn
  // on.
  EXPECT_EQ(line->colorIndex(), 256);
  EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
  const AcDbObjectId owner = line->ownerId();
  line->close();
  AcDbBlockTableRecord* space = modelSpace();
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(owner, space->objectId());
  // Closed before modelSpaceCount() opens the same record again.
  space->close();
  EXPECT_EQ(modelSpaceCount(), 1);

  // Into a given record.
  const AcDbObjectId block = addBlock(L"Ziel");
  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, AcDb::kForWrite), Acad::eOk);
  // translateBy moves seg itself, so the line in the block starts at (1,0,0). Drawing also binds
  // seg to the new line in place of the first one. The record stays with the caller, who closes
  // it.
  const AcDbObjectId inBlock = seg.translateBy(AcGeVector3d(1, 0, 0)).Draw(layer(L"Wand"), record);
  record->close();
  ASSERT_FALSE(inBlock.isNull());
  ASSERT_EQ(acdbOpenObject(line, inBlock, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(line->ownerId(), block);
  EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 0, 0));
  line->close();
  // Still the one line from before, so drawing into a record adds nothing to model space.
  EXPECT_EQ(modelSpaceCount(), 1);

  // A record open only for reading takes nothing: the null id, the binding kept.
  ASSERT_EQ(acdbOpenObject(record, block, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(seg.Draw(layer(L"Wand"), record).isNull());
  record->close();
  EXPECT_EQ(seg.id, inBlock);
}

TEST_F(LineSegTest, DrawWithColourWeightAndLinetype) {
  tLineSeg seg{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcDbObjectId::kNull};
  AcCmColor red;
  red.setColorIndex(1);
  // This overload takes the properties themselves instead of a layer, and the linetype by its
  // name, which has to be resolved to an id in the drawing.
  const AcDbObjectId drawn = seg.Draw(red, AcDb::kLnWt050, L"Continuous");
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(seg.id, drawn);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, drawn, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(line->colorIndex(), 1);
  EXPECT_EQ(line->lineWeight(), AcDb::kLnWt050);
  EXPECT_EQ(line->linetypeId(), db->continuousLinetype());
  line->close();
}

TEST_F(LineSegTest, CurveReadsAnyCurveAndWritesLinesAndPolylines) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0), L"Wand");
  const AcDbObjectId pl = addPolyline({AcGePoint2d(0, 0), AcGePoint2d(1, 1), AcGePoint2d(2, 0)});
  const AcDbObjectId circle = addCircle(AcGePoint3d(0, 0, 0), 2);
  const AcDbObjectId wand = layer(L"Wand");

  tCurve curve;
  EXPECT_FALSE(curve.IsValid());
  ASSERT_TRUE(curve.Read(pl));
  // Read() also records the class of the entity, since a curve can be bound to different kinds.
  EXPECT_EQ(curve.entityClass, AcDbPolyline::desc());
  EXPECT_EQ(curve.end, AcGePoint3d(2, 0, 0));
  // The Z value of 7 shows what each target can store. The polyline vertices take only X and Y,
  // while the line written later gets all three coordinates.
  curve.start = AcGePoint3d(-1, -2, 7);
  curve.end = AcGePoint3d(3, 4, 7);
  EXPECT_TRUE(curve.Write());
  AcDbPolyline* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, pl, AcDb::kForRead), Acad::eOk);
  AcGePoint2d p;
  open->getPointAt(0, p);
  EXPECT_EQ(p, AcGePoint2d(-1, -2));
  // Only the first and last vertices are written; the one between keeps its place.
  open->getPointAt(1, p);
  EXPECT_EQ(p, AcGePoint2d(1, 1));
  open->getPointAt(2, p);
  EXPECT_EQ(p, AcGePoint2d(3, 4));
  open->close();

  // An explicit id writes to that entity instead of the bound polyline. The curve was read from
  // another class, which does not matter for the write.
  EXPECT_TRUE(curve.Write(line));
  tLineSeg seg;
  ASSERT_TRUE(seg.Read(line));
  EXPECT_EQ(seg.start, AcGePoint3d(-1, -2, 7));

  // A circle is read as a curve but not written; a layer record is no curve.
  EXPECT_FALSE(curve.Write(circle));
  ASSERT_TRUE(curve.Read(circle));
  EXPECT_EQ(curve.entityClass, AcDbCircle::desc());
  EXPECT_TRUE(curve.IsValid());
  // A copy to compare with: after the failed read of a layer record the id, start and class must
  // be unchanged, unlike with tLineSeg::Read().
  const tCurve kept = curve;
  EXPECT_FALSE(curve.Read(wand));
  EXPECT_EQ(curve.id, kept.id);
  EXPECT_EQ(curve.start, kept.start);
  EXPECT_EQ(curve.entityClass, kept.entityClass);
  EXPECT_FALSE(curve.Write(wand));
  // Set by hand, because Read() refuses a layer record. IsValid() then only asks whether the id
  // names an object, while layerId() needs an entity and returns null.
  curve.id = wand;
  EXPECT_TRUE(curve.IsValid()) << "any object";
  EXPECT_EQ(curve.layerId(), AcDbObjectId::kNull);
}

TEST_F(LineSegTest, DrawPolylineMakesTwoVerticesInModelSpace) {
  tCurve curve{AcGePoint3d(1, 2, 5), AcGePoint3d(4, 6, 5), AcDbObjectId::kNull, nullptr};
  const AcDbObjectId drawn = curve.DrawPolyline(layer(L"Rohr"));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(curve.id, drawn);
  EXPECT_EQ(curve.layerId(), layer(L"Rohr"));
  AcDbPolyline* pl = nullptr;
  ASSERT_EQ(acdbOpenObject(pl, drawn, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(pl->numVerts(), 2u);
  AcGePoint2d p;
  // Vertices are 2D, so the Z value of 5 does not appear in them.
  pl->getPointAt(0, p);
  EXPECT_EQ(p, AcGePoint2d(1, 2));
  pl->getPointAt(1, p);
  EXPECT_EQ(p, AcGePoint2d(4, 6));
  for (unsigned int i = 0; i < 2; ++i) {
    // The bulge starts at 1 so that the 0 expected below has to come from the polyline.
    double bulge = 1, sw = 0, ew = 0;
    pl->getBulgeAt(i, bulge);
    pl->getWidthsAt(i, sw, ew);
    EXPECT_EQ(bulge, 0.0);
    // Equal start and end widths mean no taper. Which width it is stays open here.
    EXPECT_EQ(sw, ew);
  }
  pl->close();
  EXPECT_EQ(modelSpaceCount(), 1);
}
