#pragma once
// Helpers of the insulation, axis, reference-edge and internals view tests: two insulation
// records (outer yellow-green, lining blue), insulated parts, the shells drawn in a colour and a
// draw of every active view through the representation manager.
#include "DuctBodyTestSupport.h"

#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <cstdint>
#include <vector>

class DuctViewTest : public DuctBodyTest {
protected:
    void SetUp() override
    {
        DuctBodyTest::SetUp();
        if (HasFatalFailure())
            return;
        setSegmentsPerCircle(16);
        outerRecord = isoRecord(kOuter);
        innerRecord = isoRecord(kInner);
    }

    AcDbObjectId isoRecord(const AcCmEntityColor& colour)
    {
        auto* record = new qenIsoDictRec();
        AcCmColor c;
        c.setRGB(colour.red(), colour.green(), colour.blue());
        record->setColor(c);
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, record), Acad::eOk);
        record->close();
        return id;
    }

    // Outer insulation and lining of the thicknesses (0: none) with the two records.
    void insulate(qenDbDuct& duct, double outer, double inner = 0.0) const
    {
        duct.setIsoDicke(outer);
        duct.setParameterDouble(21, inner);
        duct.setIsoRecordId(outer > 0.0 ? outerRecord : AcDbObjectId::kNull);
        duct.setInnenIsoRecordId(inner > 0.0 ? innerRecord : AcDbObjectId::kNull);
    }

    bool drawIso(const AcDbObjectId& id)
    {
        qenDbDuctIsoDispRep iso;
        return drawWith(iso, id);
    }

    // Shells of the last draw in the colour (depth 0).
    std::vector<const AcGiRecordedPrimitive*> shellsIn(const AcCmEntityColor& colour) const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : shells())
            if (p->traits.color.color() == colour.color())
                out.push_back(p);
        return out;
    }

    // The layer shell among them: the one drawn with the body's face list.
    const AcGiRecordedPrimitive* layerShell(const AcCmEntityColor& colour) const
    {
        const auto& faces = qenDbDuctBodyUtils::s_faceList;
        const std::vector<std::int32_t> body(faces.asArrayPtr(), faces.asArrayPtr() + faces.length());
        const AcGiRecordedPrimitive* found = nullptr;
        for (const AcGiRecordedPrimitive* p : shellsIn(colour))
            if (p->faceList == body)
                found = p;
        return found;
    }

    // Every view switched on in the viewport drawn through the manager, in registration order.
    Acad::ErrorStatus drawViews(const AcDbObjectId& id, bool clear = true)
    {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() != Acad::eOk)
            return duct.openStatus();
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), duct.object());
        return QenDispRepMgr::instance()->draw(&stream);
    }

    template <class F>
    void setDrawingConfiguration(F change)
    {
        qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    const AcCmEntityColor kOuter{200, 220, 0};
    const AcCmEntityColor kInner{0, 80, 255};
    AcDbObjectId outerRecord, innerRecord;
};
