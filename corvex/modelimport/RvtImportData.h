#pragma once
// The records of a building model package's tree file (devices, fittings, straight runs and
// their connectors), as RevitModelImport reads them and the trades' import functions consume
// them, with the keys and orders of the import's lookup maps.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <string>
#include <vector>

namespace RvtImportData {

// Section of a connector; file codes 0, 1, 2 become 0, 2, 1, other codes stay.
enum enConnectorShape : int { eShapeRound = 0, eShapeOval = 1, eShapeRectangular = 2 };

// "DomainPiping", "DomainHvac", "DomainCableTrayConduit"; any other text is piping.
enum enConnectorDomain : int { eDomainPiping = 0, eDomainHvac = 1, eDomainCableTrayConduit = 2 };

// Kind of a fitting, from the file's part-type number (table in RevitModelImport.h); the kinds
// without a name here are numbers 5 and 8 to 21.
enum enFittingType : int {
    eFittingNone = 0,
    eFittingBend = 1,
    eFittingTee = 2,
    eFittingTransition = 3,
    eFittingCross = 4,
    eFittingOffset = 6,
    eFittingWye = 7
};

// One connector: nine values of its record.
struct CORVEX_API RvtImportConnectorData {
    int id = 0;  // the element connected here
    enConnectorShape shape = eShapeRound;
    enConnectorDomain domain = eDomainPiping;
    double diameter = 0.0;  // round sections only
    double width = 0.0;     // the other sections
    double height = 0.0;
    AcGePoint3d position;
    AcGeVector3d xAxis, yAxis, zAxis;  // normalised; xAxis made yAxis x zAxis when inconsistent
    bool flag = false;                 // value 3 of the record is "1"

    // The diameter of a round section, else the width.
    double size() const { return shape == eShapeRound ? diameter : width; }
};

struct CORVEX_API RvtImportDeviceData {
    int id = 0;
    AcGePoint3d position;
    std::wstring manufacturer;
    std::wstring articleNumber;
    std::wstring shortText;  // values 11 and 12 on two lines
    std::wstring text14;
    std::wstring guid;  // the device's IFC GUID
    std::vector<RvtImportConnectorData> connectors;
};

struct CORVEX_API RvtImportFittingData {
    int id = 0;
    enFittingType fittingType = eFittingNone;
    std::wstring trade;  // "L" ventilation, "E" electrical, anything else piping
    std::wstring text1;
    std::wstring name;  // the element's name in reports
    std::wstring optText1;
    double optValue1 = 0.0;
    std::wstring optText2;
    double optValue2 = 0.0;
    std::vector<RvtImportConnectorData> connectors;
};

struct CORVEX_API RvtImportSegmentData {
    int id = 0;
    std::wstring trade;
    std::wstring text1;
    std::wstring name;
    std::wstring optText1;
    double optValue1 = 0.0;
    std::wstring optText2;
    double optValue2 = 0.0;
    int intValue9 = 0;
    std::vector<RvtImportConnectorData> connectors;
    bool isX = false;  // a leaf "X"
};

// A connection of a placed component: the component and the connection's index.
struct CORVEX_API RvtImportMappedConnector {
    AcDbObjectId objectId;
    int index = 0;
};

// The key of parts sets and system pressures: trade text and connector shape.
struct CORVEX_API PartsSetKey {
    std::wstring name;
    enConnectorShape shape = eShapeRound;

    bool operator==(const PartsSetKey& other) const { return name == other.name && shape == other.shape; }
};

// By name as text, then by shape.
struct CORVEX_API CustomPartsSetKeyCompare {
    bool operator()(const PartsSetKey& a, const PartsSetKey& b) const
    {
        if (a.name != b.name)
            return a.name < b.name;
        return a.shape < b.shape;
    }
};

}  // namespace RvtImportData

// Orders points by x, then y, then z: distinct points are distinct keys.
struct CORVEX_API CustomPointCompare {
    bool operator()(const AcGePoint3d& a, const AcGePoint3d& b) const
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    }
};
