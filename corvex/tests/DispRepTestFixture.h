#pragma once
// A fresh document with the display classes registered, a recording drawing context on its
// database, and helpers to add entities and to change the active viewport's configuration.
#include "DisplayConfigFixture.h"

#include "corvex/display/QenDbDispRep.h"
#include "corvex/display/qenVisibiltyDict.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcGiRecording.h>

class DispRepTest : public DisplayConfigTest {
protected:
    void SetUp() override
    {
        DisplayConfigTest::SetUp();
        if (HasFatalFailure())
            return;
        QenDbDispRep::rxInit();
        qenVisibiltyDict::rxInit();
        recording.setDatabase(db);
    }

    // A line added to the current space.
    AcDbObjectId addLine(const AcGePoint3d& from = AcGePoint3d(0, 0, 0), const AcGePoint3d& to = AcGePoint3d(1, 0, 0))
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        if (space == nullptr)
            return id;
        auto* line = new AcDbLine(from, to);
        EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        space->close();
        return id;
    }

    // Changes the active viewport's configuration.
    template <class F>
    void changeViewportConfiguration(F change)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    void setRestriction(int active, int segments)
    {
        changeViewportConfiguration([&](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(active);
            cfg.setSegmentsForRestriction(segments);
        });
    }

    void setViewTypeActive(const wchar_t* key, int active)
    {
        changeViewportConfiguration([&](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(key, active); });
    }

    AcGiRecording recording;
};
