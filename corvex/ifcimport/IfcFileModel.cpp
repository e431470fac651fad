/*
 * Turns the text of an IFC file into linked records on demand. Reading cuts the text into
 * statements in one pass, packs the kept ones together and indexes them by instance number, kind
 * and relation, without building a record. getInstance parses a statement when it is first asked
 * for: the entity's table row says how to split the arguments and read the fields, and references
 * among them lead back into getInstance. Finished records are kept by the model, so later requests
 * for a number get the same object. Statements are offsets into one text buffer, so that buffer
 * must stay unchanged after reading.
 */
#include "corvex/ifcimport/IfcFileModel.h"

#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRecordTable.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/ifcexport/IfcStringConverter.h"

#include <win/CodePage.h>
#include <win/Path.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <type_traits>

namespace {

// Ties an entity name to the kind its statements are indexed under. The name keeps its '(' because
// entityNameOf returns it that way. Several names may share a kind, as IFCWALL( and
// IFCWALLSTANDARDCASE( do; one table row then parses both.
struct KindName {
    const wchar_t* name;
    enIfcInstance kind;
};

// Every entity name the reader knows, with its '('.
constexpr KindName kKindNames[] = {
    {L"IFCMATERIAL(", kIfcMaterial},
    {L"IFCMATERIALLIST(", kIfcMaterialList},
    {L"IFCMATERIALLAYER(", kIfcMaterialLayer},
    {L"IFCMATERIALLAYERSET(", kIfcMaterialLayerSet},
    {L"IFCMATERIALLAYERSETUSAGE(", kIfcMaterialLayerSetUsage},
    {L"IFCPROJECT(", kIfcProject},
    {L"IFCSITE(", kIfcSite},
    {L"IFCBUILDING(", kIfcBuilding},
    {L"IFCBUILDINGSTOREY(", kIfcBuildingStorey},
    {L"IFCSPACE(", kIfcSpace},
    {L"IFCRELAGGREGATES(", kIfcRelAggregates},
    {L"IFCRELCONTAINEDINSPATIALSTRUCTURE(", kIfcRelContainedInSpatialStructure},
    {L"IFCRELVOIDSELEMENT(", kIfcRelVoidsElement},
    {L"IFCRELFILLSELEMENT(", kIfcRelFillsElement},
    {L"IFCRELDEFINESBYTYPE(", kIfcRelDefinesByType},
    {L"IFCRELDEFINESBYPROPERTIES(", kIfcRelDefinesByProperties},
    {L"IFCRELASSIGNSTOGROUP(", kIfcRelAssignsToGroup},
    {L"IFCRELASSOCIATESMATERIAL(", kIfcRelAssociatesMaterial},
    {L"IFCRELSPACEBOUNDARY(", kIfcRelSpaceBoundary},
    {L"IFCMATERIALPROPERTIES(", kIfcMaterialProperties},
    {L"IFCPROPERTYSINGLEVALUE(", kIfcPropertySingleValue},
    {L"IFCPROPERTYSET(", kIfcPropertySet},
    {L"IFCWALLTYPE(", kIfcWallType},
    {L"IFCCURTAINWALLTYPEINSTANCE(", kIfcCurtainWallTypeInstance},
    {L"IFCDOORTYPE(", kIfcDoorType},
    {L"IFCDOORSTYLE(", kIfcDoorStyle},
    {L"IFCWINDOWTYPE(", kIfcWindowType},
    {L"IFCWINDOWSTYLE(", kIfcWindowStyle},
    {L"IFCSLABTYPE(", kIfcSlabType},
    {L"IFCSTYLEDITEM(", kIfcStyledItem},
    {L"IFCPRESENTATIONSTYLEASSIGNMENT(", kIfcPresentationStyleAssignment},
    {L"IFCPRESENTATIONSTYLE(", kIfcPresentationStyle},
    {L"IFCSURFACESTYLE(", kIfcSurfaceStyle},
    {L"IFCSURFACESTYLERENDERING(", kIfcSurfaceStyleRendering},
    {L"IFCCOLOURRGB(", kIfcColourRgb},
    {L"IFCWALL(", kIfcWall},
    {L"IFCWALLSTANDARDCASE(", kIfcWall},
    {L"IFCDOOR(", kIfcDoor},
    {L"IFCWINDOW(", kIfcWindow},
    {L"IFCOPENINGELEMENT(", kIfcOpeningElement},
    {L"IFCROOF(", kIfcRoof},
    {L"IFCSLAB(", kIfcSlab},
    {L"IFCCOVERING(", kIfcCovering},
    {L"IFCFOOTING(", kIfcFooting},
    {L"IFCCOLUMN(", kIfcColumn},
    {L"IFCCURTAINWALL(", kIfcCurtainWall},
    {L"IFCBEAM(", kIfcBeam},
    {L"IFCMEMBER(", kIfcMember},
    {L"IFCPLATE(", kIfcPlate},
    {L"IFCSTAIR(", kIfcStair},
    {L"IFCRAILING(", kIfcRailing},
    {L"IFCBUILDINGELEMENTPROXY(", kIfcBuildingElementProxy},
    {L"IFCBUILDINGELEMENTPART(", kIfcBuildingElementPart},
    {L"IFCUNITASSIGNMENT(", kIfcUnitAssignment},
    {L"IFCSIUNIT(", kIfcSIUnit},
    {L"IFCDERIVEDUNIT(", kIfcDerivedUnit},
    {L"IFCMONETARYUNIT(", kIfcMonetaryUnit},
    {L"IFCCONVERSIONBASEDUNIT(", kIfcConversionBasedUnit},
    {L"IFCPRODUCTDEFINITIONSHAPE(", kIfcProductDefinitionShape},
    {L"IFCSHAPEREPRESENTATION(", kIfcShapeRepresentation},
    {L"IFCTRIMMEDCURVE(", kIfcTrimmedCurve},
    {L"IFCCOMPOSITECURVE(", kIfcCompositeCurve},
    {L"IFCPOLYLINE(", kIfcPolyline},
    {L"IFCPOLYLOOP(", kIfcPolyLoop},
    {L"IFCCIRCLE(", kIfcCircle},
    {L"IFCFACE(", kIfcFace},
    {L"IFCCARTESIANPOINT(", kIfcCartesianPoint},
    {L"IFCDIRECTION(", kIfcDirection},
    {L"IFCAXIS2PLACEMENT3D(", kIfcAxis2Placement3D},
    {L"IFCAXIS2PLACEMENT2D(", kIfcAxis2Placement2D},
    {L"IFCPLANE(", kIfcPlane},
    {L"IFCLOCALPLACEMENT(", kIfcLocalPlacement},
    {L"IFCCLOSEDSHELL(", kIfcClosedShell},
    {L"IFCOPENSHELL(", kIfcOpenShell},
    {L"IFCFACEOUTERBOUND(", kIfcFaceOuterBound},
    {L"IFCFACEBOUND(", kIfcFaceBound},
    {L"IFCEXTRUDEDAREASOLID(", kIfcExtrudedAreaSolid},
    {L"IFCRECTANGLEPROFILEDEF(", kIfcRectangleProfileDef},
    {L"IFCARBITRARYCLOSEDPROFILEDEF(", kIfcArbitraryClosedProfileDef},
    {L"IFCCOMPOSITEPROFILEDEF(", kIfcCompositeProfileDef},
    {L"IFCCIRCLEPROFILEDEF(", kIfcCircleProfileDef},
    {L"IFCARBITRARYPROFILEDEFWITHVOIDS(", kIfcArbitraryProfileDefWithVoids},
    {L"IFCMAPPEDITEM(", kIfcMappedItem},
    {L"IFCCARTESIANTRANSFORMATIONOPERATOR3D(", kIfcCartesianTransformationOperator3D},
    {L"IFCREPRESENTATIONMAP(", kIfcRepresentationMap},
    {L"IFCFACETEDBREP(", kIfcFacetedBrep},
    {L"IFCSHELLBASEDSURFACEMODEL(", kIfcShellBasedSurfaceModel},
    {L"IFCFACEBASEDSURFACEMODEL(", kIfcFaceBasedSurfaceModel},
    {L"IFCBOOLEANCLIPPINGRESULT(", kIfcBooleanClippingResult},
    {L"IFCBOOLEANRESULT(", kIfcBooleanResult},
    {L"IFCPOLYGONALBOUNDEDHALFSPACE(", kIfcPolygonalBoundedHalfSpace},
    {L"IFCHALFSPACESOLID(", kIfcHalfSpaceSolid},
    {L"IFCBOUNDINGBOX(", kIfcBoundingBox},
    {L"IFCCOMPOSITECURVESEGMENT(", kIfcCompositeCurveSegment},
    {L"IFCCONNECTEDFACESET(", kIfcConnectedFaceSet},
    {L"IFCPOLYGONALFACESET(", kIfcPolygonalFaceSet},
    {L"IFCCARTESIANPOINTLIST3D(", kIfcCartesianPointList3D},
    {L"IFCCARTESIANPOINTLIST2D(", kIfcCartesianPointList2D},
    {L"IFCINDEXEDPOLYGONALFACE(", kIfcIndexedPolygonalFace},
    {L"IFCINDEXEDPOLYGONALFACEWITHVOIDS(", kIfcIndexedPolygonalFaceWithVoids},
    {L"IFCZONE(", kIfcZone},
    {L"IFCGEOMETRICREPRESENTATIONCONTEXT(", kIfcGeometricRepresentationContext},
    {L"IFCINDEXEDPOLYCURVE(", kIfcIndexedPolyCurve},
};

// Built on the first call and shared by all models. The keys are views of the string literals in
// kKindNames, which live as long as the program, so no name is copied.
const std::unordered_map<std::wstring_view, enIfcInstance>& kindMap()
{
    static const std::unordered_map<std::wstring_view, enIfcInstance> map = [] {
        std::unordered_map<std::wstring_view, enIfcInstance> m(8);
        m.max_load_factor(1.0f);
        for (const KindName& k : kKindNames)
            m.emplace(k.name, k.kind);
        return m;
    }();
    return map;
}

// The first c from pos on; npos when there is none. A plain loop: the searched characters stand
// near the start, where the library's search costs more than it finds.
std::size_t indexOf(std::wstring_view s, wchar_t c, std::size_t pos)
{
    for (std::size_t i = pos; i < s.size(); ++i)
        if (s[i] == c)
            return i;
    return std::wstring_view::npos;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v';
}

std::wstring_view trim(std::wstring_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

// Cuts a list text at ',' (empty pieces skipped), each piece trimmed.
template <class F>
void forEachItem(std::wstring_view list, F&& f)
{
    std::size_t start = 0;
    // start may equal the size, where substr still gives an empty piece. After the last piece it
    // is size + 1, and the loop must end there because substr would throw.
    while (start <= list.size()) {
        std::size_t end = list.find(L',', start);
        if (end == std::wstring_view::npos)
            end = list.size();
        const std::wstring_view item = trim(list.substr(start, end - start));
        if (!item.empty())
            f(item);
        start = end + 1;
    }
}

// The end of the string literal whose opening apostrophe stands at pos (the position of its
// closing apostrophe), '' counting as one character of the string; npos when it is not closed.
std::size_t stringEnd(std::wstring_view s, std::size_t pos)
{
    // For 'it''s' with pos 0, the apostrophes at 3 and 4 are a pair and are stepped over; the one
    // at 6 stands alone and is returned.
    for (std::size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] != L'\'')
            continue;
        if (i + 1 < s.size() && s[i + 1] == L'\'') {
            ++i;
            continue;
        }
        return i;
    }
    return std::wstring_view::npos;
}

// The ')' that closes the '(' at pos, strings skipped; npos when there is none.
std::size_t closingParenthesis(std::wstring_view s, std::size_t pos)
{
    // The scan starts on the '(' itself, so depth is 1 after the first step and falls back to 0
    // only at its partner. pos must therefore stand on a '('.
    int depth = 0;
    for (std::size_t i = pos; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'\'') {
            i = stringEnd(s, i);
            if (i == std::wstring_view::npos)
                return i;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            if (--depth == 0)
                return i;
        }
    }
    return std::wstring_view::npos;
}

// The end of a plain token: the next ',' or ')' outside strings and parentheses.
std::size_t tokenEnd(std::wstring_view s, std::size_t pos)
{
    int depth = 0;
    for (std::size_t i = pos; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'\'') {
            i = stringEnd(s, i);
            if (i == std::wstring_view::npos)
                return s.size();
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            // At depth 0 this ')' belongs to the enclosing list. It ends the token but isn't
            // consumed, so that splitList sees it and stops.
            if (depth == 0)
                return i;
            --depth;
        } else if (c == L',' && depth == 0) {
            return i;
        }
    }
    return s.size();
}

// Where the arguments go: views into the statement, and decoded texts kept in the store.
struct ArgumentSink {
    std::vector<std::wstring_view>& out;
    std::forward_list<std::wstring>& store;

    // List nodes never move, so views taken of earlier texts stay valid as more are added. A
    // vector of strings would break them when it grows, since short strings lie inside the string
    // object itself.
    void own(std::wstring text)
    {
        store.push_front(std::move(text));
        out.emplace_back(store.front());
    }
};

// A string's content ('' and directives still in it): a view of it where decoding would leave it
// as it is, else the decoded text.
void addString(ArgumentSink& sink, std::wstring_view content)
{
    if (std::none_of(content.begin(), content.end(), [](wchar_t c) { return c == L'\'' || c == L'\\'; })) {
        sink.out.push_back(content);
        return;
    }
    // Doubled apostrophes are folded before decoding, so the converter sees it's where the file
    // has it''s. The skipped second apostrophe can't start a new pair: four in a row give two.
    std::wstring unquoted;
    unquoted.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        unquoted += content[i];
        if (content[i] == L'\'' && i + 1 < content.size() && content[i + 1] == L'\'')
            ++i;
    }
    sink.own(IfcStringConverter::autoDecode(CString(std::move(unquoted))).str());
}

// Typed values nest; deeper ones give the empty value.
constexpr int kMaxTypedDepth = 16;

constexpr std::wstring_view kUnset = L"$";
constexpr std::wstring_view kDerived = L"*";

// Splits the arguments of a list whose '(' stands just before pos, up to its ')'.
void splitList(std::wstring_view s, std::size_t pos, ArgumentSink& sink, int typedDepth)
{
    std::vector<std::wstring_view>& out = sink.out;
    // The list ('a',(#1,#2),$,.T.) yields four arguments: a, then #1,#2 as one text without its
    // parentheses, then $ and .T. as they stand.
    std::size_t i = pos;
    while (i < s.size()) {
        const wchar_t c = s[i];
        // Commas are skipped like blanks, so an argument counts only when some text stands for it.
        // parseByRow relies on this count.
        if (isBlank(c) || c == L',') {
            ++i;
            continue;
        }
        if (c == L')')
            return;
        if (c == L'\'') {
            const std::size_t end = stringEnd(s, i);
            // A string that is not closed takes the rest of the text as the last argument.
            if (end == std::wstring_view::npos) {
                addString(sink, s.substr(i + 1));
                return;
            }
            addString(sink, s.substr(i + 1, end - i - 1));
            // Continues at the next separator, so stray text between the closing apostrophe and
            // the ',' or ')' adds no argument of its own.
            i = tokenEnd(s, end + 1);
            continue;
        }
        if (c == L'(') {
            const std::size_t end = closingParenthesis(s, i);
            if (end == std::wstring_view::npos) {
                out.push_back(trim(s.substr(i + 1)));
                return;
            }
            // Passed on raw: strings inside the list are neither unquoted nor decoded here. The
            // list readers further down cut it when a field needs the items.
            out.push_back(s.substr(i + 1, end - i - 1));
            i = tokenEnd(s, end + 1);
            continue;
        }
        const std::size_t end = tokenEnd(s, i);
        const std::wstring_view token = trim(s.substr(i, end - i));
        if (c == L'I') {
            // A typed value: its value is the one argument inside the parentheses.
            const std::size_t open = token.find(L'(');
            if (open != std::wstring_view::npos) {
                // The recursion appends to the same sink, so the count before it shows what it
                // added. Exactly one value is kept: IFCLABEL('x') gives x. None, several or too
                // deep a nesting are replaced by one empty argument, which keeps the arguments
                // after it at their positions.
                const std::size_t before = out.size();
                if (typedDepth < kMaxTypedDepth)
                    splitList(token, open + 1, sink, typedDepth + 1);
                if (out.size() != before + 1) {
                    out.resize(before);
                    out.emplace_back();
                }
                i = end;
                continue;
            }
        }
        if (c == L'$')
            out.push_back(kUnset);
        else if (c == L'*')
            out.push_back(kDerived);
        else
            out.push_back(token);
        i = end;
    }
}

// A plain decimal number: an optional '-', digits with at most one '.', an optional exponent of
// digits; the characters fit the narrow buffer.
bool plainDecimal(std::wstring_view text, char* buffer, std::size_t size)
{
    // Texts of size characters or more are refused rather than cut, so a long number takes the
    // slower way in numberOf and loses no digits here.
    if (text.empty() || text.size() >= size)
        return false;
    bool digits = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Only the set of characters is checked, not their order. A text such as 1-2 passes, and
        // numberOf notices it because from_chars stops before the end.
        const wchar_t c = text[k];
        if (c >= L'0' && c <= L'9')
            digits = true;
        else if (c != L'.' && c != L'-' && c != L'+' && c != L'E' && c != L'e')
            return false;
        buffer[k] = static_cast<char>(c);
    }
    // from_chars accepts no leading '+', so such a text is left to wcstod.
    return digits && text.front() != L'+';
}

double prefixPower(int exponent)
{
    return std::pow(10.0, exponent);
}

}  // namespace

// Links each kind to the table row that parses it. Rows whose name isn't in kKindNames are left
// out, and of two rows for one kind the later wins. The model keeps pointers to the rows, so the
// tables must outlive it and must not be changed meanwhile.
IfcFileModel::IfcFileModel()
{
    for (const auto* tables : {&ifcRecordTables(), &ifcGeometryTables()})
        for (const std::vector<IfcEntityRow>* table : *tables)
            for (const IfcEntityRow& row : *table) {
                const enIfcInstance kind = kindOfName(row.entity);
                if (kind != kIfcNoKind)
                    m_parsers[kind] = &row;
            }
}

IfcFileModel::~IfcFileModel() = default;

// The match is exact, case and '(' included. A statement with an unknown name is still indexed
// under kIfcNoKind and its text can be fetched, but getInstance answers null for it.
enIfcInstance IfcFileModel::kindOfName(std::wstring_view entityName)
{
    const auto& map = kindMap();
    const auto it = map.find(entityName);
    return it == map.end() ? kIfcNoKind : it->second;
}

// False when the file can't be opened or read, when the conversion throws, and when readText finds
// no properly closed DATA section.
bool IfcFileModel::readFile(const CString& path)
{
    // The file's bytes converted from code page 1252 straight into one wide text, a block at a time.
    std::wstring text;
    try {
        // Code page 1252 is one character per byte: its table, made once.
        static const std::array<wchar_t, 256> table = [] {
            // All 256 byte values are converted in one call, and the result serves as a lookup
            // table: byte 0x80 gives U+20AC, byte 0xE4 gives U+00E4.
            std::string bytes(256, '\0');
            for (int b = 0; b < 256; ++b)
                bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
            const std::wstring wide = qenwin::codePageToWide(bytes, 1252);
            std::array<wchar_t, 256> t{};
            std::copy_n(wide.begin(), std::min<std::size_t>(wide.size(), 256), t.begin());
            return t;
        }();
        std::ifstream in(qenwin::toNativePath(path.str()), std::ios::binary);
        if (!in)
            return false;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        // The size only saves reallocations. If it can't be found, reading still works, which is
        // why the stream state is cleared before the first block.
        if (size > 0)
            text.reserve(static_cast<std::size_t>(size));
        in.clear();
        std::vector<char> block(1 << 16);
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            // The last read usually comes up short and sets the stream's fail state, which ends
            // the loop. Its bytes still count, so gcount and not the block size is used.
            const std::size_t got = static_cast<std::size_t>(in.gcount());
            const std::size_t at = text.size();
            text.resize(at + got);
            wchar_t* out = text.data() + at;
            // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
            for (std::size_t k = 0; k < got; ++k)
                out[k] = table[static_cast<unsigned char>(block[k])];
        }
        if (in.bad())
            return false;
    } catch (const std::exception&) {
        return false;  // no code page 1252, no memory for the text
    }
    return readText(std::move(text));
}

// Takes over the text, then cuts and indexes it. True only when a DATA section was opened and the
// last one opened was closed by ENDSEC. After false, the statements cut so far remain indexed.
bool IfcFileModel::readText(std::wstring text)
{
    // One pass: statements are copied down to the start of the buffer as they are cut, without
    // line breaks and comments, each ending where its ';' stood.
    m_text = std::move(text);
    std::wstring& t = m_text;
    const std::size_t n = t.size();
    // out never passes the reading position i, since a step writes at most as many characters as
    // it reads. That makes it possible to pack the text within its own buffer.
    std::size_t out = 0;
    std::size_t start = 0;  // where the statement being cut begins in the output
    bool inData = false;
    bool dataClosed = false;
    // Characters that stop the plain copy: line breaks, '/', blanks, apostrophes and ';'.
    static const std::array<bool, 128> special = [] {
        // Covers the characters below 128 only. The copy loop tests the range first, through the
        // unsigned type, so that higher or negative values never reach the table.
        std::array<bool, 128> m{};
        for (const char c : {'\r', '\n', '/', ' ', '\t', '\f', '\v', '\'', ';'})
            m[static_cast<unsigned char>(c)] = true;
        return m;
    }();
    wchar_t* const d = t.data();
    std::size_t i = 0;
    while (i < n) {
        // The plain run, copied down.
        while (i < n && (static_cast<std::make_unsigned_t<wchar_t>>(d[i]) >= 128 || !special[d[i]]))
            d[out++] = d[i++];
        if (i == n)
            break;
        const wchar_t c = t[i];
        // Dropped without a substitute, so a name or number broken across two lines is joined
        // again.
        if (c == L'\r' || c == L'\n') {
            ++i;
            continue;
        }
        if (c == L'/' && i + 1 < n && t[i + 1] == L'*') {
            const std::size_t end = t.find(L"*/", i + 2);
            if (end == std::wstring::npos) {
                i = n;  // an open comment swallows the rest
                break;
            }
            i = end + 2;
            continue;
        }
        if (isBlank(c)) {
            // Blanks before a statement go, as nothing has been written since start. Those inside
            // stay one for one, and those before the ';' are cut off below.
            if (out != start)
                t[out++] = c;
            ++i;
            continue;
        }
        if (c == L'\'') {
            // Copy the string as it stands, '' included; line breaks inside go.
            t[out++] = t[i++];
            bool closed = false;
            while (i < n) {
                const wchar_t d = t[i];
                if (d == L'\r' || d == L'\n') {
                    ++i;
                    continue;
                }
                t[out++] = t[i++];
                if (d == L'\'') {
                    // The pair is copied as it stands and the string goes on. Folding it here
                    // would make the later splitting take the single apostrophe for the end of the
                    // string.
                    if (i < n && t[i] == L'\'') {
                        t[out++] = t[i++];
                        continue;
                    }
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                // Without a closing apostrophe the end of the statement can't be told, so its text
                // is dropped and reading stops.
                out = start;
                break;
            }
            continue;
        }
        if (c != L';') {
            t[out++] = c;
            ++i;
            continue;
        }
        ++i;
        std::size_t length = out - start;
        while (length > 0 && isBlank(t[start + length - 1]))
            --length;
        const std::wstring_view statement(t.data() + start, length);
        if (!statement.empty() && statement.front() == L'#') {
            // Only instance statements that end in ')' are kept. The next one is written directly
            // behind, over the trimmed blanks, while any other statement is overwritten because
            // out returns to start.
            if (statement.back() == L')') {
                indexStatement(start, length);
                out = start + length;
                start = out;
                continue;
            }
        } else if (statement == L"DATA") {
            inData = true;
        } else if (statement == L"ENDSEC") {
            // The ENDSEC of the header comes before DATA and changes nothing; only one that closes
            // an open DATA section counts.
            if (inData) {
                inData = false;
                dataClosed = true;
            }
        } else if (m_schema == 2 && contains(statement, L"FILE_SCHEMA(")) {
            // The apostrophes are part of the search, so a longer schema name that merely begins
            // with IFC4 doesn't match. Once m_schema has left 2, later statements can't change it.
            if (contains(statement, L"'IFC4'"))
                m_schema = 0;
            else if (contains(statement, L"'IFC2X3'"))
                m_schema = 1;
        }
        out = start;  // not kept
    }
    t.resize(out);
    // The buffer may move here. The index survives this because it holds offsets and no pointers,
    // but views taken during the loop would not.
    if (out < t.capacity() / 2)
        t.shrink_to_fit();
    return dataClosed && !inData;
}

// From the first 'I' through the next '(' inclusive: #12=IFCWALL('a',$) gives IFCWALL(. Empty when
// either is missing, which kindOfName turns into kIfcNoKind.
std::wstring_view IfcFileModel::entityNameOf(std::wstring_view statement)
{
    const std::size_t first = indexOf(statement, L'I', 0);
    if (first == std::wstring_view::npos)
        return {};
    const std::size_t open = indexOf(statement, L'(', first);
    if (open == std::wstring_view::npos)
        return {};
    return statement.substr(first, open - first + 1);
}

// Files one packed statement under its number and, where a later pass needs it, in the list of its
// relation. No argument is looked at, so nothing here depends on whether the statement can be
// parsed.
void IfcFileModel::indexStatement(std::size_t offset, std::size_t length)
{
    const std::wstring_view statement(m_text.data() + offset, length);
    long long number = 0;
    std::size_t k = 1;
    // At most 11 digits are read, which can't overflow the long long. A text without digits after
    // the '#', or a number beyond the int range, is not indexed.
    for (; k < statement.size() && k < 12 && std::iswdigit(statement[k]); ++k)
        number = number * 10 + (statement[k] - L'0');
    if (k == 1 || number > 0x7FFFFFFF)
        return;
    const int id = static_cast<int>(number);
    const int position = static_cast<int>(m_statements.size());
    const std::wstring_view name = entityNameOf(statement);
    const enIfcInstance kind = kindOfName(name);
    // The two vectors grow together: a position in m_statements is also the place of the parsed
    // record in m_records.
    m_statements.push_back({offset, length, kind, kNotParsed});
    m_records.emplace_back();
    // Numbers are mostly dense: a table up to four times the statements (and at least 2^16).
    const std::size_t denseLimit = std::max<std::size_t>(std::size_t{1} << 16, 4 * m_statements.size());
    // With 20000 statements the limit is 80000, so #79999 goes into the table and #5000000 into
    // the map. The limit only grows, so a number once filed in the table never moves to the map,
    // while the opposite can happen and is cleaned up below.
    if (static_cast<std::size_t>(id) < denseLimit) {
        // Doubling keeps the number of resizes low, and the limit caps it. The new places hold -1,
        // which positionOf reads as empty.
        if (static_cast<std::size_t>(id) >= m_denseIndex.size())
            m_denseIndex.resize(std::min(denseLimit, std::max<std::size_t>(id + 1, 2 * m_denseIndex.size())), -1);
        m_denseIndex[static_cast<std::size_t>(id)] = position;
        if (!m_sparseIndex.empty())
            m_sparseIndex.erase(id);  // a number given twice: the later statement counts
    } else {
        m_sparseIndex[id] = position;
    }

    // The lists hold instance numbers in file order, so that later passes needn't search all
    // statements. For the project only a single number is kept, that of the last one met.
    switch (kind) {
    case kIfcProject:
        m_projectId = id;
        return;
    case kIfcRelAggregates:
        m_relations[kAggregates].push_back(id);
        return;
    case kIfcRelContainedInSpatialStructure:
        m_relations[kContainment].push_back(id);
        return;
    case kIfcRelVoidsElement:
        m_relations[kVoids].push_back(id);
        return;
    case kIfcRelFillsElement:
        m_relations[kFills].push_back(id);
        return;
    case kIfcRelDefinesByProperties:
        m_relations[kPropertyDefinitions].push_back(id);
        return;
    case kIfcRelDefinesByType:
        m_relations[kTypeDefinitions].push_back(id);
        return;
    case kIfcRelAssociatesMaterial:
        m_relations[kMaterialAssociations].push_back(id);
        return;
    case kIfcRelSpaceBoundary:
        m_relations[kSpaceBoundaries].push_back(id);
        return;
    case kIfcStyledItem:
        m_relations[kStyledItems].push_back(id);
        return;
    case kIfcMaterialProperties:
        m_relations[kMaterialProperties].push_back(id);
        return;
    case kIfcRelAssignsToGroup:
        m_relations[kGroupAssignments].push_back(id);
        return;
    default:
        break;
    }
    // Goes by the name, so types without a kind of their own are listed too. IFCRELDEFINESBYTYPE(
    // also ends this way; its case above must return before this test, or the relation would be
    // listed as a type object.
    if (name.ends_with(L"TYPE(") || name == L"IFCWINDOWSTYLE(" || name == L"IFCDOORSTYLE(")
        m_relations[kTypeObjects].push_back(id);
}

// An empty place in the table is no final answer: a number filed in the map early on may lie
// within the table's range after it has grown. The result is -1 when neither knows the number.
int IfcFileModel::positionOf(int instanceNumber) const
{
    if (instanceNumber >= 0 && static_cast<std::size_t>(instanceNumber) < m_denseIndex.size()) {
        const int position = m_denseIndex[static_cast<std::size_t>(instanceNumber)];
        if (position >= 0)
            return position;
    }
    if (m_sparseIndex.empty())
        return -1;
    const auto it = m_sparseIndex.find(instanceNumber);
    return it == m_sparseIndex.end() ? -1 : it->second;
}

// The view points into m_text and is valid only as long as that text is. Empty for an unknown
// number.
std::wstring_view IfcFileModel::getStatement(int instanceNumber) const
{
    const int position = positionOf(instanceNumber);
    if (position < 0)
        return {};
    const Statement& s = m_statements[static_cast<std::size_t>(position)];
    return std::wstring_view(m_text.data() + s.offset, s.length);
}

// Numbers from the table come first, in ascending order, followed by those of the map. None
// appears twice, as indexing removes a number from the map when it enters the table.
std::vector<int> IfcFileModel::instanceNumbers() const
{
    std::vector<int> numbers;
    numbers.reserve(m_statements.size());
    for (std::size_t number = 0; number < m_denseIndex.size(); ++number)
        if (m_denseIndex[number] >= 0)
            numbers.push_back(static_cast<int>(number));
    for (const auto& [number, position] : m_sparseIndex)
        numbers.push_back(number);
    return numbers;
}

// Only raises the flag and logs. While it is set, getInstance answers null to every request, so
// the nested parses return one after another until the outermost call clears it.
void IfcFileModel::abortChain(int instanceNumber, const wchar_t* reason)
{
    m_aborting = true;
    IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcFileModel", __LINE__, L"%s at instance #%d", reason,
                                           instanceNumber);
}

// Gives the record of a number, parsing it on the first request; the model owns the result. Null
// for -1, an unknown number, a kind without a parser, a refused statement or a failed parse.
// Parsing a field may call this again for another number, and m_chain lists the numbers whose
// parsing is still under way.
IfcInstance* IfcFileModel::getInstance(int instanceNumber)
{
    if (instanceNumber == -1 || m_aborting)
        return nullptr;
    const int position = positionOf(instanceNumber);
    if (position < 0)
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(position);
    if (m_records[at])
        return m_records[at].get();
    Statement& statement = m_statements[at];
    if (statement.state == kRefused)
        return nullptr;
    const enIfcInstance kind = statement.kind;
    if (kind == kIfcNoKind || m_parsers[kind] == nullptr)
        return nullptr;
    // A number asked for while its own parse is under way: #1 refers to #2 and #2 back to #1.
    // Without this test the two would call each other until the stack ran out.
    if (statement.state == kInChain) {
        abortChain(instanceNumber, L"Reference cycle");
        return nullptr;
    }
    // Each link of the chain costs several stack frames, so even a chain without a cycle has to be
    // bounded.
    if (static_cast<int>(m_chain.size()) >= kMaxReferenceDepth) {
        abortChain(instanceNumber, L"Reference chain too deep");
        return nullptr;
    }
    m_chain.push_back(instanceNumber);
    statement.state = kInChain;
    std::unique_ptr<IfcInstance> record(parseByRow(*m_parsers[kind], *this, instanceNumber));
    m_chain.pop_back();
    // The statements do not move while parsing: nothing is indexed then.
    m_statements[at].state = kNotParsed;
    if (m_aborting) {
        // Every instance of the broken chain reads as null from now on.
        m_statements[at].state = kRefused;
        // Only the outermost call finds the chain empty. Clearing the flag sooner would let an
        // enclosing parse go on and build a record on a broken reference.
        if (m_chain.empty())
            m_aborting = false;
        return nullptr;
    }
    // A parse that merely failed leaves the statement unrefused, so the next request tries again.
    if (!record)
        return nullptr;
    m_records[at] = std::move(record);
    return m_records[at].get();
}

// Copies the arguments into strings of their own, because the decoded texts that some views point
// to end with this function.
bool IfcFileModel::splitArguments(std::wstring_view statement, std::vector<std::wstring>& arguments)
{
    std::vector<std::wstring_view> views;
    std::forward_list<std::wstring> decoded;
    splitArguments(statement, views, decoded);
    arguments.assign(views.begin(), views.end());
    return true;
}

// The views refer either to the statement or to decoded, so both must outlive arguments. decoded
// is only added to, never cleared. A statement without '(' gives no arguments.
void IfcFileModel::splitArguments(std::wstring_view statement, std::vector<std::wstring_view>& arguments,
                                  std::forward_list<std::wstring>& decoded)
{
    arguments.clear();
    const std::size_t open = indexOf(statement, L'(', 0);
    if (open == std::wstring_view::npos)
        return;
    ArgumentSink sink{arguments, decoded};
    splitList(statement, open + 1, sink, 0);
}

// The fast way doesn't depend on the locale and copies nothing to the heap. Its result counts only
// if it used up the whole text; anything else goes to wcstod, which gives 0 for a text such as $.
double IfcFileModel::numberOf(std::wstring_view text)
{
    char narrow[64];
    if (plainDecimal(text, narrow, sizeof narrow)) {
        double value = 0.0;
        const auto [end, error] = std::from_chars(narrow, narrow + text.size(), value);
        if (error == std::errc() && end == narrow + text.size())
            return value;
    }
    return std::wcstod(std::wstring(text).c_str(), nullptr);
}

int IfcFileModel::integerOf(std::wstring_view text)
{
    std::size_t k = 0;
    const bool negative = !text.empty() && text.front() == L'-';
    if (negative)
        k = 1;
    // Up to 18 digits fit a long long without overflow. -12.7 is read as 12, stops at the point
    // and gives -12; a text such as 12E3 fails the test below and goes to wcstol.
    if (k < text.size() && text.size() - k <= 18) {
        long long value = 0;
        std::size_t digits = k;
        for (; digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9'; ++digits)
            value = value * 10 + (text[digits] - L'0');
        // Digits up to the end, or up to a decimal point: wcstol stops there.
        if (digits > k && (digits == text.size() || text[digits] == L'.'))
            return static_cast<int>(static_cast<long>(negative ? -value : value));
    }
    return static_cast<int>(std::wcstol(std::wstring(text).c_str(), nullptr, 10));
}

// Skips the first character without looking at it, so #12 gives 12. $ and * are too short and give
// -1, the number getInstance answers with null; a value beyond the int range gives -1 as well.
int IfcFileModel::referenceNumber(std::wstring_view text)
{
    if (text.size() < 2)
        return -1;
    long long value = 0;
    std::size_t k = 1;
    bool negative = false;
    if (k < text.size() && (text[k] == L'-' || text[k] == L'+')) {
        negative = text[k] == L'-';
        ++k;
    }
    for (std::size_t digits = 0; k < text.size() && std::iswdigit(text[k]) && digits < 11; ++k, ++digits)
        value = value * 10 + (text[k] - L'0');
    if (value > 0x7FFFFFFF)
        return -1;
    return static_cast<int>(negative ? -value : value);
}

// Items that give no record are left out, so positions in records can differ from those in the
// list. Records are appended to what the vector already holds.
void IfcFileModel::readReferenceList(std::wstring_view listText, std::vector<IfcInstance*>& records)
{
    forEachItem(listText, [&](std::wstring_view item) {
        if (IfcInstance* record = getInstance(referenceNumber(item)))
            records.push_back(record);
    });
}

// The pieces are kept as written, apostrophes and reference signs included; nothing is decoded.
void IfcFileModel::readStringList(std::wstring_view listText, std::vector<CString>& items)
{
    forEachItem(listText, [&](std::wstring_view item) { items.emplace_back(std::wstring(item)); });
}

// Appends, and tells whether the vector holds anything at all, entries from before the call
// included. Pass an empty vector to learn whether this list had values.
bool IfcFileModel::readIntList(std::wstring_view listText, std::vector<int>& values)
{
    forEachItem(listText, [&](std::wstring_view item) {
        values.push_back(integerOf(item));
    });
    return !values.empty();
}

bool IfcFileModel::readDoubleList(std::wstring_view listText, std::vector<double>& values)
{
    forEachItem(listText, [&](std::wstring_view item) { values.push_back(numberOf(item)); });
    return !values.empty();
}

namespace {

template <class F>
void forEachTuple(std::wstring_view listText, F&& f)
{
    // The list comes without its outer parentheses. (1.,2.),(3.,4.) is cut at each ')' into (1.,2.
    // and ,(3.,4. and the leading separators are stripped, which leaves 1.,2. and 3.,4. for f.
    // Text behind the last ')' is passed on too, possibly empty, so f must cope with an empty
    // piece.
    std::size_t start = 0;
    while (start < listText.size()) {
        std::size_t end = listText.find(L')', start);
        if (end == std::wstring_view::npos)
            end = listText.size();
        std::wstring_view piece = listText.substr(start, end - start);
        while (!piece.empty() && (isBlank(piece.front()) || piece.front() == L',' || piece.front() == L'('))
            piece.remove_prefix(1);
        f(piece);
        start = end + 1;
    }
}

}  // namespace

// Tuples of fewer than two numbers are skipped; z is taken only from tuples of exactly three and
// is 0 otherwise. Unlike readDoubleList, the result tells whether this call added a point.
bool IfcFileModel::readPointTuples(std::wstring_view listText, std::vector<AcGePoint3d>& points)
{
    const std::size_t before = points.size();
    forEachTuple(listText, [&](std::wstring_view piece) {
        std::vector<double> v;
        if (!readDoubleList(piece, v) || v.size() < 2)
            return;
        points.emplace_back(v[0], v[1], v.size() == 3 ? v[2] : 0.0);
    });
    return points.size() > before;
}

// The tuples may differ in length and are kept in list order; empty ones are dropped.
bool IfcFileModel::readIndexTuples(std::wstring_view listText, std::vector<std::vector<int>>& tuples)
{
    const std::size_t before = tuples.size();
    forEachTuple(listText, [&](std::wstring_view piece) {
        std::vector<int> v;
        if (readIntList(piece, v))
            tuples.push_back(std::move(v));
    });
    return tuples.size() > before;
}

// The factor turns millimetres into the unit of the file, so lengths from the file are divided by
// it to get millimetres. Prefix exponent 0 gives 1 / 10^3 = 0.001, exponent -3 gives 1, and a
// conversion factor of 0.0254 gives 1 / 25.4. The last matching unit wins; without one the factor
// is 1.
double IfcFileModel::lengthUnitFactor(const IfcUnitAssignment* unitAssignment)
{
    double factor = 1.0;
    if (unitAssignment == nullptr)
        return factor;
    for (const IfcUnit* unit : unitAssignment->Units) {
        if (const auto* si = dynamic_cast<const IfcSIUnit*>(unit)) {
            if (si->UnitType == 0 && si->Name == 0)
                factor = 1.0 / prefixPower(si->prefixExponent + 3);
        } else if (const auto* converted = dynamic_cast<const IfcConversionBasedUnit*>(unit)) {
            if (converted->UnitType == L".LENGTHUNIT." && converted->siFactor > 0.0)
                factor = 1.0 / (converted->siFactor * 1000.0);
        }
    }
    return factor;
}

// Works the answer out once and remembers it; a negative m_planeAngleRadians means not yet known.
// While a chain is being aborted the answer is false but isn't stored, since the units can't be
// read then.
bool IfcFileModel::planeAnglesInRadians()
{
    if (m_planeAngleRadians >= 0)
        return m_planeAngleRadians == 1;
    if (m_aborting)
        return false;
    // Stored before the units are parsed, so a call made from within that parsing gets false
    // instead of starting over. It is also the lasting answer when the project or its units can't
    // be read.
    m_planeAngleRadians = 0;
    std::vector<std::wstring> args;
    splitArguments(getStatement(m_projectId), args);
    if (args.size() < 9)
        return false;
    // The units are the ninth argument of IFCPROJECT, hence the test for nine arguments.
    const auto* units = dynamic_cast<IfcUnitAssignment*>(getInstance(referenceNumber(args[8])));
    if (units == nullptr)
        return false;
    for (const IfcUnit* unit : units->Units) {
        if (const auto* si = dynamic_cast<const IfcSIUnit*>(unit); si != nullptr && si->planeAngleUnit)
            m_planeAngleRadians = si->radian ? 1 : 0;
        else if (const auto* converted = dynamic_cast<const IfcConversionBasedUnit*>(unit);
                 converted != nullptr && converted->UnitType == L".PLANEANGLEUNIT.")
            m_planeAngleRadians = 0;
    }
    return m_planeAngleRadians == 1;
}

// Builds one record as its table row describes: split, check the count, create, read the fields,
// finish. The caller takes ownership of the result; null means the statement was refused, and a
// half-built record is freed.
IfcInstance* parseByRow(const IfcEntityRow& row, IfcFileModel& model, int id)
{
    // One argument buffer per nesting depth, kept for the next statement at that depth.
    thread_local std::vector<std::unique_ptr<std::vector<std::wstring_view>>> buffers;
    thread_local std::size_t depth = 0;
    // The buffers are held by pointer because a nested call may enlarge the outer vector. The args
    // reference of the enclosing call must survive that.
    if (buffers.size() <= depth)
        buffers.push_back(std::make_unique<std::vector<std::wstring_view>>());
    std::vector<std::wstring_view>& args = *buffers[depth];
    args.clear();
    // Lowers the depth on each way out, early returns and exceptions included; otherwise later
    // calls would pick the wrong buffer.
    struct Nested {
        std::size_t& depth;
        ~Nested() { --depth; }
    } nested{++depth};
    IfcParseContext context{model, id, args, model.schema() == 0, {}};
    // A negative count marks a row whose arguments aren't split here. The list stays empty, so the
    // loop below reads no field and the work is left to finish.
    if (row.count2x3 >= 0) {
        IfcFileModel::splitArguments(model.getStatement(id), context.args, context.decoded);
        // The count must match exactly for the schema in use; a schema that isn't IFC4, an
        // undecided one included, is held to the IFC2X3 count.
        const int required = context.ifc4 ? row.count4 : row.count2x3;
        if (static_cast<int>(context.args.size()) != required)
            return nullptr;
    }
    std::unique_ptr<IfcInstance> record(row.make());
    record->id = id;
    record->kind = row.kind;
    for (const IfcField& field : row.fields) {
        if (field.scope == IfcSchemaScope::kIfc4Only && !context.ifc4)
            continue;
        if (field.position < static_cast<int>(context.args.size()))
            field.read(context, *record, context.args[static_cast<std::size_t>(field.position)]);
    }
    // Reading a reference may have broken the chain, leaving null links in this record, so it is
    // dropped even though its own arguments were fine. finish runs last because it may need the
    // fields, and it can still refuse the record.
    if (model.chainBroken() || (row.finish && !row.finish(context, *record)))
        return nullptr;
    return record.release();
}
