// OpenCASCADE's STEP reader reads the STEP export's files back: shells, faces, volumes and areas.
#include "StpExportFixture.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>

namespace {

// When read is false the other fields keep their defaults, so a test asserts read before it looks
// at counts, volumes or the box.
struct ReadBack {
    bool read = false;
    int shells = 0;
    int faces = 0;
    std::vector<double> volumes;  // per shell, ascending
    double area = 0.0;
    Bnd_Box box;
};

ReadBack readStep(const std::filesystem::path& path)
{
    ReadBack r;
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return r;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    r.read = !shape.IsNull();
    // A file can be read and still yield no shape. The null shape is turned away here because the
    // measuring below needs geometry.
    if (!r.read)
        return r;
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next()) {
        ++r.shells;
        GProp_GProps props;
        BRepGProp::VolumeProperties(shells.Current(), props);
        // The computed volume is signed and turns negative when a shell's faces point inward, so
        // the absolute value is kept.
        r.volumes.push_back(std::fabs(props.Mass()));
    }
    std::sort(r.volumes.begin(), r.volumes.end());
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
        ++r.faces;
    GProp_GProps surface;
    BRepGProp::SurfaceProperties(shape, surface);
    r.area = surface.Mass();
    // The box is widened by the shape's tolerances, so its corners match the exact coordinates
    // less closely than the areas do.
    BRepBndLib::Add(shape, r.box);
    return r;
}

}  // namespace

TEST_F(StpExportTest, ReaderGetsTheBoxOfASolid)
{
    const auto file = exportTo({place(boxSolid({1, 2, 3}, 10, 20, 30), L"0", 1)});
    const ReadBack r = readStep(file);
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.shells, 1);
    // Twelve faces on six sides make two per side. The volume below is 10 * 20 * 30 = 6000.
    EXPECT_EQ(r.faces, 12);
    ASSERT_EQ(r.volumes.size(), 1u);
    EXPECT_NEAR(r.volumes[0], 6000.0, 1e-6);
}

TEST_F(StpExportTest, ReaderGetsTheUprightFaceOfALineWithThickness)
{
    auto* line = new AcDbLine({0, 0, 5}, {1, 0, 5});
    ASSERT_EQ(line->setThickness(10.0), Acad::eOk);
    const ReadBack r = readStep(exportTo({place(line, L"0", 1)}));
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faces, 1);
    // A line of length 1 raised by its thickness of 10 gives a face of area 10, standing from z =
    // 5 to z = 15.
    EXPECT_NEAR(r.area, 10.0, 1e-6);
    double x0, y0, z0, x1, y1, z1;
    r.box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 0.0, 1e-5);
    EXPECT_NEAR(x1, 1.0, 1e-5);
    EXPECT_NEAR(y1 - y0, 0.0, 1e-5);
    EXPECT_NEAR(z0, 5.0, 1e-5);
    EXPECT_NEAR(z1, 15.0, 1e-5);
}

TEST_F(StpExportTest, ReaderGetsEveryPlacedShellOfABlock)
{
    std::vector<AcDbEntity*> boxes;
    std::vector<double> expected;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(boxSolid({i * 10.0, 0, 0}, 1 + i, 2, 3));
        // Each box is expected three times, once per reference: box 0 gives 6, 6, 6 and box 9
        // gives 60, 60, 60.
        for (int k = 0; k < 3; ++k)
            expected.push_back((1 + i) * 6.0);
    }
    const AcDbObjectId def = block(L"TEN", boxes);
    std::vector<AcDbObjectId> ids;
    // The right-hand factor applies first, so the block turns about its own origin and then moves.
    // Neither step changes a volume.
    for (int k = 0; k < 3; ++k)
        ids.push_back(reference(def, AcGeMatrix3d::translation({0, 100.0 * k, 0}) *
                                         AcGeMatrix3d::rotation(0.5 * k, AcGeVector3d::kZAxis)));
    const ReadBack r = readStep(exportTo(ids));
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.shells, 30);
    // readStep returns its volumes in ascending order, so the expected ones need the same order to
    // be compared index by index.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(r.volumes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(r.volumes[i], expected[i], 1e-6);
}

TEST_F(StpExportTest, ReaderGetsAScaledBlockAtItsScale)
{
    const AcDbObjectId def = block(L"HALF", {boxSolid({0, 0, 0}, 2, 2, 2)});
    // Scaling by 0.5 in three directions takes the volume from 8 to 8 * 0.125 = 1.
    const ReadBack r = readStep(exportTo({reference(def, AcGeMatrix3d::scaling(0.5))}));
    ASSERT_TRUE(r.read);
    ASSERT_EQ(r.volumes.size(), 1u);
    EXPECT_NEAR(r.volumes[0], 1.0, 1e-6);
}
