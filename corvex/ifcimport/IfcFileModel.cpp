#include "corvex/ifcimport/IfcFileModel.h"

#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRecordTable.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/ifcexport/IfcStringConverter.h"

#include <win/CodePage.h>
#include <win/Path.h>

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <fstream>
#include <iterator>

namespace {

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
            if (depth == 0)
                return i;
            --depth;
        } else if (c == L',' && depth == 0) {
            return i;
        }
    }
    return s.size();
}

std::wstring decodeString(std::wstring_view content)
{
    if (content.empty())
        return {};
    std::wstring unquoted;
    unquoted.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        unquoted += content[i];
        if (content[i] == L'\'' && i + 1 < content.size() && content[i + 1] == L'\'')
            ++i;
    }
    return IfcStringConverter::autoDecode(CString(std::move(unquoted))).str();
}

// Typed values nest; deeper ones give the empty value.
constexpr int kMaxTypedDepth = 16;

// Splits the arguments of a list whose '(' stands just before pos, up to its ')'.
void splitList(std::wstring_view s, std::size_t pos, std::vector<std::wstring>& out, int typedDepth)
{
    std::size_t i = pos;
    while (i < s.size()) {
        const wchar_t c = s[i];
        if (isBlank(c) || c == L',') {
            ++i;
            continue;
        }
        if (c == L')')
            return;
        if (c == L'\'') {
            const std::size_t end = stringEnd(s, i);
            if (end == std::wstring_view::npos) {
                out.push_back(decodeString(s.substr(i + 1)));
                return;
            }
            out.push_back(decodeString(s.substr(i + 1, end - i - 1)));
            i = tokenEnd(s, end + 1);
            continue;
        }
        if (c == L'(') {
            const std::size_t end = closingParenthesis(s, i);
            if (end == std::wstring_view::npos) {
                out.emplace_back(trim(s.substr(i + 1)));
                return;
            }
            out.emplace_back(s.substr(i + 1, end - i - 1));
            i = tokenEnd(s, end + 1);
            continue;
        }
        const std::size_t end = tokenEnd(s, i);
        const std::wstring_view token = trim(s.substr(i, end - i));
        if (c == L'I') {
            // A typed value: its value is the one argument inside the parentheses.
            const std::size_t open = token.find(L'(');
            if (open != std::wstring_view::npos) {
                std::vector<std::wstring> inner;
                if (typedDepth < kMaxTypedDepth)
                    splitList(token, open + 1, inner, typedDepth + 1);
                out.push_back(inner.size() == 1 ? std::move(inner.front()) : std::wstring());
                i = end;
                continue;
            }
        }
        if (c == L'$')
            out.emplace_back(L"$");
        else if (c == L'*')
            out.emplace_back(L"*");
        else
            out.emplace_back(token);
        i = end;
    }
}

double prefixPower(int exponent)
{
    return std::pow(10.0, exponent);
}

}  // namespace

IfcFileModel::IfcFileModel() : m_index(100000), m_records(999983)
{
    m_statements.reserve(100000);
    for (const auto* tables : {&ifcRecordTables(), &ifcGeometryTables()})
        for (const std::vector<IfcEntityRow>* table : *tables)
            for (const IfcEntityRow& row : *table) {
                const enIfcInstance kind = kindOfName(row.entity);
                if (kind != kIfcNoKind)
                    m_parsers[kind] = &row;
            }
}

IfcFileModel::~IfcFileModel() = default;

enIfcInstance IfcFileModel::kindOfName(std::wstring_view entityName)
{
    const auto& map = kindMap();
    const auto it = map.find(entityName);
    return it == map.end() ? kIfcNoKind : it->second;
}

bool IfcFileModel::readFile(const CString& path)
{
    // The file's bytes converted from code page 1252 in one wide text (no second copy of it).
    std::wstring text;
    try {
        std::ifstream in(qenwin::toNativePath(path.str()), std::ios::binary);
        if (!in)
            return false;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return false;
        text = qenwin::codePageToWide(bytes, 1252);
    } catch (const std::exception&) {
        return false;  // no code page 1252, no memory for the text
    }
    return readText(std::move(text));
}

bool IfcFileModel::readText(std::wstring text)
{
    // One pass: statements are copied down to the start of the buffer as they are cut, without
    // line breaks and comments, each ending where its ';' stood.
    m_text = std::move(text);
    std::wstring& t = m_text;
    const std::size_t n = t.size();
    std::size_t out = 0;
    std::size_t start = 0;  // where the statement being cut begins in the output
    bool inData = false;
    bool dataClosed = false;
    std::size_t i = 0;
    while (i < n) {
        const wchar_t c = t[i];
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
        if (out == start && isBlank(c)) {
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
                    if (i < n && t[i] == L'\'') {
                        t[out++] = t[i++];
                        continue;
                    }
                    closed = true;
                    break;
                }
            }
            if (!closed) {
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
            if (statement.back() == L')') {
                indexStatement(start, length);
                out = start + length;
                start = out;
                continue;
            }
        } else if (statement == L"DATA") {
            inData = true;
        } else if (statement == L"ENDSEC") {
            if (inData) {
                inData = false;
                dataClosed = true;
            }
        } else if (m_schema == 2 && contains(statement, L"FILE_SCHEMA(")) {
            if (contains(statement, L"'IFC4'"))
                m_schema = 0;
            else if (contains(statement, L"'IFC2X3'"))
                m_schema = 1;
        }
        out = start;  // not kept
    }
    t.resize(out);
    if (out < t.capacity() / 2)
        t.shrink_to_fit();
    return dataClosed && !inData;
}

std::wstring_view IfcFileModel::entityNameOf(std::wstring_view statement)
{
    const std::size_t first = statement.find(L'I');
    if (first == std::wstring_view::npos)
        return {};
    const std::size_t open = statement.find(L'(', first);
    if (open == std::wstring_view::npos)
        return {};
    return statement.substr(first, open - first + 1);
}

void IfcFileModel::indexStatement(std::size_t offset, std::size_t length)
{
    const std::wstring_view statement(m_text.data() + offset, length);
    long long number = 0;
    std::size_t k = 1;
    for (; k < statement.size() && k < 12 && std::iswdigit(statement[k]); ++k)
        number = number * 10 + (statement[k] - L'0');
    if (k == 1 || number > 0x7FFFFFFF)
        return;
    const int id = static_cast<int>(number);
    const int position = static_cast<int>(m_statements.size());
    m_statements.push_back({offset, length});
    m_index[id] = position;

    const std::wstring_view name = entityNameOf(statement);
    if (name == L"IFCPROJECT(") {
        m_projectId = id;
        return;
    }
    static const std::pair<const wchar_t*, RelationIndex> kRelations[] = {
        {L"IFCRELAGGREGATES(", kAggregates},
        {L"IFCRELCONTAINEDINSPATIALSTRUCTURE(", kContainment},
        {L"IFCRELVOIDSELEMENT(", kVoids},
        {L"IFCRELFILLSELEMENT(", kFills},
        {L"IFCRELDEFINESBYPROPERTIES(", kPropertyDefinitions},
        {L"IFCRELDEFINESBYTYPE(", kTypeDefinitions},
        {L"IFCRELASSOCIATESMATERIAL(", kMaterialAssociations},
        {L"IFCRELSPACEBOUNDARY(", kSpaceBoundaries},
        {L"IFCSTYLEDITEM(", kStyledItems},
        {L"IFCMATERIALPROPERTIES(", kMaterialProperties},
        {L"IFCRELASSIGNSTOGROUP(", kGroupAssignments},
    };
    for (const auto& [relation, array] : kRelations)
        if (name == relation) {
            m_relations[array].push_back(id);
            return;
        }
    if (name.ends_with(L"TYPE(") || name == L"IFCWINDOWSTYLE(" || name == L"IFCDOORSTYLE(")
        m_relations[kTypeObjects].push_back(id);
}

std::wstring_view IfcFileModel::getStatement(int instanceNumber) const
{
    const auto it = m_index.find(instanceNumber);
    if (it == m_index.end())
        return {};
    const Statement& s = m_statements[static_cast<std::size_t>(it->second)];
    return std::wstring_view(m_text.data() + s.offset, s.length);
}

std::vector<int> IfcFileModel::instanceNumbers() const
{
    std::vector<int> numbers;
    numbers.reserve(m_index.size());
    for (const auto& [number, position] : m_index)
        numbers.push_back(number);
    return numbers;
}

void IfcFileModel::abortChain(int instanceNumber, const wchar_t* reason)
{
    m_aborting = true;
    IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcFileModel", __LINE__, L"%s at instance #%d", reason,
                                           instanceNumber);
}

IfcInstance* IfcFileModel::getInstance(int instanceNumber)
{
    if (instanceNumber == -1 || m_aborting)
        return nullptr;
    if (const auto cached = m_records.find(instanceNumber); cached != m_records.end())
        return cached->second.get();
    if (m_refused.count(instanceNumber) > 0)
        return nullptr;
    const std::wstring_view statement = getStatement(instanceNumber);
    if (statement.empty() || statement.front() != L'#')
        return nullptr;
    const enIfcInstance kind = kindOfName(entityNameOf(statement));
    if (kind == kIfcNoKind || m_parsers[kind] == nullptr)
        return nullptr;
    if (m_inChain.count(instanceNumber) > 0) {
        abortChain(instanceNumber, L"Reference cycle");
        return nullptr;
    }
    if (static_cast<int>(m_chain.size()) >= kMaxReferenceDepth) {
        abortChain(instanceNumber, L"Reference chain too deep");
        return nullptr;
    }
    m_chain.push_back(instanceNumber);
    m_inChain.insert(instanceNumber);
    std::unique_ptr<IfcInstance> record(parseByRow(*m_parsers[kind], *this, instanceNumber));
    m_chain.pop_back();
    m_inChain.erase(instanceNumber);
    if (m_aborting) {
        // Every instance of the broken chain reads as null from now on.
        m_refused.insert(instanceNumber);
        if (m_chain.empty())
            m_aborting = false;
        return nullptr;
    }
    if (!record)
        return nullptr;
    IfcInstance* result = record.get();
    m_records[instanceNumber] = std::move(record);
    return result;
}

bool IfcFileModel::splitArguments(std::wstring_view statement, std::vector<std::wstring>& arguments)
{
    arguments.clear();
    const std::size_t open = statement.find(L'(');
    if (open == std::wstring_view::npos)
        return true;
    splitList(statement, open + 1, arguments, 0);
    return true;
}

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

void IfcFileModel::readReferenceList(std::wstring_view listText, std::vector<IfcInstance*>& records)
{
    forEachItem(listText, [&](std::wstring_view item) {
        if (IfcInstance* record = getInstance(referenceNumber(item)))
            records.push_back(record);
    });
}

void IfcFileModel::readStringList(std::wstring_view listText, std::vector<CString>& items)
{
    forEachItem(listText, [&](std::wstring_view item) { items.emplace_back(std::wstring(item)); });
}

bool IfcFileModel::readIntList(std::wstring_view listText, std::vector<int>& values)
{
    forEachItem(listText, [&](std::wstring_view item) {
        values.push_back(static_cast<int>(std::wcstol(std::wstring(item).c_str(), nullptr, 10)));
    });
    return !values.empty();
}

bool IfcFileModel::readDoubleList(std::wstring_view listText, std::vector<double>& values)
{
    forEachItem(listText,
                [&](std::wstring_view item) { values.push_back(std::wcstod(std::wstring(item).c_str(), nullptr)); });
    return !values.empty();
}

namespace {

template <class F>
void forEachTuple(std::wstring_view listText, F&& f)
{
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

bool IfcFileModel::planeAnglesInRadians()
{
    if (m_planeAngleRadians >= 0)
        return m_planeAngleRadians == 1;
    if (m_aborting)
        return false;
    m_planeAngleRadians = 0;
    std::vector<std::wstring> args;
    splitArguments(getStatement(m_projectId), args);
    if (args.size() < 9)
        return false;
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

IfcInstance* parseByRow(const IfcEntityRow& row, IfcFileModel& model, int id)
{
    IfcParseContext context{model, id, {}, model.schema() == 0};
    if (row.count2x3 >= 0) {
        IfcFileModel::splitArguments(model.getStatement(id), context.args);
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
    if (model.chainBroken() || (row.finish && !row.finish(context, *record)))
        return nullptr;
    return record.release();
}
