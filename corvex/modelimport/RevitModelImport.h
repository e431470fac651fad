#pragma once
// Imports a building model package into the working drawing. A package is a ZIP archive with
// one drawing ("dwg") and one tree file ("pro") whose root leaves are the records, values
// separated by ':' and counted from 1:
//   G  storey: 2 designation, 3 elevation
//   B  device: 1 id, 4 position "x,y,z", 7 manufacturer, 9 article, 11 and 12 short text,
//      14 text, 16 IFC GUID, connectors from 18
//   F  fitting: 1 id, 2 part type, 3 trade, 4 text, 5 name, 6 to 9 optional text, value, text,
//      value ("?" = not given), connectors from 11
//   L, X  straight run: 1 id, 2 trade, 3 text, 4 name, 5 to 8 as a fitting's 6 to 9, 9 int,
//      connectors from 10
// A connector is nine values: connected id, shape code, domain, diameter or width, height,
// position, X, Y and Z axis ("x,y,z"); connectors follow each other while values are left.
// A trade "?" becomes "L" for a first connector in HVAC, "E" in cable trays and conduits.
// The fitting part-type numbers 5 6 7 8 11 12 24 35..41 43..49 give the kinds 1 2 3 4 5 6 7
// 8..14 15..21, any other number 0.
//
// startProcess creates the storeys, places the devices as net components on their storey's
// "GERAET" layer (one block definition per block name, with connection entities), records
// their IFC GUIDs in "IFCGUIDS" (":handle:GUID" each) and hands each trade's records to the
// function registered under "pipesFabrication", "ventFabrication" or "elektroFabrication".
// Lookups never fail (null id, empty text, 0.0); reports go to the report container under
// "TGA-Import". Main thread only.
#include "corvex/framework/CorvexExport.h"
#include "corvex/modelimport/RvtImportData.h"
#include "corvex/modelimport/RvtImportParameters.h"
#include "corvex/project/QenReportRecord.h"

#include <halcore/CFilePath.h>

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;
class CNode;
class QenAnschluss;

// An opened package; either part is empty when the package held none.
struct CORVEX_API ImportBaseData {
    std::shared_ptr<CNode> tree;
    std::shared_ptr<AcDbDatabase> database;
};

class CORVEX_API RevitModelImport {
public:
    // Package and records.

    // A package's entries are far smaller than a general archive's: what one may declare, each
    // and in all.
    static constexpr std::uint64_t kMaxPackageEntrySize = std::uint64_t(256) << 20;
    static constexpr std::uint64_t kMaxPackageSize = std::uint64_t(1) << 30;

    // Unpacks into a fresh private folder below the temporary folder (removed afterwards) and
    // reads the last drawing and the last tree file of the archive. An archive that cannot be
    // opened, is refused as unsafe (or above the package limits), holds no entry or does not
    // unpack gives empty data.
    static ImportBaseData getFileContents(CFilePath path);
    static std::vector<RvtImportData::RvtImportDeviceData> readDevices(const CNode* root);
    static std::vector<RvtImportData::RvtImportFittingData> readFittings(const CNode* root);
    static std::vector<RvtImportData::RvtImportSegmentData> readSegments(const CNode* root);

    // Import process.

    static void startProcess(const ImportBaseData& data, const RvtPartsSetMap& partsSets,
                             const RvtSystemPressureMap& systemPressures, const RvtObjectIdMap& objectIdsByName);
    // Places the devices of the side database's model space; the connections of the placed
    // components by connector position (empty when the model space cannot be read).
    static RvtMappedConnectorMap importDevices(AcDbDatabase* side,
                                               const std::vector<RvtImportData::RvtImportDeviceData>& devices);

    // Registry of the trades' import functions: enter or replace, remove (absent names are
    // ignored). The name decides the trade.
    static void setPipeImportFunc(const CString& name, RvtImportFunc func);
    static void setVentImportFunc(const CString& name, RvtImportFunc func);
    static void setElektroImportFunc(CString name, RvtImportFunc func);
    static void removePipeImportFunc(const CString& name);
    static void removeVentImportFunc(const CString& name);
    static void removeElektroImportFunc(const CString& name);

    // Lookups and conversions.

    static AcDbObjectId getPartsSetId(std::wstring name, RvtImportData::enConnectorShape shape,
                                      const RvtPartsSetMap& partsSets);
    static std::wstring getPartsSetName(std::wstring name, RvtImportData::enConnectorShape shape,
                                        const RvtPartsSetMap& partsSets);
    static double getSysPn(std::wstring name, RvtImportData::enConnectorShape shape,
                           const RvtSystemPressureMap& systemPressures);
    // Appends one connection per connector (round 14, oval 15, rectangular 13; another shape
    // keeps the defaults); false, nothing appended, for no connectors.
    static bool convertToQenAnschluss(AcArray<QenAnschluss>& connections,
                                      const std::vector<RvtImportData::RvtImportConnectorData>& connectors);
    // Enters each connection of the object under the position of the first connector facing
    // its way (and, with checkPosition, lying within 25.0 of it); existing keys stay.
    static void mapConnectors(RvtMappedConnectorMap& map, AcDbObjectId objectId,
                              std::vector<RvtImportData::RvtImportConnectorData> connectors, bool checkPosition);
    // 0 or 1: the fitting's first or second connector joins the first fitting of the vector
    // whose id it names; -1 when none does.
    static int isTransitionAtFitting(RvtImportData::RvtImportFittingData fitting,
                                     const std::vector<RvtImportData::RvtImportFittingData>& fittings);

    // Reports under "TGA-Import" in the working drawing (the texts come translated). No report
    // for an empty id array or a null id.
    static void makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                           const AcDbObjectIdArray& ids);
    static void makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                           AcDbObjectId id);
    static void makeReport(const std::wstring& text, const std::wstring& detail, QenReports::enReportType type,
                           const AcGePoint3d& point);
    // A fitting that could not be made in the parts set: its text and detail by kind, at the
    // first connector; type 2 with the part made instead adds that part's sizes and reports at it.
    static void makeReport(RvtImportData::enFittingType fittingType, const RvtImportData::RvtImportFittingData& fitting,
                           std::wstring partsSetName, QenReports::enReportType type, AcDbObjectId id);
};
