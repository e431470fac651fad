// Entities given, or read with, values meant to break them: normals and directions with huge,
// infinite or no components, ellipse parameters of large magnitude, attributes without tag and
// references without block.
#include "EntTestSupport.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcDbText.h>

#include <cmath>
#include <functional>
#include <limits>

using enttest::EntityTest;
using enttest::expectNear;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row per entity class. The functions take the base class, so a single loop can drive classes
// that have setNormal and normal of their own. The pointer from make belongs to the caller.
struct NormalEntity {
  const char* name;
  std::function<AcDbEntity*()> make;
  std::function<Acad::ErrorStatus(AcDbEntity*, const AcGeVector3d&)> setNormal;
  std::function<AcGeVector3d(const AcDbEntity*)> normal;
};

template <class T>
NormalEntity normalEntity(const char* name, std::function<T*()> make) {
  // The casts in these functions are unchecked: an entity passed to a row must come from the make
  // of that same row.
  return {name, [make] { return make(); },
          [](AcDbEntity* e, const AcGeVector3d& n) { return static_cast<T*>(e)->setNormal(n); },
          [](const AcDbEntity* e) { return static_cast<const T*>(e)->normal(); }};
}

std::vector<NormalEntity> normalEntities() {
  return {
      normalEntity<AcDbCircle>("circle", [] { return new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 2.0); }),
      normalEntity<AcDbLine>("line", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); }),
      normalEntity<AcDbText>("text", [] { return new AcDbText(AcGePoint3d(0, 0, 0), L"T", AcDbObjectId::kNull, 1.0, 0.0); }),
      normalEntity<AcDbMText>("mtext", [] { return new AcDbMText(); }),
      normalEntity<AcDbPoint>("point", [] { return new AcDbPoint(AcGePoint3d(1, 1, 1)); }),
      normalEntity<AcDbPolyline>("polyline", [] {
        auto* p = new AcDbPolyline();
        p->addVertexAt(0, AcGePoint2d(0, 0));
        p->addVertexAt(1, AcGePoint2d(1, 0));
        return p;
      }),
  };
}

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The DXF items of an entity with the value of one group replaced.
void replaceGroup(AcDbDxfMemoryFiler& filer, int code, const AcGeVector3d& v) {
  // The chain from items() has to be released here. That happens right after setItems, so the
  // filer must not depend on this chain afterwards. The callers rewind before they read.
  resbuf* chain = filer.items();
  // The loop does not stop at the first match: each item with this code gets the new value.
  for (resbuf* rb = chain; rb; rb = rb->rbnext)
    if (rb->restype == code) {
      rb->resval.rpoint[0] = v.x;
      rb->resval.rpoint[1] = v.y;
      rb->resval.rpoint[2] = v.z;
    }
  filer.setItems(chain);
  acutRelRb(chain);
}

// The DXF items of an entity without the items of one group.
void dropGroup(AcDbDxfMemoryFiler& filer, int code) {
  resbuf* chain = filer.items();
  // link points at the pointer that leads to the current item, so the head of the chain needs no
  // case of its own. With A, B, C and B dropped, link stays on A's rbnext, which now holds C, and
  // C is tested next.
  resbuf** link = &chain;
  while (*link) {
    if ((*link)->restype == code) {
      resbuf* gone = *link;
      *link = gone->rbnext;
      // acutRelRb releases a whole chain. Without this cut it would free the items after the
      // dropped one too, and they are still in use.
      gone->rbnext = nullptr;
      acutRelRb(gone);
    } else {
      link = &(*link)->rbnext;
    }
  }
  filer.setItems(chain);
  acutRelRb(chain);
}

class HostileInput : public EntityTest {};

}  // namespace

// Huge components are scaled before the length is taken; vectors without direction are refused.
TEST_F(HostileInput, NormalsAreMadeUnitWithoutOverflowOrRefused) {
  for (const NormalEntity& e : normalEntities()) {
    std::unique_ptr<AcDbEntity> entity(e.make());
    // The square of 1e200 is 1e400, beyond the largest double of about 1.8e308, so a plain length
    // would be infinite and the normal would come out as zero.
    EXPECT_EQ(e.setNormal(entity.get(), AcGeVector3d(0, 0, -1e200)), Acad::eOk) << e.name;
    expectNear(AcGePoint3d::kOrigin + e.normal(entity.get()), AcGePoint3d(0, 0, -1), 0.0);
    // The last vector is zero as well: 1e-300 * 1e-30 would be 1e-330, below the smallest double
    // of about 4.9e-324.
    for (const AcGeVector3d& bad : {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0, kInf), AcGeVector3d(kNaN, 0, 1),
                                    AcGeVector3d(1e-300, 0, 0) * 1e-30})
      EXPECT_EQ(e.setNormal(entity.get(), bad), Acad::eInvalidInput) << e.name;
    // The refused vectors must leave the normal set before them in place, compared here with no
    // tolerance.
    expectNear(AcGePoint3d::kOrigin + e.normal(entity.get()), AcGePoint3d(0, 0, -1), 0.0);
    // The database takes the entity over, so the unique_ptr lets go of it. From here on it is
    // reached by its id.
    const AcDbObjectId id = append(entity.release());
    reread.reset();
    const AcDbObjectId readId = saveAndRead(id);
    AcDbEntity* read = nullptr;
    ASSERT_EQ(acdbOpenObject(read, readId, AcDb::kForRead), Acad::eOk) << e.name;
    expectNear(AcGePoint3d::kOrigin + e.normal(read), AcGePoint3d(0, 0, -1), 0.0);
    read->close();
    // The comparisons above do not print the entity's name. Stopping here names the row that
    // failed and keeps later rows from hiding it.
    if (HasFailure()) FAIL() << e.name;
  }
}

// DWG and DXF readers scale a huge normal to a unit one and refuse one without direction; a circle
// never gets a centre that is not finite.
TEST_F(HostileInput, CircleReadWithHugeOrMissingNormal) {
  AcDbCircle circle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 2.0);
  struct Case {
    AcGeVector3d normal;
    bool accepted;
  };
  // For (1e308, 1e308, 0) the length, about 1.41e308, still fits in a double, but the squares do
  // not. Scaling by the largest component first gives (1, 1, 0), which is easily made unit.
  for (const Case& c : {Case{{0, 0, -1e200}, true}, Case{{1e308, 1e308, 0}, true}, Case{{0, 0, 0}, false},
                        Case{{0, kInf, 0}, false}, Case{{kNaN, 0, 0}, false}}) {
    AcDbDwgMemoryFiler out(AcDb::kFileFiler, db.get());
    // The qualified call writes the part of the record that belongs to the base class. The
    // circle's own values follow by hand in the order its reader takes them, since a circle would
    // not accept some of these normals through setNormal.
    circle.AcDbCurve::dwgOutFields(&out);
    out.writePoint3d(AcGePoint3d(1, 2, 3));
    out.writeDouble(2.0);
    out.writeVector3d(c.normal);
    out.writeDouble(0.0);
    AcDbDwgMemoryFiler in(AcDb::kFileFiler, db.get());
    in.setData(out.data());
    AcDbCircle read;
    // The two formats report a refused normal differently: eFilerError from DWG, eInvalidInput
    // from DXF.
    EXPECT_EQ(read.dwgInFields(&in), c.accepted ? Acad::eOk : Acad::eFilerError) << c.normal.x;
    if (c.accepted) {
      EXPECT_NEAR(read.normal().length(), 1.0, 1e-15);
    }

    AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, db.get());
    ASSERT_EQ(circle.dxfOutFields(&dxf), Acad::eOk);
    // The circle writes a good record first, and just its normal is changed, so a refusal can come
    // from nothing else.
    replaceGroup(dxf, AcDb::kDxfNormalX, c.normal);
    dxf.rewind();
    AcDbCircle fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), c.accepted ? Acad::eOk : Acad::eInvalidInput) << c.normal.x;
    // Centre and normal are checked for refused records too: a failed read must still leave a
    // usable circle behind.
    EXPECT_TRUE(finite(fromDxf.center()));
    EXPECT_NEAR(fromDxf.normal().length(), 1.0, 1e-15);
  }
}

TEST_F(HostileInput, MTextDirectionIsScaledOrRefused) {
  AcDbMText text;
  EXPECT_EQ(text.setDirection(AcGeVector3d(1e300, 0, 0)), Acad::eOk);
  expectNear(AcGePoint3d::kOrigin + text.direction(), AcGePoint3d(1, 0, 0), 0.0);
  // (0, 0, 5) has a length, but it runs along the Z normal of a new MText, so no part of it lies
  // in the plane of the text.
  for (const AcGeVector3d& bad : {AcGeVector3d(0, 0, 5), AcGeVector3d(kInf, 0, 0), AcGeVector3d(kNaN, 1, 0)})
    EXPECT_EQ(text.setDirection(bad), Acad::eInvalidInput);
  EXPECT_EQ(text.setDirection(AcGeVector3d(0, -1e250, 0)), Acad::eOk);
  expectNear(AcGePoint3d::kOrigin + text.direction(), AcGePoint3d(0, -1, 0), 0.0);

  for (const auto& [direction, accepted] :
       {std::pair{AcGeVector3d(0, 1e250, 0), true}, {AcGeVector3d(0, 0, 0), false}, {AcGeVector3d(kInf, 0, 0), false}}) {
    AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, db.get());
    ASSERT_EQ(text.dxfOutFields(&dxf), Acad::eOk);
    // Group 11 holds the direction. The written one is (0, -1, 0) from above, so each round starts
    // from a valid record.
    replaceGroup(dxf, 11, direction);
    dxf.rewind();
    AcDbMText read;
    EXPECT_EQ(read.dxfInFields(&dxf), accepted ? Acad::eOk : Acad::eInvalidInput);
    // This holds after a refusal as well, because the new MText then still has a unit direction.
    EXPECT_NEAR(read.direction().length(), 1.0, 1e-15);
  }
}

// Start and end are reduced together: a full ellipse starting at 1e6 keeps a sweep of 2 pi and
// comes back from DXF as it was.
TEST_F(HostileInput, FullEllipseWithLargeStartParameterStaysFull) {
  // 1e6 is 159154 full turns plus about 5.9256, so the range becomes about 5.9256 to 12.2088.
  // Reducing both ends on their own would bring them to the same angle and lose the sweep.
  for (const double start : {1e6, -1e6, 1e12, 12345.678}) {
    AcDbEllipse ellipse;
    ASSERT_EQ(ellipse.set(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, start,
                          start + 2 * kPi),
              Acad::eOk)
        << start;
    EXPECT_TRUE(ellipse.isClosed()) << start;
    // Near 1e12 neighbouring doubles are about 1.2e-4 apart, so start + 2 pi may already be off by
    // 6e-5 when it is passed in. A sweep within 1e-12 of 2 pi means that such a range is taken as
    // a full turn.
    EXPECT_NEAR(ellipse.endAngle() - ellipse.startAngle(), 2 * kPi, 1e-12) << start;
    EXPECT_GE(ellipse.startAngle(), 0.0);
    EXPECT_LT(ellipse.startAngle(), 2 * kPi);
    AcDbExtents box;
    ASSERT_EQ(ellipse.getGeomExtents(box), Acad::eOk);
    // The major axis is 4 along x and the ratio 0.5 gives 2 along y. Around the centre (1, 2) that
    // spans x from -3 to 5 and y from 0 to 4.
    enttest::expectExtents(box, AcGePoint3d(-3, 0, 0), AcGePoint3d(5, 4, 0), 1e-9);

    AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, db.get());
    ASSERT_EQ(ellipse.dxfOutFields(&dxf), Acad::eOk);
    dxf.rewind();
    AcDbEllipse read;
    ASSERT_EQ(read.dxfInFields(&dxf), Acad::eOk);
    // The angles are compared exactly: reducing a start that is already in range must not change
    // it again.
    EXPECT_EQ(read.startAngle(), ellipse.startAngle()) << start;
    EXPECT_EQ(read.endAngle(), ellipse.endAngle()) << start;
  }
  AcDbEllipse ellipse;
  EXPECT_EQ(ellipse.set(AcGePoint3d::kOrigin, AcGeVector3d(0, 0, 1e200), AcGeVector3d(1, 0, 0), 1.0, 0.0, 1.0),
            Acad::eOk);
  expectNear(AcGePoint3d::kOrigin + ellipse.normal(), AcGePoint3d(0, 0, 1), 0.0);
  // Neither NaN nor infinity can be reduced to one turn, so both are refused instead of being
  // stored.
  EXPECT_EQ(ellipse.set(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 0), 1.0, kNaN, 1.0),
            Acad::eInvalidInput);
  EXPECT_EQ(ellipse.set(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 0), 1.0, 0.0, kInf),
            Acad::eInvalidInput);
}

// What the host could not write again is not taken in: an attribute (definition) without a tag
// and a reference without a block become proxies when a drawing is read, and are refused from DXF.
TEST_F(HostileInput, AttributesWithoutTagAndReferencesWithoutBlockAreRefused) {
  // The default constructors leave tag and block unset, and append still takes such entities. It
  // is reading the saved drawing that turns them into proxies.
  const AcDbObjectId tagless = append(new AcDbAttributeDefinition());
  const AcDbObjectId blockless = append(new AcDbBlockReference());
  const AcDbObjectId taglessAttribute = append(new AcDbAttribute());
  for (const AcDbObjectId id : {tagless, blockless, taglessAttribute}) {
    reread.reset();
    const AcDbObjectId readId = saveAndRead(id);
    // Opened as a plain AcDbObject, because the class that comes back is not the one that was
    // saved.
    AcDbObject* read = nullptr;
    ASSERT_EQ(acdbOpenObject(read, readId, AcDb::kForRead), Acad::eOk);
    EXPECT_NE(AcDbProxyEntity::cast(read), nullptr) << read->isA()->name();
    read->close();
    // Saved again unchanged.
    const std::wstring again = qentest::testPath("again.dwg").wstring();
    EXPECT_EQ(reread->saveAs(again.c_str()), Acad::eOk);
  }

  const AcDbObjectId block = makeBlock(L"B", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  struct Case {
    const char* name;
    std::function<AcDbEntity*()> make;
    int dropped;
  };
  // Each row pairs a complete entity with the one group it cannot do without.
  for (const Case& c : {Case{"definition", [] { return new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"v", L"TAG", L"p"); },
                             AcDb::kDxfAttributeTag},
                        Case{"attribute", [] {
                               auto* a = new AcDbAttribute();
                               a->setTag(L"TAG");
                               return a;
                             },
                             AcDb::kDxfAttributeTag},
                        Case{"reference", [&] { return new AcDbBlockReference(AcGePoint3d::kOrigin, block); },
                             AcDb::kDxfBlockName}}) {
    std::unique_ptr<AcDbEntity> entity(c.make());
    AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, db.get());
    ASSERT_EQ(entity->dxfOutFields(&dxf), Acad::eOk) << c.name;
    dxf.rewind();
    std::unique_ptr<AcDbEntity> whole(AcDbEntity::cast(entity->isA()->create()));
    // The complete record has to be accepted first. That shows the refusal below comes from the
    // dropped group and not from some other part of the record.
    EXPECT_EQ(whole->dxfInFields(&dxf), Acad::eOk) << c.name;
    dropGroup(dxf, c.dropped);
    // The read above left the filer past its items, and the list has been replaced since, so
    // reading has to start over.
    dxf.rewind();
    std::unique_ptr<AcDbEntity> partial(AcDbEntity::cast(entity->isA()->create()));
    EXPECT_EQ(partial->dxfInFields(&dxf), Acad::eInvalidInput) << c.name;
  }
}

// A DXF record whose face names a vertex it does not have is refused, and the mesh keeps the
// vertices and faces it had.
TEST_F(HostileInput, MeshRecordWithAFaceOfAMissingVertexChangesNothing) {
  AcDbPolyFaceMesh source;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)})
    ASSERT_EQ(source.appendVertex(p), Acad::eOk);
  ASSERT_EQ(source.appendFace(1, 2, 3), Acad::eOk);
  AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, db.get());
  ASSERT_EQ(source.dxfOutFields(&dxf), Acad::eOk);
  resbuf* chain = dxf.items();
  resbuf* lastCorner = nullptr;
  // The last group 73 is the third corner of the only face. Setting it to 9 names a vertex well
  // past the three that exist; corners count from 1.
  for (resbuf* rb = chain; rb; rb = rb->rbnext)
    if (rb->restype == 73) lastCorner = rb;
  ASSERT_NE(lastCorner, nullptr);
  lastCorner->resval.rint = 9;
  dxf.setItems(chain);
  acutRelRb(chain);
  dxf.rewind();

  // The target differs from the record on purpose: four vertices instead of three, and a first
  // vertex at (5, 5, 5) instead of the origin. A partial read would show in the checks below.
  AcDbPolyFaceMesh mesh;
  for (const AcGePoint3d& p : {AcGePoint3d(5, 5, 5), AcGePoint3d(6, 5, 5), AcGePoint3d(6, 6, 5), AcGePoint3d(5, 6, 5)})
    ASSERT_EQ(mesh.appendVertex(p), Acad::eOk);
  ASSERT_EQ(mesh.appendFace(1, 2, 3, 4), Acad::eOk);
  EXPECT_EQ(mesh.dxfInFields(&dxf), Acad::eInvalidInput);
  EXPECT_EQ(mesh.numVertices(), 4);
  EXPECT_EQ(mesh.numFaces(), 1);
  AcGePoint3d first;
  // Vertices are fetched with an index from 0, while faces name them from 1.
  mesh.getVertexAt(0, first);
  EXPECT_TRUE(first.isEqualTo(AcGePoint3d(5, 5, 5)));
}
