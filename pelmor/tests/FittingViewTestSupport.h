#pragma once
// Helpers of the bend and tee view tests: catalogue leaves with the fields a view reads, parts
// placed from them, an insulation record, the active viewport's display configuration, a
// recording the views draw into (a world or viewport draw, explode or hidden-line on request),
// the solids and meshes drawn, and SVG renderings under build/test-artefacts.
#include "PelmorTestFixture.h"

#include "pelmor/fittings/qenDbBogenDispReps.h"
#include "pelmor/fittings/qenDbTStueckDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>
#include <acad/acedViewport.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pelmortest {

// The fields of a "Boegen rawData" leaf a bend's views read (millimetres, degrees).
struct BendLeaf {
    double dn = 100.0, outer = 114.3, wall = 3.6, angle = 90.0, radius = 150.0;
    int segments = 0;
    double extA = 0.0, extDiameterA = 0.0, depthA = 0.0, socketA = 0.0;
    double extE = 0.0, extDiameterE = 0.0, depthE = 0.0, socketE = 0.0;

    std::wstring text() const
    {
        std::wostringstream out;
        // ArtNr, block, DN, D, wall, weight, angle, min and max angle, radius, segments, then per
        // end minimum and maximum extension, extension diameter, insertion depth, socket diameter.
        out << L"  R1=B" << dn << L"::" << dn << L':' << outer << L':' << wall << L":2:" << angle << L":0:180:"
            << radius << L':' << segments << L':' << extA << L':' << extA << L':' << extDiameterA << L':' << depthA
            << L':' << socketA << L':' << extE << L':' << extE << L':' << extDiameterE << L':' << depthE << L':'
            << socketE << L":A:E\n";
        return out.str();
    }
};

struct TeeLeg {
    double dn = 100.0, outer = 114.3, length = 100.0, wall = 3.6, zone = 0.0, zoneDiameter = 0.0, depth = 0.0,
           socket = 0.0;
};

// A "TStueck rawData V1" leaf: per connection A, T, E (in that order) the DN, D, leg length, wall, minimum and
// maximum end zone, end-zone diameter, insertion depth and socket diameter; then the reducer.
inline std::wstring teeLeafText(const TeeLeg& a, const TeeLeg& e, const TeeLeg& t, double reducer = 0.0)
{
    std::wostringstream out;
    out << L"  R1=T" << a.dn << L"::3";
    for (const TeeLeg* leg : {&a, &t, &e})
        out << L':' << leg->dn << L':' << leg->outer << L':' << leg->length << L':' << leg->wall << L':' << leg->zone
            << L':' << leg->zone << L':' << leg->zoneDiameter << L':' << leg->depth << L':' << leg->socket;
    out << L':' << reducer << L":A:T:E\n";
    return out.str();
}

}  // namespace pelmortest

class FittingViewTest : public PelmorTest {
protected:
    void SetUp() override
    {
        PelmorTest::SetUp();
        recording.setDatabase(db);
        recording.view().setViewDirection(AcGeVector3d(0.0, 0.0, 1.0));
        setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    }

    template <class F>
    void setConfiguration(F change)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    // Circles of n segments at a fine deviation.
    void setSegmentsPerCircle(int n)
    {
        setConfiguration([n](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(1);
            cfg.setSegmentsForRestriction(n);
        });
        recording.setDeviation(0.001);
    }

    // The record of a catalogue with the one leaf, entered as its own parts set.
    AcDbObjectId enterRecord(const wchar_t* variant, const std::wstring& leaf, const wchar_t* header = L"")
    {
        std::vector<AcDbObjectId> ids;
        const std::wstring name = L"SET" + std::to_wstring(++m_sets);
        enterSet(db, name.c_str(), {{variant, pelmortest::catalogue(header, leaf, L"Fittings")}}, &ids);
        return ids.empty() ? AcDbObjectId::kNull : recordAt(ids[0], 0);
    }

    // A bend of the leaf from the origin along X turning toward Y by its angle (or the given one
    // for a variable record), insulated with the thickness when above 0.
    AcDbObjectId bend(const pelmortest::BendLeaf& leaf, double insulation = 0.0, double angle = -1.0)
    {
        const AcDbObjectId record = enterRecord(L"Boegen rawData", leaf.text());
        auto* part = new qenDbBogen();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                              (angle < 0.0 ? leaf.angle : angle) * pelmortest::kPi / 180.0),
                  1);
        if (insulation > 0.0) {
            part->setIsoRecordId(insulationRecord());
            part->changeIsostaerke(insulation);
        }
        part->close();
        return id;
    }

    // A tee of the leaf with its inlet at the origin, the run along X and the branch toward Y.
    AcDbObjectId tee(const std::wstring& leaf, double insulation = 0.0)
    {
        const AcDbObjectId record = enterRecord(L"TStueck rawData V1", leaf);
        auto* part = new qenDbTStueck();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                              0.0),
                  1);
        if (insulation > 0.0) {
            part->setIsoRecordId(insulationRecord());
            part->changeIsostaerke(insulation);
        }
        part->close();
        return id;
    }

    AcDbObjectId insulationRecord()
    {
        if (m_insulation.isNull()) {
            auto* record = new qenIsoDictRec();
            AcCmColor colour;
            colour.setRGB(230, 180, 40);
            record->setColor(colour);
            EXPECT_EQ(db->addAcDbObject(m_insulation, record), Acad::eOk);
            record->close();
        }
        return m_insulation;
    }

    // Draws the part through the view into the recording (cleared first): a viewport draw unless
    // a world draw is asked, with the regeneration type and the hidden-line flag.
    bool drawWith(QenDbDispRep& rep, const AcDbObjectId& id, AcGiRegenType regen = kAcGiStandardDisplay,
                  bool hiddenLine = false, bool world = false, bool clear = true)
    {
        AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForRead);
        EXPECT_EQ(part.openStatus(), Acad::eOk);
        if (clear)
            recording.clear();
        recording.setRegenType(regen);
        std::unique_ptr<QenStreamAcad> stream =
            world ? std::make_unique<QenStreamAcad>(&recording.worldDraw(), part.object())
                  : std::make_unique<QenStreamAcad>(&recording.viewportDraw(), part.object());
        stream->m_bHlrActive = hiddenLine;
        QenDispRepTData data;
        return rep.draw(*stream, data);
    }

    std::vector<const AcGiRecordedPrimitive*> of(AcGiRecordedPrimitive::Kind kind) const
    {
        return recording.primitives(kind);
    }

    // The solids of the last draw and their summed volume.
    double solidVolume(int* count = nullptr) const
    {
        double sum = 0.0;
        int n = 0;
        for (const AcGiRecordedPrimitive& p : recording.primitives()) {
            if (!p.solid)
                continue;
            ++n;
            double volume = 0.0, a[3], b[3], c[3], g[3];
            AcGePoint3d centroid;
            AcGeVector3d axes[3];
            AcDbExtents box;
            EXPECT_EQ(p.solid->getMassProp(volume, centroid, a, b, c, axes, g, box), Acad::eOk);
            sum += volume;
        }
        if (count != nullptr)
            *count = n;
        return sum;
    }

    void writeSvg(const std::string& name, const AcGeVector3d& view = AcGeVector3d(-1.0, -1.5, 1.0))
    {
        AcGiSvgOptions options;
        options.viewDirection = view.normal();
        options.background = "#ffffff";
        const std::wstring path = (qentest::artefactDir() / (name + ".svg")).wstring();
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
    }

    AcGiRecording recording;

private:
    int m_sets = 0;
    AcDbObjectId m_insulation;
};
