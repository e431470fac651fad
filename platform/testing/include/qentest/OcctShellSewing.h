#pragma once
// A recorded shell (vertices, face list with hole loops) sewn into an OpenCASCADE shape: one
// planar face per face polygon, its hole loops cut out (a polygon that is not planar, as the
// quads of a saddle strip, as a fan of triangles), all faces sewn. The checks read its area,
// extents and the edges the sewing left free (the open ends) or found more than twice.
#include <acad/AcGePoint3d.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <cstdint>
#include <cstdlib>
#include <vector>

struct OcctSewnShell {
    TopoDS_Shape shape;
    int faces = 0;
    int freeEdges = 0;
    int multipleEdges = 0;
    double area = 0.0;
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
};

inline TopoDS_Wire occtLoop(const std::vector<AcGePoint3d>& points, const std::int32_t* indices, int count)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < count; ++i) {
        const AcGePoint3d& p = points.at(static_cast<std::size_t>(indices[i]));
        polygon.Add(gp_Pnt(p.x, p.y, p.z));
    }
    polygon.Close();
    return polygon.Wire();
}

// The loop's normal by Newell's rule (not normalised).
inline gp_Vec occtLoopNormal(const std::vector<AcGePoint3d>& points, const std::int32_t* indices, int count)
{
    gp_Vec n(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const AcGePoint3d& a = points.at(static_cast<std::size_t>(indices[i]));
        const AcGePoint3d& b = points.at(static_cast<std::size_t>(indices[(i + 1) % count]));
        n += gp_Vec((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

inline OcctSewnShell occtSewShell(const std::vector<AcGePoint3d>& points, const std::vector<std::int32_t>& faceList)
{
    OcctSewnShell result;
    BRepBuilderAPI_Sewing sewing(1e-6);
    std::size_t i = 0;
    while (i < faceList.size()) {
        const int count = faceList[i];
        const std::int32_t* outer = faceList.data() + i + 1;
        i += static_cast<std::size_t>(std::abs(count)) + 1;
        if (count < 3)
            continue;
        BRepBuilderAPI_MakeFace face(occtLoop(points, outer, count), true);
        // Hole loops that follow the face.
        while (i < faceList.size() && faceList[i] < 0) {
            const int holeCount = -faceList[i];
            // A hole runs against its face.
            TopoDS_Wire hole = occtLoop(points, faceList.data() + i + 1, holeCount);
            if (occtLoopNormal(points, faceList.data() + i + 1, holeCount).Dot(occtLoopNormal(points, outer, count)) > 0)
                hole.Reverse();
            face.Add(hole);
            i += static_cast<std::size_t>(holeCount) + 1;
        }
        if (face.IsDone()) {
            sewing.Add(face.Face());
            ++result.faces;
        } else {
            // Not planar: a fan of triangles from its first point (skipping degenerate ones).
            for (int k = 1; k + 1 < count; ++k) {
                const std::int32_t tri[3] = {outer[0], outer[k], outer[k + 1]};
                const gp_Vec n = occtLoopNormal(points, tri, 3);
                if (n.Magnitude() <= 1e-9)
                    continue;
                BRepBuilderAPI_MakeFace triangle(occtLoop(points, tri, 3), true);
                if (triangle.IsDone()) {
                    sewing.Add(triangle.Face());
                    ++result.faces;
                }
            }
        }
    }
    sewing.Perform();
    result.freeEdges = sewing.NbFreeEdges();
    result.multipleEdges = sewing.NbMultipleEdges();
    result.shape = sewing.SewedShape();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(result.shape, props);
    result.area = props.Mass();
    Bnd_Box box;
    BRepBndLib::Add(result.shape, box);
    if (!box.IsVoid())
        box.Get(result.min[0], result.min[1], result.min[2], result.max[0], result.max[1], result.max[2]);
    return result;
}
