/*
 * Recognises slot and opening blocks by their block name and derives dimension and height
 * attributes from the block reference. The name selects a row of kRows, which says which scale
 * factor feeds which attribute; some names also get heights, computed from the vertical extents
 * against three storey levels. The reference is open only while name, extents and scale are read,
 * and everything after that works on copies. New attributes are appended to the caller's list,
 * whose existing entries stay.
 */
#include "corvex/attributes/qenSlotOpeningAttDefs.h"

#include "corvex/project/qenGeschossManager.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbExtents.h>

#include <cmath>
#include <cwchar>

namespace {

constexpr std::int32_t kUnitMillimetre = 1004;

// The values serve as indexes into the sizes array of getSlotOrOpeningDimAttDefs, so the order X,
// Y, Z must stay.
enum class Axis { X, Y, Z };

// Slots a row does not fill are null, and the loops over them skip null entries.
struct ShapeRow {
    const wchar_t* names[4];
    struct Dim {
        const wchar_t* key;
        Axis axis;
    } dims[3];
    // Names (of this row) that get the heights.
    const wchar_t* withHeights[2];
};

// The same attribute may come from different axes: QEN_3D_HEIGHT is the Z scale for "wd" but the Y
// scale for "dd". A "srv" block scaled 100, 100, 2500 at drawing unit 1 gets diameter 100 and
// length 2500. Heights can apply to part of a row, as "ud" shares its dimensions with "wd" but
// gets none.
const ShapeRow kRows[] = {
    {{L"srh", L"srh-3d"}, {{L"QEN_3D_DIAMETER", Axis::Z}, {L"QEN_3D_LENGTH", Axis::X}}, {L"srh", L"srh-3d"}},
    {{L"srv", L"srv-3d"}, {{L"QEN_3D_DIAMETER", Axis::X}, {L"QEN_3D_LENGTH", Axis::Z}}, {}},
    {{L"ws", L"ws-3d"},
     {{L"QEN_3D_WIDTH", Axis::X}, {L"QEN_3D_DEPTH", Axis::Y}, {L"QEN_3D_LENGTH", Axis::Z}},
     {L"ws", L"ws-3d"}},
    {{L"ds", L"ds-3d", L"fs", L"fs-3d"},
     {{L"QEN_3D_WIDTH", Axis::X}, {L"QEN_3D_DEPTH", Axis::Z}, {L"QEN_3D_LENGTH", Axis::Y}},
     {}},
    {{L"wd", L"wd-3d", L"ud", L"ud-3d"},
     {{L"QEN_3D_WIDTH", Axis::X}, {L"QEN_3D_HEIGHT", Axis::Z}, {L"QEN_3D_DEPTH", Axis::Y}},
     {L"wd", L"wd-3d"}},
    {{L"dd", L"dd-3d", L"fd", L"fd-3d"},
     {{L"QEN_3D_WIDTH", Axis::X}, {L"QEN_3D_HEIGHT", Axis::Y}, {L"QEN_3D_DEPTH", Axis::Z}},
     {}},
};

bool among(const CString& name, const wchar_t* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (names[i] && name == names[i])
            return true;
    return false;
}

const ShapeRow* rowOf(const CString& name)
{
    for (const ShapeRow& row : kRows)
        if (among(name, row.names, 4))
            return &row;
    return nullptr;
}

qenCadAttDef numberDef(const wchar_t* key, double value)
{
    return qenCadAttDef(CString(key), value, kUnitMillimetre, false, false, eQenCadAttBuiltIn, 0, false, CString(),
                        false);
}

// The absolute offset of z in the height label (format 3) relative to the level.
double offsetTo(qenGeschossManager& storeys, double z, eGeschossStringBezug level)
{
    // The label is parsed back into a number, and a label without one gives 0. Taking the absolute
    // value loses whether z lies above or below the level; the caller recovers this by comparing
    // top and bottom.
    const CString text = storeys.getHoehenString(z, eFormatOffset, level);
    return std::fabs(std::wcstod(text.GetString(), nullptr));
}

}  // namespace

bool isSlotOrOpeningBlock(const AcDbObjectId& id)
{
    AcDbBlockReference* ref = nullptr;
    // A reference that cannot be opened is reported like a block of another kind, with false.
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return false;
    const CString name = getBlockname(ref);
    ref->close();
    return rowOf(name) != nullptr;
}

bool getSlotOrOpeningDimAttDefs(const AcDbObjectId& id, std::vector<qenCadAttDef>& defs)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return false;
    const CString name = getBlockname(ref);
    AcDbExtents extents;
    // Failing extents are only remembered, since they are needed for the heights but not for the
    // dimensions.
    const bool hasExtents = ref->getGeomExtents(extents) == Acad::eOk;
    const AcGeScale3d scale = ref->scaleFactors();
    ref->close();

    const ShapeRow* row = rowOf(name);
    // An unknown block name is not an error: the result is true with nothing added. False means
    // only that the reference could not be opened.
    if (!row)
        return true;
    double unit = GetQeNtarVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwgOrCfg, 1.0);
    // The negated comparison also catches NaN, so zero, negative, NaN and infinite units all fall
    // back to 1 before the divisions below.
    if (!(unit > 0.0) || !std::isfinite(unit))
        unit = 1.0;
    // The scale factors themselves are taken as the dimensions. Mirrored blocks have negative
    // ones, hence the absolute value: a scale of -2.5 at unit 0.001 gives 2500.
    const double sizes[3] = {std::fabs(scale.sx) / unit, std::fabs(scale.sy) / unit, std::fabs(scale.sz) / unit};
    for (const ShapeRow::Dim& dim : row->dims)
        if (dim.key)
            defs.push_back(numberDef(dim.key, sizes[static_cast<int>(dim.axis)]));

    if (!among(name, row->withHeights, 2) || !hasExtents)
        return true;
    const double zmin = extents.minPoint().z;
    const double zmax = extents.maxPoint().z;
    const double zmid = (zmin + zmax) / 2.0;
    struct Level {
        eGeschossStringBezug reference;
        const wchar_t* keys[3];  // top, axis, bottom
    };
    const Level levels[] = {
        {eBezugOKRFB,
         {L"QEN_3D_HEIGHT_TOP_TO_UNFINISHED_FLOOR", L"QEN_3D_HEIGHT_AXIS_TO_UNFINISHED_FLOOR",
          L"QEN_3D_HEIGHT_BOTTOM_TO_UNFINISHED_FLOOR"}},
        {eBezugUKHB,
         {L"QEN_3D_HEIGHT_TOP_TO_FINISHED_FLOOR", L"QEN_3D_HEIGHT_AXIS_TO_FINISHED_FLOOR",
          L"QEN_3D_HEIGHT_BOTTOM_TO_FINISHED_FLOOR"}},
        {eBezugUKD,
         {L"QEN_3D_HEIGHT_TOP_TO_CEILING", L"QEN_3D_HEIGHT_AXIS_TO_CEILING", L"QEN_3D_HEIGHT_BOTTOM_TO_CEILING"}},
    };
    qenGeschossManager& storeys = *qenGeschossManager::instance();
    for (const Level& level : levels) {
        const double bottom = offsetTo(storeys, zmin, level.reference);
        const double axis = offsetTo(storeys, zmid, level.reference);
        const double top = offsetTo(storeys, zmax, level.reference);
        // An opening above a floor has its bottom nearer to that level, one below the ceiling its
        // top. Offsets of 1100 for the top and 1500 for the bottom therefore pass for the ceiling
        // and fail for a floor. Equal offsets fail in both cases. Each level is judged alone, so
        // between none and three groups of heights are added.
        const bool passes = level.reference == eBezugUKD ? top < bottom : bottom < top;
        if (!passes)
            continue;
        defs.push_back(numberDef(level.keys[0], top));
        defs.push_back(numberDef(level.keys[1], axis));
        defs.push_back(numberDef(level.keys[2], bottom));
    }
    return true;
}
