// The VDI product entity: its child tree, the body combined from the children, the draw by the
// viewport's mode variables, transforms and filing.
#include "VdiProductEntityFixture.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePlane.h>
#include <mfc/CException.h>

#include <algorithm>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

using namespace vditest;

namespace {

// Volumes used below follow from these values: kBox is 100 x 50 x 20 = 100,000 and kCube is 10 x
// 10 x 10 = 1,000. With the default frame both stand with one corner at their origin.
const Values kBox = {{L"Länge (x)", L"100"}, {L"Breite (y)", L"50"}, {L"Höhe (z)", L"20"}};
const Values kCube = {{L"Länge (x)", L"10"}, {L"Breite (y)", L"10"}, {L"Höhe (z)", L"10"}};

// The ASSERT returns from this helper alone, so a test goes on after a failed write and then runs
// with the old value of the variable.
void setDrawingText(const wchar_t* name, const CString& value)
{
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(name, value, eVarSaveDwg), 0);
}

// Object ids and child ids go into the drawing variables as decimal text. The unsigned 64-bit
// parameter also takes the very large values of the edited id test.
CString decimal(unsigned long long value)
{
    return CString(std::to_wstring(value).c_str());
}

using VdiProductEntity = VdiProductTest;

// Ids are looked up from the top through all levels, so the same calls on the top entity find,
// read and take out a grandchild.
TEST_F(VdiProductEntity, ChildTreeIsSearchedAndChildrenTakenOut)
{
    // A drawing of its own, deleted with the tree at the end.
    auto side = std::make_unique<AcDbDatabase>();
    const AcDbObjectId top = addObject(newProduct(qenVdi::eQUAD, kBox), side.get());
    const AcDbObjectId child = addObject(newProduct(qenVdi::eQUAD, kCube), side.get());
    const AcDbObjectId grandchild =
        addObject(newProduct(qenVdi::eZYLI, {{L"Länge (x)", L"5"}, {L"Radius", L"1"}}), side.get());
    // The tree is built from the inside out. Adoption erases its source, so once the child had
    // gone into the top, its object id could no longer be opened to take the grandchild.
    ASSERT_TRUE(adopt(child, grandchild, qenVdi::eChildNegative));
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildPositive));
    // The sources left the drawing.
    EXPECT_TRUE(child.isErased());
    EXPECT_TRUE(grandchild.isErased());

    // Declared outside the block because it must outlive both the open pointer and the side
    // drawing that are given up below.
    std::unique_ptr<qenDbVdiEntity> removed;
    {
        // The block closes this pointer before side is reset; the entity must not be held open
        // while its database is deleted.
        AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        // Id 0 stands for the entity the search starts from. An id that is not in the tree gives
        // null, not an error.
        EXPECT_EQ(e->getChild(0), e.object());
        EXPECT_EQ(e->getChild(12345), nullptr);
        AcArray<qenDbVdiEntity::ChildId> ids;
        e->getChildIds(ids);
        ASSERT_EQ(ids.length(), 1);
        qenDbVdiEntity* first = e->getChild(ids[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getType(), qenVdi::eQUAD);
        // A child is a definition of its child type.
        EXPECT_EQ(first->getUsageType(), qenVdi::eUsageDefinition);
        EXPECT_EQ(first->vdiObject().getChildType(), qenVdi::eChildPositive);
        AcArray<qenDbVdiEntity::ChildId> grandIds;
        first->getChildIds(grandIds);
        ASSERT_EQ(grandIds.length(), 1);
        // The grandchild's id is asked of the top and not of its direct parent, which shows that
        // the search goes down the tree.
        EXPECT_EQ(e->getConstChild(grandIds[0])->getType(), qenVdi::eZYLI);

        // The grandchild taken out from the top: it is the caller's now.
        removed.reset(e->removeChild(grandIds[0]));
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->parent(), nullptr);
        EXPECT_EQ(e->getChild(grandIds[0]), nullptr);
        EXPECT_EQ(e->removeChild(grandIds[0]), nullptr);
        // grandIds still holds one id here, so the length of 0 also shows that getChildIds empties
        // the array it is given before filling it.
        first->getChildIds(grandIds);
        EXPECT_EQ(grandIds.length(), 0);
    }
    // The tree goes with its drawing; the removed child stays.
    side.reset();
    EXPECT_EQ(removed->getType(), qenVdi::eZYLI);
    // Radius 1 and length 5 give pi x 1 x 5, about 15.708. The removed entity can still build its
    // body with its former drawing gone.
    EXPECT_NEAR(explodedVolume(*removed), 3.14159265358979 * 5, 1e-3);
}

// Each refused call leaves its source alone. A null id, a block table record and the parent itself
// are all turned down as children.
TEST_F(VdiProductEntity, AddingNeedsBothInTheDrawing)
{
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube);
    // This parent is not in a database, so addChild is called on it directly; adopt needs an
    // object id to open.
    std::unique_ptr<qenDbVdiEntity> outside(newProduct(qenVdi::eQUAD, kBox));
    EXPECT_FALSE(outside->addChild(child, qenVdi::eChildPositive));
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    EXPECT_FALSE(adopt(top, AcDbObjectId::kNull, qenVdi::eChildPositive));
    // The id of the current space is valid and can name a live object, but that object is not a
    // product entity.
    EXPECT_FALSE(adopt(top, db->currentSpaceId(), qenVdi::eChildPositive));
    EXPECT_FALSE(adopt(top, top, qenVdi::eChildPositive));
    EXPECT_FALSE(child.isErased());
}

// Expected volumes come from the same boolean operations done directly in Open CASCADE, so the
// entity's result is compared with an independent one.
TEST_F(VdiProductEntity, ChildrenAreSubtractedOrUnited)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 50, 20).Shape();
    // The hole lies wholly inside the box, so the cut leaves 100,000 - 1,000 = 99,000. The boss
    // reaches from x = 95 to 105 and shares 5 x 10 x 10 = 500 with the box, so the union has
    // 100,000 + 1,000 - 500 = 100,500.
    const TopoDS_Shape hole = BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 5), 10, 10, 10).Shape();
    const TopoDS_Shape boss = BRepPrimAPI_MakeBox(gp_Pnt(95, 0, 0), 10, 10, 10).Shape();
    struct Case {
        qenVdi::enChildType type;
        const wchar_t* x;
        double volume;
        double maxX;
    } cases[] = {
        {qenVdi::eChildNegative, L"10", occtVolume(BRepAlgoAPI_Cut(box, hole).Shape()), 100},
        {qenVdi::eChildPositive, L"95", occtVolume(BRepAlgoAPI_Fuse(box, boss).Shape()), 105},
    };
    for (const Case& k : cases) {
        const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox, {L"0", L"0", L"0"});
        // Only x is kept in the table; y and z follow from it. The text 10 gives the hole's origin
        // 10, 10, 5, and 95 gives the boss's origin 95, 0, 0. The std::wstring on one side makes
        // this a comparison of text and not of pointers.
        const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {k.x, k.x == std::wstring(L"10") ? L"10" : L"0",
                                                                      k.x == std::wstring(L"10") ? L"5" : L"0"});
        ASSERT_TRUE(adopt(top, child, k.type));
        AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForRead);
        const AcArray<AcDbEntity*>& body = e->graphics();
        ASSERT_EQ(body.length(), 1);
        AcDbExtents extents;
        EXPECT_NEAR(volumeOf(body[0], &extents), k.volume, 1e-3);
        EXPECT_NEAR(extents.maxPoint().x, k.maxX, 1e-6);
        // Colour index 0 is ByBlock, so a body that combined well carries no colour of its own.
        EXPECT_EQ(body[0]->colorIndex(), 0);
    }
    // Moved as a whole, the body stays the same.
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox, {L"1000", L"0", L"0"});
    // A child is placed in world coordinates before it is adopted. With the top at x = 1000, the
    // child at 1010 is the same hole at 10, 10, 5 as above, so the first case's volume applies
    // again.
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"1010", L"10", L"5"});
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildNegative));
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForRead);
    AcDbExtents extents;
    EXPECT_NEAR(explodedVolume(*e, &extents), cases[0].volume, 1e-3);
    expectExtents(extents, {1000, 0, 0}, {1100, 50, 20});
}

// The steps are chosen so that sorting the children by type would change the volume.
TEST_F(VdiProductEntity, ChildrenCombineInTheirOrder)
{
    // Two overlapping holes, a boss that fills the second again, then the first hole once more.
    struct Step {
        // Traced along x, with y and z the same throughout: cutting 15 to 25 leaves 99,000,
        // cutting 10 to 20 takes another 500 for 98,500, filling 10 to 20 gives 99,500, and
        // cutting 15 to 25 again removes 500 and ends at 99,000.
        qenVdi::enChildType type;
        const wchar_t* x;
    } steps[] = {{qenVdi::eChildNegative, L"15"},
                 {qenVdi::eChildNegative, L"10"},
                 {qenVdi::eChildPositive, L"10"},
                 {qenVdi::eChildNegative, L"15"}};
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox, {L"0", L"0", L"0"});
    TopoDS_Shape expected = BRepPrimAPI_MakeBox(100, 50, 20).Shape();
    for (const Step& step : steps) {
        ASSERT_TRUE(adopt(top, addProduct(qenVdi::eQUAD, kCube, {step.x, L"10", L"5"}), step.type));
        const TopoDS_Shape cube = BRepPrimAPI_MakeBox(gp_Pnt(std::stod(step.x), 10, 5), 10, 10, 10).Shape();
        if (step.type == qenVdi::eChildNegative)
            expected = BRepAlgoAPI_Cut(expected, cube).Shape();
        else
            expected = BRepAlgoAPI_Fuse(expected, cube).Shape();
    }
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForRead);
    const AcArray<AcDbEntity*>& body = e->graphics();
    ASSERT_EQ(body.length(), 1);
    // 1,000 cut out; the boss first would leave 1,500, the cuts first 500.
    EXPECT_NEAR(occtVolume(expected), 99000, 1e-3);
    EXPECT_NEAR(volumeOf(body[0]), 99000, 1e-3);
}

TEST_F(VdiProductEntity, FailedCombinationShowsTheChildInMagenta)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"95", L"0", L"0"});
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildPositive));
    // The fault has to be set before graphics() is first called, since that call combines the
    // body.
    AcDbFaultInjection::failSolidOperations(false, true);
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForRead);
    const AcArray<AcDbEntity*>& body = e->graphics();
    AcDbFaultInjection::reset();
    ASSERT_EQ(body.length(), 2);
    // The first entry is the box without the boss, the second the child's own cube. Had the union
    // succeeded, there would be one entry of 100,500.
    EXPECT_NEAR(volumeOf(body[0]), 100000, 1e-3);
    AcDbExtents marker;
    EXPECT_NEAR(volumeOf(body[1], &marker), 1000, 1e-3);
    EXPECT_EQ(body[1]->colorIndex(), 6);
    // Where the child is.
    expectExtents(marker, {95, 0, 0}, {105, 10, 10});
    // Drawing again does not combine again.
    EXPECT_EQ(e->graphics().length(), 2);
}

// A variable named with the window number decides for that viewport. Small numbers are modes,
// larger ones are taken as the object id of the entity being edited.
TEST_F(VdiProductEntity, ViewportModesChooseWhatIsDrawn)
{
    const AcDbObjectId drawn = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId definition = addProduct(qenVdi::eQUAD, kCube);
    {
        // The block closes the entity before look opens it for read; an object still open for
        // write cannot be opened that way.
        AcDbObjectPointer<qenDbVdiEntity> e(definition, AcDb::kForWrite);
        e->setUsageType(qenVdi::eUsageDefinition);
    }
    // 0.2 x 255 is 51. Rounding matters because a plain cast could drop a product just under 51 to
    // 50.
    const unsigned char alpha20 = static_cast<unsigned char>(std::lround(0.2 * 255));
    // What each entity draws: -1 nothing, otherwise the alpha of its body (255 opaque).
    auto look = [&](AcDbObjectId id) {
        AcGiRecording recording;
        draw(id, recording);
        const auto draws = bodyDraws(recording);
        if (draws.empty())
            return -1;
        const AcCmTransparency& t = draws[0]->traits.transparency;
        // A transparency that is not given by alpha counts as opaque and is reported as 255, so
        // one number is enough for the three outcomes.
        return t.isByAlpha() ? static_cast<int>(t.alpha()) : 255;
    };
    // Without the variable: drawn elements opaque, definitions hidden.
    EXPECT_EQ(look(drawn), 255);
    EXPECT_EQ(look(definition), -1);
    // Mode 10: the definitions only, translucent.
    setDrawingText(L"VDI_VPORTCFG_1", L"10");
    EXPECT_EQ(look(drawn), -1);
    EXPECT_EQ(look(definition), alpha20);
    // Another window keeps its own mode.
    {
        AcGiRecording recording;
        // The draw helper fixes the window at 1, so this recording is set up by hand. No variable
        // ending in 2 is written, and the drawn element appears although window 1 hides it.
        recording.view().windowId = 2;
        AcDbObjectPointer<qenDbVdiEntity> e(drawn, AcDb::kForRead);
        recording.draw(e.object());
        EXPECT_FALSE(bodyDraws(recording).empty());
    }
    // This mode hides both kinds of element, while 0 below brings the drawn one back opaque, as
    // without the variable.
    setDrawingText(L"VDI_VPORTCFG_1", L"-3");
    EXPECT_EQ(look(drawn), -1);
    EXPECT_EQ(look(definition), -1);
    setDrawingText(L"VDI_VPORTCFG_1", L"0");
    EXPECT_EQ(look(drawn), 255);

    // The entity being edited: itself opaque; the others by its usage, translucent.
    setDrawingText(L"VDI_VPORTCFG_1", decimal(static_cast<unsigned long long>(definition.asOldId())));
    EXPECT_EQ(look(definition), 255);
    EXPECT_EQ(look(drawn), -1);
    setDrawingText(L"VDI_VPORTCFG_1", decimal(static_cast<unsigned long long>(drawn.asOldId())));
    EXPECT_EQ(look(drawn), 255);
    EXPECT_EQ(look(definition), -1);
}

TEST_F(VdiProductEntity, EditedIdMustNameALiveObjectOfTheDrawing)
{
    const AcDbObjectId drawn = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId definition = addProduct(qenVdi::eQUAD, kCube);
    const AcDbObjectId gone = addProduct(qenVdi::eQUAD, kCube);
    {
        AcDbObjectPointer<qenDbVdiEntity> e(definition, AcDb::kForWrite);
        e->setUsageType(qenVdi::eUsageDefinition);
        AcDbObjectPointer<qenDbVdiEntity> g(gone, AcDb::kForWrite);
        g->setUsageType(qenVdi::eUsageDefinition);
        // Erasing leaves the object id valid as a value, so the entity must also check that the
        // object behind it is alive.
        g->erase();
    }
    AcDbDatabase other;
    // This id belongs to a live object, but one of another database, and so must not be taken for
    // the edited entity.
    const AcDbObjectId foreign = other.layerZero();
    // Values outside -10 to 10 that name nothing of this drawing: mode 0, nothing is followed.
    const unsigned long long values[] = {static_cast<unsigned long long>(gone.asOldId()),
                                         static_cast<unsigned long long>(foreign.asOldId()),
                                         static_cast<unsigned long long>(drawn.asOldId()) + 8, 123456789ull,
                                         0x7ffffffffffffff0ull};
    for (unsigned long long value : values) {
        SCOPED_TRACE(value);
        setDrawingText(L"VDI_VPORTCFG_1", decimal(value));
        // Each draw gets its own recording, so the primitives of one entity are not counted for
        // the other.
        AcGiRecording shown, hidden;
        draw(drawn, shown);
        draw(definition, hidden);
        ASSERT_EQ(bodyDraws(shown).size(), 1u);
        // Such a value is not quite the same as a written 0: there the drawn element is opaque,
        // here its body carries an alpha.
        EXPECT_TRUE(bodyDraws(shown)[0]->traits.transparency.isByAlpha());
        EXPECT_TRUE(bodyDraws(hidden).empty());
    }
}

TEST_F(VdiProductEntity, HighlightedChildIsDrawnAgainInRed)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildNegative));
    qenDbVdiEntity::ChildId childId = 0;
    AcGeMatrix3d childFrame;
    {
        AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForRead);
        AcArray<qenDbVdiEntity::ChildId> ids;
        e->getChildIds(ids);
        // The child's id and frame are read while the top is open and copied out, so the pointer
        // can be closed before the draw opens the entity again.
        childId = ids[0];
        childFrame = e->getConstChild(childId)->coordSystem();
    }
    setDrawingText(L"VDI_VPORTCFG2_1", decimal(childId));
    AcGiRecording recording;
    draw(top, recording);
    const auto draws = bodyDraws(recording);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0]->traits.colorIndex(), 1);
    EXPECT_EQ(draws[1]->traits.colorIndex(), 1);
    EXPECT_TRUE(draws[1]->traits.transparency.isSolid());
    // The child's solid is kept in its own coordinates and put in place by its frame. It is the
    // full cube of 1,000, although in the body the child exists only as a hole.
    EXPECT_TRUE(draws[1]->modelToWorld.isEqualTo(childFrame));
    ASSERT_NE(draws[1]->solid, nullptr);
    EXPECT_NEAR(volumeOf(draws[1]->solid.get()), 1000, 1e-3);
}

TEST_F(VdiProductEntity, NoBodyDrawsThreeCircles)
{
    // An element without a body draws the marker circles and explodes to nothing.
    const AcDbObjectId id = addProduct(qenVdi::eQUAD, {{L"Länge (x)", L"0"}});
    AcGiRecording recording;
    draw(id, recording);
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kCircle).size(), 3u);
    AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForWrite);
    EXPECT_TRUE(explodedOf(*e).empty());
    // A contour index outside the contour reaches the caller of setObjValues.
    bool thrown = false;
    // MFC exceptions are thrown as pointers; Delete frees the object, which a plain catch would
    // leak.
    try {
        e->setObjValues(paramsOf({{L"P_X-3", L"1"}, {L"P_Y-3", L"1"}}));
    } catch (CException* ex) {
        ex->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);

    // Point 0 of a contour made an arc centre: the draw shows the circles and throws nothing.
    auto* outline = new AcDbPolyline();
    const AcGePoint2d corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    for (unsigned i = 0; i < 4; ++i)
        outline->addVertexAt(i, corners[i]);
    outline->setClosed(true);
    AcArray<AcDbObjectId> ids;
    ids.append(addToModelSpace(outline));
    // newProduct passes no source objects, so the extrusion is made by hand from the outline. The
    // outline has to be in model space first, because createVdiObject takes object ids.
    auto* extrusion = new qenDbVdiEntity();
    ASSERT_TRUE(extrusion->createVdiObject(qenVdi::eTRAN, ids));
    // Storing the arc centre succeeds. The contour turns out to be unusable only when the body is
    // built, which is why the draw must cope with it.
    EXPECT_NO_THROW(extrusion->setObjValues(paramsOf({{L"Länge (x)", L"20"}, {L"CRAD-0", L"5"}})));
    const AcDbObjectId bad = addToModelSpace(extrusion);
    AcGiRecording badRecording;
    EXPECT_NO_THROW(draw(bad, badRecording));
    EXPECT_EQ(badRecording.primitives(AcGiRecordedPrimitive::kCircle).size(), 3u);
    AcDbObjectPointer<qenDbVdiEntity> b(bad, AcDb::kForRead);
    EXPECT_TRUE(explodedOf(*b).empty());
}

TEST_F(VdiProductEntity, TransformsMoveTheTreeButMirrorsNothing)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildNegative));
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
    AcArray<qenDbVdiEntity::ChildId> ids;
    e->getChildIds(ids);
    // The frame texts are copied before any transform, so they can be compared exactly afterwards.
    const std::vector<std::wstring> topFrame = frameOf(*e), childFrame = frameOf(*e->getChild(ids[0]));
    const double volume = explodedVolume(*e);

    // A mirroring is answered with eOk although nothing moves, so a caller cannot tell from the
    // status that it was ignored.
    ASSERT_EQ(e->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(50, 0, 0), AcGeVector3d::kXAxis))),
              Acad::eOk);
    EXPECT_EQ(frameOf(*e), topFrame);
    EXPECT_EQ(frameOf(*e->getChild(ids[0])), childFrame);

    ASSERT_EQ(e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 100))), Acad::eOk);
    EXPECT_EQ(frameOf(*e)[2], L"100");
    // Children keep world coordinates, so moving the top by 100 has to change the child's z text
    // as well, from 5 to 105.
    EXPECT_EQ(frameOf(*e->getChild(ids[0]))[2], L"105");
    AcDbExtents extents;
    EXPECT_NEAR(explodedVolume(*e, &extents), volume, 1e-3);
    EXPECT_NEAR(extents.minPoint().z, 100, 1e-6);

    // A new frame carries the children along.
    e->setLocalCoordSystem(L"0", L"0", L"0", L"0", L"1", L"0", L"-1", L"0", L"0");
    // The new frame sets the origin back to 0 and turns the axes by 90 degrees: x becomes 0, 1, 0
    // and y becomes -1, 0, 0. The child at 10, 10, 5 in the top's frame lands at 10 x (0, 1, 0) +
    // 10 x (-1, 0, 0), with z = 5, which is -10, 10, 5.
    const std::vector<std::wstring> turned = frameOf(*e->getChild(ids[0]));
    EXPECT_NEAR(std::stod(turned[0]), -10, 1e-9);
    EXPECT_NEAR(std::stod(turned[1]), 10, 1e-9);
    EXPECT_NEAR(std::stod(turned[2]), 5, 1e-9);
    EXPECT_NEAR(explodedVolume(*e), volume, 1e-3);
}

TEST_F(VdiProductEntity, ATopThatCannotMoveKeepsItsChildrenInPlace)
{
    // The origin by a variable name: the top stays, and so does the hole cut into it.
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox, {L"L1", L"0", L"0"});
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildNegative));
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
    AcArray<qenDbVdiEntity::ChildId> ids;
    e->getChildIds(ids);
    const std::vector<std::wstring> childFrame = frameOf(*e->getChild(ids[0]));
    EXPECT_NEAR(explodedVolume(*e), 99000, 1e-3);
    // The status is eOk here too, even though the origin is a name that a translation cannot be
    // added to.
    ASSERT_EQ(e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 100))), Acad::eOk);
    EXPECT_EQ(frameOf(*e)[0], L"L1");
    EXPECT_EQ(frameOf(*e->getChild(ids[0])), childFrame);
    // If the child alone had moved up by 100, the hole would miss the box and the volume would be
    // 100,000.
    EXPECT_NEAR(explodedVolume(*e), 99000, 1e-3);
}

TEST_F(VdiProductEntity, FilingKeepsTheTreeWithNewIds)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId child = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    // The length is a variable name, so the test can see that the text itself is filed and not a
    // number worked out from it.
    const AcDbObjectId grandchild = addProduct(qenVdi::eZYLI, {{L"Länge (x)", L"L1"}, {L"Radius", L"2"}});
    ASSERT_TRUE(adopt(child, grandchild, qenVdi::eChildPositive));
    ASSERT_TRUE(adopt(top, child, qenVdi::eChildNegative));
    qenDbVdiEntity::ChildId oldId = 0;
    double volume = 0;
    {
        AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
        e->setDisplayName(L"Gehäuse");
        AcArray<qenDbVdiEntity::ChildId> ids;
        e->getChildIds(ids);
        oldId = ids[0];
        volume = explodedVolume(*e);
    }
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // Declared after read, so it is destroyed first and the entity is closed before its database
    // goes.
    AcDbObjectPointer<qenDbVdiEntity> back(sameObjectIn(read.get(), top), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->recordVersion(), 1);
    EXPECT_EQ(back->getDisplayName(), CString(L"Gehäuse"));
    AcArray<qenDbVdiEntity::ChildId> ids;
    back->getChildIds(ids);
    ASSERT_EQ(ids.length(), 1);
    // Child ids are not kept in the file. An id remembered from before saving must not be used on
    // the entity that was read.
    EXPECT_NE(ids[0], oldId);
    const qenDbVdiEntity* c = back->getConstChild(ids[0]);
    EXPECT_EQ(c->parent(), back.object());
    EXPECT_EQ(c->vdiObject().getChildType(), qenVdi::eChildNegative);
    EXPECT_EQ(frameOf(*c)[0], L"10");
    AcArray<qenDbVdiEntity::ChildId> grandIds;
    c->getChildIds(grandIds);
    ASSERT_EQ(grandIds.length(), 1);
    CArray<qenVdiValueParam> values;
    c->getConstChild(grandIds[0])->getObjValues(values);
    ASSERT_GE(values.GetSize(), 1);
    EXPECT_EQ(values[0].value, CString(L"L1"));
    EXPECT_NEAR(explodedVolume(*back), volume, 1e-3);

    // Another version: status 301.
    AcDbDwgMemoryFiler filer;
    // A record is put together by hand: the base class part first, then the version number, which
    // is the order dwgInFields reads them in.
    ASSERT_EQ(back->AcDbEntity::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(2);
    filer.rewind();
    qenDbVdiEntity other;
    EXPECT_EQ(static_cast<int>(other.dwgInFields(&filer)), 301);
    // The version is stored even when the record is refused, so the entity can report what it met.
    EXPECT_EQ(other.recordVersion(), 2);

    // DXF files are refused; other DXF filers carry the head.
    AcDbDxfMemoryFiler fileIn(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(other.dxfInFields(&fileIn)), 52);
    EXPECT_STREQ(fileIn.errorMessage(), L"dxfNotSupported");
    AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(back->dxfOutFields(&fileOut)), 1);
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler, read.get());
    ASSERT_EQ(back->dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    EXPECT_EQ(other.dxfInFields(&copy), Acad::eOk);
    // The version was 2 after the refused record above, so 1 shows that the head was really read
    // from the copy.
    EXPECT_EQ(other.recordVersion(), 1);
}

TEST_F(VdiProductEntity, ReadingIntoTheSameEntityGivesEveryDescendantANewId)
{
    // As an undo reads the entity's own record back into it.
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId first = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    const AcDbObjectId second = addProduct(qenVdi::eQUAD, kCube, {L"30", L"10", L"5"});
    const AcDbObjectId grandchild = addProduct(qenVdi::eZYLI, {{L"Länge (x)", L"5"}, {L"Radius", L"2"}});
    ASSERT_TRUE(adopt(first, grandchild, qenVdi::eChildPositive));
    ASSERT_TRUE(adopt(top, first, qenVdi::eChildNegative));
    ASSERT_TRUE(adopt(top, second, qenVdi::eChildNegative));
    AcDbObjectPointer<qenDbVdiEntity> e(top, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    // Two levels are enough for this tree: the two holes under the top and the cylinder under the
    // first, three ids in all.
    auto descendants = [&] {
        std::vector<qenDbVdiEntity::ChildId> all;
        AcArray<qenDbVdiEntity::ChildId> ids;
        e->getChildIds(ids);
        for (int i = 0; i < ids.length(); ++i) {
            all.push_back(ids[i]);
            AcArray<qenDbVdiEntity::ChildId> deeper;
            e->getConstChild(ids[i])->getChildIds(deeper);
            all.insert(all.end(), deeper.begin(), deeper.end());
        }
        return all;
    };
    const std::vector<qenDbVdiEntity::ChildId> before = descendants();
    ASSERT_EQ(before.size(), 3u);
    const double volume = explodedVolume(*e);

    // Writing and reading use the same filer, and it must be rewound in between, or reading would
    // start at the end of the record.
    AcDbDwgMemoryFiler filer(AcDb::kUndoFiler, db);
    ASSERT_EQ(e->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    ASSERT_EQ(e->dwgInFields(&filer), Acad::eOk);
    const std::vector<qenDbVdiEntity::ChildId> after = descendants();
    ASSERT_EQ(after.size(), 3u);
    for (qenDbVdiEntity::ChildId old : before) {
        EXPECT_EQ(std::count(after.begin(), after.end(), old), 0) << "an id of the tree before names a new child";
        // Looking up an old id must fail and not find some other child, so an id held from before
        // the read cannot silently change its meaning.
        EXPECT_EQ(e->getChild(old), nullptr);
    }
    EXPECT_NEAR(explodedVolume(*e), volume, 1e-3);
}

TEST_F(VdiProductEntity, ChangedVariablesAreEvaluatedAgainOnRequest)
{
    // The number stored here selects the variable map by the 3 in the name of the content variable
    // written next.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDIEDIT_CUR_VARMAP", 3, eVarSaveDwg), 0);
    setDrawingText(L"VDIEDIT_VARMAP_3_CONTENT", L"L1:100");
    const AcDbObjectId id = addProduct(qenVdi::eQUAD, {{L"Länge (x)", L"L1"}, {L"Breite (y)", L"10"},
                                                        {L"Höhe (z)", L"10"}});
    AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForWrite);
    // L1 is 100, so the volume is 100 x 10 x 10 = 10,000. This call also builds the body that is
    // still found after the variable changes.
    EXPECT_NEAR(explodedVolume(*e), 10000, 1e-3);
    setDrawingText(L"VDIEDIT_VARMAP_3_CONTENT", L"L1:200");
    // The cached body stays until the entity is told.
    EXPECT_NEAR(explodedVolume(*e), 10000, 1e-3);
    e->setEnvironmentVariablesChanged();
    // With L1 at 200 the body is built anew as 200 x 10 x 10 = 20,000.
    EXPECT_NEAR(explodedVolume(*e), 20000, 1e-3);
    // Replacing reaches the values.
    e->replaceValues(L"L1", L"50", true, false);
    CArray<qenVdiValueParam> values;
    e->getObjValues(values);
    // The first value is the length, which held the name L1; the replacement changes its stored
    // text and not just the evaluated number.
    EXPECT_EQ(values[0].value, CString(L"50"));
}

}  // namespace

// Through the host's own slots: geometry, never planar, no rollover highlight, no logical flags.
TEST_F(VdiProductEntity, HostSlotsAnswerANonPlanarGeometryDrawable)
{
    std::unique_ptr<qenDbVdiEntity> product(newProduct(qenVdi::eQUAD, kBox));
    // The calls go through base class references, as the host makes them, so a method that failed
    // to override its virtual would show up here.
    const AcDbEntity& entity = *product;
    AcGePlane plane;
    // Started with the opposite answer, so the check below shows that getPlane writes the
    // planarity even though it returns eNotApplicable.
    AcDb::Planarity planarity = AcDb::kPlanar;
    EXPECT_FALSE(entity.isPlanar());
    EXPECT_EQ(entity.getPlane(plane, planarity), Acad::eNotApplicable);
    EXPECT_EQ(planarity, AcDb::kNonPlanar);
    AcGiDrawable& drawable = *product;
    EXPECT_FALSE(drawable.rolloverHit(0, 0, false));
    EXPECT_EQ(drawable.drawableType(), AcGiDrawable::kGeometry);
    EXPECT_EQ(drawable.viewportDrawLogicalFlags(nullptr), 0u);
}
