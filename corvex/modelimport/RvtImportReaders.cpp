// The readers of a package's tree file: devices, fittings and straight runs.
#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/modelimport/RvtLeafValues.h"

#include <halcore/CNode.h>

#include <acad/AcGeTol.h>

using namespace RvtImportData;

namespace {

constexpr int kConnectorValues = 9;

// Three comma-separated numbers; any other count gives zeros.
bool triple(const std::wstring& text, double (&xyz)[3])
{
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    std::size_t start = 0;
    int n = 0;
    for (;;) {
        const std::size_t comma = text.find(L',', start);
        // Numbers after the third are only counted, so "1,2,3,4" ends with n = 4 and is refused
        // below. For the last number comma is npos, and the huge length makes substr take the rest
        // of the text; "1,2," therefore counts three, with 0 for the empty last one.
        if (n < 3)
            xyz[n] = RvtLeafValues::toNumber(text.substr(start, comma - start));
        ++n;
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (n != 3)
        xyz[0] = xyz[1] = xyz[2] = 0.0;
    return n == 3;
}

AcGePoint3d toPoint(const std::wstring& text)
{
    double xyz[3];
    triple(text, xyz);
    return AcGePoint3d(xyz[0], xyz[1], xyz[2]);
}

AcGeVector3d toUnitVector(const std::wstring& text)
{
    double xyz[3];
    triple(text, xyz);
    const AcGeVector3d v(xyz[0], xyz[1], xyz[2]);
    // A zero vector has no direction to normalise and is passed on as it is; text without exactly
    // three numbers ends here too.
    return v.isZeroLength() ? v : v.normal();
}

enConnectorShape toShape(int code)
{
    switch (code) {
    case 1:
        return eShapeRectangular;
    case 2:
        return eShapeOval;
    default:
        // A code such as 5 stays 5, and readConnector then reads a width and a height, as for the
        // other sections that are not round.
        return static_cast<enConnectorShape>(code);
    }
}

enConnectorDomain toDomain(const std::wstring& text)
{
    if (text == L"DomainHvac")
        return eDomainHvac;
    if (text == L"DomainCableTrayConduit")
        return eDomainCableTrayConduit;
    return eDomainPiping;
}

enFittingType toFittingType(int partType)
{
    switch (partType) {
    case 5:
        return eFittingBend;
    case 6:
        return eFittingTee;
    case 7:
        return eFittingTransition;
    case 8:
        return eFittingCross;
    case 11:
        return static_cast<enFittingType>(5);
    case 12:
        return eFittingOffset;
    case 24:
        return eFittingWye;
    default:
        break;
    }
    // 35 to 41 become 8 to 14 and 43 to 49 become 15 to 21; 42 lies between the ranges and gives
    // eFittingNone.
    if (partType >= 35 && partType <= 41)
        return static_cast<enFittingType>(partType - 27);
    if (partType >= 43 && partType <= 49)
        return static_cast<enFittingType>(partType - 28);
    return eFittingNone;
}

RvtImportConnectorData readConnector(const RvtLeafValues& v, int first, bool flag)
{
    RvtImportConnectorData c;
    c.id = v.integer(first);
    c.shape = toShape(v.integer(first + 1));
    c.domain = toDomain(v.text(first + 2));
    // A round section leaves value first + 4 unread, but that value still has its place, so the
    // position is at first + 5 for either kind.
    if (c.shape == eShapeRound) {
        c.diameter = v.number(first + 3);
    } else {
        c.width = v.number(first + 3);
        c.height = v.number(first + 4);
    }
    c.position = toPoint(v.text(first + 5));
    c.xAxis = toUnitVector(v.text(first + 6));
    c.yAxis = toUnitVector(v.text(first + 7));
    c.zAxis = toUnitVector(v.text(first + 8));
    // The given xAxis stays only when x cross y gives z within the global tolerance. Otherwise y
    // and z decide: for y = (0,1,0) and z = (0,0,1) xAxis becomes (1,0,0), even if the file had
    // (-1,0,0).
    if (!c.xAxis.crossProduct(c.yAxis).isEqualTo(c.zAxis, AcGeContext::gTol))
        c.xAxis = c.yAxis.crossProduct(c.zAxis);
    c.flag = flag;
    return c;
}

// The first connector always, further ones while their first value exists.
std::vector<RvtImportConnectorData> readConnectors(const RvtLeafValues& v, int first)
{
    const bool flag = v.text(3) == L"1";
    std::vector<RvtImportConnectorData> connectors;
    // Added without a has() test, so the list is never empty; a leaf that ends early gives a round
    // piping connector of zeros.
    connectors.push_back(readConnector(v, first, flag));
    // For a device, with first = 18, the next connectors start at 27, 36 and so on. Only the first
    // of the nine values is tested, so a record cut short reads its missing values as 0 or empty
    // text.
    for (int next = first + kConnectorValues; v.has(next); next += kConnectorValues)
        connectors.push_back(readConnector(v, next, flag));
    return connectors;
}

// A trade "?" follows the first connector's domain: HVAC "L", cable trays and conduits "E".
std::wstring resolveTrade(std::wstring trade, const std::vector<RvtImportConnectorData>& connectors)
{
    if (trade == L"?" && !connectors.empty()) {
        if (connectors.front().domain == eDomainHvac)
            return L"L";
        if (connectors.front().domain == eDomainCableTrayConduit)
            return L"E";
    }
    return trade;
}

}  // namespace

std::vector<RvtImportDeviceData> RevitModelImport::readDevices(const CNode* root)
{
    std::vector<RvtImportDeviceData> devices;
    forEachRvtLeaf(root, L"B", nullptr, [&](const RvtLeafValues& v, const CString&) {
        RvtImportDeviceData d;
        d.id = v.integer(1);
        d.position = toPoint(v.text(4));
        d.manufacturer = v.text(7);
        d.articleNumber = v.text(9);
        // The line break is added even when both values are missing, so shortText is never empty.
        d.shortText = v.text(11) + L"\n" + v.text(12);
        d.text14 = v.text(14);
        d.guid = v.text(16);
        d.connectors = readConnectors(v, 18);
        devices.push_back(std::move(d));
    });
    return devices;
}

std::vector<RvtImportFittingData> RevitModelImport::readFittings(const CNode* root)
{
    std::vector<RvtImportFittingData> fittings;
    forEachRvtLeaf(root, L"F", nullptr, [&](const RvtLeafValues& v, const CString&) {
        RvtImportFittingData f;
        f.id = v.integer(1);
        f.fittingType = toFittingType(v.integer(2));
        f.text1 = v.text(4);
        f.name = v.text(5);
        f.optText1 = v.optionalText(6);
        f.optValue1 = v.number(7);
        f.optText2 = v.optionalText(8);
        f.optValue2 = v.number(9);
        f.connectors = readConnectors(v, 11);
        // Needs f.connectors filled first, as a trade of "?" is settled by the first connector's
        // domain.
        f.trade = resolveTrade(v.text(3), f.connectors);
        fittings.push_back(std::move(f));
    });
    return fittings;
}

std::vector<RvtImportSegmentData> RevitModelImport::readSegments(const CNode* root)
{
    std::vector<RvtImportSegmentData> segments;
    // Leaves named "L" and "X" go into one list in file order; isX keeps the two apart afterwards.
    forEachRvtLeaf(root, L"L", L"X", [&](const RvtLeafValues& v, const CString& leafName) {
        RvtImportSegmentData s;
        s.id = v.integer(1);
        s.text1 = v.text(3);
        s.name = v.text(4);
        s.optText1 = v.optionalText(5);
        s.optValue1 = v.number(6);
        s.optText2 = v.optionalText(7);
        s.optValue2 = v.number(8);
        s.intValue9 = v.integer(9);
        s.connectors = readConnectors(v, 10);
        s.trade = resolveTrade(v.text(2), s.connectors);
        s.isX = leafName == L"X";
        segments.push_back(std::move(s));
    });
    return segments;
}
