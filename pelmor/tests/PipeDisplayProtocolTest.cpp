// What the pipe representations share beyond their records: the axis and body traits, block
// drawing for plots and hidden-line views, and the end-on symbol blocks.
#include "PipeDrawTestSupport.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispTraits.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenPlanartRecord.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiCommonDraw.h>

// The tests share one recording from the base fixture. Drawing goes through withStream, which
// clears it first, so the checks afterwards see a single run. Regeneration type and plot flag are
// set before that call and survive the clearing, so a test has to put them back itself.
class PipeDisplayProtocolTest : public PipeDrawTest {
protected:
    // A block of the drawing with one line from the origin along X, coloured by index.
    AcDbObjectId lineBlock(const wchar_t* name, int colorIndex = 1)
    {
        AcDbBlockTable* table = nullptr;
        // EXPECT, since ASSERT needs a function without a return value.
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        // The block needs its name before it joins the table, which finds its records by name.
        block->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, block), Acad::eOk);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0));
        line->setColorIndex(static_cast<std::uint16_t>(colorIndex));
        block->appendAcDbEntity(line);
        line->close();
        // Block and line now belong to the database: they are closed, not deleted, and an object
        // left open for writing would make later opens fail.
        block->close();
        return id;
    }

    // Runs fn with a stream over the recording and the pipe.
    template <class Fn>
    void withStream(const AcDbObjectId& id, Fn fn)
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        // ASSERT leaves only this helper, so fn does not run on a pipe that could not be opened;
        // the calling test goes on.
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), part.object());
        fn(stream, *part);
    }
};

TEST_F(PipeDisplayProtocolTest, AxisTraitsTakeThePlanTypeColourAndWeightOnlyWhenItsColourIsExplicit)
{
    enterStandardSet();
    const AcDbObjectId id = pipe(1000.0);
    // A layer key of trade and plan type; the pipe on the layer it composes.
    ASSERT_GT(GetQeNtarVarsPtr()->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", CString(L"<<GGG>>_<<PP>>"), eVarSaveDwg), 0);
    // Each manager makes the record itself, so the trade and the plan type get their own kind of
    // record from one lambda.
    auto addRow = [&](qenBaseLayerPartManager* manager, const wchar_t* key, const wchar_t* layerKey) {
        qenLayerPartsBaseRecord* record = manager->newRecord();
        record->setLayerkuerzel(layerKey);
        return manager->appendRec(key, record, db, false);
    };
    const AcDbObjectId trade = addRow(qenGewerkeManager::instance(), L"H", L"HZG");
    const AcDbObjectId planType = addRow(qenPlanartenManager::instance(), L"AP", L"AP");
    // The layer name is the only link between pipe and plan type: setAxisSubEntityTraits gets the
    // stream alone and has to work back from the pipe's layer to the row.
    const CString layer = qenFrameworkManager::getLayername(nullptr, nullptr, &trade, &planType, nullptr, nullptr, true,
                                                            false, db);
    {
        // The scope closes the pipe before withStream opens it for reading, which would fail while
        // it is open for writing.
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        ASSERT_EQ(part->setLayer(layer.GetString()), Acad::eOk) << layer.GetString();
    }
    auto setPlanColour = [&](const AcCmColor& color) {
        AcDbObjectPointer<qenPlanartRecord> record(planType, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->setColor(color);
        // The weight is set in all three cases, so the cases the plan type loses show that its
        // weight is dropped along with its colour.
        record->setLineWeight(0, AcDb::kLnWt070);
    };
    AcCmColor explicitColour, byLayer;
    explicitColour.setColorIndex(5);
    byLayer.setByLayer();
    struct Case {
        const char* what;
        int sectionColour;
        AcCmColor planColour;
        bool planWins;
    };
    // Both conditions are needed, and each losing case lacks just one of them: the second has the
    // colour without the switch, the third the switch with a by-layer colour.
    for (const Case& c : {Case{"explicit, switch on", 1, explicitColour, true},
                          Case{"explicit, switch off", 0, explicitColour, false},
                          Case{"by layer, switch on", 1, byLayer, false}}) {
        setPlanColour(c.planColour);
        setConfiguration([&](qenVpDispCfg& cfg) { cfg.setUseSectionColorOnAxis(c.sectionColour); });
        withStream(id, [&](QenStreamAcad& stream, qenDbRohr&) {
            ASSERT_NE(stream.dbDispCfg(), nullptr);
            setAxisSubEntityTraits(stream);
            const AcGiRecordedTraits& traits = recording.currentTraits();
            if (c.planWins) {
                EXPECT_EQ(traits.color, explicitColour.entityColor()) << c.what;
                EXPECT_EQ(traits.lineWeight, AcDb::kLnWt070) << c.what;
            } else {
                EXPECT_EQ(traits.color, stream.dbDispCfg()->axisColor.entityColor()) << c.what;
                EXPECT_EQ(traits.lineWeight, static_cast<AcDb::LineWeight>(stream.dbDispCfg()->axisLineWeight))
                    << c.what;
            }
            // The line type comes from the configuration in every case, also when the plan type
            // wins.
            EXPECT_EQ(traits.lineTypeId, stream.dbDispCfg()->axisLinetype) << c.what;
            EXPECT_EQ(traits.selectionMarker, 0) << "no hidden-line view";
            // The marker of 0 has to be checked before this flag is set; the second call on the
            // same stream then changes it to 10000.
            stream.m_bHlrActive = true;
            setAxisSubEntityTraits(stream);
            EXPECT_EQ(recording.currentTraits().selectionMarker, 10000);
        });
    }
}

TEST_F(PipeDisplayProtocolTest, SurfaceModeOneTakesTheAlternativeMaterialAndModeZeroTheEntityColour)
{
    enterStandardSet();
    const AcDbObjectId id = pipe(1000.0);
    AcDbObjectId material;
    {
        AcDbDictionary* materials = nullptr;
        ASSERT_EQ(db->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbMaterial();
        ASSERT_EQ(materials->setAt(L"Steel", record, material), Acad::eOk);
        record->close();
        materials->close();
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        // The pipe carries both an alternative material and a colour of its own, so each surface
        // mode has something to pick and something to ignore.
        part->setAltMatId(material);
        part->setColorIndex(3);
    }
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(eOberflaecheMaterial); });
    withStream(id, [&](QenStreamAcad& stream, qenDbRohr& part) {
        setBodySubEntityTraits(&part, stream);
        EXPECT_EQ(recording.currentTraits().materialId, material);
        EXPECT_EQ(recording.currentTraits().lineWeight, part.lineWeight());
        // An alternative colour of none is not written, so the recording keeps the black it has
        // after clearing.
        if (part.getAltMatColor().isNone()) {
            EXPECT_EQ(recording.currentTraits().color, AcCmEntityColor(0, 0, 0)) << "the colour set before stays";
        } else {
            EXPECT_EQ(recording.currentTraits().color, part.getAltMatColor().entityColor());
        }
        // The hide command sets no material.
        recording.setRegenType(kAcGiHideOrShadeCommand);
        // The first call left the material in the traits; without this reset a null id could not
        // show that the second call sets none.
        stream.commonDraw()->subEntityTraits().setMaterial(AcDbObjectId::kNull);
        setBodySubEntityTraits(&part, stream);
        EXPECT_TRUE(recording.currentTraits().materialId.isNull());
        recording.setRegenType(kAcGiStandardDisplay);
    });
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(eOberflaecheObjektfarbe); });
    withStream(id, [&](QenStreamAcad& stream, qenDbRohr& part) {
        // A colour used nowhere else: if the function set nothing, it would still be there.
        stream.commonDraw()->subEntityTraits().setTrueColor(AcCmEntityColor(12, 34, 56));
        setBodySubEntityTraits(&part, stream);
        EXPECT_EQ(recording.currentTraits().color, part.entityColor());
        // The global material applies although the pipe still has its alternative one.
        EXPECT_EQ(recording.currentTraits().materialId, db->globalMaterial());
    });
}

TEST_F(PipeDisplayProtocolTest, ABlockIsDrawnEntityByEntityForAHiddenLinePlotElseAsOneDrawable)
{
    enterStandardSet();
    const AcDbObjectId id = pipe(1000.0);
    const AcDbObjectId blockId = lineBlock(L"SYMBOL", 1);
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5));
    struct Case {
        const char* what;
        AcGiRegenType regen;
        bool plot;
        bool oneDrawable;
    };
    // Hide and plot have to come together; either alone still hands over the block as one
    // drawable.
    for (const Case& c : {Case{"screen", kAcGiStandardDisplay, false, true}, Case{"hide on screen", kAcGiHideOrShadeCommand, false, true},
                          Case{"plot, no hide", kAcGiStandardDisplay, true, true},
                          Case{"hidden-line plot", kAcGiHideOrShadeCommand, true, false}}) {
        recording.setRegenType(c.regen);
        recording.setPlotGeneration(c.plot);
        withStream(id, [&](QenStreamAcad& stream, qenDbRohr& part) {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
            drawBlockContents(&part, block.object(), shift, stream.commonDraw(), false);
        });
        const auto draws = top(AcGiRecordedPrimitive::kDraw);
        // Both ways give one top-level draw, as the block holds a single line; the type of the
        // drawable tells them apart.
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_EQ(dynamic_cast<const AcDbBlockTableRecord*>(draws[0]->drawable) != nullptr, c.oneDrawable) << c.what;
        const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(AcGePoint3d(0, 0, 5))) << c.what;
        if (!c.oneDrawable) {
            EXPECT_EQ(draws[0]->traits.colorIndex(), 1) << "the line's own colour";
        }
    }
    recording.setPlotGeneration(false);
    recording.setRegenType(kAcGiStandardDisplay);
}

TEST_F(PipeDisplayProtocolTest, NestedBlockDrawingDrawsTransformedCopiesAndNeverWritesTheBlock)
{
    enterStandardSet();
    const AcDbObjectId id = pipe(1000.0);
    const AcDbObjectId inner = lineBlock(L"INNER", 2);
    const AcDbObjectId outer = lineBlock(L"OUTER", 3);
    {
        AcDbObjectPointer<AcDbBlockTableRecord> block(outer, AcDb::kForWrite);
        // Appended after the outer line, so the inner line is drawn second.
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, 10, 0), inner);
        block->appendAcDbEntity(reference);
        reference->close();
    }
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
    withStream(id, [&](QenStreamAcad& stream, qenDbRohr& part) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(outer, AcDb::kForRead);
        drawBlockContents(&part, block.object(), shift, stream.commonDraw(), true);
    });
    const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(AcGePoint3d(100, 0, 0)));
    // The inner origin goes to (0, 10, 0) by the reference and on to (100, 10, 0) by the shift.
    EXPECT_TRUE(lines[1]->worldPoint(0).isEqualTo(AcGePoint3d(100, 10, 0))) << "the reference's transform too";
    EXPECT_EQ(lines[0]->traits.colorIndex(), 3);
    EXPECT_EQ(lines[1]->traits.colorIndex(), 2);
    // The blocks' own lines stay where they were, unmodified.
    for (const AcDbObjectId& blockId : {inner, outer}) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        for (const AcDbObjectId& entityId : block->entityIds()) {
            AcDbObjectPointer<AcDbLine> line(entityId, AcDb::kForRead);
            // The outer block also holds the reference, which does not open as an AcDbLine and is
            // skipped.
            if (line.openStatus() != Acad::eOk)
                continue;
            EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d::kOrigin));
            EXPECT_FALSE(line->isModified());
        }
    }
}

TEST_F(PipeDisplayProtocolTest, TheShadowBlockIsFoundByItsExactNameFirstThenByPartThenLoaded)
{
    enterStandardSet();
    const AcDbObjectId id = pipe(1000.0);
    AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
    // Nothing in the drawing: both are loaded from the module's symbol folder.
    const AcDbObjectId loadedPlain = part->getShadowPipeBlock(false);
    ASSERT_FALSE(loadedPlain.isNull());
    const AcDbObjectId loadedHidden = part->getShadowPipeBlock(true);
    ASSERT_FALSE(loadedHidden.isNull());
    EXPECT_NE(loadedPlain, loadedHidden);
    EXPECT_EQ(part->getShadowPipeBlock(false), loadedPlain) << "found again, not loaded twice";
    {
        AcDbObjectPointer<AcDbBlockTableRecord> block(loadedPlain, AcDb::kForRead);
        std::wstring name;
        block->getName(name);
        EXPECT_EQ(name, L"q3dshadowPipe");
    }
    // Closed before the document changes, since the pipe belongs to the first drawing.
    part.close();

    // A drawing holding only a block whose name contains the plain one's: that block, for both.
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    // lineBlock and pipe work on db, so it has to follow the new document.
    db = acDocManager->curDocument()->database();
    const AcDbObjectId hiddenOnly = lineBlock(L"q3dshadowPipeHidden");
    // The standard set was entered in the first drawing, so this pipe gets a null record id.
    const AcDbObjectId other = pipe(500.0, AcDbObjectId::kNull);
    AcDbObjectPointer<qenDbRohr> second(other, AcDb::kForRead);
    ASSERT_EQ(second.openStatus(), Acad::eOk);
    EXPECT_EQ(second->getShadowPipeBlock(true), hiddenOnly);
    // q3dshadowPipeHidden contains q3dshadowPipe, so the request for the plain block is answered
    // with it instead of a newly loaded one.
    EXPECT_EQ(second->getShadowPipeBlock(false), hiddenOnly) << "the substring rule";
    second.close();
    // Once the plain block exists, its exact name wins although the hidden one comes first.
    const AcDbObjectId plain = lineBlock(L"q3dshadowPipe");
    second.open(other, AcDb::kForRead);
    // A search by substring alone would still stop at the hidden block. The other direction has no
    // such overlap: the plain name does not contain the hidden one.
    EXPECT_EQ(second->getShadowPipeBlock(false), plain);
    EXPECT_EQ(second->getShadowPipeBlock(true), hiddenOnly);
}
