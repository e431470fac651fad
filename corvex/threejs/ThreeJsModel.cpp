/*
 * Gathers the faces, materials and connection data of one conversion in vectors that refer to each
 * other by index. The geometry methods append vertices, add a normal or reuse one, and then append
 * a face holding these indices and the material current at that moment. A material must therefore
 * be made current before the geometry that is to carry it. The methods here append and do not
 * remove or reorder, which keeps the indices in earlier faces valid.
 */
#include "corvex/threejs/ThreeJsModel.h"

#include "corvex/framework/AcDbAnschluss.h"

#include <acad/AcGeTol.h>

#include <cmath>

// The position of a key is the index addConnection fills in values, so both have to be changed
// together.
const wchar_t* const jsonConnector::kKeys[jsonConnector::kFieldCount] = {
    L"Nenndurchmesser", L"Durchmesser",   L"Breite",          L"Hoehe",                  L"Form",
    L"UrsprungXYZ",     L"XAchseXYZ",     L"YAchseXYZ",       L"Berechnungstyp",         L"Switch-Punkt-Nr",
    L"VerwendungsBezeichnung", L"EingangAusgang", L"RohrKanal"};

namespace {

// Splits 0xRRGGBB into fractions of 255: 0xFF8000 gives 1.0, about 0.502 and 0.0. Bits above the
// lower 24 are ignored.
jsonVertex colourOf(int rgb)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

CString real(double value)
{
    CString text;
    text.Format(L"%f", value);
    return text;
}

// The three values joined by colons, such as 1.000000:0.000000:0.000000, in the drawing's axes.
CString triple(double x, double y, double z)
{
    CString text;
    text.Format(L"%f:%f:%f", x, y, z);
    return text;
}

}  // namespace

ThreeJsModel::ThreeJsModel()
{
    // addPointMarker refers to these by the fixed indices 0 to 5, so they must stay first and in
    // this order.
    normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // This material is not entered in colourMaterials, so asking for the same grey later still
    // makes a material of its own.
    materials.push_back({{0, 0, 0}, {0.519995, 0.519995, 0.519995}, {1, 1, 1}, 96.078431, 1.0});
}

int ThreeJsModel::addVertex(const AcGePoint3d& point)
{
    vertices.push_back({point.x, point.y, point.z});
    return static_cast<int>(vertices.size()) - 1;
}

int ThreeJsModel::addNormal(const AcGeVector3d& normal)
{
    normals.push_back({normal.x, normal.y, normal.z});
    return static_cast<int>(normals.size()) - 1;
}

void ThreeJsModel::addConnectionPoint(const AcGePoint3d& position, const CString& name, const AcGeVector3d& xVector,
                                      const AcGeVector3d& yVector)
{
    connectionPoints.push_back({position, name, xVector, yVector});
}

// Fills the record in the order of kKeys. The measures start as "-1" and those that fit the shape
// replace it: width and height for rectangular and oval, nominal and real diameter for round. With
// none of these shapes the shape text stays empty.
void ThreeJsModel::addConnection(const AcDbAnschluss& connection)
{
    jsonConnector record;
    auto& v = record.values;
    v[0] = v[1] = v[2] = v[3] = L"-1";
    if (connection.istRechteckig() || connection.istOval()) {
        v[4] = connection.istRechteckig() ? L"Rechteckig" : L"Oval";
        v[2] = real(connection.getBreite());
        v[3] = real(connection.getHoehe());
    } else if (connection.istRund()) {
        v[4] = L"Rund";
        v[0] = real(connection.getDn());
        v[1] = real(connection.getDurchmesser());
    }
    const AcGePoint3d& p = connection.position();
    v[5] = triple(p.x, p.y, p.z);
    v[6] = triple(connection.xAxis().x, connection.xAxis().y, connection.xAxis().z);
    v[7] = triple(connection.yAxis().x, connection.yAxis().y, connection.yAxis().z);
    v[8] = connection.getBerechnungsTyp();
    v[9].Format(L"%d", connection.getSwpNr());
    v[10] = connection.getVerwendungsBezeichnung();
    // An empty direction is written as "U".
    v[11] = connection.getEingangAusgang().IsEmpty() ? CString(L"U") : connection.getEingangAusgang();
    const int type = static_cast<int>(connection.getVerbindungsTyp());
    // Types 13 to 15 and 28 to 33 are ducts and all others pipes: 14 gives "Kanal", 16 gives
    // "Rohr".
    v[12] = (type >= 13 && type <= 15) || (type >= 28 && type <= 33) ? L"Kanal" : L"Rohr";
    connections.push_back(std::move(record));
}

// The count must suit the type, three points for kTriangle and four for kQuad, because the writer
// derives the number of corners from the type. With three points slot 4 keeps its -1.
void ThreeJsModel::addFlatFace(jsonFace::Type type, const AcGePoint3d* points, int count, const AcGeVector3d& normal)
{
    jsonFace face;
    face.fields[0] = type;
    for (int k = 0; k < count; ++k)
        face.fields[1 + k] = addVertex(points[k]);
    face.fields[5] = currentMaterial;
    face.fields[11] = addNormal(normal);
    faces.push_back(face);
}

void ThreeJsModel::addQuad(const AcGePoint3d points[4], const AcGeVector3d& normal)
{
    addFlatFace(jsonFace::kQuad, points, 4, normal);
}

void ThreeJsModel::addTriangle(const AcGePoint3d points[3], const AcGeVector3d& normal)
{
    addFlatFace(jsonFace::kTriangle, points, 3, normal);
}

void ThreeJsModel::addTriangleWithVertexNormals(const AcGePoint3d points[3], const AcGeVector3d normals3[3])
{
    jsonFace face;
    face.fields[0] = jsonFace::kTriangleVertexNormals;
    for (int k = 0; k < 3; ++k)
        face.fields[1 + k] = addVertex(points[k]);
    face.fields[5] = currentMaterial;
    // The normals go to slots 12 to 14, which bit 32 of the type makes the writer read; the face
    // normal in slot 11 stays unused.
    for (int k = 0; k < 3; ++k)
        face.fields[12 + k] = addNormal(normals3[k]);
    faces.push_back(face);
}

void ThreeJsModel::addPolygon(int count, const AcGePoint3d* points)
{
    if (count <= 2 || points == nullptr)
        return;
    // Index of the first corner. The corners are added once and the triangles below refer to them,
    // which is why addFlatFace, which adds its own vertices, is not used.
    const int a = static_cast<int>(vertices.size());
    for (int i = 0; i < count; ++i)
        addVertex(points[i]);
    const int b = addNormal((points[1] - points[0]).crossProduct(points[1] - points[2]));
    const auto face = [&](jsonFace::Type type, std::initializer_list<int> corners) {
        jsonFace f;
        f.fields[0] = type;
        int k = 1;
        for (int corner : corners)
            f.fields[k++] = corner;
        f.fields[5] = currentMaterial;
        f.fields[11] = b;
        faces.push_back(f);
    };
    if (count == 4) {
        face(jsonFace::kQuad, {a, a + 1, a + 2, a + 3});
        return;
    }
    // With five points this gives (0, 1, 2), (0, 2, 3) and (0, 3, 4), counted from the first
    // corner: count - 2 triangles, all with corner 0.
    for (int k = 0; k < count - 2; ++k)
        face(jsonFace::kTriangle, {a, a + 1 + k, a + 2 + k});
}

void ThreeJsModel::addFlatRibbons(int count, const AcGePoint3d* points, const AcGeVector3d& normal, double h)
{
    if (count < 2 || points == nullptr)
        return;
    for (int i = 0; i + 1 < count; ++i) {
        const AcGePoint3d& p = points[i];
        const AcGePoint3d& q = points[i + 1];
        // Equal points give no direction to build a strip along.
        if (p.isEqualTo(q))
            continue;
        // Direction across the strip, perpendicular to segment and normal. For p = (0, 0, 0), q =
        // (10, 0, 0) and normal (0, 0, 1) it is (0, 1, 0); with h = 0.75 the strip runs from y =
        // -0.75 to y = 0.75.
        AcGeVector3d s = (p - q).crossProduct(normal);
        s.normalize();
        const AcGePoint3d quad[4] = {p + s * h, p - s * h, q - s * h, q + s * h};
        addQuad(quad, normal);
    }
}

void ThreeJsModel::addCrossedRibbons(int count, const AcGePoint3d* points, double h)
{
    if (count < 2 || points == nullptr)
        return;
    for (int i = 0; i + 1 < count; ++i) {
        const AcGePoint3d& p = points[i];
        const AcGePoint3d& q = points[i + 1];
        if (p.isEqualTo(q))
            continue;
        // d, u and w are perpendicular to each other, so the two strips cross at a right angle
        // along the segment and it does not vanish when one strip is seen edge on.
        const AcGeVector3d d = (q - p).normal();
        const AcGeVector3d u = d.perpVector().normal();
        const AcGeVector3d w = d.crossProduct(u).normal();
        for (const AcGeVector3d& side : {u, w}) {
            const AcGePoint3d front[4] = {p + side * h, p - side * h, q - side * h, q + side * h};
            addQuad(front, side);
            // The same corners in the opposite order, so that this quad faces the other way. One
            // segment costs four quads and sixteen vertices.
            const AcGePoint3d back[4] = {p + side * h, q + side * h, q - side * h, p - side * h};
            addQuad(back, -side);
        }
    }
}

void ThreeJsModel::addPointMarker(const AcGePoint3d& p, double a)
{
    if (std::fabs(a) < 0.00001)
        return;
    const int A = addVertex(p + AcGeVector3d(0, a, 0));
    const int B = addVertex(p - AcGeVector3d(0, a, 0));
    const int C = addVertex(p - AcGeVector3d(a, 0, 0));
    const int D = addVertex(p + AcGeVector3d(a, 0, 0));
    const int E = addVertex(p + AcGeVector3d(0, 0, a));
    const int F = addVertex(p - AcGeVector3d(0, 0, a));
    // The four corners of a square and the index of its normal among the six made by the
    // constructor. Each plane appears twice with opposite corner order; the six corner points are
    // shared and no normal is added.
    const int squares[6][5] = {{A, C, B, D, 5}, {A, D, B, C, 2}, {A, E, B, F, 0},
                               {A, F, B, E, 3}, {F, D, E, C, 1}, {F, C, E, D, 4}};
    for (const auto& square : squares) {
        jsonFace face;
        face.fields[0] = jsonFace::kQuad;
        for (int k = 0; k < 4; ++k)
            face.fields[1 + k] = square[k];
        face.fields[5] = currentMaterial;
        face.fields[11] = square[4];
        faces.push_back(face);
    }
}

void ThreeJsModel::useColourMaterial(int rgb)
{
    const auto found = colourMaterials.find(rgb);
    if (found != colourMaterials.end()) {
        currentMaterial = found->second;
        return;
    }
    materials.push_back({{0, 0, 0}, colourOf(rgb), {1, 1, 1}, 100.0, 1.0});
    currentMaterial = static_cast<int>(materials.size()) - 1;
    colourMaterials[rgb] = currentMaterial;
}

// The first call for an object fixes its material. Later calls with the same id make that one
// current again and ignore the colours and numbers passed.
void ThreeJsModel::useMaterial(const AcDbObjectId& materialId, int ambient, int diffuse, int specular,
                               double specularCoef, double transparency)
{
    const auto found = objectMaterials.find(materialId);
    if (found != objectMaterials.end()) {
        currentMaterial = found->second;
        return;
    }
    materials.push_back({colourOf(ambient), colourOf(diffuse), colourOf(specular), specularCoef, transparency});
    currentMaterial = static_cast<int>(materials.size()) - 1;
    objectMaterials[materialId] = currentMaterial;
}
