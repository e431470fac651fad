/*
 * Gives pipe drawing tests a fixture that catches what a display representation draws in a
 * recording kept in memory. Set-up ties the recording to the test drawing, fixes the view
 * direction and switches the active viewport's configuration to eBauteilDetailliert. A test then
 * appends a pipe, may insulate it, draws it and looks through the recorded primitives. The helpers
 * pass pipes on by object id and open them afresh, so a pipe has to be closed between calls.
 */
#pragma once
// Helpers of the pipe drawing tests: a recording over the test drawing, the active viewport's
// display configuration, straight pipes of the standard record, an insulation record and the
// primitives of the last draw.
#include "PelmorTestFixture.h"

#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcGiRecording.h>
#include <acad/acedViewport.h>

class PipeDrawTest : public PelmorTest {
protected:
    void SetUp() override
    {
        PelmorTest::SetUp();
        // A fatal assertion in the base set-up leaves only that function; without this check the
        // lines below would still run.
        if (HasFatalFailure())
            return;
        recording.setDatabase(db);
        // The direction is at right angles to X, so a pipe along X is seen at its full length.
        recording.view().setViewDirection(AcGeVector3d(0.0, -1.0, 0.3));
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    }

    // The change must leave the configuration open, as it is closed here afterwards.
    template <class F>
    void setConfiguration(F change)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    // A pipe of the record (the standard one by default) from the origin along X, closed.
    AcDbObjectId pipe(double length, const AcDbObjectId& record = AcDbObjectId::kNull,
                      const AcGeVector3d& direction = AcGeVector3d::kXAxis)
    {
        auto* part = new qenDbRohr();
        // The up vector may not run along the pipe, so a pipe parallel to Z takes X. The length
        // multiplies the direction as given: only a unit vector yields the stated length.
        EXPECT_EQ(part->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin + direction * length,
                                    direction.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis
                                                                                 : AcGeVector3d::kZAxis),
                  1);
        const AcDbObjectId id = append(part);
        part->setDimensions(record.isNull() ? pipeRecordId : record);
        part->close();
        return id;
    }

    // An insulation record of the drawing (colour index 3, line weight 0.35).
    AcDbObjectId isoRecord()
    {
        AcDbDictionary* named = nullptr;
        EXPECT_EQ(db->getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
        auto* record = new qenIsoDictRec();
        AcCmColor color;
        color.setColorIndex(3);
        record->setColor(color);
        record->setLineWeight(AcDb::kLnWt035);
        AcDbObjectId id;
        // The key is fixed, so a second call in the same drawing gives that entry to a new record.
        EXPECT_EQ(named->setAt(L"TEST_ISO", record, id), Acad::eOk);
        record->close();
        named->close();
        return id;
    }

    void insulate(const AcDbObjectId& id, double thickness, int bezug = 4)
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->setIsoRecordId(isoRecord());
        // Only the reference at index 0 is set, and the number is cast without a range check.
        part->setBezugAt(0, static_cast<enBezugType>(bezug));
        part->changeIsostaerke(thickness);
    }

    // With clear set to false the primitives of several draws add up in the recording.
    bool drawWith(QenDbDispRep& rep, const AcDbObjectId& id, bool clear = true)
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), part.object());
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    // Leaves out nested primitives. The pointers refer to the recording's own entries, so use them
    // before the next clearing draw.
    std::vector<const AcGiRecordedPrimitive*> top(AcGiRecordedPrimitive::Kind kind) const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(kind))
            if (p->depth == 0)
                out.push_back(p);
        return out;
    }

    AcGiRecording recording;
};
