// The body view of inline equipment, recorded: single line for small equipment only when the
// configuration extends it to inline components, the additional graphics of the display modes,
// connection bodies (not in explodes, not at component joints), and the object-snap points.
#include "EquipmentViewTestSupport.h"

#include <cmath>

using namespace equipmenttest;

namespace {

// An end line: kind 0 component joint, 1 rectangular (width along the end's X), 2 round.
CString endLine(double x, double angle, int kind, double a, double b = 0.0)
{
    return kind == 2 ? CString(qenmfc::format(L"2;;%g;0;0;%g;0;0;1;;;;;;EXT;2;;%g", x, angle, a))
                     : CString(qenmfc::format(L"2;;%g;0;0;%g;0;0;1;;;;;;EXT;%d;;%g;%g", x, angle, kind, a, b));
}

}  // namespace

class EquipmentBodyViewTest : public EquipmentViewTest {
protected:
    // Shells in the colour index.
    int shellsOfColour(std::uint16_t index) const
    {
        int n = 0;
        for (const AcGiRecordedPrimitive* p : shells())
            n += p->traits.colorIndex() == index ? 1 : 0;
        return n;
    }

    // A line from a to b among the last draw's lines.
    bool hasLine(const AcGePoint3d& a, const AcGePoint3d& b) const
    {
        for (const AcGiRecordedPrimitive* p : lines())
            if ((p->worldPoint(0).isEqualTo(a) && p->worldPoint(1).isEqualTo(b)) ||
                (p->worldPoint(0).isEqualTo(b) && p->worldPoint(1).isEqualTo(a)))
                return true;
        return false;
    }

    AcGePoint3dArray snap(const AcDbObjectId& id, AcDb::OsnapMode mode,
                          const AcGePoint3d& pick = AcGePoint3d(500.0, 0.0, 300.0))
    {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        EXPECT_EQ(variant.openStatus(), Acad::eOk);
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        qenDbVariantBodyDispRep body;
        EXPECT_EQ(body.getLogicalOsnapPoints(nullptr, variant.object(), mode, 0, pick, pick, AcGeMatrix3d::kIdentity,
                                             points, geomIds),
                  Acad::eOk);
        return points;
    }
};

TEST_F(EquipmentBodyViewTest, SmallEquipmentIsASingleLineOnlyWhenTheRuleReachesInlineComponents)
{
    // Ends 315 (rectangular) and 200 (round) wide: small under the limit 400.
    const AcDbObjectId id = addToModelSpace(
        equipment({endLine(0.0, 180.0, 1, 200.0, 315.0), endLine(1000.0, 0.0, 2, 200.0)},
                  {{eDispRepBody, {pipeLine(0.0, 250.0, 1000.0, 250.0, L"1")}},
                   {eDispRepLine, {cylinderLine(400.0, 100.0, 200.0, L"3")}}})
            .release());
    for (const bool inline_ : {false, true}) {
        SCOPED_TRACE(inline_);
        setConfiguration([inline_](qenVpDispCfg& cfg) {
            cfg.set1StrichFuerKleineDimensionen(1);
            cfg.setMaxMMFuerEinStrich(400);
            cfg.set1StrichAuchFuerEinbauteile(inline_ ? 1 : 0);
        });
        ASSERT_TRUE(drawBodyView(id));
        EXPECT_EQ(shellsOfColour(1), inline_ ? 0 : 1);
        EXPECT_EQ(shellsOfColour(3), inline_ ? 1 : 0);
        EXPECT_EQ(hasLine(AcGePoint3d::kOrigin, AcGePoint3d(1000.0, 0.0, 0.0)), inline_);
    }
    // Display mode 2 is always the single line.
    setConfiguration([](qenVpDispCfg& cfg) {
        cfg.set1StrichFuerKleineDimensionen(0);
        cfg.setBauteilDisplayMode(eBauteilEinStrich);
    });
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_EQ(shellsOfColour(3), 1);
    EXPECT_TRUE(hasLine(AcGePoint3d::kOrigin, AcGePoint3d(1000.0, 0.0, 0.0)));
}

TEST_F(EquipmentBodyViewTest, AdditionalGraphicsFollowTheDisplayModeAndConnectionBodiesStayOutOfExplodes)
{
    auto variant = equipment(roundEnds(1000.0, 250.0), {{eDispRepBodyExtra, {pipeLine(0.0, 250.0, 1000.0, 250.0, L"4")}}});
    FrameAccess::setFrame(*variant->getKanalAnschluss(0), 30.0);
    FrameAccess::setFrame(*variant->getKanalAnschluss(1), 30.0);
    const AcDbObjectId id = addToModelSpace(variant.release());

    // Mode 0 draws the type-4 graphics and the two connection bodies.
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_EQ(shellsOfColour(4), 1);
    const std::size_t withBodies = shells().size();
    EXPECT_EQ(withBodies, 3u);
    // Mode 1 takes type 5, which is empty: only the connection bodies.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_EQ(shellsOfColour(4), 0);
    EXPECT_EQ(shells().size(), 2u);
    // An explode: the graphics without connection bodies and outlines.
    setConfiguration([](qenVpDispCfg& cfg) {
        cfg.setBauteilDisplayMode(eBauteilVereinfacht);
        cfg.setShowEdgesMode(1);
    });
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_EQ(shells().size(), 1u);
    EXPECT_EQ(shellsOfColour(4), 1);
    for (const AcGiRecordedPrimitive* p : lines())
        EXPECT_TRUE((p->worldPoint(1) - p->worldPoint(0)).isParallelTo(AcGeVector3d::kXAxis)) << "silhouettes only";

    // Without any body graphics nothing at all, not even connection bodies.
    recording.setRegenType(kAcGiStandardDisplay);
    auto bare = equipment(roundEnds(1000.0, 250.0), {});
    FrameAccess::setFrame(*bare->getKanalAnschluss(0), 30.0);
    ASSERT_TRUE(drawBodyView(addToModelSpace(bare.release())));
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(EquipmentBodyViewTest, AComponentJointGetsNoConnectionBody)
{
    auto variant = equipment({endLine(0.0, 180.0, 0, 200.0, 300.0), endLine(1000.0, 0.0, 1, 200.0, 300.0)},
                             {{eDispRepBody, {rectPipeLine(0.0, 200.0, 300.0, 1000.0, L"4")}}});
    ASSERT_EQ(variant->getKanalAnschluss(0)->getVerbindungsTyp(), Bauteilverbindung);
    FrameAccess::setFrame(*variant->getKanalAnschluss(0), 30.0);
    FrameAccess::setFrame(*variant->getKanalAnschluss(1), 30.0);
    ASSERT_TRUE(drawBodyView(addToModelSpace(variant.release())));
    EXPECT_EQ(shellsOfColour(4), 1);
    EXPECT_EQ(shells().size(), 2u) << "the body and the connection body of end 1 only";
}

TEST_F(EquipmentBodyViewTest, ADrawOfAnotherEntityAnswersFalseAndForgetsTheEquipment)
{
    const AcDbObjectId id = addToModelSpace(equipment(roundEnds(1000.0, 250.0), {}).release());
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_NE(qenDbVariantBodyUtils::s_variant, nullptr);
    const AcDbObjectId duct = addToModelSpace(straightDuct(1, 1000.0).release());
    AcDbObjectPointer<qenDbDuct> part(duct, AcDb::kForRead);
    QenStreamAcad stream(&recording.viewportDraw(), part.object());
    QenDispRepTData data;
    qenDbVariantBodyDispRep body;
    qenDbVariantAxisDispRep axis;
    qenDbVariantIsoDispRep iso;
    for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&body, &axis, &iso}) {
        qenDbVariantBodyUtils::s_variant = reinterpret_cast<qenDbVariant*>(&data);
        EXPECT_FALSE(rep->draw(stream, data));
        EXPECT_EQ(qenDbVariantBodyUtils::s_variant, nullptr);
    }
    AcGePoint3dArray points;
    AcDbIntArray geomIds;
    qenDbVariantBodyUtils::s_variant = reinterpret_cast<qenDbVariant*>(&data);
    body.getLogicalOsnapPoints(nullptr, part.object(), AcDb::kOsModeEnd, 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                               AcGeMatrix3d::kIdentity, points, geomIds);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_EQ(qenDbVariantBodyUtils::s_variant, nullptr);
}

TEST_F(EquipmentBodyViewTest, SnapPointsOfTheEndsFollowTheirProfile)
{
    // A rectangular box of 400 x 300 between a rectangular end (frame 30) and a round one;
    // insulation 50.
    auto variant = equipment({endLine(0.0, 180.0, 1, 300.0, 400.0), endLine(1000.0, 0.0, 2, 250.0)},
                             {{eDispRepBody, {rectPipeLine(0.0, 300.0, 400.0, 1000.0)}}});
    FrameAccess::setFrame(*variant->getKanalAnschluss(0), 30.0);
    variant->setIsoDicke(50.0);
    variant->setPosition(AcGePoint3d(500.0, 0.0, 0.0));
    const AcDbObjectId id = addToModelSpace(variant.release());

    // What the body elements alone offer, in every mode.
    const auto elementPoints = [&](AcDb::OsnapMode mode) {
        AcDbObjectPointer<qenDbVariant> opened(id, AcDb::kForRead);
        CBasicDrawElementList* elements = nullptr;
        CBasicDrawBuffer* buffer = nullptr;
        EXPECT_TRUE(opened->getGraphics(eDispRepBody, elements, buffer));
        AcGePoint3dArray points;
        buffer->getOsnapPoints(*elements, mode, points);
        return points;
    };
    ASSERT_TRUE(drawBodyView(id));  // the buffer in world coordinates
    const AcGePoint3dArray corners = elementPoints(AcDb::kOsModeEnd);
    ASSERT_EQ(corners.length(), 8);

    // End point: the elements' points, the wall outline, 30 and 50 outside it, the position; the
    // round end its position.
    const AcGePoint3dArray end = snap(id, AcDb::kOsModeEnd);
    ASSERT_EQ(end.length(), 8 + 4 * 3 + 1 + 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(end[k].isEqualTo(corners[k]));
    for (int k = 0; k < 4; ++k) {
        const AcGePoint3d& wall = end[8 + k];
        EXPECT_NEAR(wall.x, 0.0, 1e-9);
        EXPECT_NEAR(std::fabs(wall.y), 200.0, 1e-9);
        EXPECT_NEAR(std::fabs(wall.z), 150.0, 1e-9);
        EXPECT_NEAR(std::fabs(end[12 + k].y), 230.0, 1e-9);
        EXPECT_NEAR(std::fabs(end[12 + k].z), 180.0, 1e-9);
        EXPECT_NEAR(std::fabs(end[16 + k].y), 250.0, 1e-9);
        EXPECT_NEAR(std::fabs(end[16 + k].z), 200.0, 1e-9);
    }
    EXPECT_TRUE(end[20].isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(end[21].isEqualTo(AcGePoint3d(1000.0, 0.0, 0.0)));

    // Mid point: the rectangular end's four grips at the wall, 30 and 50 out; nothing at the
    // round end.
    EXPECT_EQ(snap(id, AcDb::kOsModeMid).length(), elementPoints(AcDb::kOsModeMid).length() + 12);
    // Quadrant: nothing at the rectangular end; the round end's four quadrants, 50 out too.
    const AcGePoint3dArray quad = snap(id, AcDb::kOsModeQuad);
    const int own = elementPoints(AcDb::kOsModeQuad).length();
    ASSERT_EQ(quad.length(), own + 8);
    for (int k = own; k < own + 4; ++k) {
        EXPECT_NEAR(quad[k].x, 1000.0, 1e-9);
        EXPECT_NEAR(quad[k].distanceTo(AcGePoint3d(1000.0, 0.0, 0.0)), 125.0, 1e-9);
        EXPECT_NEAR(quad[k + 4].distanceTo(AcGePoint3d(1000.0, 0.0, 0.0)), 175.0, 1e-9);
    }
    // Insertion point: the position.
    const AcGePoint3dArray ins = snap(id, AcDb::kOsModeIns);
    ASSERT_EQ(ins.length(), elementPoints(AcDb::kOsModeIns).length() + 1);
    EXPECT_TRUE(ins.last().isEqualTo(AcGePoint3d(500.0, 0.0, 0.0)));
    // Nearest with two ends: the point of the axis under the pick.
    const AcGePoint3dArray near = snap(id, AcDb::kOsModeNear, AcGePoint3d(300.0, 0.0, 80.0));
    ASSERT_EQ(near.length(), elementPoints(AcDb::kOsModeNear).length() + 1);
    EXPECT_TRUE(near.last().isEqualTo(AcGePoint3d(300.0, 0.0, 0.0)));
}

TEST_F(EquipmentBodyViewTest, NearestSnapOfThreeEndedEquipmentOffersOnlyTheElementsPoints)
{
    auto variant = equipment({endLine(0.0, 180.0, 2, 200.0), endLine(1000.0, 0.0, 2, 200.0),
                              endLine(500.0, 90.0, 2, 200.0)},
                             {{eDispRepBody, {pipeLine(0.0, 200.0, 1000.0, 200.0)}}});
    ASSERT_EQ(variant->getAnschlussCount(false), 3);
    const AcDbObjectId id = addToModelSpace(variant.release());
    EXPECT_TRUE(snap(id, AcDb::kOsModeNear).isEmpty());
    // The mid-point snap of round ends offers nothing either.
    EXPECT_TRUE(snap(id, AcDb::kOsModeMid).isEmpty());
}
