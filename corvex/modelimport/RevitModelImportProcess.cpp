// The import run: drawing unit, storeys, devices and the trades' import functions.
#include "corvex/framework/CorvexDbData.h"
#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/modelimport/RvtLeafValues.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <mfc/CWaitCursor.h>

#include <map>

using namespace RvtImportData;

namespace {

std::map<CString, RvtImportFunc>& registry()
{
    // A local static is created on first use, so functions can be registered during static
    // initialisation of other modules. All trades share this one table.
    static std::map<CString, RvtImportFunc> functions;
    return functions;
}

// Registering a name again replaces its function.
void setFunc(const CString& name, RvtImportFunc func) { registry()[name] = func; }

void removeFunc(const CString& name) { registry().erase(name); }

void callFunc(const wchar_t* name, RvtImportParameters& parameters)
{
    // A trade without a registered function is skipped silently. find is used rather than
    // operator[], which would add an empty entry.
    const auto it = registry().find(CString(name));
    if (it != registry().end() && it->second != nullptr)
        it->second(parameters);
}

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// Storeys numbered by their leaf order, keyed "00", "01" ..., each as high as its elevation
// above the one before.
void importStoreys(const CNode* root, AcDbDatabase* db)
{
    qenGeschossManager* storeys = qenGeschossManager::instance();
    int number = 0;
    int previous = 0;
    forEachRvtLeaf(root, L"G", nullptr, [&](const RvtLeafValues& values, const CString&) {
        CString key;
        // Pads to two digits: 9 becomes "09", 10 becomes "10".
        key.Format(number < 10 ? L"0%d" : L"%d", number);
        const int elevation = values.integer(3);
        auto* record = new qenGeschossRecord();
        record->setLayerkuerzel(key);
        record->setBezeichnung(values.text(2).c_str());
        // Elevations 0, 3000 and 5800 give the heights 0, 3000 and 2800. The first storey is
        // measured from 0, which is why the ground storey often ends up without a height and is
        // treated below.
        record->setHoehe(elevation - previous);
        storeys->appendRec(key, record, number, db);
        previous = elevation;
        ++number;
    });

    // A ground storey without height takes the height of the one above.
    const AcDbObjectId ground = storeys->getAtNummer(0, db);
    // With fewer than two storeys there is no height to take over.
    const AcDbObjectId above = storeys->getAtNummer(1, db);
    if (ground.isNull() || above.isNull())
        return;
    int height = 0;
    qenGeschossRecord* record = nullptr;
    if (acdbOpenObject(record, above, AcDb::kForRead) != Acad::eOk)
        return;
    // The upper record is read and closed before the same pointer is reused for the ground record.
    height = record->getHoehe();
    record->close();
    if (acdbOpenObject(record, ground, AcDb::kForWrite) != Acad::eOk)
        return;
    // Only a height of exactly 0 is replaced; in the example above the ground storey gets 3000.
    const bool taken = record->getHoehe() == 0;
    if (taken)
        record->setHoehe(height);
    record->close();
    // Runs only after a change, and after the record has been closed, so that it is no longer held
    // open for write.
    if (taken)
        storeys->updateGeschossHoehen(db);
}

template <class Record>
bool isTrade(const Record& record, const wchar_t* trade)
{
    return record.trade == trade;
}

template <class Record>
bool isPiping(const Record& record)
{
    // Piping is whatever is neither "L" nor "E", including an empty or unknown trade. Each record
    // therefore goes to exactly one of the three trades.
    return !isTrade(record, L"L") && !isTrade(record, L"E");
}

}  // namespace

void RevitModelImport::startProcess(const ImportBaseData& data, const RvtPartsSetMap& partsSets,
                                    const RvtSystemPressureMap& systemPressures, const RvtObjectIdMap& objectIdsByName)
{
    CWaitCursor wait;
    AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return;
    // Set before the devices are placed, because placeComponent copies this unit to every
    // component.
    CorvexDbData::instance(db)->setZeinh(1.0);
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->set(L"ZEICHNUNGSEINHEIT", 1.0, eVarSaveDwgOrCfg);

    const CNode* root = data.tree.get();
    // Comes before importDevices, which derives each component's layer from the storeys.
    if (root != nullptr)
        importStoreys(root, db);
    RvtMappedConnectorMap mapped;
    // Devices need both the tree and the drawing. Without either, the map stays empty and the
    // trades still run on the fittings and segments.
    if (root != nullptr && data.database)
        mapped = importDevices(data.database.get(), readDevices(root));

    const std::vector<RvtImportFittingData> fittings = readFittings(root);
    const std::vector<RvtImportSegmentData> segments = readSegments(root);

    // One trade: its records, the mapped connectors and the caller's tables (electrical: the
    // parts sets only), then its function.
    auto runTrade = [&](const wchar_t* funcName, auto belongs, bool allTables) {
        // Built anew for each trade, so whatever a function changes in its parameters does not
        // reach the next one.
        RvtImportParameters parameters;
        for (const RvtImportFittingData& f : fittings)
            if (belongs(f))
                parameters.fittings.push_back(f);
        for (const RvtImportSegmentData& s : segments)
            if (belongs(s))
                parameters.segments.push_back(s);
        // A trade without records does not get its function called, even if one is registered.
        if (parameters.fittings.empty() && parameters.segments.empty())
            return;
        parameters.mappedConnectors = mapped;
        parameters.partsSets = partsSets;
        if (allTables) {
            parameters.systemPressures = systemPressures;
            parameters.objectIdsByName = objectIdsByName;
        }
        callFunc(funcName, parameters);
    };
    // These three names are the only ones looked up; a function registered under another name is
    // never called from here.
    runTrade(L"pipesFabrication", [](const auto& r) { return isPiping(r); }, true);
    runTrade(L"ventFabrication", [](const auto& r) { return isTrade(r, L"L"); }, true);
    runTrade(L"elektroFabrication", [](const auto& r) { return isTrade(r, L"E"); }, false);
}

// The six setters and removers differ only in name: they all work on the same table, so the name
// passed decides which trade a function serves.
void RevitModelImport::setPipeImportFunc(const CString& name, RvtImportFunc func) { setFunc(name, func); }

void RevitModelImport::setVentImportFunc(const CString& name, RvtImportFunc func) { setFunc(name, func); }

void RevitModelImport::setElektroImportFunc(CString name, RvtImportFunc func) { setFunc(name, func); }

void RevitModelImport::removePipeImportFunc(const CString& name) { removeFunc(name); }

void RevitModelImport::removeVentImportFunc(const CString& name) { removeFunc(name); }

void RevitModelImport::removeElektroImportFunc(const CString& name) { removeFunc(name); }
