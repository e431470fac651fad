// The label manager: creating labels (scale, orientation), its record, and keeping labels in
// step with their components and viewports through the command's end.
#include "LabelTestFixture.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbLayout.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcEdCommand.h>
#include <acad/AcDbIdMapping.h>
#include <win/UiService.h>

namespace {

// Gives each test a drawing with a scale of 50, a block with the one placeholder NAME and a line
// as the component. The tests create labels through the manager, change the component, viewport or
// layout, and then read the labels back by id.
class LabelManagerTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        // The UI service is one shared instance. Left-over messages or prepared answers would
        // otherwise leak from one test into the next, so it is cleared here and again in
        // TearDown().
        qenwin::UiService::instance().clear();
        // With a scale of 50 and a drawing unit of 1, the tests expect the directions of a label
        // in model space to be 50 long.
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"MASSSTAB", 50.0, eVarSaveDwg), 0);
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", 1.0, eVarSaveDwg), 0);
        block = addBlock(L"LB", {text(L"<<NAME>>")});
        component = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    }
    void TearDown() override
    {
        qenwin::UiService::instance().clear();
        LabelTest::TearDown();
    }

    // The aim point is the middle of the component, (5, 0), and the position lies 20 above it. The
    // default flags let the position follow the component; a test that passes its own flags must
    // include kFollowComponent to keep that.
    AcDbObjectId create(const CString& kind = L"CRVX_TEST", const AcDbObjectId& viewport = AcDbObjectId::kNull,
                        int flags = qenDbLabel::kShowPointer | qenDbLabel::kFollowComponent,
                        const AcGeVector3d& normal = AcGeVector3d::kZAxis)
    {
        return qenLabelManager::createLabel(kind, flags, block, component, AcGePoint3d(5, 0, 0), AcGePoint3d(5, 20, 0),
                                            AcGeVector3d::kXAxis, normal, {{L"NAME", L"Pumpe"}}, viewport,
                                            qenEntPropsContainer(), 0);
    }
    struct Geometry {
        AcGePoint3d aim, position;
        AcGeVector3d x, y;
    };
    static Geometry geometryOf(const AcDbObjectId& id)
    {
        Geometry g;
        AcDbObjectPointer<qenDbLabel> l(id, AcDb::kForRead);
        // The function returns a value, so ASSERT cannot be used in it. A failed opening is
        // reported here, and the condition below keeps the null label from being used.
        EXPECT_EQ(l.openStatus(), Acad::eOk);
        if (l.openStatus() == Acad::eOk)
            l->getLabelGeometrics(g.aim, g.position, g.x, g.y);
        return g;
    }
    void moveComponent(const AcGeVector3d& offset)
    {
        // The component is closed when the pointer object goes out of scope, so the change is
        // complete once this method returns.
        AcDbObjectPointer<AcDbEntity> entity(component, AcDb::kForWrite);
        ASSERT_EQ(entity->transformBy(AcGeMatrix3d::translation(offset)), Acad::eOk);
    }

    AcDbObjectId block;
    AcDbObjectId component;
};

// The update hook is a plain function and has no access to the fixture, so it counts in a global
// that the test must reset first.
int updates = 0;
void countUpdate(AcDbEntity* component, qenDbLabel* label)
{
    // A call counts when both objects are passed and the label is already open for writing, which
    // is what an update function needs to change it.
    if (component != nullptr && label != nullptr && label->isWriteEnabled())
        ++updates;
}

}  // namespace

TEST_F(LabelManagerTest, ModelLabelsTakeTheDrawingScaleAndReadUpright)
{
    const AcDbObjectId id = create();
    ASSERT_FALSE(id.isNull());
    Geometry g = geometryOf(id);
    EXPECT_NEAR(g.x.length(), 50.0, 1e-9);
    EXPECT_NEAR(g.y.length(), 50.0, 1e-9);
    // Starts with the opposite of the expected result, so the check shows that calcScale() really
    // sets it.
    bool paper = true;
    EXPECT_DOUBLE_EQ(qenLabelManager::calcScale(paper), 50.0);
    EXPECT_FALSE(paper);

    // A normal away from the viewer: upright and not mirrored.
    const AcDbObjectId flipped = create(L"CRVX_TEST", AcDbObjectId::kNull, qenDbLabel::kShowPointer, -AcGeVector3d::kZAxis);
    g = geometryOf(flipped);
    EXPECT_TRUE(g.x.normal().isEqualTo(AcGeVector3d::kXAxis));
    // With the normal -Z, the product of normal and X would be -Y and the text would stand on its
    // head. The label must get +Y instead.
    EXPECT_TRUE(g.y.normal().isEqualTo(AcGeVector3d::kYAxis));

    // A block that resolves none of the variables gives no label.
    const AcDbObjectId other = addBlock(L"OTHER", {text(L"<<SOMETHING>>")});
    EXPECT_TRUE(qenLabelManager::createLabel(L"CRVX_TEST", 1, other, component, AcGePoint3d(), AcGePoint3d(),
                                             AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, {{L"NAME", L"x"}},
                                             AcDbObjectId::kNull, qenEntPropsContainer(), 0)
                    .isNull());
}

TEST_F(LabelManagerTest, LayoutScalesFollowThePlotAndItsPaperUnits)
{
    // A viewport scale of 0.01 means that 100 drawing units fill one unit on paper, hence the
    // expected 1 / 0.01 = 100.
    const AcDbObjectId viewport = layoutViewport(0.01);
    AcGeVector3d view, up;
    double scale = 0.0;
    ASSERT_TRUE(qenLabelManager::getViewInformation(view, up, scale, viewport));
    EXPECT_NEAR(scale, 100.0, 1e-9);
    EXPECT_TRUE(view.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(up.isEqualTo(AcGeVector3d::kYAxis));

    const AcDbObjectId layoutId = acdbLayoutManager()->findLayoutNamed(L"Layout1", db);
    {
        AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForWrite);
        ASSERT_EQ(layout.openStatus(), Acad::eOk);
        // With paper units of inches the scale per millimetre is smaller by 25.4: 100 / 25.4 is
        // about 3.94. The layout must be closed again before the manager reads it, which the
        // surrounding block ensures.
        ASSERT_EQ(layout->setPlotPaperUnits(AcDbPlotSettings::kInches), Acad::eOk);
    }
    ASSERT_TRUE(qenLabelManager::getViewInformation(view, up, scale, viewport));
    EXPECT_NEAR(scale, 100.0 / 25.4, 1e-9);

    // The active layout decides for calcScale.
    {
        AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForWrite);
        // One paper unit now stands for 20 layout units, so the layout's own scale is 20 / 25.4,
        // about 0.787.
        ASSERT_EQ(layout->setCustomPrintScale(1.0, 20.0), Acad::eOk);
    }
    // The name is written in lower case here, since layout names are compared without regard to
    // case.
    ASSERT_EQ(acdbLayoutManager()->setCurrentLayout(L"layout1", db), Acad::eOk);
    bool paper = false;
    EXPECT_NEAR(qenLabelManager::calcScale(paper), 20.0 / 25.4, 1e-9);
    EXPECT_TRUE(paper);

    // Created through the viewport: its scale, drawn only there.
    const AcDbObjectId id = create(L"CRVX_TEST", viewport);
    ASSERT_FALSE(id.isNull());
    // The scales of the viewport and of the layout multiply: 100 x 20 / 25.4 is about 78.74.
    EXPECT_NEAR(geometryOf(id).x.length(), 100.0 * 20.0 / 25.4, 1e-9);
    AcDbObjectPointer<qenDbLabel> l(id, AcDb::kForRead);
    EXPECT_EQ(l->getDependendViewport(), viewport);

    // A model view with a twist turns the up direction; anything else is no view.
    AcDbViewportTable* table = nullptr;
    ASSERT_EQ(db->getViewportTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId active;
    ASSERT_EQ(table->getAt(L"*Active", active), Acad::eOk);
    // The table was opened by getViewportTable() and must be closed by hand, unlike the objects
    // held by an AcDbObjectPointer.
    table->close();
    {
        AcDbObjectPointer<AcDbViewportTableRecord> record(active, AcDb::kForWrite);
        ASSERT_EQ(record->setViewTwist(M_PI / 2.0), Acad::eOk);
    }
    ASSERT_TRUE(qenLabelManager::getViewInformation(view, up, scale, active));
    EXPECT_TRUE(up.isEqualTo(AcGeVector3d::kXAxis)) << up.x << " " << up.y;
    // A model view has no paper scale of its own, so the drawing scale of 50 applies.
    EXPECT_DOUBLE_EQ(scale, 50.0);
    EXPECT_FALSE(qenLabelManager::getViewInformation(view, up, scale, component));
}

TEST_F(LabelManagerTest, DeletingAViewportAsksOnceForItsLabels)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // The answer's value shifts the centre, which gives the two rounds viewports at different
        // places.
        const AcDbObjectId viewport = layoutViewport(0.02, AcGePoint3d(answer * 300.0, 50, 0));
        std::vector<AcDbObjectId> labels;
        for (int i = 0; i < 3; ++i)
            labels.push_back(create(L"CRVX_TEST", viewport));
        // Clearing comes before the answer is queued, so that the messages counted below stem from
        // the deletion alone.
        qenwin::UiService::instance().clear();
        qenwin::UiService::instance().pushAnswer(answer);
        {
            AcDbObjectPointer<AcDbViewport> gone(viewport, AcDb::kForWrite);
            ASSERT_EQ(gone->erase(), Acad::eOk);
        }
        const auto messages = qenwin::UiService::instance().messages();
        ASSERT_EQ(messages.size(), 1u);
        // The question names the number of labels concerned. The blanks around the 3 keep it from
        // matching inside a longer number.
        EXPECT_NE(messages[0].text.find(L" 3 "), std::wstring::npos);
        for (const AcDbObjectId& id : labels) {
            // No erases the labels together with their viewport. Yes keeps them but removes the
            // dependency, so that they do not refer to an erased viewport.
            if (answer == IDNO) {
                EXPECT_TRUE(id.isErased());
            } else {
                AcDbObjectPointer<qenDbLabel> l(id, AcDb::kForRead);
                ASSERT_EQ(l.openStatus(), Acad::eOk);
                EXPECT_TRUE(l->getDependendViewport().isNull());
            }
        }
    }
}

TEST_F(LabelManagerTest, ErasingAComponentErasesItsLabels)
{
    // The labels have different kinds, because the component's end must reach its labels whatever
    // kind they were registered under. No command is running, so the erasure does not wait for a
    // command's end.
    const AcDbObjectId first = create(), second = create(L"CRVX_OTHER");
    {
        AcDbObjectPointer<AcDbEntity> entity(component, AcDb::kForWrite);
        ASSERT_EQ(entity->erase(), Acad::eOk);
    }
    EXPECT_TRUE(first.isErased());
    EXPECT_TRUE(second.isErased());
}

TEST_F(LabelManagerTest, LabelsFollowTheirComponentAtCommandEnd)
{
    qenLabelManager::setLabelUpdateFunc(L"DUCT", countUpdate);
    updates = 0;
    // The function is registered for DUCT, which is a prefix of DUCT_X but not of CRVX_TEST. One
    // label calls it and the other does not.
    const AcDbObjectId moved = create(L"DUCT_X"), dragged = create(L"CRVX_TEST");
    const Geometry before = geometryOf(moved);
    {
        qenacad::CommandScope command(L"MOVE");
        ASSERT_EQ(command.status(), Acad::eOk);
        moveComponent(AcGeVector3d(0, 7, 0));
        {
            AcDbObjectPointer<qenDbLabel> l(dragged, AcDb::kForWrite);
            // This label is placed by hand in the same command that moves its component. At the
            // command's end that placement must win, or the label would be shifted by 7 on top of
            // it.
            l->setPosition(AcGePoint3d(100, 100, 0), AcGePoint3d(200, 200, 0), AcGeVector3d(50, 0, 0),
                           AcGeVector3d(0, 50, 0));
        }
        // Nothing moves before the command ends.
        EXPECT_EQ(geometryOf(moved).position, before.position);
        ASSERT_EQ(command.end(), Acad::eOk);
    }
    const Geometry after = geometryOf(moved);
    EXPECT_TRUE(after.aim.isEqualTo(before.aim + AcGeVector3d(0, 7, 0)));
    EXPECT_TRUE(after.position.isEqualTo(before.position + AcGeVector3d(0, 7, 0)));
    EXPECT_EQ(updates, 1) << "the function of the kind's prefix";
    const Geometry stayed = geometryOf(dragged);
    EXPECT_EQ(stayed.position, AcGePoint3d(200, 200, 0));
    EXPECT_EQ(stayed.aim, AcGePoint3d(100, 100, 0));

    // The dragged label's plane was refreshed: the next move takes it along from there.
    {
        // The component moves by 1 in x and the label follows from its new place: 200 + 1 = 201.
        // Had the old plane been kept, the earlier shift of 7 in y would be added here.
        qenacad::CommandScope command(L"MOVE");
        moveComponent(AcGeVector3d(1, 0, 0));
        ASSERT_EQ(command.end(), Acad::eOk);
    }
    EXPECT_TRUE(geometryOf(dragged).position.isEqualTo(AcGePoint3d(201, 200, 0)));
    EXPECT_EQ(updates, 2);
    // The registration belongs to the class and outlives the test, so it has to be taken back
    // here.
    qenLabelManager::removeLabelUpdateFunc(L"DUCT");
}

TEST_F(LabelManagerTest, ACopysLabelsAreRegisteredToTheCopy)
{
    const AcDbObjectId labelId = create();
    AcDbIdMapping map;
    {
        qenacad::CommandScope command(L"COPY");
        AcDbObjectIdArray ids;
        // Component and label are cloned in one call, so that the copied label's reference can be
        // translated to the copied component.
        ids.append(component);
        ids.append(labelId);
        ASSERT_EQ(db->deepCloneObjects(ids, db->currentSpaceId(), map), Acad::eOk);
        ASSERT_EQ(command.end(), Acad::eOk);
    }
    // A pair is looked up by its key, the original's id; compute() then fills in the id of the
    // copy.
    AcDbIdPair copyPair(component, AcDbObjectId::kNull, true), labelPair(labelId, AcDbObjectId::kNull, true);
    ASSERT_TRUE(map.compute(copyPair));
    ASSERT_TRUE(map.compute(labelPair));
    AcDbObjectIdArray found;
    EXPECT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_TEST", copyPair.value(), AcDbObjectId::kNull,
                                            AcDbObjectId::kNull),
              1);
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found[0], labelPair.value());
    // The original keeps its own.
    EXPECT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_TEST", component, AcDbObjectId::kNull, block), 1);
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found[0], labelId);
}

TEST_F(LabelManagerTest, LabelsWithoutViewportAreFoundAfterSaveAndReopen)
{
    const AcDbObjectId labelId = create();
    AcDbObjectIdArray found;
    ASSERT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_TEST", component, AcDbObjectId::kNull, block), 1);
    ASSERT_EQ(found.length(), 1);
    // The return value 1 reports success, not a count: no label of this kind exists, and the array
    // comes back empty.
    EXPECT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_OTHER", component, AcDbObjectId::kNull, block), 1);
    EXPECT_EQ(found.length(), 0) << "kinds compare exactly";

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // Object ids are valid in one database alone, so the component and the label must be
    // translated to their counterparts in the file read back.
    const AcDbObjectId readComponent = sameObjectIn(read.get(), component);
    ASSERT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_TEST", readComponent, AcDbObjectId::kNull,
                                            AcDbObjectId::kNull),
              1);
    ASSERT_EQ(found.length(), 1);
    EXPECT_EQ(found[0], sameObjectIn(read.get(), labelId));
    AcDbObjectPointer<qenLabelManager> manager(namedEntry(qenLabelManager::kDictionaryKey, read.get()),
                                               AcDb::kForRead);
    ASSERT_EQ(manager.openStatus(), Acad::eOk);
    EXPECT_EQ(manager->fileVersion(), 1);
}

TEST_F(LabelManagerTest, VariablesComeFromTheAttributesAndPreparedLabelsAppend)
{
    qenLabelVariables variables;
    EXPECT_EQ(qenLabelManager::fillVariablesFrom(variables, component, false), 1);
    ASSERT_EQ(variables.count(L"LAYER"), 1u);
    EXPECT_EQ(variables.at(L"LAYER"), CString(L"0"));
    EXPECT_EQ(variables.count(L"ObjectHandle"), 1u);

    // The style variable is set and the size variable is left out, so one call shows both the
    // stored value 3 and the default factor of 1.8.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LABEL_PGLYPH_STYLE", 3, eVarSaveDwg), 0);
    qenDbLabel* prepared =
        qenLabelManager::prepareLabel(block, component, 1, qenEntPropsContainer(), {{L"NAME", L"x"}});
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->glyphKind(), 3);
    EXPECT_DOUBLE_EQ(prepared->glyphSizeFactor(), 1.8) << "the size variable is missing";
    // prepareLabel() returns a label that is not yet in the database. Appending it hands it over
    // and registers it under its kind, and from then on it is addressed by its id.
    const AcDbObjectId id = qenLabelManager::appendLabel(prepared, L"CRVX_TEST", component, AcDbObjectId::kNull);
    ASSERT_FALSE(id.isNull());
    AcDbObjectIdArray found;
    ASSERT_EQ(qenLabelManager::getLabelsFor(found, L"CRVX_TEST", component, AcDbObjectId::kNull, block), 1);
    EXPECT_EQ(found.length(), 1);
    // The block asks for NAME and gets OTHER, so no placeholder can be resolved. As with
    // createLabel(), no label comes of it, and there is nothing to append or free.
    EXPECT_EQ(qenLabelManager::prepareLabel(block, component, 1, qenEntPropsContainer(), {{L"OTHER", L"x"}}),
              nullptr);
}
