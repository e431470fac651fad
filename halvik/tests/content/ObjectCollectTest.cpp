// Collecting entities through filter lists and narrowing id arrays down.
#include "ContentFixture.h"

#include "halvik/BlockUtils.h"
#include "halvik/qenObjectCollect.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/resbuf.h>

#include <memory>
#include <vector>

using contenttest::ContentTest;

namespace {

struct RbDeleter {
  // acutRelRb frees the whole chain from the given node on, so it is enough to own the head.
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Rb = std::unique_ptr<resbuf, RbDeleter>;

// A filter list from (group, text) pairs.
Rb filter(std::initializer_list<std::pair<short, const wchar_t*>> items) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const auto& [code, text] : items) {
    // Group 10 stands for a point and gets a node of that type, for which no coordinates are set.
    // The other groups carry text.
    resbuf* rb = acutNewRb(code == 10 ? RT3DPOINT : RTSTR);
    rb->restype = code;
    // The node needs a string of its own, because releasing the list frees it and the literals
    // must not be freed.
    if (code != 10) rb->resval.rstring = acutNewString(text);
    (head ? tail->rbnext : head) = rb;
    // Appending at the tail keeps the order of the pairs, which matters for the opening and
    // closing texts of the -4 groups.
    tail = rb;
  }
  return Rb(head);
}

std::vector<AcDbObjectId> toVector(const AcDbObjectIdArray& ids) { return {ids.begin(), ids.end()}; }

}  // namespace

TEST_F(ContentTest, FilterListsSelectByClassLayerAndGroups) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), L"Wand");
  const AcDbObjectId circle = addCircle(AcGePoint3d(5, 0, 0), 1, L"Wand");
  const AcDbObjectId onA = addLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0), L"A");
  const AcDbObjectId onB = addCircle(AcGePoint3d(0, 2, 0), 1, L"B");
  // The host refuses "|" in a layer made here, so the part after the bar is shown on a plain name.
  const AcDbObjectId wanne = addLine(AcGePoint3d(0, 3, 0), AcGePoint3d(1, 3, 0), L"Wanne");
  // Stays open for all cases, since the collector reads from an open record. Entities come back in
  // the order they were added, and the expected lists rely on that.
  AcDbBlockTableRecord* space = modelSpace();
  ASSERT_NE(space, nullptr);

  struct Case {
    const char* what;
    Rb list;
    std::vector<AcDbObjectId> expected;
  };
  // Entries side by side must all match unless a -4 group says otherwise. In the nested case the
  // circle on B passes the AND part and the line on A the layer part, while the circle on Wand
  // passes neither. The result is in drawing order, not in the order of the branches. A question
  // mark stands for one character, so "Wa?d" finds Wand but not Wanne.
  Case cases[] = {
      {"line on Wand", filter({{0, L"LINE"}, {8, L"Wand"}}), {line}},
      {"A or B", filter({{-4, L"<OR"}, {8, L"A"}, {8, L"B"}, {-4, L"OR>"}}), {onA, onB}},
      {"wildcard after the bar", filter({{8, L"Wa?d"}}), {line, circle}},
      {"wildcard pattern", filter({{8, L"Wa??e"}}), {wanne}},
      {"star is literal for layers", filter({{8, L"Wa*"}}), {}},
      {"point group always matches", filter({{10, nullptr}, {0, L"CIRCLE"}}), {circle, onB}},
      {"nested AND in OR", filter({{-4, L"<OR"}, {-4, L"<AND"}, {0, L"CIRCLE"}, {8, L"B"}, {-4, L"AND>"}, {8, L"A"}, {-4, L"OR>"}}),
       {onA, onB}},
      // Malformed lists collect nothing.
      {"lone closing text", filter({{-4, L"OR>"}, {0, L"LINE"}}), {}},
      {"unknown -4 text", filter({{-4, L"<XOR"}, {0, L"LINE"}}), {}},
  };
  for (Case& c : cases) {
    AcDbObjectIdArray ids;
    // The malformed lists expect an empty array too, so the old entry has to go even when nothing
    // is collected.
    ids.append(line);  // emptied first
    const int n = CollectObjectsByFilter(ids, c.list.get(), space);
    EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(toVector(ids), c.expected) << c.what;
  }
  AcDbObjectIdArray all;
  // A null filter accepts all five entities, while a null space below gives 0.
  EXPECT_EQ(CollectObjectsByFilter(all, nullptr, space), 5);
  space->close();
  EXPECT_EQ(CollectObjectsByFilter(all, nullptr, nullptr), 0);
}

TEST_F(ContentTest, BlockNameGroupMatchesReferencesOnly) {
  const AcDbObjectId ventil = addReference(L"VENTIL_DN50", AcGePoint3d(0, 0, 0));
  addReference(L"Pumpe", AcGePoint3d(2, 0, 0));
  addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcDbBlockTableRecord* space = modelSpace();
  AcDbObjectIdArray ids;
  // The temporary list lives until the end of the whole statement, so the raw pointer stays valid
  // during the call. Unlike in layer names, the star is a wildcard here.
  EXPECT_EQ(CollectObjectsByFilter(ids, filter({{2, L"VENTIL*"}}).get(), space), 1);
  EXPECT_EQ(ids[0], ventil);
  // Without the star the whole name has to match, and "VENTIL" is only the beginning of
  // "VENTIL_DN50".
  EXPECT_EQ(CollectObjectsByFilter(ids, filter({{2, L"VENTIL"}}).get(), space), 0);
  space->close();
}

TEST_F(ContentTest, CollectObjectsOfClassAppendsByClassAndLayer) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), L"Wand");
  addLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0), L"Decke");
  addCircle(AcGePoint3d(5, 0, 0), 1, L"Wand");
  AcDbObjectIdArray ids;
  // A null id put in beforehand shows that the call appends. The return value is the length of the
  // whole array, here 1 old entry plus 1 line.
  ids.append(AcDbObjectId::kNull);
  EXPECT_EQ(CollectObjectsOfClass(ids, AcDbLine::desc(), layer(L"Wand"), ACDB_MODEL_SPACE), 2);
  EXPECT_EQ(ids[1], line);
  // Derived classes count, so AcDbCurve takes both lines and the circle. The null layer id sets no
  // limit. The line that is already in the array is added again: 2 + 3 = 5.
  EXPECT_EQ(CollectObjectsOfClass(ids, AcDbCurve::desc(), AcDbObjectId::kNull, ACDB_MODEL_SPACE), 5);
  // For a space that does not exist the result is 0, not the current length of 5.
  EXPECT_EQ(CollectObjectsOfClass(ids, AcDbLine::desc(), AcDbObjectId::kNull, L"*No_Space"), 0);
}

TEST_F(ContentTest, FiltersRemoveByClassLayerExtentsAndName) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), L"Wand");
  const AcDbObjectId circle = addCircle(AcGePoint3d(10, 0, 0), 1, L"Decke");
  const AcDbObjectId ventil = addReference(L"VENTIL_DN50", AcGePoint3d(20, 0, 0));
  const AcDbObjectId pumpe = addReference(L"Pumpe", AcGePoint3d(30, 0, 0));
  // Built by a lambda called on the spot so that it can be const. The filters that work in place
  // each get a fresh copy.
  const AcDbObjectIdArray all = [&] {
    AcDbObjectIdArray a;
    for (auto id : {line, circle, ventil, pumpe}) a.append(id);
    return a;
  }();

  AcDbObjectIdArray ids = all;
  EXPECT_EQ(FilterObjectsOfClass(ids, AcDbCurve::desc()), 2);
  EXPECT_EQ(toVector(ids), (std::vector<AcDbObjectId>{line, circle}));
  AcDbObjectIdArray out;
  // This overload writes into a second array and leaves the input alone, so it can take the const
  // list.
  EXPECT_EQ(FilterObjectsOfClass(all, out, AcDbBlockReference::desc()), 2);
  EXPECT_EQ(toVector(out), (std::vector<AcDbObjectId>{ventil, pumpe}));

  ids = all;
  // With 0 the objects on the layer are kept, with 1 they are removed: 1 of 4 remains here and 3
  // below.
  EXPECT_EQ(FilterObjectsByLayer(ids, layer(L"Wand"), 0), 1);
  EXPECT_EQ(ids[0], line);
  ids = all;
  EXPECT_EQ(FilterObjectsByLayer(ids, layer(L"Wand"), 1), 3);
  EXPECT_FALSE(ids.contains(line));

  // Touching counts: the circle's extents end at x = 9.
  ids = all;
  // The line ends at x = 1, where the box begins, so it touches from the other side. The
  // references at 20 and 30 lie well outside.
  EXPECT_EQ(FilterObjectsByExtents(ids, AcDbExtents(AcGePoint3d(1, -1, -1), AcGePoint3d(9, 1, 1))), 2);
  EXPECT_EQ(toVector(ids), (std::vector<AcDbObjectId>{line, circle}));

  ids = all;
  // "Ventil" matches VENTIL_DN50, so case is ignored and part of the name is enough. Objects that
  // are not references pass in both modes: without Pumpe 3 of 4 remain here, and below 3 without
  // the valve.
  EXPECT_EQ(FilterBlockRefsByName(ids, L"Ventil", 0), 3);
  EXPECT_TRUE(ids.contains(ventil));
  EXPECT_FALSE(ids.contains(pumpe));
  EXPECT_TRUE(ids.contains(line));
  ids = all;
  EXPECT_EQ(FilterBlockRefsByName(ids, L"Ventil", 1), 3);
  EXPECT_FALSE(ids.contains(ventil));
}

TEST_F(ContentTest, FilterNullIdsFillsHolesFromTheBack) {
  const AcDbObjectId a = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  const AcDbObjectId b = addLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
  const AcDbObjectId c = addLine(AcGePoint3d(0, 2, 0), AcGePoint3d(1, 2, 0));
  AcDbObjectIdArray ids;
  for (auto id : {a, AcDbObjectId::kNull, b, AcDbObjectId::kNull, c}) ids.append(id);
  // The first hole is filled with the last entry, which gives a, c, b and a null; the null at the
  // end is then dropped. The order is therefore not kept.
  EXPECT_EQ(FilterNullIds(ids), 3);
  EXPECT_EQ(toVector(ids), (std::vector<AcDbObjectId>{a, c, b}));

  AcDbObjectIdArray nulls;
  for (int i = 0; i < 3; ++i) nulls.append(AcDbObjectId::kNull);
  // With no valid id left to move, the array has to end up empty.
  EXPECT_EQ(FilterNullIds(nulls), 0);
  EXPECT_TRUE(nulls.isEmpty());
}

TEST_F(ContentTest, ObjectsAtAPoint) {
  const AcGeTol tol(1e-6, 1e-6);
  const AcDbObjectId first = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  const AcDbObjectId second = addLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0));
  const AcDbObjectId circle = addCircle(AcGePoint3d(20, 0, 0), 2);
  const AcDbObjectId ref = addReference(L"Ventil", AcGePoint3d(30, 0, 0));
  // Placed away from the insertion point at (30,0,0), so that a hit at (31,1,0) can come only from
  // the attribute.
  addAttribute(ref, L"A1", L"x", AcGePoint3d(31, 1, 0));
  AcDbObjectIdArray all;
  for (auto id : {first, second, circle, ref}) all.append(id);

  // The shared end of two lines is no single object.
  EXPECT_TRUE(FilterSingleObjectAtPoint(AcGePoint3d(10, 0, 0), all, nullptr, 1, tol).isNull());
  // The fourth argument is the endsOnly switch. (5,0,0) is the middle of the first line, so it is
  // found with 0 and missed with 1.
  EXPECT_EQ(FilterSingleObjectAtPoint(AcGePoint3d(5, 0, 0), all, nullptr, 0, tol), first);
  EXPECT_TRUE(FilterSingleObjectAtPoint(AcGePoint3d(5, 0, 0), all, nullptr, 1, tol).isNull());
  // Inside the circle only when not endsOnly; its centre either way.
  EXPECT_EQ(FilterSingleObjectAtPoint(AcGePoint3d(21, 0, 0), all, nullptr, 0, tol), circle);
  EXPECT_TRUE(FilterSingleObjectAtPoint(AcGePoint3d(21, 0, 0), all, nullptr, 1, tol).isNull());
  EXPECT_EQ(FilterSingleObjectAtPoint(AcGePoint3d(20, 0, 0), all, nullptr, 1, tol), circle);
  // A reference at its insertion point or an attribute's position.
  EXPECT_EQ(FilterSingleObjectAtPoint(AcGePoint3d(31, 1, 0), all, nullptr, 1, tol), ref);
  AcDbObjectIdArray out;
  // Collects every match, so the shared end that gave no single object above gives both lines
  // here.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(10, 0, 0), all, out, AcDbLine::desc(), 1, tol), 2);
  // The class is checked as well as the place, and no circle is at this point.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(10, 0, 0), all, out, AcDbCircle::desc(), 1, tol), 0);
}

TEST_F(ContentTest, PolylinesAtAPointFollowTheirArcs) {
  const AcGeTol tol(1e-6, 1e-6);
  // A half circle of radius 5 from (0,0) to (10,0) bulging below (counter-clockwise), then a line up.
  auto* pline = new AcDbPolyline();
  // A bulge is the tangent of a quarter of the arc's angle: 1 means 180 degrees, and positive
  // means counter-clockwise. The centre is (5,0), so the lowest point is (5,-5).
  pline->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
  pline->addVertexAt(1, AcGePoint2d(10, 0));
  pline->addVertexAt(2, AcGePoint2d(10, 10));
  AcDbObjectIdArray ids;
  ids.append(InsertEntity(pline, 0));
  AcDbObjectIdArray out;
  // A null class accepts any entity.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(5, -5, 0), ids, out, nullptr, 0, tol), 1);
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(5, 0, 0), ids, out, nullptr, 0, tol), 0);  // the chord is no part
  // The mirror image of the point on the arc. A test that ignored the sign of the bulge would find
  // it.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(5, 5, 0), ids, out, nullptr, 0, tol), 0);
  // Lies on the straight second segment, which was added without a bulge.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(10, 4, 0), ids, out, nullptr, 0, tol), 1);
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(10, 10, 0), ids, out, nullptr, 1, tol), 1);
  // With endsOnly just the first and last points of the polyline count. (10,0) is a vertex between
  // them.
  EXPECT_EQ(FilterObjectsAtPoint(AcGePoint3d(10, 0, 0), ids, out, nullptr, 1, tol), 0);
}

TEST_F(ContentTest, AttributeValuesByTag) {
  const AcDbObjectId id = addReference(L"Ventil", AcGePoint3d(0, 0, 0));
  addAttribute(id, L"DN", L"50", AcGePoint3d(0, 0, 0));
  // Present but empty, which the numeric overload treats differently from a missing tag.
  addAttribute(id, L"LEER", L"", AcGePoint3d(0, 0, 0));
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
  CString text;
  // The tag is stored as "DN", so the lookup ignores case.
  EXPECT_TRUE(BlockUtils::GetAttributeVal(ref, L"dn", text));
  EXPECT_EQ(text, CString(L"50"));
  // Starts at a value that no attribute holds, so it can be seen whether the call wrote to it.
  double value = 7;
  // The attribute exists, so the result is true although its text is empty. The last argument
  // decides about the number: false leaves the 7 in place, and true sets 0 below.
  EXPECT_TRUE(BlockUtils::GetAttributeVal(ref, L"LEER", value, false));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(BlockUtils::GetAttributeVal(ref, L"LEER", value, true));
  EXPECT_EQ(value, 0);
  // A missing tag gives false even when empty texts are to count as 0.
  EXPECT_FALSE(BlockUtils::GetAttributeVal(ref, L"NONE", value, true));
  // The reference is open only for reading, yet the write works, because an attribute is an object
  // of its own with its own open mode.
  EXPECT_TRUE(BlockUtils::SetAttributeVal(ref, L"DN", L"65"));
  EXPECT_TRUE(BlockUtils::GetAttributeVal(ref, L"DN", value, false));
  EXPECT_EQ(value, 65);
  // Without a match the result is null, so there is no attribute for the caller to close.
  EXPECT_EQ(BlockUtils::FindAttribute(ref, L"NONE", AcDb::kForRead), nullptr);
  ref->close();
}
