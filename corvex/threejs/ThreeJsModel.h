#pragma once
// The three.js JSON model (format version 3) of one conversion, filled by the three.js capture
// (D2JGi) and written by writeJson. Points and normals come in the drawing's axes (z up) and
// are written in the three.js axes (y up): (x, y, z) as (x, z, -y). Geometry is never shared:
// every face brings its own vertices and normal. Besides the standard blocks the file carries
// the connection points (attribute definitions, block "qeNtar") and the connection objects
// (block "connectors").
// A new model holds the six axis normals (+x, +y, +z, -x, -y, -z) and the default grey
// material 0, which is current.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <array>
#include <map>
#include <string>
#include <vector>

class AcDbAnschluss;

struct CORVEX_API jsonVertex {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct CORVEX_API jsonAttribute {
    AcGePoint3d position;
    CString name;
    AcGeVector3d xVector;
    AcGeVector3d yVector;
};

struct CORVEX_API jsonConnector {
    static constexpr int kFieldCount = 13;
    // The JSON keys, in the record's order.
    static const wchar_t* const kKeys[kFieldCount];
    std::array<CString, kFieldCount> values;
};

struct CORVEX_API jsonMaterial {
    jsonVertex ambient;
    jsonVertex diffuse;
    jsonVertex specular;
    double specularCoef = 0.0;
    double transparency = 1.0;
};

// Type (the format's bit mask), four vertices, material, face uv, four vertex uvs, face normal,
// four vertex normals, face colour, four vertex colours; -1 where unused.
struct CORVEX_API jsonFace {
    enum Type { kTriangle = 18, kQuad = 19, kTriangleVertexNormals = 34 };
    std::array<int, 21> fields;
    jsonFace() { fields.fill(-1); }
};

class CORVEX_API ThreeJsModel {
public:
    ThreeJsModel();

    void addConnectionPoint(const AcGePoint3d& position, const CString& name, const AcGeVector3d& xVector,
                            const AcGeVector3d& yVector);
    void addConnection(const AcDbAnschluss& connection);
    // Two points or fewer: nothing; four a quad, more a fan, with one normal (p1-p0) x (p1-p2).
    void addPolygon(int count, const AcGePoint3d* points);
    // One strip of half width h per segment, in the plane of the normal.
    void addFlatRibbons(int count, const AcGePoint3d* points, const AcGeVector3d& normal, double halfWidth);
    // Two crossed strips per segment, each seen from both sides.
    void addCrossedRibbons(int count, const AcGePoint3d* points, double halfWidth);
    // Three double-sided squares in the axis planes; nothing below size 0.00001.
    void addPointMarker(const AcGePoint3d& point, double size);
    void addQuad(const AcGePoint3d points[4], const AcGeVector3d& normal);
    void addTriangle(const AcGePoint3d points[3], const AcGeVector3d& normal);
    void addTriangleWithVertexNormals(const AcGePoint3d points[3], const AcGeVector3d normals[3]);
    // The material of the colour 0xRRGGBB becomes current (made once per colour).
    void useColourMaterial(int rgb);
    // The material of the material object becomes current (made once per object).
    void useMaterial(const AcDbObjectId& materialId, int ambient, int diffuse, int specular, double specularCoef,
                     double transparency);
    // Writes the JSON text (UTF-8, CR LF) in one call; false when it cannot be written.
    bool writeJson(const CString& path, const CString& sourceFile) const;
    // The text writeJson writes (with LF line ends).
    CString jsonText(const CString& sourceFile) const;
    // The bytes writeJson writes.
    std::string jsonBytes(const CString& sourceFile) const;

    std::vector<jsonConnector> connections;
    std::vector<jsonAttribute> connectionPoints;
    std::vector<jsonMaterial> materials;
    std::vector<jsonFace> faces;
    std::vector<jsonVertex> vertices;
    std::vector<jsonVertex> normals;
    int currentMaterial = 0;
    std::map<int, int> colourMaterials;
    std::map<AcDbObjectId, int> objectMaterials;

private:
    // The blocks before the faces, with LF line ends.
    CString jsonHead(const CString& sourceFile) const;
    // The faces, vertices, normals and the end, lines ended by newline (ASCII only).
    void appendGeometry(std::string& out, const char* newline) const;
    int addVertex(const AcGePoint3d& point);
    int addNormal(const AcGeVector3d& normal);
    // A face of new vertices with one new normal.
    void addFlatFace(jsonFace::Type type, const AcGePoint3d* points, int count, const AcGeVector3d& normal);
};
