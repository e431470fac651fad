// The hidden-line view generation against OpenCASCADE's polygonal hidden-line removal on the
// same 3 x 3 cubes, seen isometrically and from two other directions. Our hidden lines leave out
// what a cube hides of itself; OpenCASCADE's keep it, so that part (a lone cube's hidden length,
// per cube) is taken off its figure.
#include "CorvexTestDocument.h"
#include "HlrScene.h"

#include "halvik/QENTARVARS.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>

namespace {

// Checks the generated view by total curve length, not curve by curve. Both sides build their
// cubes from the same side and pitch, so for each direction the drawn lengths are divided by the
// reference lengths and must come within two percent of 1. The reference runs twice per direction,
// for the whole grid and for a lone cube, to isolate the length that cubes hide of each other.
constexpr int kGrid = 3;
constexpr double kSide = 10.0;
constexpr double kPitch = 14.0;
constexpr int kHiddenColour = 1;

// A kind of edge that does not occur can come back as a null shape, which counts as zero. Linear
// properties assume unit density, so the mass is the total edge length.
double lengthOf(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return 0.0;
    GProp_GProps props;
    BRepGProp::LinearProperties(shape, props);
    return props.Mass();
}

// Visible and hidden lengths of the cubes seen along the direction.
hlrscene::Lengths occtLengths(int grid, const gp_Dir& direction)
{
    BRep_Builder builder;
    TopoDS_Compound cubes;
    builder.MakeCompound(cubes);
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j)
            builder.Add(cubes, BRepPrimAPI_MakeBox(gp_Pnt(i * kPitch, j * kPitch, 0.0), kSide, kSide, kSide).Shape());
    // The polygonal algorithm works on the triangulation of the faces, so the mesh has to exist
    // before Load.
    BRepMesh_IncrementalMesh mesher(cubes, 0.1);
    Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
    algo->Load(cubes);
    algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), direction)));
    algo->Update();
    HLRBRep_PolyHLRToShape shapes;
    shapes.Update(algo);
    hlrscene::Lengths lengths;
    lengths.visible = lengthOf(shapes.VCompound()) + lengthOf(shapes.OutLineVCompound());
    lengths.hidden = lengthOf(shapes.HCompound()) + lengthOf(shapes.OutLineHCompound());
    return lengths;
}

class HlrOracleTest : public CorvexDocumentTest {};

TEST_F(HlrOracleTest, CubesSeenIsometricallyAgreeWithOpenCascadesHiddenLines)
{
    AcCmEntityColor hiddenColour;
    hiddenColour.setColorIndex(kHiddenColour);
    // Measuring tells hidden curves by colour 1 alone, so this is set before the projection runs,
    // and the cubes get colour 3 to stay distinct.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ABBILDGEN_COLOR_VERDECKT", static_cast<int>(hiddenColour.color()), eVarSaveDwg),
              0);
    const std::vector<AcDbObjectId> cubes = hlrscene::cubeGrid(db, kGrid, kSide, kPitch, 3);
    const AcGePoint3d target(kGrid * kPitch / 2.0, kGrid * kPitch / 2.0, kSide / 2.0);
    for (const AcGeVector3d& direction : {AcGeVector3d(1, 1, 1), AcGeVector3d(1.2, 1, 1), AcGeVector3d(1, 2, 3)}) {
        const AcDbObjectId viewport =
            hlrscene::layoutViewport(db, AcGePoint3d(50, 50, 0), AcGePoint2d(0, 0), 1.0, direction, target);
        AcArray<AcDbEntity*> out;
        ASSERT_TRUE(hlrscene::project(viewport, cubes, out));
        const hlrscene::Drawn ours = hlrscene::drawnOf(out, kHiddenColour);
        for (AcDbEntity* entity : out)
            delete entity;

        const gp_Dir view(direction.x, direction.y, direction.z);
        const hlrscene::Lengths all = occtLengths(kGrid, view);
        // In a parallel projection equal cubes hide the same length of themselves. Along (1, 1, 1)
        // three 10-unit edges lie behind each cube, each projected to about 8.16, so about 24.5
        // per cube and 220 for nine come off.
        const double hidden = all.hidden - kGrid * kGrid * occtLengths(1, view).hidden;
        ASSERT_GT(all.visible, 0.0);
        ASSERT_GT(hidden, 0.0);
        EXPECT_NEAR(ours.visibleLength / all.visible, 1.0, 0.02)
            << direction.x << " " << direction.y << " " << direction.z << ": " << ours.visibleLength << " / " << all.visible;
        EXPECT_NEAR(ours.hiddenLength / hidden, 1.0, 0.02)
            << direction.x << " " << direction.y << " " << direction.z << ": " << ours.hiddenLength << " / " << hidden;
    }
}

}  // namespace
