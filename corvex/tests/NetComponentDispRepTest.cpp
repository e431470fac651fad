// The net component's representations: which body block the display mode and the single-line
// switches choose, the axis lifted towards the viewer, the reference edge, the insulation block
// and the generated insulation shell, the records and the body's snap points while Ctrl is held.
#include "NetComponentTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcGiRecording.h>
#include <acad/AcHostRelease.h>
#include <win/UiService.h>

#include <cmath>
#include <numbers>

namespace {

// The radii of the circles the recording holds, in order.
std::vector<double> circleRadii(const AcGiRecording& recording)
{
    // Every recorded circle is kept in the order drawn, so comparing the result with a one-element
    // vector checks the radius and also that no second circle appeared.
    std::vector<double> radii;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kCircle))
        radii.push_back(p->radius);
    return radii;
}

}  // namespace

// Each block holds one circle with a radius of its own, so the radius in the recording tells which
// block was drawn: 10 detailed, 5 simplified, 1 symbol, 20 insulation, 2 manufacturer detail. A
// new block needs a radius that is not yet taken.
class NetComponentDispRepTest : public NetComponentTest {
protected:
    void SetUp() override
    {
        NetComponentTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // blocks would be added to a fixture that is half built.
        if (HasFatalFailure())
            return;
        detailed = addBlock(L"DETAIL", {circle(10.0)});
        simplified = addBlock(L"SIMPLE", {circle(5.0)});
        singleLine = addBlock(L"SYMBOL", {circle(1.0)});
        insulation = addBlock(L"ISO", {circle(20.0)});
        manuDetail = addBlock(L"INNER", {circle(2.0)});
    }

    // A straight component in model space with the blocks given.
    AcDbObjectId addComponent(AcDbObjectId simple, AcDbObjectId symbol, AcDbObjectId iso,
                              double length = 100.0)
    {
        qenDbNetComponent* component = straight(length);
        // This has to come before the ends are appended, because setMainData replaces the ends
        // with those found in the body block, and DETAIL holds nothing but a circle.
        component->setMainData(detailed, simple, symbol, manuDetail, iso);
        // The detailed body holds no connection entities: the ends come back by hand.
        component->appendNewAnschluss(new QenAnschluss(*straightEnd(0, length)), true);
        component->appendNewAnschluss(new QenAnschluss(*straightEnd(1, length)), true);
        return addToModelSpace(component);
    }

    // The normals point outwards, -X at the origin and +X at the far end. The diameter of 100 is
    // the base of the lifts in the axis test. The caller copies the end, so the temporary may die
    // with the statement.
    static std::unique_ptr<QenAnschluss> straightEnd(int index, double length)
    {
        auto end = std::make_unique<QenAnschluss>();
        end->setVerbindungsTyp(Schweissverbindung);
        end->setDn(100.0);
        end->setDurchmesser(100.0);
        end->setPosition(index == 0 ? AcGePoint3d::kOrigin : AcGePoint3d(length, 0, 0));
        end->setNormal(index == 0 ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis);
        return end;
    }

    // Lets the representation draw the component through a viewport stream.
    bool drawWith(QenDbDispRep& rep, const AcDbObjectId& id)
    {
        // The stream works on the pointer taken from this opener. The opener is declared first and
        // so closes the component only after the stream is gone.
        AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
        EXPECT_EQ(component.openStatus(), Acad::eOk);
        // Clearing drops the primitives of the draw before, so a test has to read them before it
        // draws again. View direction, regen type and plot flag are set before this call and still
        // hold after it.
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), component.object());
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    // Both values are written together, so a loop over several cases never inherits a setting from
    // the case before.
    void setMode(enBauteilDisplayMode mode, int singleLineForInline)
    {
        changeViewportConfiguration([&](qenVpDispCfg& cfg) {
            cfg.setBauteilDisplayMode(mode);
            cfg.set1StrichAuchFuerEinbauteile(singleLineForInline);
        });
    }

    AcDbObjectId detailed;
    AcDbObjectId simplified;
    AcDbObjectId singleLine;
    AcDbObjectId insulation;
    AcDbObjectId manuDetail;
};

// Each row draws the body and the insulation of a new component under one configuration. Rows one
// and two show that the mode, not the block finally chosen, suppresses the insulation: a
// simplified or detailed body drawn in place of a missing symbol still goes without it.
TEST_F(NetComponentDispRepTest, TheBodyFollowsTheDisplayModeAndTheSingleLineSwitch)
{
    qenDbNetComponentBodyDispRep body;
    qenDbNetComponentInsulationDispRep iso;
    struct Case {
        enBauteilDisplayMode mode;
        int singleLineForInline;
        bool withSimplified;
        bool withSymbol;
        double drawnRadius;
        bool insulationDrawn;
    };
    // In single-line mode the choice falls from symbol to simplified to detailed. The last row
    // does not take that path: with the switch off, radius 10 is drawn although 5 and 1 are both
    // available.
    const Case cases[] = {
        {eBauteilEinStrich, 1, true, false, 5.0, false},    // no symbol: the simplified body
        {eBauteilEinStrich, 1, false, false, 10.0, false},  // nor a simplified one: the detailed
        {eBauteilEinStrich, 1, true, true, 1.0, false},     // the symbol
        {eBauteilDetailliert, 1, true, true, 10.0, true},   // detailed despite a simplified body
        {eBauteilVereinfacht, 1, true, true, 5.0, true},
        {eBauteilEinStrich, 0, true, true, 10.0, true},     // single line off: detailed and insulated
    };
    for (const Case& c : cases) {
        setMode(c.mode, c.singleLineForInline);
        const AcDbObjectId id = addComponent(c.withSimplified ? simplified : AcDbObjectId::kNull,
                                             c.withSymbol ? singleLine : AcDbObjectId::kNull, insulation);
        EXPECT_TRUE(drawWith(body, id));
        EXPECT_EQ(circleRadii(recording), std::vector<double>{c.drawnRadius}) << c.mode << " " << c.withSimplified;
        // The insulation's draw returns true even when it draws nothing, so the emptiness of the
        // recording is what tells the cases apart.
        EXPECT_TRUE(drawWith(iso, id));
        EXPECT_EQ(!recording.primitives().empty(), c.insulationDrawn) << c.mode << " " << c.singleLineForInline;
    }
}

TEST_F(NetComponentDispRepTest, TheSymbolSpansTheEndsAndTheInsulationBlockIsShifted)
{
    setMode(eBauteilEinStrich, 1);
    // A length of 200 differs from the usual 100, which is also the diameter, so the scale checked
    // below can come only from the distance of the ends.
    const AcDbObjectId id = addComponent(simplified, singleLine, insulation, 200.0);
    qenDbNetComponent1StrichDispRep symbol;
    ASSERT_TRUE(drawWith(symbol, id));
    const auto circles = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    // The symbol's unit length is the distance of the ends.
    EXPECT_NEAR(circles[0]->modelToWorld.scale(), 200.0, 1e-9);

    qenDbNetComponent1StrichDispRep without;
    const AcDbObjectId bare = addComponent(simplified, AcDbObjectId::kNull, insulation);
    // Without a symbol block this representation returns false, unlike the insulation, which
    // reports true for an empty drawing. It does not fall back to the simplified body.
    EXPECT_FALSE(drawWith(without, bare));

    // The mode has to change first, since single-line mode draws no insulation. The same component
    // then gives another result, so the configuration is read at each draw.
    setMode(eBauteilDetailliert, 1);
    qenDbNetComponentInsulationDispRep iso;
    ASSERT_TRUE(drawWith(iso, id));
    const auto shifted = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(shifted.size(), 1u);
    // The block's origin lands halfway between the ends at x = 0 and x = 200.
    EXPECT_TRUE((shifted[0]->modelToWorld * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(100, 0, 0)));
}

TEST_F(NetComponentDispRepTest, TheAxisIsLiftedTowardsTheViewer)
{
    const AcDbObjectId id = addComponent(simplified, AcDbObjectId::kNull, AcDbObjectId::kNull);
    qenDbNetComponentAxisDispRep axis;
    // With the diameter of 100 the factors give 1.65 * 100 = 165 and 1.5 * 100 = 150.
    struct Case {
        AcGeVector3d view;
        double lift;
    };
    // Across the view (c = 1): 1.65 diameters; along it (c = 0): 1.5 diameters.
    for (const Case& c : {Case{AcGeVector3d::kZAxis, 165.0}, Case{AcGeVector3d::kXAxis, 150.0}}) {
        recording.view().setViewDirection(c.view);
        ASSERT_TRUE(drawWith(axis, id));
        const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0]->points[0].isEqualTo(AcGePoint3d::kOrigin + c.view * c.lift));
        // The lift follows the view direction, even along the component. Seen along Z the line
        // runs from (0, 0, 165) to (100, 0, 165); seen along X it runs from (150, 0, 0) to (250,
        // 0, 0).
        EXPECT_TRUE(lines[0]->points[1].isEqualTo(AcGePoint3d(100, 0, 0) + c.view * c.lift));
    }
    // When rendering, the axis still reports success but leaves the recording empty. The regen
    // type stays set on the recording, so this is the last step.
    recording.setRegenType(kAcGiRenderCommand);
    ASSERT_TRUE(drawWith(axis, id));
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(NetComponentDispRepTest, TheReferenceEdgeIsDrawnUnlessTheReferenceIsTheCentre)
{
    const AcDbObjectId id = addComponent(simplified, AcDbObjectId::kNull, AcDbObjectId::kNull);
    qenDbNetComponentBezugDispRep edge;
    // No reference has been set yet, and the empty recording shows that a new component counts as
    // centred.
    ASSERT_TRUE(drawWith(edge, id));
    EXPECT_TRUE(recording.primitives().empty());
    {
        // The inner scope closes the component after writing, before drawWith opens it again for
        // reading.
        AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForWrite);
        component->setBezugAt(0, eObenLinks);
    }
    ASSERT_TRUE(drawWith(edge, id));
    const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 3u);
    // The middle one of the three points is the midpoint of the ends at x = 0 and x = 100.
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(AcGePoint3d(50, 0, 0)));
}

// These components get no insulation block, so the shell is built from the ends' dimensions and
// the thickness. The two passes differ in connection type and width: welded ends give a ring of
// many segments, rectangular duct flanges a box.
TEST_F(NetComponentDispRepTest, GeneratedInsulationShells)
{
    AcDbObjectId isoRecord = addObject(new qenIsoDictRec());
    qenDbNetComponentInsulationDispRep iso;
    for (const bool round : {true, false}) {
        qenDbNetComponent* component = straight(100.0);
        // Both ends get the same values, so the second ring of the shell has the shape of the
        // first.
        for (int i = 0; i < 2; ++i) {
            QenAnschluss* end = component->getAnschluss(i);
            end->setVerbindungsTyp(round ? Schweissverbindung : KanalflanschRechteckig);
            end->setBreite(round ? 100.0 : 200.0);
            end->setHoehe(100.0);
        }
        component->setIsoDicke(10.0);
        component->setIsoRecordId(isoRecord);
        const AcDbObjectId id = addToModelSpace(component);
        ASSERT_TRUE(drawWith(iso, id));
        const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
        ASSERT_EQ(shells.size(), 1u) << round;
        const AcGiRecordedPrimitive& shell = *shells[0];
        if (round) {
            // The points hold two rings of equal size one after the other, so half the count is
            // the ring size and points[n] opens the ring at end 1.
            const std::size_t n = shell.points.size() / 2;
            EXPECT_GE(n, 8u);
            // One face per segment means side faces only; the shell has no caps at the ends.
            EXPECT_EQ(shell.faceCount(), n);
            // Radius (D/2 + t) about end 0, the second ring at end 1.
            EXPECT_NEAR(shell.points[0].distanceTo(AcGePoint3d::kOrigin), 60.0, 1e-9);
            EXPECT_NEAR(shell.points[n].x, 100.0, 1e-9);
            // Two silhouette lines along the component.
            EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 2u);
        } else {
            EXPECT_EQ(shell.points.size(), 8u);
            EXPECT_EQ(shell.faceCount(), 4u);
            // Corners at half width and height plus the thickness, the second ring at end 1.
            for (std::size_t i = 0; i < 4; ++i) {
                const AcGePoint3d& p = shell.points[i];
                EXPECT_NEAR(p.x, 0.0, 1e-9);
                // Half width plus thickness is 200 / 2 + 10 = 110, half height plus thickness 100
                // / 2 + 10 = 60. The absolute values add up to 170 at every corner, whatever its
                // signs and whichever axis carries the width.
                EXPECT_NEAR(std::fabs(p.y) + std::fabs(p.z), 170.0, 1e-9);
                EXPECT_NEAR(shell.points[4 + i].x, 100.0, 1e-9);
            }
        }
    }
}

TEST_F(NetComponentDispRepTest, RecordsAndAnswersOfTheRepresentations)
{
    qenDbNetComponentBodyDispRep body;
    EXPECT_EQ(body.getEntityClass(), qenDbNetComponent::desc());
    EXPECT_EQ(body.CurrentVersion(), 1);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(body.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbNetComponentBodyDispRep back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.ownVersion(), 1);

    AcDbDwgMemoryFiler newer(AcDb::kCopyFiler);
    // The base representation writes the part that precedes the derived version number. The 2
    // added by hand is then read as the body's own version, one above the current 1, and is
    // answered with eMakeMeProxy.
    QenDbDispRep plain;
    plain.dwgOutFields(&newer);
    newer.writeInt32(2);
    newer.rewind();
    EXPECT_EQ(back.dwgInFields(&newer), Acad::eMakeMeProxy);

    AcDbGripDataPtrArray grips;
    qenDbNetComponentInsulationDispRep iso;
    EXPECT_EQ(body.getGripPoints(nullptr, grips, 1.0, 1, AcGeVector3d::kZAxis, 0), Acad::eNotImplementedYet);
    // The body and the insulation give different codes for the same call, so the two answers
    // cannot be merged into one shared implementation.
    EXPECT_EQ(body.moveGripPointsAt(nullptr, AcDbVoidPtrArray(), AcGeVector3d(), 0), Acad::eNotHandled);
    EXPECT_EQ(iso.moveGripPointsAt(nullptr, AcDbVoidPtrArray(), AcGeVector3d(), 0), Acad::eNotImplementedYet);

    // Another object is declined.
    const AcDbObjectId line = addLine();
    AcDbObjectPointer<AcDbEntity> other(line, AcDb::kForRead);
    QenStreamAcad stream(&recording.viewportDraw(), other.object());
    QenDispRepTData data;
    EXPECT_FALSE(body.draw(stream, data));
    EXPECT_FALSE(iso.draw(stream, data));
}

TEST_F(NetComponentDispRepTest, TheBodyOffersSnapPointsOnlyWhileCtrlIsHeld)
{
    const AcDbObjectId id = addComponent(simplified, AcDbObjectId::kNull, AcDbObjectId::kNull);
    {
        // The move takes the insertion point away from the origin, so a default point could not
        // pass for the right answer.
        AcDbObjectPointer<qenDbNetComponent> moved(id, AcDb::kForWrite);
        moved->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 6, 0)));
    }
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
    qenDbNetComponentBodyDispRep body;
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    EXPECT_EQ(body.getLogicalOsnapPoints(cfg, component.object(), AcDb::kOsModeIns, 0, AcGePoint3d(), AcGePoint3d(),
                                         AcGeMatrix3d(), points, ids),
              Acad::eOk);
    // Without Ctrl the call succeeds and adds nothing; callers must look at the array, not at the
    // status.
    EXPECT_EQ(points.length(), 0);
    qenwin::UiService::instance().setKeyDown(VK_CONTROL, true);
    EXPECT_EQ(body.getLogicalOsnapPoints(cfg, component.object(), AcDb::kOsModeIns, 0, AcGePoint3d(), AcGePoint3d(),
                                         AcGeMatrix3d(), points, ids),
              Acad::eOk);
    // The key state lives in a service shared by all tests. It is released, and the configuration
    // closed, before the next fatal assertion, which could otherwise leave Ctrl held for later
    // tests.
    qenwin::UiService::instance().setKeyDown(VK_CONTROL, false);
    cfg->close();
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(5, 6, 0)));
}

TEST_F(NetComponentDispRepTest, SmallDimensionsDrawAsSingleLines)
{
    changeViewportConfiguration([](qenVpDispCfg& cfg) {
        cfg.setBauteilDisplayMode(eBauteilDetailliert);
        cfg.set1StrichFuerKleineDimensionen(1);
        // The limit of 150 lies above the ends' 100, so the symbol with radius 1 replaces the
        // detailed body although the mode asks for detail. The insulation disappears with it.
        cfg.setMaxMMFuerEinStrich(150);
    });
    const AcDbObjectId id = addComponent(simplified, singleLine, insulation);  // DN 100
    qenDbNetComponentBodyDispRep body;
    ASSERT_TRUE(drawWith(body, id));
    EXPECT_EQ(circleRadii(recording), std::vector<double>{1.0});
    qenDbNetComponentInsulationDispRep iso;
    ASSERT_TRUE(drawWith(iso, id));
    EXPECT_TRUE(recording.primitives().empty());

    // A limit equal to the dimension no longer applies: 100 is below 150 but not below 100, so the
    // detailed body returns.
    changeViewportConfiguration([](qenVpDispCfg& cfg) { cfg.setMaxMMFuerEinStrich(100); });
    ASSERT_TRUE(drawWith(body, id));
    EXPECT_EQ(circleRadii(recording), std::vector<double>{10.0});
}

TEST_F(NetComponentDispRepTest, PlottedShadedBodiesTakeTheLayerColourEntityByEntity)
{
    const AcDbObjectId layer = addLayer(L"VALVES");
    {
        AcDbObjectPointer<AcDbLayerTableRecord> record(layer, AcDb::kForWrite);
        AcCmColor color;
        color.setColorIndex(4);
        record->setColor(color);
    }
    // Colour index 0 means by block and 256 by layer. The first circle therefore takes the
    // component's colour, which leads to the layer VALVES and its index 4, while the second keeps
    // its own 5.
    auto* byBlock = circle(7.0);
    byBlock->setColorIndex(0);
    auto* own = circle(8.0);
    own->setColorIndex(5);
    const AcDbObjectId body = addBlock(L"PLOTTED", {byBlock, own});
    auto* component = straight();
    component->setMainData(body, {}, {}, {}, {});
    component->setLayer(layer);
    component->setColorIndex(256);
    const AcDbObjectId id = addToModelSpace(component);

    qenDbNetComponentBodyDispRep rep;
    // The regen type and the plot flag are both set before drawing, because this colour handling
    // is tested for shaded output while plotting.
    recording.setRegenType(kAcGiHideOrShadeCommand);
    recording.setPlotGeneration(true);
    ASSERT_TRUE(drawWith(rep, id));
    const auto circles = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0]->traits.colorIndex(), 4);  // by block: the component's layer colour
    EXPECT_EQ(circles[1]->traits.colorIndex(), 5);
    // The entities were drawn one by one, not as the block.
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kDraw).size(), 2u);
}

TEST(NetComponentRegistration, ClassesCarryTheirNamesVersionsAndParents)
{
    // This test runs without the fixture, so it registers the classes itself before it asks for
    // any class descriptor.
    registerNetComponentClasses();
    struct Case {
        AcRxClass* cls;
        const wchar_t* parent;
        const wchar_t* dxfName;
    };
    // The DXF names follow no single pattern: one keeps mixed case and two differ from their class
    // names. They identify the classes in saved drawings, so they must not be tidied up.
    const Case cases[] = {
        {qenDbNetComponent::desc(), L"qenDbMediumObject", L"QENDBNETCOMPONENT"},
        {qenDbNetComponent1StrichDispRep::desc(), L"QenDbDispRep", L"qenDbNetComponent1StrichDispRep"},
        {qenDbNetComponentAxisDispRep::desc(), L"QenDbDispRep", L"QENDBNETCOMPONENTAXISDISPREP"},
        {qenDbNetComponentBezugDispRep::desc(), L"QenDbDispRep", L"QENDBNETCOMPONENTBEZUGDISPREP"},
        {qenDbNetComponentBodyDispRep::desc(), L"QenDbDispRep", L"QENDBNETCOMPONENTBODYDISPREP"},
        {qenDbNetComponentInsulationDispRep::desc(), L"QenDbDispRep", L"QEN_BOGENINSULATION_DISPREP"},
        {qenDbNetComponentManuDetailDispRep::desc(), L"QenDbDispRep", L"QENDBNETCOMPONENTINNERDISPREP"},
        {QenAnschlussDispRep::desc(), L"QenDbDispRep", L"QENANSCHLUSSDISPREP"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.cls, nullptr);
        EXPECT_EQ(std::wstring(c.cls->parentName()), c.parent) << c.cls->name();
        EXPECT_EQ(std::wstring(c.cls->dxfName()), c.dxfName);
        // The start values 0 and -1 differ from the expected 25 and 0, so a call that left them
        // untouched would fail.
        int dwg = 0, maintenance = -1;
        c.cls->getClassVersion(dwg, maintenance);
        EXPECT_EQ(dwg, 25);
        EXPECT_EQ(maintenance, 0);
        EXPECT_EQ(c.cls->proxyFlags(), 1);
        const std::unique_ptr<AcRxObject> made(c.cls->create());
        ASSERT_NE(made, nullptr);
        // Comparing the exact class catches a create function inherited from a parent, which would
        // give an object of the wrong type.
        EXPECT_EQ(made->isA(), c.cls);
    }

    AcRxClass* anschluss = AcDbAnschluss::desc();
    EXPECT_EQ(std::wstring(anschluss->parentName()), L"AcDbEntity");
    EXPECT_EQ(std::wstring(anschluss->dxfName()), L"ACDBANSCHLUSS");
    EXPECT_EQ(std::wstring(anschluss->appName()), L"QENTAR_CAD_APP_DESCR");
    EXPECT_EQ(anschluss->proxyFlags(), 0);
    int dwg = 0, maintenance = 0;
    anschluss->getClassVersion(dwg, maintenance);
    // This class follows the version of the running host, while the classes in the table are fixed
    // at 25 and 0.
    EXPECT_EQ(dwg, acHostRelease().dwgVersion);
    EXPECT_EQ(maintenance, acHostRelease().maintenanceVersion);
}
