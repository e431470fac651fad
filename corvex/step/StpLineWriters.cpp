/*
 * Turns points, directions, faces, shells and styles into the text of STEP instance lines and
 * hands each line to a StpGenerator. A writer takes numbers from the generator, lets the writers
 * it builds on add their lines, then composes its own text and adds it. The byte lines share one
 * buffer per thread, so a writer may call another writer only before begin or after add.
 * Coordinates and directions pass through a per-thread text cache. Lines may refer to numbers
 * whose lines follow later, which STEP allows.
 */
#include "corvex/step/StpLineWriters.h"

#include "corvex/step/StpGenerator.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"
#include "corvex/framework/qenFixedText.h"

#include <acad/AcGeTol.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The line being built, as bytes: "#n" and what the writer adds (one buffer: a line is added
// before the next is begun).
std::string& begin(int n)
{
    // The returned reference is to the shared buffer: the next begin on the same thread wipes it,
    // so nested writers must have finished before a line is started. Clearing keeps the capacity,
    // which spares an allocation per line.
    thread_local std::string text;
    text.clear();
    text += '#';
    qenAppendInt(text, n);
    return text;
}

void ref(std::string& text, int n)
{
    text += '#';
    qenAppendInt(text, n);
}

void refs(std::string& text, const std::vector<int>& numbers, const char* separator)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += separator;
        ref(text, numbers[i]);
    }
}

void add(StpGenerator& file, const std::string& text) { file.addLine(std::string_view(text)); }

// The "%f,%f,%f" text of the triples met last, by their exact bits: a face's first vertex and
// its directions are mostly those of the faces before it. Direct-mapped, so it never grows.
class TripleTexts {
public:
    void append(std::string& out, double x, double y, double z)
    {
        // Comparing bits instead of values keeps 0.0 and -0.0 apart, so a cached text is reused
        // for exactly the numbers it was made from.
        const std::array<std::uint64_t, 3> key{std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y),
                                               std::bit_cast<std::uint64_t>(z)};
        // The multiplications and shifts carry the high bits down to the low ten that choose the
        // slot. Round numbers need this: 1.0 is 0x3FF0000000000000, whose low ten bits are all
        // zero.
        std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ key[1]) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 32) ^ key[2]) * 0x94D049BB133111EBull;
        Slot& slot = m_slots[(h ^ (h >> 31)) & (kSlots - 1)];
        // Size 0 marks a slot not yet filled. Without that test the zeroed key of a fresh slot
        // would match the triple (0,0,0) and append nothing.
        if (slot.size > 0 && slot.key == key) {
            out.append(slot.text, slot.size);
            return;
        }
        const std::size_t start = out.size();
        qenAppendFixedTriple(out, x, y, z, 6, ',');
        const std::size_t size = out.size() - start;
        // A text longer than the slot's 103 bytes is already in the output and merely stays
        // uncached; the slot keeps its former entry. The limit also lets the size fit into a byte.
        if (size <= sizeof slot.text) {
            slot.key = key;
            slot.size = static_cast<std::uint8_t>(size);
            std::memcpy(slot.text, out.data() + start, size);
        }
    }

private:
    // Must stay a power of two, because the slot is chosen with the mask kSlots - 1.
    static constexpr std::size_t kSlots = 1024;
    struct Slot {
        std::array<std::uint64_t, 3> key{};
        std::uint8_t size = 0;
        // 24 bytes of key, one of size and 103 of text make a slot of 128 bytes, so the table
        // takes 128 KB.
        char text[103];
    };
    std::array<Slot, kSlots> m_slots{};
};

void appendTriple(std::string& out, double x, double y, double z)
{
    // The table is created on a thread's first triple and lives on the heap; thread storage holds
    // just the pointer.
    thread_local const std::unique_ptr<TripleTexts> texts = std::make_unique<TripleTexts>();
    texts->append(out, x, y, z);
}

// "#n<before>#a<after>".
void lineWithRef(StpGenerator& file, int n, const char* before, int a, const char* after)
{
    std::string& text = begin(n);
    text += before;
    ref(text, a);
    text += after;
    add(file, text);
}

// "#n<before>#a<between>#b<after>".
void lineWithRefs(StpGenerator& file, int n, const char* before, int a, const char* between, int b, const char* after)
{
    std::string& text = begin(n);
    text += before;
    ref(text, a);
    text += between;
    ref(text, b);
    text += after;
    add(file, text);
}

}  // namespace

CString stpReferences(const std::vector<int>& numbers, const wchar_t* separator)
{
    // Uses a string of its own, so it can be called while a line is being built in the shared
    // buffer. An empty list gives an empty string.
    std::wstring text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += separator;
        text += L'#';
        qenAppendInt(text, numbers[i]);
    }
    return CString(std::move(text));
}

int stpCartesianPoint(StpGenerator& file, const AcGePoint3d& point)
{
    const int n = file.takeNumber();
    std::string& text = begin(n);
    text += " = CARTESIAN_POINT('',(";
    appendTriple(text, point.x, point.y, point.z);
    text += "));";
    add(file, text);
    return n;
}

int stpDirection(StpGenerator& file, const AcGeVector3d& direction)
{
    const int n = file.takeNumber();
    // Normalizes a copy, leaving the caller's vector alone: (0,3,4) is written as
    // 0.000000,0.600000,0.800000.
    AcGeVector3d v = direction;
    v.normalize(AcGeContext::gTol);
    std::string& text = begin(n);
    text += " = DIRECTION('',(";
    appendTriple(text, v.x, v.y, v.z);
    text += "));";
    add(file, text);
    return n;
}

int stpPlacement(StpGenerator& file, const AcGePoint3d& point, const AcGeVector3d& axis, const AcGeVector3d& reference)
{
    // If the generator hands out 50 to 53, the placement is #50, its point #51 and its directions
    // #52 and #53, while the line of #50 is added last, once the other three numbers are known.
    const int n = file.takeNumber();
    const int p = stpCartesianPoint(file, point);
    const int a = stpDirection(file, axis);
    const int r = stpDirection(file, reference);
    std::string& text = begin(n);
    text += " = AXIS2_PLACEMENT_3D('',";
    ref(text, p);
    text += ", ";
    ref(text, a);
    text += ", ";
    ref(text, r);
    text += ");";
    add(file, text);
    return n;
}

int stpDefaultPlacement(StpGenerator& file)
{
    return stpPlacement(file, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
}

bool stpIsRigid(const AcGeMatrix3d& matrix)
{
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    const double tol = AcGeContext::gTol.equalVector();
    // Scaling by 2 fails the unit length test and shear fails a dot product. A mirror passes both,
    // but its triple product is negative: x = (-1,0,0) with y and z unchanged gives -1. The
    // translation plays no part.
    const auto unit = [tol](const AcGeVector3d& v) { return std::fabs(v.length() - 1.0) <= tol; };
    return unit(x) && unit(y) && unit(z) && std::fabs(x.dotProduct(y)) <= tol && std::fabs(y.dotProduct(z)) <= tol &&
           std::fabs(z.dotProduct(x)) <= tol && x.crossProduct(y).dotProduct(z) > 0.0;
}

int stpPlacementFromMatrix(StpGenerator& file, const AcGeMatrix3d& matrix)
{
    const int n = file.takeNumber();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    matrix.getCoordSystem(origin, x, y, z);
    // "$" leaves out axis and reference direction, for which STEP assumes Z and X, so an identity
    // needs just its point.
    if (matrix.isEqualTo(AcGeMatrix3d::kIdentity, AcGeContext::gTol)) {
        const int p = stpCartesianPoint(file, origin);
        lineWithRef(file, n, " = AXIS2_PLACEMENT_3D('',", p, ",$,$);");
        return n;
    }
    const double scale = matrix.scale();
    // exportBlockInstance lets only rigid transforms get this far, where the scale is about 1 and
    // the division changes next to nothing.
    const int dx = stpDirection(file, x / scale);
    stpDirection(file, y / scale);
    const int dz = stpDirection(file, z / scale);
    const int p = stpCartesianPoint(file, origin);
    std::string& text = begin(n);
    text += " = AXIS2_PLACEMENT_3D('',";
    ref(text, p);
    text += ',';
    ref(text, dz);
    text += ',';
    ref(text, dx);
    text += ");";
    add(file, text);
    return n;
}

int stpFace(StpGenerator& file, const ifcSharedItemTable& vertices, const AcGePoint3dArray& points)
{
    // Needs at least three points, each already numbered in the vertex table; findPoint answers 0
    // for an unknown point, and the loop would then refer to #0. writeUniqueVerticesToStp
    // therefore has to run first.
    const int face = file.takeNumber();
    const int bound = file.takeNumber();
    const int loop = file.takeNumber();
    // The loop's vertex numbers (one buffer: a face is written before the next is begun).
    thread_local std::vector<int> refs;
    refs.clear();
    for (int i = 0; i < points.length(); ++i)
        refs.push_back(vertices.findPoint(points[i]));
    // The local vector hides the helper function of the same name, hence the :: in the call below.
    std::string& text = begin(loop);
    text += " = POLY_LOOP('', (";
    ::refs(text, refs, ", ");
    text += "));";
    add(file, text);
    lineWithRef(file, bound, " = FACE_OUTER_BOUND('', ", loop, ", .T.);");

    const AcGePoint3d& p0 = points[0];
    AcGeVector3d normal;
    // Three points have one corner to take the cross product of. With more points, the first
    // corner may be straight or concave, so all edges are summed instead. The square (0,0,0),
    // (1,0,0), (1,1,0), (0,1,0) sums to (0,0,2), twice its area along +Z, and normalizes to
    // (0,0,1).
    if (points.length() == 3) {
        normal = (points[1] - p0).crossProduct(points[2] - p0);
    } else {
        // Newell's normal holds for every planar polygon, wherever it lies.
        for (int i = 0; i < points.length(); ++i) {
            const AcGePoint3d& a = points[i];
            const AcGePoint3d& b = points[(i + 1) % points.length()];
            normal.x += (a.y - b.y) * (a.z + b.z);
            normal.y += (a.z - b.z) * (a.x + b.x);
            normal.z += (a.x - b.x) * (a.y + b.y);
        }
    }
    normal.normalize(AcGeContext::gTol);
    // Points on one line, or all in one place, have no direction to normalize. The loop and its
    // bound are written by then, so callers must leave the -1 out of their shell, as closeShell
    // does.
    if (std::fabs(normal.length() - 1.0) > 1e-9)
        return -1;
    // The first edge, less its part along the normal, becomes the plane's X direction: with normal
    // (0,0,1), (3,0,0.5) becomes (3,0,0). If the first two points coincide nothing remains, and
    // any perpendicular will do.
    AcGeVector3d reference = points[1] - p0;
    reference -= normal * reference.dotProduct(normal);
    if (reference.isZeroLength())
        reference = normal.perpVector();
    const int plane = file.takeNumber();
    const int placement = stpPlacement(file, p0, normal, reference);
    lineWithRef(file, plane, " = PLANE('',", placement, ");");
    lineWithRefs(file, face, " = FACE_SURFACE('', (", bound, "), ", plane, ", .T.);");
    return face;
}

int stpClosedShell(StpGenerator& file, const std::vector<int>& faces)
{
    const int n = file.takeNumber();
    std::string& text = begin(n);
    text += " = CLOSED_SHELL('',(";
    refs(text, faces, ", ");
    text += "));";
    add(file, text);
    return n;
}

int stpFacetedBrep(StpGenerator& file, int shell)
{
    const int n = file.takeNumber();
    lineWithRef(file, n, " = FACETED_BREP('', ", shell, ");");
    return n;
}

int stpShapeRepresentation(StpGenerator& file, const std::vector<int>& items)
{
    const int n = file.takeNumber();
    std::string& text = begin(n);
    text += " = FACETED_BREP_SHAPE_REPRESENTATION('',(";
    // No writer here defines #17; it is fixed text, so the file must supply that instance itself.
    refs(text, items, ",");
    text += "),#17);";
    add(file, text);
    return n;
}

int stpRepresentationMap(StpGenerator& file, const std::vector<int>& items)
{
    const int n = file.takeNumber();
    // The map's origin is the default placement, so the target placement of a mapped item alone
    // determines where the items end up.
    const int shape = stpShapeRepresentation(file, items);
    const int placement = stpDefaultPlacement(file);
    lineWithRefs(file, n, " = REPRESENTATION_MAP(", placement, ",", shape, ");");
    return n;
}

int stpMappedItem(StpGenerator& file, int map, const AcGeMatrix3d& placement)
{
    const int n = file.takeNumber();
    const int target = stpPlacementFromMatrix(file, placement);
    lineWithRefs(file, n, " = MAPPED_ITEM('', ", map, ",", target, ");");
    return n;
}

int stpStyledItem(StpGenerator& file, int colour, int item)
{
    // The numbers run from the side style inwards to the colour, while the lines are added from
    // the colour outwards.
    const int side = file.takeNumber();
    const int fillArea = file.takeNumber();
    const int fillStyle = file.takeNumber();
    const int fillColour = file.takeNumber();
    const int rgb = file.takeNumber();
    // Picks one byte and scales it to 0..1: 0xFF8000 gives 255, 128 and 0, printed as 1.000000,
    // 0.501961 and 0.000000.
    const auto component = [colour](int shift) {
        return colour == -1 ? 1.0f : static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
    };
    std::string& text = begin(rgb);
    text += " = COLOUR_RGB($,";
    qenAppendFixedTriple(text, static_cast<double>(component(16)), static_cast<double>(component(8)),
                         static_cast<double>(component(0)), 6, ',');
    text += ");";
    add(file, text);
    lineWithRef(file, fillColour, " = FILL_AREA_STYLE_COLOUR('',", rgb, ");");
    lineWithRef(file, fillStyle, " = FILL_AREA_STYLE('',(", fillColour, "));");
    lineWithRef(file, fillArea, " = SURFACE_STYLE_FILL_AREA(", fillStyle, ");");
    lineWithRef(file, side, " = SURFACE_SIDE_STYLE('',(", fillArea, "));");
    const int usage = file.takeNumber();
    lineWithRef(file, usage, " = SURFACE_STYLE_USAGE(.BOTH., ", side, ");");
    const int assignment = file.takeNumber();
    lineWithRef(file, assignment, " = PRESENTATION_STYLE_ASSIGNMENT((", usage, "));");
    // The presentation line refers to the styled item before that item's line is added, so both
    // numbers are taken first.
    const int styled = file.takeNumber();
    const int presentation = file.takeNumber();
    lineWithRef(file, presentation, " = MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(", styled,
                "),#17);");
    lineWithRefs(file, styled, " = STYLED_ITEM($,(", assignment, "),", item, ");");
    return styled;
}

int stpShapeDefinition(StpGenerator& file, int shapeRepresentation)
{
    const int n = file.takeNumber();
    // As with #17, #19 is a fixed reference that the file has to define.
    lineWithRef(file, n, " = SHAPE_DEFINITION_REPRESENTATION(#19, ", shapeRepresentation, ");");
    return n;
}
