// Connection ends, geometry, reference position and offset, and the host entity operations of
// inline equipment.
#include "EquipmentTestSupport.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>

#include <memory>
#include <numbers>

using namespace equipmenttest;

namespace {

::testing::AssertionResult near(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    // An absolute distance in drawing units. A failure prints the actual point, as the expected
    // one already stands in the text of the failed expectation.
    if (actual.distanceTo(expected) < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult near(const AcGeVector3d& actual, const AcGeVector3d& expected)
{
    // Both vectors are laid off from the origin and compared as points, so length counts as well
    // as direction: a parallel vector of another length fails.
    return near(AcGePoint3d::kOrigin + actual, AcGePoint3d::kOrigin + expected);
}

// Straight round equipment from (0,0,0) to (1000,0,0).
std::unique_ptr<qenDbVariant> straight()
{
    // The end lines go in under eDispRepNone, and recalcGeometry() follows before anything derived
    // from the ends, such as length or midpoint, is read. The caller owns the result, which is in
    // no database.
    auto variant = std::make_unique<qenDbVariant>();
    variant->inputGraphics(roundEnds(1000.0, 250.0), eDispRepNone);
    variant->recalcGeometry();
    return variant;
}

}  // namespace

// Checks the geometry that inline equipment derives from its connection ends, on objects held in
// memory without a database. Most tests start from straight(), change ends, reference or placement
// through the public methods and read the derived values back. Expected values are plain
// arithmetic on the end positions and sizes.
class EquipmentGeometryTest : public DravikTest {};

TEST_F(EquipmentGeometryTest, StraightAndBentEquipment)
{
    auto variant = straight();
    EXPECT_DOUBLE_EQ(variant->length(), 1000.0);
    EXPECT_EQ(variant->getKnickWinkel(), 0.0);
    EXPECT_TRUE(variant->hasMidpoint());
    EXPECT_TRUE(near(variant->midpoint(), AcGePoint3d(500.0, 0.0, 0.0)));
    EXPECT_TRUE(near(variant->insertionPoint(), AcGePoint3d(500.0, 0.0, 0.0)));
    EXPECT_TRUE(variant->hasEndPoints());
    EXPECT_TRUE(variant->isFormteil());
    EXPECT_TRUE(near(variant->normal(), AcGeVector3d::kZAxis));
    AcGePoint3dArray edges;
    EXPECT_EQ(variant->getBezugskanten(0, 1, 0.0, edges), Acad::eOk);
    EXPECT_EQ(edges.length(), 18);

    auto bent = std::make_unique<qenDbVariant>();
    // The first end lies at the origin on the X axis, the second at (500,500,0) turned by 90
    // degrees. Their axes cross at (500,0,0), which is the midpoint expected below, and the bend
    // between them is pi/2.
    bent->inputGraphics({roundEnds(1000.0, 250.0)[0], L"2;;500;500;0;90;0;0;1;;;;;;EXT;2;;250"}, eDispRepNone);
    bent->recalcGeometry();
    EXPECT_NEAR(bent->getKnickWinkel(), std::numbers::pi / 2.0, 1e-12);
    EXPECT_TRUE(near(bent->midpoint(), AcGePoint3d(500.0, 0.0, 0.0)));
    EXPECT_EQ(bent->getBezugskanten(0, 1, 0.0, edges), Acad::eOk);
    // The array still held the 18 points of the straight case. 27 and not 45 shows that the call
    // replaces its contents instead of appending.
    EXPECT_EQ(edges.length(), 27);

    // Without ends the queries still have defined answers: zero length, no outline, and the
    // position in place of the start point.
    qenDbVariant empty;
    EXPECT_FALSE(empty.hasMidpoint());
    EXPECT_EQ(empty.length(), 0.0);
    EXPECT_FALSE(empty.setStartpoint(AcGePoint3d(1.0, 0.0, 0.0))) << "no end 0 to move";
    EXPECT_EQ(empty.getAnschlussPolyline(), nullptr);
    EXPECT_TRUE(near(empty.startpoint(), empty.getPosition()));
    // Starts as a single point inside the expected box, so the result is the same whether the call
    // extends the extents or replaces them.
    AcDbExtents extents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    EXPECT_EQ(empty.getGeomExtentsBody(extents), Acad::eOk);
    EXPECT_TRUE(near(extents.minPoint(), AcGePoint3d(-1.0, -1.0, -1.0)));
    EXPECT_TRUE(near(extents.maxPoint(), AcGePoint3d(1.0, 1.0, 1.0)));

    ASSERT_TRUE(variant->setEndpoint(AcGePoint3d(2000.0, 0.0, 0.0)));
    EXPECT_TRUE(near(variant->endpoint(), AcGePoint3d(2000.0, 0.0, 0.0)));
    // The polyline is handed over to the caller, who has to delete it.
    std::unique_ptr<AcDbPolyline> outline(variant->getAnschlussPolyline());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->numVerts(), 2u);
    EXPECT_TRUE(outline->isClosed());
    EXPECT_TRUE(near(outline->normal(), AcGeVector3d::kZAxis));
}

TEST_F(EquipmentGeometryTest, ReferenceOffsetAndPositions)
{
    qenDbVariant variant;
    qenDbDuctAnschluss* end = variant.addAnschluss();
    end->setVerbindungsTyp(KanalflanschRechteckig);
    end->setBreite(400.0);
    end->setHoehe(200.0);
    // Width runs along Y and height along Z. With the insulation of 50 the half sizes are 400/2 +
    // 50 = 250 and 200/2 + 50 = 150, the numbers in the table of offsets.
    end->setCoords(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    variant.setIsoDicke(50.0);
    struct Case {
        int bezug;
        AcGeVector3d offset;
    };
    // The reference counts column by column: the quotient by 3 picks Y from -250, 0, 250 and the
    // remainder picks Z from 150, 0, -150. So 7 is column 2, row 1 and gives (0, 250, 0). The
    // value 9 lies outside this grid and gives no offset.
    for (const Case& c : {Case{0, {0.0, -250.0, 150.0}}, Case{7, {0.0, 250.0, 0.0}}, Case{4, {0.0, 0.0, 0.0}},
                          Case{2, {0.0, -250.0, -150.0}}, Case{9, {0.0, 0.0, 0.0}}}) {
        EXPECT_TRUE(variant.setBezugAt(0, static_cast<enBezugType>(c.bezug)));
        EXPECT_TRUE(near(variant.getBezugOffsetAt(0), c.offset)) << c.bezug;
        EXPECT_TRUE(near(variant.getBezugPointAt(0), AcGePoint3d::kOrigin + c.offset)) << c.bezug;
    }
    EXPECT_TRUE(near(variant.getBezugOffsetAt(2), AcGeVector3d(0.0, 0.0, 0.0)));
    // A missing end answers with the undefined point and not with the origin, so callers have to
    // test for it before using the coordinates.
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(variant.getBezugPointAt(1))) << "no end 1";

    variant.setBezugAt(0, eObenLinks);
    // Seen from the other end the columns swap and the rows stay: 0 reads as 6 at index 1.
    EXPECT_EQ(variant.getBezugAt(1), 6);
    EXPECT_EQ(variant.getBezugAt(0), 0);
    // Setting through index 1 mirrors the other way: 8 is column 2, row 2 and is stored as column
    // 0, row 2, which is 2.
    variant.setBezugAt(1, static_cast<enBezugType>(8));
    EXPECT_EQ(variant.getBauteilBezug(), 2);
    // The value that would be stored is compared: (1, 0) on 0 stores its mirror.
    variant.setBezugAt(0, eObenLinks);
    variant.setBezugAt(1, eObenLinks);
    EXPECT_EQ(variant.getBauteilBezug(), 6);
    variant.setBezugAt(3, eMitteMitte);
    EXPECT_EQ(variant.getBauteilBezug(), 6) << "another index stores nothing";
}

TEST_F(EquipmentGeometryTest, ConnectionEnds)
{
    auto variant = straight();
    // This line begins with 3 where the other ends begin with 2. The end it adds is counted only
    // when the argument is true, yet it takes an index like the others.
    variant->inputGraphics({L"3;;500;0;0;0;0;0;1;;;;;;EXT"}, 42);
    EXPECT_EQ(variant->getAnschlussCount(false), 2);
    EXPECT_EQ(variant->getAnschlussCount(true), 3);
    EXPECT_EQ(variant->getKanalAnschluss(3), nullptr);
    EXPECT_EQ(variant->getKanalAnschluss(-1), nullptr);
    EXPECT_NE(variant->addAnschluss(), nullptr);
    EXPECT_EQ(variant->addAnschluss(), nullptr) << "four ends at most";

    // The pointers are kept across the erase to show that the remaining ends move down one index
    // as the same objects, without being created anew.
    qenDbDuctAnschluss* second = variant->getKanalAnschluss(1);
    qenDbDuctAnschluss* third = variant->getKanalAnschluss(2);
    EXPECT_EQ(variant->eraseAnschluss(0), Acad::eOk);
    EXPECT_EQ(variant->getKanalAnschluss(0), second);
    EXPECT_EQ(variant->getKanalAnschluss(1), third);
    EXPECT_EQ(variant->getAnschlussCount(true), 3);
    // Four ends less one leave the indices 0 to 2, so 3 is out of range.
    EXPECT_EQ(variant->eraseAnschluss(3), Acad::eInvalidInput);
    // Erased from the back, so that the indices still to be erased do not shift.
    variant->eraseAnschluss(2);
    variant->eraseAnschluss(1);
    EXPECT_EQ(variant->eraseAnschluss(0), Acad::eInvalidInput) << "the last end stays";

    auto sized = straight();
    EXPECT_EQ(sized->setAnschlussBreite(0.0, 0), Acad::eInvalidInput);
    EXPECT_EQ(sized->setAnschlussDN(200.0, 2), Acad::eInvalidInput);
    // Index -1 sets the ends together: end 1 reads 300 afterwards. Out of range the setter reports
    // eInvalidInput, while the getter answers 0.0 without an error.
    EXPECT_EQ(sized->setAnschlussBreite(300.0, -1), Acad::eOk);
    EXPECT_EQ(sized->getAnschlussBreite(1), 300.0);
    EXPECT_EQ(sized->getAnschlussBreite(-1), 300.0);
    EXPECT_EQ(sized->getAnschlussBreite(2), 0.0);
    EXPECT_EQ(sized->getMaxAnschlussMass(), 300.0);
    // A diameter of 123 comes back unchanged, not rounded to a step.
    EXPECT_EQ(sized->getClosestDN(123.0), 123.0);
}

TEST_F(EquipmentGeometryTest, TransformationsAndExtents)
{
    auto variant = straight();
    variant->inputGraphics({L"202;Rohr;100;0;0;0;0;0;1;;;;;;EXT;250;800"}, eDispRepBody);
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    ASSERT_TRUE(variant->getGraphics(eDispRepBody, elements, buffer));

    // A turn moves ends, axes, midpoint and buffer together.
    buffer->vertices.append(AcGePoint3d(100.0, 0.0, 0.0));
    buffer->needsRebuild = false;
    ASSERT_EQ(variant->transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2.0, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_TRUE(near(variant->xVec(), AcGeVector3d::kYAxis));
    EXPECT_TRUE(near(variant->endpoint(), AcGePoint3d(0.0, 1000.0, 0.0)));
    EXPECT_TRUE(near(variant->midpoint(), AcGePoint3d(0.0, 500.0, 0.0)));
    EXPECT_TRUE(near(buffer->vertices[0], AcGePoint3d(0.0, 100.0, 0.0)));
    AcGeMatrix3d ecs;
    variant->getEcs(ecs);
    // A matrix applied to a vector leaves out the translation, so this compares the axis direction
    // alone.
    EXPECT_TRUE(near(ecs * AcGeVector3d::kXAxis, AcGeVector3d::kYAxis));

    // A scaling is a change of unit: axes kept, element positions by the scale alone.
    const double unit = variant->objZeinh();
    // The scaling is centred at y = 1000. The start at y = 0 goes to 1000 + 1000 * (0 - 1000) =
    // -999000, and the midpoint at 500 to 1000 + 1000 * (500 - 1000) = -499000.
    ASSERT_EQ(variant->transformBy(AcGeMatrix3d::scaling(1000.0, AcGePoint3d(0.0, 1000.0, 0.0))), Acad::eOk);
    EXPECT_DOUBLE_EQ(variant->objZeinh(), unit * 1000.0);
    EXPECT_TRUE(near(variant->xVec(), AcGeVector3d::kYAxis));
    EXPECT_TRUE(near(variant->startpoint(), AcGePoint3d(0.0, -999000.0, 0.0)));
    EXPECT_TRUE(near(variant->midpoint(), AcGePoint3d(0.0, -499000.0, 0.0))) << "recomputed";
    // 100 * 1000, without the centre of the scaling. The position also still lies along X, so the
    // quarter turn before did not touch it: elements are placed relative to the equipment.
    EXPECT_TRUE(near(element(*variant, eDispRepBody, 0)->position, AcGePoint3d(100000.0, 0.0, 0.0)));
    EXPECT_TRUE(buffer->needsRebuild);

    AcDbExtents extents;
    EXPECT_EQ(straight()->getGeomExtentsBody(extents), Acad::eOk);
    EXPECT_NEAR(extents.maxPoint().x, 1000.0, 1e-6);
    // Half the diameter of 250.
    EXPECT_NEAR(extents.maxPoint().y, 125.0, 1e-6);

    qenPartsSetChangeOptions options;
    CString message;
    EXPECT_FALSE(variant->changePartsSetFrom(options, nullptr, nullptr, message));
    options.copyReference = 1;
    // The source is the equipment itself, so even with the reference selected the answer is false.
    EXPECT_FALSE(variant->changePartsSetFrom(options, variant.get(), nullptr, message));
}
