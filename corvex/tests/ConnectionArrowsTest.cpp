// Connection arrows: free ends of a connected entity in the drawing show arrows coloured by their
// calculation kind, at the configured size times the entity's drawing unit; joined ends, hidden-line
// generation, explode and entities outside a drawing show none.
#include "NetComponentTestFixture.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcGiRecording.h>

namespace {

// The colour of every arrow head (the triangles), in order.
std::vector<int> headColors(const AcGiRecording& recording)
{
    // The stems are polygons too, so the point count tells the two apart: three points make a
    // head, anything else is skipped. Drawing order is kept, so the colours of end 0 come before
    // those of end 1.
    std::vector<int> colors;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolygon))
        if (p->points.size() == 3)
            colors.push_back(p->traits.colorIndex());
    return colors;
}

}  // namespace

// Shares one display representation among the tests. drawArrows() clears the inherited recording
// first, so each check sees the primitives of the last draw alone.
class ConnectionArrowsTest : public NetComponentTest {
protected:
    // A component with three free ends of the calculation kinds VL, UDF and RL.
    qenDbNetComponent* threeKinds()
    {
        // The result is not yet in a database. The caller either hands it to addToModelSpace() or
        // has to delete it.
        qenDbNetComponent* component = componentWithEnds({{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis},
                                                          {AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis},
                                                          {AcGePoint3d(50, 50, 0), AcGeVector3d::kYAxis}});
        component->getAnschluss(0)->setBerechnungsTyp(L"VL");
        component->getAnschluss(1)->setBerechnungsTyp(L"UDF");
        component->getAnschluss(2)->setBerechnungsTyp(L"RL");
        return component;
    }

    void drawArrows(qenDbNetComponent* component)
    {
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), component);
        QenDispRepTData data;
        // True means the entity was accepted, not that something was drawn: joined ends give true
        // with an empty recording, while a plain line gives false.
        EXPECT_TRUE(arrows.draw(stream, data));
    }

    int configuredColor()
    {
        qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForRead);
        EXPECT_NE(cfg, nullptr);
        // EXPECT_NE does not stop the function, so null is handled here as well; -1 then stands in
        // for the missing colour.
        const int color = cfg != nullptr ? cfg->arrowColor.colorIndex() : -1;
        if (cfg != nullptr)
            cfg->close();
        return color;
    }

    QenAnschlussDispRep arrows;
};

TEST_F(ConnectionArrowsTest, ArrowColoursFollowTheCalculationKind)
{
    const AcDbObjectId id = addToModelSpace(threeKinds());
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
    drawArrows(component.object());
    const int configured = configuredColor();
    // Each free end draws two heads, so three ends give six colours: 10 twice for VL, the
    // configured colour twice for UDF, which has no colour of its own, and 172 twice for RL.
    EXPECT_EQ(headColors(recording), (std::vector<int>{10, 10, configured, configured, 172, 172}));
    // The second argument is the colour returned for a kind that is not known. The lower-case "vl"
    // gives back 3, so the comparison is case-sensitive.
    for (const auto& [kind, color] : {std::pair{L"KW", 90}, {L"WW", 10}, {L"RW", 161}, {L"MW", 210}, {L"SW", 35},
                                      {L"SWL", 35}, {L"vl", 3}})
        EXPECT_EQ(QenAnschlussDispRep::colorFor(kind, 3), color) << CString(kind).str();
}

TEST_F(ConnectionArrowsTest, TheArrowSizeIsTheConfiguredSizeTimesTheDrawingUnit)
{
    {
        // Opened for writing, so it has to be closed before drawArrows() runs and the
        // configuration is read.
        qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->arrowSize = 5;
        cfg->close();
    }
    // The end sits at the origin and faces +Z, so the z of a recorded point is directly its
    // distance along the arrow.
    qenDbNetComponent* created = componentWithEnds({{AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis}});
    created->setObjZeinh(10.0);
    const AcDbObjectId id = addToModelSpace(created);
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
    drawArrows(component.object());
    double tip = 0.0;
    double stem = 0.0;
    // Keeps two maxima in one pass: points of triangles raise tip, points of all other polygons
    // raise stem.
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolygon))
        for (const AcGePoint3d& point : p->points)
            (p->points.size() == 3 ? tip : stem) = std::max(p->points.size() == 3 ? tip : stem, point.z);
    // The size is 5 * 10 = 50. The tip lies at twice the size, 100, and the stem ends at a fifth
    // of it, 10.
    EXPECT_DOUBLE_EQ(tip, 100.0);
    EXPECT_DOUBLE_EQ(stem, 10.0);
}

TEST_F(ConnectionArrowsTest, NoArrowsForJoinedEndsHiddenLinesExplodeOrOutsideADrawing)
{
    const AcDbObjectId partner = addToModelSpace(straight());
    qenDbNetComponent* joined = straight();
    // Both ends have to be joined, as a single free one would still draw its arrow.
    joined->getAnschluss(0)->setConnection(partner, 0);
    joined->getAnschluss(1)->setConnection(partner, 1);
    const AcDbObjectId joinedId = addToModelSpace(joined);
    {
        AcDbObjectPointer<qenDbNetComponent> component(joinedId, AcDb::kForRead);
        drawArrows(component.object());
        EXPECT_TRUE(recording.primitives().empty());
    }

    const AcDbObjectId id = addToModelSpace(threeKinds());
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
    CorvexDbData::instance(db)->setHlrCommandStarted();
    drawArrows(component.object());
    EXPECT_TRUE(recording.primitives().empty());
    // The flag belongs to the drawing's data and outlives the draw. Left set, it would also
    // suppress the arrows expected further down.
    CorvexDbData::instance(db)->setHlrCommandEnded();

    recording.setRegenType(kAcGiForExplode);
    drawArrows(component.object());
    EXPECT_TRUE(recording.primitives().empty());
    recording.setRegenType(kAcGiStandardDisplay);
    // The same component draws again under standard display, which proves that the empty results
    // before came from the two states and not from the component.
    drawArrows(component.object());
    EXPECT_FALSE(recording.primitives().empty());

    // Never added to a database, so the unique_ptr owns it and deletes it.
    std::unique_ptr<qenDbNetComponent> loose(threeKinds());
    drawArrows(loose.get());
    EXPECT_TRUE(recording.primitives().empty());

    // Any other entity is declined.
    const AcDbObjectId line = addLine();
    AcDbObjectPointer<AcDbEntity> other(line, AcDb::kForRead);
    QenStreamAcad stream(&recording.viewportDraw(), other.object());
    QenDispRepTData data;
    EXPECT_FALSE(arrows.draw(stream, data));
}

TEST_F(ConnectionArrowsTest, ADrawnComponentShowsItsBodyAndArrowsThroughTheManager)
{
    const AcDbObjectId body = addBlock(L"PUMP", {circle(10.0), marker(AcGePoint3d(-20, 0, 0), -AcGeVector3d::kXAxis, 1),
                                                  marker(AcGePoint3d(20, 0, 0), AcGeVector3d::kXAxis, 2, 100.0, L"VL")});
    auto* created = new qenDbNetComponent();
    ASSERT_EQ(created->setMainData(body, {}, {}, {}, {}), 1);
    const AcDbObjectId id = addToModelSpace(created);
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
    recording.clear();
    // The first draw is a world draw; later ones are viewport draws.
    EXPECT_TRUE(recording.draw(component.object()));
    const std::size_t first = recording.primitives().size();
    // Two ends with two heads each.
    EXPECT_EQ(headColors(recording).size(), 4u);
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kCircle).size(), 1u);
    recording.clear();
    EXPECT_FALSE(recording.draw(component.object()));
    // Both ways of drawing have to deliver body and arrows in full, hence the same count.
    EXPECT_EQ(recording.primitives().size(), first);
}
