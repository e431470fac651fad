#pragma once
// Helpers of the body-view tests: a recording over the test drawing, the active viewport's
// display configuration, parts in model space drawn through a representation, the last shell,
// the lines drawn and SVG renderings under build/test-artefacts.
#include "DuctGeometryTestSupport.h"

#include "dravik/display/qenDbDuctDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>
#include <acad/acedViewport.h>

#include <cmath>
#include <string>
#include <vector>

// The protected frame width of an end, set as the connector data would (a frame connector).
struct FrameAccess : qenDbDuctAnschluss {
    static void setFrame(qenDbDuctAnschluss& end, double frame)
    {
        end.*(&FrameAccess::m_rahmenbreite) = frame;
        end.setFlags(frame > 0.0 ? qenDbDuctAnschluss::kRahmenverbinderBit : 0);
    }
};

class DuctBodyTest : public DuctGeometryTest {
protected:
    void SetUp() override
    {
        DuctGeometryTest::SetUp();
        if (HasFatalFailure())
            return;
        recording.setDatabase(db);
        // From the side and a little above: plain views see the outline lines.
        recording.view().setViewDirection(AcGeVector3d(0.0, -1.0, 0.0));
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilVereinfacht); });
    }

    void TearDown() override
    {
        qenDbDuctBodyUtils::s_duct = nullptr;
        DuctGeometryTest::TearDown();
    }

    template <class F>
    void setConfiguration(F change)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    // Round and oval outlines of n points: the viewport's restricted count at a fine deviation.
    void setSegmentsPerCircle(int n)
    {
        setConfiguration([n](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(1);
            cfg.setSegmentsForRestriction(n);
        });
        recording.setDeviation(0.001);
    }

    // A round 90-degree (or other) bend of diameter 200 from the origin along X: axis radius 200,
    // 300 from the corner to each end (legs of 100), the step count its own or 0.
    AcDbObjectId roundBend(double angle = 90.0, int ownSteps = 0)
    {
        const std::wstring items = L"  R=A1::200:0:0.5:0:1:1:" + std::to_wstring(static_cast<int>(angle)) +
                                   L":200:300:0:3\n";
        AcDbObjectId record = catalogRecord(L"RundBogenGlattV2", items);
        auto bend = bareDuct(103, 2, KanalflanschRund, 160.0);
        bend->setParameterDouble(15, angle);
        EXPECT_EQ(bend->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis),
                  1);
        bend->setParameterInt(1, ownSteps);
        return addToModelSpace(bend.release());
    }

    // A catalogue record of a rectangular straight part 200x400 whose block "K200x400" holds one
    // line along its Y axis (the body view of a mode-1 part draws the block only).
    AcDbObjectId blockCatalogRecord()
    {
        AcDbObjectId blockId;
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        if (table == nullptr)
            return AcDbObjectId::kNull;
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"K200x400");
        EXPECT_EQ(table->add(blockId, block), Acad::eOk);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d(0, 1, 0));
        block->appendAcDbEntity(line);
        line->close();
        block->close();
        const AcDbObjectId record = catalogRecord(L"RechteckKanalFix", L"  R=K200x400::200:400:0.8:0:0:0:1250:1:Demo\n");
        AcDbObjectPointer<qenPartsDataDictRecord> opened(record, AcDb::kForWrite);
        EXPECT_EQ(opened.openStatus(), Acad::eOk);
        if (opened.openStatus() == Acad::eOk)
            opened->setBlockId(blockId);
        return record;
    }

    // A flexible duct DN 200 from the origin through (500, 200) to (1000, 0).
    static std::unique_ptr<qenDbDuct> flexDuct()
    {
        auto flex = straightDuct(101, 1000.0, KanalflanschRund, 200.0, 200.0);
        AcGePoint3dArray control;
        control.append(AcGePoint3d(0, 0, 0));
        control.append(AcGePoint3d(500, 200, 0));
        control.append(AcGePoint3d(1000, 0, 0));
        flex->setFlexControlPoints(control);
        return flex;
    }

    // The part drawn by the representation through a viewport stream (the part open for read).
    bool drawWith(QenDbDispRep& rep, const AcDbObjectId& id, bool clear = true)
    {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        EXPECT_EQ(duct.openStatus(), Acad::eOk);
        if (duct.openStatus() != Acad::eOk)
            return false;
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), duct.object());
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    bool drawBody(const AcDbObjectId& id, bool clear = true)
    {
        qenDbDuctBodyDispRep body;
        return drawWith(body, id, clear);
    }

    // The shells of the last draw (depth 0: not those of nested blocks).
    std::vector<const AcGiRecordedPrimitive*> shells() const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kShell))
            if (p->depth == 0)
                out.push_back(p);
        return out;
    }

    // The body shell: the first shell drawn.
    const AcGiRecordedPrimitive* bodyShell() const
    {
        const auto all = shells();
        return all.empty() ? nullptr : all.front();
    }

    std::vector<const AcGiRecordedPrimitive*> polylines() const
    {
        return recording.primitives(AcGiRecordedPrimitive::kPolyline);
    }

    // Two-point polylines (lines) of the last draw.
    std::vector<const AcGiRecordedPrimitive*> lines() const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : polylines())
            if (p->points.size() == 2 && p->depth == 0)
                out.push_back(p);
        return out;
    }

    // Lines of the last draw that do not lie in the plane of one of the part's connections (the
    // connection bodies close their rings with such lines): the outline lines.
    std::vector<const AcGiRecordedPrimitive*> outlineLines(const AcDbObjectId& id) const
    {
        std::vector<AcGePlane> planes;
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() == Acad::eOk)
            for (int i = 0; i < duct->getAnschlussCount(false); ++i)
                planes.push_back(duct->getKanalAnschluss(i)->getPlane());
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : polylines()) {
            if (p->depth != 0 || p->points.size() < 2)
                continue;
            bool inEndPlane = false;
            for (const AcGePlane& plane : planes) {
                bool all = true;
                for (const AcGePoint3d& q : p->points)
                    all = all && std::fabs(plane.signedDistanceTo(q)) < 1e-6;
                inEndPlane = inEndPlane || all;
            }
            if (!inEndPlane)
                out.push_back(p);
        }
        return out;
    }

    // The recording as an SVG under build/test-artefacts.
    void writeSvg(const std::string& name, const AcGeVector3d& view = AcGeVector3d(-1.0, -1.5, 1.0))
    {
        AcGiSvgOptions options;
        options.viewDirection = view.normal();
        options.background = "#ffffff";
        const std::wstring path = (qentest::artefactDir() / (name + ".svg")).wstring();
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
    }

    AcGiRecording recording;
};
