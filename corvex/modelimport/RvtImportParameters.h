#pragma once
// What RevitModelImport hands a trade's import function: that trade's fittings and straight runs
// in file order, the connections of the placed devices keyed by the package's connector
// positions, and copies of the caller's tables. Built per trade, passed by reference and
// destroyed after the call.
#include "corvex/modelimport/RvtImportData.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <map>
#include <string>
#include <vector>

using RvtMappedConnectorMap = std::map<AcGePoint3d, RvtImportData::RvtImportMappedConnector, CustomPointCompare>;
using RvtPartsSetMap = std::map<RvtImportData::PartsSetKey, partsSetInfo, RvtImportData::CustomPartsSetKeyCompare>;
using RvtSystemPressureMap = std::map<RvtImportData::PartsSetKey, double, RvtImportData::CustomPartsSetKeyCompare>;
using RvtObjectIdMap = std::map<std::wstring, AcDbObjectId>;

struct CORVEX_API RvtImportParameters {
    std::vector<RvtImportData::RvtImportFittingData> fittings;
    std::vector<RvtImportData::RvtImportSegmentData> segments;
    RvtMappedConnectorMap mappedConnectors;
    RvtPartsSetMap partsSets;
    // Empty for the electrical trade.
    RvtSystemPressureMap systemPressures;
    // Empty for the electrical trade.
    RvtObjectIdMap objectIdsByName;
};

// A trade's import function, registered by name with RevitModelImport.
using RvtImportFunc = void (*)(RvtImportParameters&);
