/*
 * Sets up drawings in which contour areas lie under, beside or far from solids of an attached
 * second drawing, and measures the rooms made from them. A test adds contours to the host drawing,
 * has the second drawing built, saved, attached and loaded, passes a contour's id on as an entry,
 * and reads the z range of the resulting rooms object. Storey and label are optional steps, so a
 * test can leave out just the input whose absence it examines.
 */
#pragma once
// Room contours for the space-boundary tests: contour areas, storeys and the IFC drawing
// referenced over them (slabs, roofs and walls in a resolved external reference).
#include "ContourAreaTestSupport.h"
#include "SpaceBoundaryFixture.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>

#include <algorithm>
#include <limits>

class RoomContourTest : public SpaceBoundaryTest {
protected:
    void SetUp() override
    {
        qenDbBaseObject::rxInit();
        qenDbContourArea::rxInit();
        SpaceBoundaryTest::SetUp();
    }

    AcDbObjectId contour(int type, double x0, double y0, double width, double depth, double z,
                         const wchar_t* guid = nullptr)
    {
        auto* area = new qenDbContourArea();
        area->setType(static_cast<qenDbContourArea::EType>(type));
        AcGePoint3dArray points = contourRectangle(x0, y0, width, depth);
        for (AcGePoint3d& p : points)
            p.z = z;
        area->setContour(points);
        const AcDbObjectId id = addToModelSpace(area);
        // The IFC data goes on by object id, so the area has to be in the database first.
        if (guid != nullptr)
            setIfc(id, nullptr, guid);
        return id;
    }

    void labelArea(const AcDbObjectId& area, const AcDbObjectId& label)
    {
        AcDbObjectPointer<qenDbContourArea> open(area, AcDb::kForWrite);
        // ASSERT_EQ leaves only this helper; the calling test runs on with the failure recorded.
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        open->setLabelId(label);
    }

    void storey(int height)
    {
        addRow<qenGeschossRecord>(qenGeschossManager::instance(), L"00", L"EG", [&](auto& r) {
            r.setNummer(0);
            r.setHoehe(height);
        });
    }

    // The IFC drawing: its solids (made by the callback in that drawing's model space), attached
    // as a resolved external reference at the origin.
    template <class Fill>
    void architecture(Fill fill)
    {
        const std::wstring file = qentest::testPath("Architektur.dwg").wstring();
        {
            // The inner block ends this side database before its file is attached below.
            AcDbDatabase other(true, true);
            AcDbBlockTableRecord* space = GetSpaceRecord(&other, ACDB_MODEL_SPACE, AcDb::kForWrite);
            ASSERT_NE(space, nullptr);
            // Keeps the bare text pointers until model space is closed, so the callback has to
            // pass strings that outlive it, such as literals.
            std::vector<std::pair<AcDbObjectId, const wchar_t*>> made;
            fill([&](AcDbEntity* entity, const wchar_t* ifcEntity) {
                AcDbObjectId id;
                EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
                entity->close();
                made.emplace_back(id, ifcEntity);
            });
            space->close();
            for (const auto& [id, name] : made)
                setIfc(id, name, name);
            ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
        }
        AcDbObjectId block;
        ASSERT_EQ(acdbAttachXref(db, file.c_str(), L"ARCH", block), Acad::eOk);
        // At the origin without rotation or scale, solids keep the same coordinates in both
        // drawings.
        addToModelSpace(new AcDbBlockReference(AcGePoint3d::kOrigin, block));
        ASSERT_EQ(acdbLoadXrefs(db), Acad::eOk);
    }

    // A gable roof along y: undersides rising from z 2300 at x = -500 and 5500 to 3800 at 2500.
    static AcDb3dSolid* gableRoof()
    {
        // The outline runs along the top from left to right and back along the underside, 200
        // lower; the modulo below closes the loop from the last corner to the first.
        const AcGePoint3d c[6] = {{-500, -500, 2500}, {2500, -500, 4000}, {5500, -500, 2500},
                                  {5500, -500, 2300}, {2500, -500, 3800}, {-500, -500, 2300}};
        AcDbVoidPtrArray curves, regions;
        for (int i = 0; i < 6; ++i)
            curves.append(new AcDbLine(c[i], c[(i + 1) % 6]));
        EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
        // createFromCurves leaves the lines with the caller and returns new regions, so both sets
        // are deleted here.
        for (int i = 0; i < curves.length(); ++i)
            delete static_cast<AcDbEntity*>(curves[i]);
        auto* roof = new AcDb3dSolid();
        EXPECT_EQ(regions.length(), 1);
        // EXPECT_EQ does not stop the function, so an empty region array must not be indexed.
        if (regions.length() > 0) {
            EXPECT_EQ(roof->extrude(static_cast<AcDbRegion*>(regions[0]), 5000), Acad::eOk);
        }
        for (int i = 0; i < regions.length(); ++i)
            delete static_cast<AcDbEntity*>(regions[i]);
        return roof;
    }

    // Starts inverted, so the first vertex sets both ends; if no vertex matches, the extremes
    // remain and a comparison with a real height fails.
    struct Span {
        double low = std::numeric_limits<double>::max();
        double high = -std::numeric_limits<double>::max();
    };
    // The z range of the rooms object's vertices; the highest z of those at x.
    static Span zRange(const RBX::RombexWrapper& o, double atX = std::numeric_limits<double>::quiet_NaN())
    {
        Span span;
        for (int f = 0; f < faces(o); ++f)
            for (int v : list(RBX::lib::rombex_getFaceVerticesIndices(o.get(), f))) {
                const double x = RBX::lib::rombex_getVertexCoordinateX(o.get(), v);
                const double z = RBX::lib::rombex_getVertexCoordinateZ(o.get(), v);
                // NaN is unequal to itself, so the default atX switches the filter off.
                if (atX == atX && std::fabs(x - atX) > 1e-6)
                    continue;
                span.low = std::min(span.low, z);
                span.high = std::max(span.high, z);
            }
        return span;
    }

    static EntIdInfoCollector::entIdInfo entry(const AcDbObjectId& id) { return {id, 1, AcGeMatrix3d::kIdentity}; }
};

