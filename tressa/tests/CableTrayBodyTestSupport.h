#pragma once
// Helpers of the body-view tests: trays made through the creation operations from a variable
// catalogue record (run along X, section height along Z), drawn through a representation into a
// recording of the active viewport; the body shell of the last draw (its indices checked against
// its vertices), its faces, the lines drawn and SVG renderings under build/test-artefacts.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// One recorded shell in world coordinates.
struct TrayShell {
    std::vector<AcGePoint3d> points;
    std::vector<std::int32_t> faces;
    std::vector<std::uint8_t> edges;

    // Face counts in order (negative: holes).
    std::vector<int> counts() const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < faces.size(); i += static_cast<std::size_t>(std::abs(faces[i])) + 1)
            out.push_back(faces[i]);
        return out;
    }
    // The indices of face k.
    std::vector<int> face(int k) const
    {
        std::size_t i = 0;
        for (int n = 0; n < k && i < faces.size(); ++n)
            i += static_cast<std::size_t>(std::abs(faces[i])) + 1;
        if (i >= faces.size())
            return {};
        return std::vector<int>(faces.begin() + static_cast<long>(i) + 1,
                                faces.begin() + static_cast<long>(i) + 1 + std::abs(faces[i]));
    }
    // The edge flags of face k.
    std::vector<std::uint8_t> faceEdges(int k) const
    {
        std::size_t i = 0, e = 0;
        for (int n = 0; n < k && i < faces.size(); ++n) {
            e += static_cast<std::size_t>(std::abs(faces[i]));
            i += static_cast<std::size_t>(std::abs(faces[i])) + 1;
        }
        if (i >= faces.size())
            return {};
        return std::vector<std::uint8_t>(edges.begin() + static_cast<long>(e),
                                         edges.begin() + static_cast<long>(e) + std::abs(faces[i]));
    }
    // Faces whose vertices all lie in the plane x = c (within 1e-6).
    int facesAtX(double c) const
    {
        int n = 0;
        for (std::size_t k = 0; k < counts().size(); ++k) {
            bool all = true;
            for (const int i : face(static_cast<int>(k)))
                all = all && std::fabs(points[static_cast<std::size_t>(i)].x - c) < 1e-6;
            n += all ? 1 : 0;
        }
        return n;
    }
};

class CableTrayBodyTest : public TressaTest {
protected:
    void SetUp() override
    {
        TressaTest::SetUp();
        if (HasFatalFailure())
            return;
        recording.setDatabase(db);
        recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
        setViewport([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilVereinfacht); });
        qenDbCableTrayAnschluss::setShadows(0);
    }

    void TearDown() override
    {
        qenDbCableTrayBodyUtils::s_tray = nullptr;
        TressaTest::TearDown();
    }

    template <class F>
    void setViewport(F change)
    {
        qenVpDispCfg* cfg = nullptr;
        const AcDbObjectId id = qenDispCfgManager::getVpDispCfg(db, CorvexUiWrapper::acedActiveViewportId());
        ASSERT_EQ(qenVpDispCfg::open(cfg, id, AcDb::kForWrite), Acad::eOk);
        change(*cfg);
        cfg->close();
    }

    // Circles of n points: the viewport's restricted count at a fine deviation.
    void setSegmentsPerCircle(int n)
    {
        setViewport([n](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(1);
            cfg.setSegmentsForRestriction(n);
        });
        recording.setDeviation(0.001);
    }

    // A variable record of a "KabelKanalVariabel" dictionary: sizes from the parameters.
    AcDbObjectId variableRecord()
    {
        if (!m_record.isNull())
            return m_record;
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
        EXPECT_NE(dict, nullptr);
        if (dict == nullptr)
            return m_record;
        AcDbObjectId dictId;
        {
            AcDbDictionaryPointer named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
            EXPECT_EQ(named->setAt(L"VARIABEL", dict, dictId), Acad::eOk);
        }
        auto* record = new qenDbCabletrayDataDictRecord();
        m_record = dict->appendRec(record);
        record->close();
        dict->close();
        return m_record;
    }

    // A part of the type made from its start point at the origin along X (section height along
    // Z), 300 x 60 unless the parameters say otherwise.
    std::unique_ptr<qenDbCableTray> created(elektroBauteilTyp typ, int ends,
                                            const std::vector<std::pair<int, double>>& parameters)
    {
        auto tray = std::make_unique<qenDbCableTray>();
        for (int i = 0; i < ends; ++i)
            tray->addAnschluss();
        tray->setBauteilTyp(typ);
        tray->setParameterDouble(1, 60.0);
        tray->setParameterDouble(2, 300.0);
        tray->setParameterDouble(3, 60.0);
        tray->setParameterDouble(4, 300.0);
        tray->setParameterDouble(8, 300.0);
        for (auto [index, value] : parameters)
            tray->setParameterDouble(index, value);
        EXPECT_EQ(tray->setDataWithStartPoint(variableRecord(), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              -AcGeVector3d::kYAxis),
                  1);
        return tray;
    }

    // A straight tray 300 x 60 along X from the origin.
    std::unique_ptr<qenDbCableTray> straight(double length = 1000.0,
                                             std::initializer_list<std::pair<int, double>> more = {})
    {
        auto tray = created(eKabelKanal, 2, {{0, length}});
        for (auto [index, value] : more)
            tray->setParameterDouble(index, value);
        tray->updateGeometry();
        return tray;
    }

    bool drawWith(QenDbDispRep& rep, qenDbCableTray& tray, bool clear = true)
    {
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), &tray);
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    bool drawBody(qenDbCableTray& tray, bool clear = true)
    {
        qenDbCableTrayBodyDispRep body;
        return drawWith(body, tray, clear);
    }

    // The tray in model space (so that its segment counts are those of a drawing's object),
    // drawn open for read.
    bool drawInDrawing(std::unique_ptr<qenDbCableTray> tray)
    {
        const AcDbObjectId id = addToModelSpace(tray.release());
        AcDbObjectPointer<qenDbCableTray> opened(id, AcDb::kForRead);
        EXPECT_EQ(opened.openStatus(), Acad::eOk);
        return opened.openStatus() == Acad::eOk && drawBody(*opened.object());
    }

    // The body shell of the last draw: the first shell at depth 0 (the end caps follow it).
    TrayShell bodyShell() const
    {
        TrayShell shell;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kShell)) {
            if (p->depth != 0)
                continue;
            for (std::size_t i = 0; i < p->points.size(); ++i)
                shell.points.push_back(p->worldPoint(i));
            shell.faces = p->faceList;
            if (p->edgeData)
                shell.edges = p->edgeData->visibility;
            break;
        }
        // Every index within the vertices, every face edge with its flag.
        std::size_t edges = 0;
        for (std::size_t i = 0; i < shell.faces.size();) {
            const int n = std::abs(shell.faces[i]);
            for (int k = 1; k <= n; ++k) {
                const std::int32_t index = i + k < shell.faces.size() ? shell.faces[i + k] : -1;
                EXPECT_TRUE(index >= 0 && static_cast<std::size_t>(index) < shell.points.size())
                    << "index " << index << " of " << shell.points.size() << " vertices";
            }
            edges += static_cast<std::size_t>(n);
            i += static_cast<std::size_t>(n) + 1;
        }
        EXPECT_EQ(shell.edges.size(), edges);
        return shell;
    }

    int shellCount() const
    {
        int n = 0;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kShell))
            n += p->depth == 0 ? 1 : 0;
        return n;
    }

    // Two-point polylines of the last draw.
    std::vector<const AcGiRecordedPrimitive*> lines() const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
            if (p->points.size() == 2 && p->depth == 0)
                out.push_back(p);
        return out;
    }

    std::vector<const AcGiRecordedPrimitive*> polylines() const
    {
        return recording.primitives(AcGiRecordedPrimitive::kPolyline);
    }

    // The recording as an SVG under build/test-artefacts.
    void writeSvg(const std::string& name, const AcGeVector3d& view = AcGeVector3d(-1.0, -1.5, 1.0))
    {
        AcGiSvgOptions options;
        options.viewDirection = view.normal();
        options.background = "#ffffff";
        const std::wstring path = (qentest::artefactDir() / ("cabletray_" + name + ".svg")).wstring();
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
    }

    AcGiRecording recording;

private:
    AcDbObjectId m_record;
};

inline bool nearPoint(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-6) { return a.distanceTo(b) < tol; }
