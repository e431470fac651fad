// The heating-circuit area's data: manufacturer data nodes, the network record for outside
// programs, arbitrary data, attributes, the listing and the screed body.
#include "zandor/areas/qenDbPipeArea.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenZandorText.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenDwgLoad.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/resbuf.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <nuvrel/qenFhkMmdSysUtil.h>
#include <vorimo/CMatManager.h>
#include <win/FileApi.h>

#include <map>
#include <mutex>

namespace {

// Names both the registered application and the 1001 group that opens the network record, so
// reading the old record and writing the new one must share it.
constexpr const wchar_t* kNetworkApp = L"QEN_HZ_BT";

// PathFileExistsW also answers true for a directory, so a true result does not prove that the path
// can be loaded as a drawing.
bool fileExists(const CString& path) { return !path.IsEmpty() && PathFileExistsW(path.GetString()) != FALSE; }

// A registered application of that name in the database (added when missing).
bool ensureRegApp(AcDbDatabase* db, const wchar_t* name)
{
    AcDbRegAppTable* table = nullptr;
    if (db == nullptr || db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return false;
    // The table is opened for reading and upgraded to writing just when the name is missing, so
    // the usual call needs no write access.
    bool ok = table->has(name);
    if (!ok && table->upgradeOpen() == Acad::eOk) {
        auto* record = new AcDbRegAppTableRecord();
        record->setName(name);
        // Ownership turns on this result: once added, the record belongs to the database and is
        // closed, while a refused record is still ours and has to be deleted.
        ok = table->add(record) == Acad::eOk;
        if (ok)
            record->close();
        else
            delete record;
    }
    table->close();
    return ok;
}

// The manufacturer name of a manufacturer table, from a process-wide map of Nuvrel's list. The
// map is built on first use and built again when a table is not in it (a database loaded or
// reloaded after the first use), so that it never answers from a list older than the table.
CString manufacturerName(CMatTable* table)
{
    static std::mutex mutex;
    static std::map<CMatTable*, CString> names;
    static bool built = false;
    // The lock covers lookup and rebuild together, so no other thread can see the map between
    // clear() and the last insertion.
    std::lock_guard lock(mutex);
    // Two passes are enough. On first use, pass 0 builds the map and pass 1 looks the table up.
    // Later, pass 0 usually finds it; on a miss it rebuilds and pass 1 looks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (built) {
            const auto it = names.find(table);
            if (it != names.end())
                return it->second;
            // A table still missing after a fresh build is unknown to the list, so the search ends
            // here and the caller gets an empty name.
            if (attempt == 1)
                break;
        }
        CStringArray list;
        CArray<CMatTable*, CMatTable*> tables;
        CStringArray infos;
        qenFhkMmdSysUtil::getFhkSystemHerstellerList(list, tables, infos, CString());
        names.clear();
        // Names and tables are parallel arrays, so the shorter one sets the bound. If a table
        // occurs twice, the later name replaces the earlier one.
        for (INT_PTR i = 0; i < list.GetSize() && i < tables.GetSize(); ++i)
            names[tables[i]] = list[i];
        built = true;
    }
    return CString();
}

}  // namespace

// Data nodes ----------------------------------------------------------------------------------

void qenDbPipeArea::setDataNode(CNode* node)
{
    beginEdit();
    if (node == nullptr)
        return;
    // Set by the "Rohrnetz" leaf alone; without that leaf the members are still updated, but the
    // network record stays as it was.
    bool network = false;
    // The numbers of the network record come from this node only (0 for a leaf it lacks).
    struct {
        std::array<double, 3> h{0.0, 0.0, 0.0}, k{0.0, 0.0, 0.0};
        double wert = 0.0, laenge = 0.0, breite = 0.0;
    } record;
    POSITION pos = node->GetFirstLeafPos();
    while (pos != nullptr) {
        // GetNextLeaf also moves pos on, which is why the continue statements below cannot stall
        // the loop.
        CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf == nullptr)
            continue;
        const CString& name = leaf->GetName();
        CString text;
        double value = 0.0;
        if (name == L"ProEl") {
            if (leaf->GetFirstValue(text))
                setHtPin(text);
            // The values after the pin are positional: second to "110", third to "111", fourth to
            // "3". getArbitraryData reads them back as text under the same numbers.
            static const wchar_t* const keys[3] = {L"110", L"111", L"3"};
            for (const wchar_t* key : keys)
                if (leaf->GetNextValue(text))
                    setNamedData(key, text);
        } else if (name == L"RohrDat") {
            CString zone;
            int unused = 0;
            // The integer is read just to reach the values behind it. If the zone or the integer
            // is missing, the whole leaf is skipped and no member changes.
            if (!leaf->GetFirstValue(zone) || !leaf->GetNextValue(unused))
                continue;
            m_htTyp = zone;
            bool flag = false;
            if (leaf->GetNextValue(flag))
                m_paar1 = flag;
            if (leaf->GetNextValue(flag))
                m_paar2 = flag;
            if (leaf->GetNextValue(value))
                m_abstand = value;
            // The order is insulation, pipe, screed, and the values are scaled by 1000 to the
            // millimetres that summaryInfo prints, so 0.065 is stored as 65. The first missing
            // value ends the loop and the remaining heights keep what they had.
            for (double* member : {&m_daemmungsHoehe, &m_rohrHoehe, &m_estrichHoehe}) {
                if (!leaf->GetNextValue(value))
                    break;
                *member = value * 1000.0;
            }
            // Without screed the sign of the pipe height is turned: a pipe value of 0.02 is first
            // stored as 20 and then becomes -20. The exact comparison holds because 0.0 * 1000.0
            // is exactly 0.0.
            if (m_estrichHoehe == 0.0)
                m_rohrHoehe = -m_rohrHoehe;
        } else if (name == L"SysInfo") {
            if (leaf->GetFirstValue(text))
                m_systemText = text;
            // The second value is read just to step over it; the next read puts the third value
            // into the same variable.
            leaf->GetNextValue(text);
            if (leaf->GetNextValue(text))
                m_rohrText = text;
        } else if (name == L"SysKey") {
            // setChangesFromDataNode passes its key through the same conversion, which is what
            // lets it compare the new key with this member directly.
            m_systemKey = qenZandorText::keyFromTree(leaf->GetRawData());
        } else if (name == L"Modul") {
            bool flag = true;
            if (leaf->GetFirstValue(value))
                m_laengeModul = value;
            if (leaf->GetNextValue(value))
                m_breiteModul = value;
            if (leaf->GetNextValue(flag))
                m_geometrieEditierbar = flag;
            if (leaf->GetNextValue(flag))
                m_rohrverlegungEditierbar = flag;
            // A missing file or a failed load keeps the block already set. setChangesFromDataNode
            // differs here: its module leaf resets the block to null when the file does not exist.
            if (leaf->GetNextValue(text) && fileExists(text)) {
                const AcDbObjectId block = BlockDefLoad(text, CString());
                if (!block.isNull())
                    m_modulDisplayBtrId = block;
            }
            record.laenge = m_laengeModul;
            record.breite = m_breiteModul;
        } else if (name == L"Temperaturen") {
            // The first value needs GetFirstValue, the others GetNextValue. A value that cannot be
            // read leaves its temperature unchanged.
            for (std::size_t i = 0; i < m_temperaturen.size(); ++i)
                if (i == 0 ? leaf->GetFirstValue(value) : leaf->GetNextValue(value))
                    m_temperaturen[i] = value;
        } else if (name == L"Vm") {
            if (!leaf->GetFirstValue(text))
                continue;
            // Three codes mean "no pipe". "F" sets the fixed flag and leaves the pattern alone,
            // and an unknown code changes nothing.
            if (text == L"OR" || text == L"-" || text == L"B")
                m_muster = eOhneRohr;
            else if (text == L"D")
                m_muster = eZuleitung;
            else if (text == L"S")
                m_muster = eSchneckenfoermig;
            else if (text == L"M")
                m_muster = eMaeanderfoermig;
            else if (text == L"DM")
                m_muster = eDoppeltMaeanderfoermig;
            else if (text == L"F")
                m_festgesetzt = true;
        } else if (name == L"RA_MM") {
            // The raw leaf data is kept whole under one name instead of being split into values.
            setNamedData(L"FLHK_RA_MM", leaf->GetRawData());
        } else if (name == L"Rohrnetz") {
            network = true;
            if (leaf->GetFirstValue(value))
                setNamedData(L"205", value);
            if (leaf->GetNextValue(value))
                m_netzWert = value;
            // Two values are stepped over so that the next two reads land on the pipe diameter and
            // the roughness.
            leaf->GetNextValue(text);
            leaf->GetNextValue(text);
            if (leaf->GetNextValue(value))
                m_rohrDurchmesser = value;
            if (leaf->GetNextValue(value))
                m_rauhigkeit = value;
            record.wert = m_netzWert;
        } else if (name == L"Rohrnetz_H" || name == L"Rohrnetz_K") {
            // One branch serves both leaves, as they share a layout: three values for the array,
            // then two named ones. getArbitraryData answers keys 200 to 202 from m_netzH and 500
            // to 502 from m_netzK.
            std::array<double, 3>& values = name == L"Rohrnetz_H" ? m_netzH : m_netzK;
            for (std::size_t i = 0; i < 3; ++i)
                if (i == 0 ? leaf->GetFirstValue(value) : leaf->GetNextValue(value))
                    values[i] = value;
            (name == L"Rohrnetz_H" ? record.h : record.k) = values;
            // Both leaves write the same names "422" and "423", so when both carry these values
            // the leaf that comes later in the node decides.
            if (leaf->GetNextValue(value))
                setNamedData(L"422", value);
            if (leaf->GetNextValue(value))
                setNamedData(L"423", value);
        }
    }
    // The body depends on the heights read above, so it is rebuilt before the early return and
    // thus also for nodes without network data.
    getEstrichKoerper();
    if (!network || database() == nullptr)
        return;

    // The network record for outside programs.
    if (QENTARVARS* vars = zandorVars()) {
        vars->make(L"TEC_INSNAME", CString(L"FLHKC"), this);
        vars->set(L"TEC_INSNAME", CString(L"FLHKC"), 0, this);
    }
    // These two ids come from the record being replaced and are carried into the new one; without
    // this step every update would lose the links. They stay null when there is no earlier record.
    AcDbObjectId first, second;
    if (resbuf* old = xData(kNetworkApp)) {
        const resbuf* item = old->rbnext;
        // The type is tested before the value because resval is a union. A record whose first
        // value is not the integer 1 is not read any further.
        if (item != nullptr && item->restype == 1071 && item->resval.rint == 1) {
            // item is the second entry of the chain, behind the application name, so three steps
            // lead to the fifth: name, 1, 0, colour, first handle, second handle.
            const resbuf* fifth = item;
            for (int i = 0; i < 3 && fifth != nullptr; ++i)
                fifth = fifth->rbnext;
            const resbuf* sixth = fifth != nullptr ? fifth->rbnext : nullptr;
            AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
            if (fifth != nullptr && fifth->restype == 1005)
                first = objIdFromHandleString(fifth->resval.rstring, working, nullptr, false);
            if (sixth != nullptr && sixth->restype == 1005)
                second = objIdFromHandleString(sixth->resval.rstring, working, nullptr, false);
        }
        // The chain is released here, after both handle strings have been turned into ids; nothing
        // may point into it from now on.
        acutRelRb(old);
    }
    const CString circuit = zandorTranslate(L"Kreisfläche");
    RESBUFCLASS chain;
    // Entries are found by position, as the reading code above shows, so inserting or removing one
    // before the handles means changing that code as well. The group code must fit the value: 1000
    // text, 1005 handle, 1040 real, 1071 integer.
    chain.Add(1001, kNetworkApp);
    chain.Add(1071, 1);
    chain.Add(1071, 0);
    chain.Add(1071, static_cast<int>(colorIndex()));
    chain.Add(1005, handleStringFromObjId(first, false).GetString());
    chain.Add(1005, handleStringFromObjId(second, false).GetString());
    chain.Add(1000, circuit.GetString());
    chain.Add(1040, record.h[0]);
    chain.Add(1040, record.h[1]);
    chain.Add(1071, 5);
    chain.Add(1040, 0.0);
    chain.Add(1040, record.h[2]);
    chain.Add(1040, 0.0);
    chain.Add(1040, record.wert);
    chain.Add(1040, record.breite);
    chain.Add(1040, record.laenge);
    chain.Add(1071, 2);
    chain.Add(1071, 0);
    chain.Add(1071, 2);
    chain.Add(1005, handleStringFromObjId(objectId(), false).GetString());
    chain.Add(1000, L"-1");
    chain.Add(1000, circuit.GetString());
    chain.Add(1040, record.k[0]);
    chain.Add(1040, record.k[1]);
    chain.Add(1040, record.k[2]);
    // Extended data is accepted only under an application name registered in the drawing, so the
    // record is not written if the registration fails.
    if (ensureRegApp(database(), kNetworkApp))
        setXData(chain);
}

void qenDbPipeArea::setChangesFromDataNode(CNode* node, bool& layoutChanged)
{
    // Cleared first, so that both early returns report an unchanged layout.
    layoutChanged = false;
    if (node == nullptr)
        return;
    // Both helpers test for the leaf before reading, so an absent leaf leaves the caller's value
    // at the current member value it was started with.
    const auto text = [node](const wchar_t* name, CString& value) {
        CLeaf* leaf = node->FindLeaf(name);
        return leaf != nullptr && leaf->GetFirstValue(value);
    };
    const auto number = [node](const wchar_t* name, double& value) {
        CLeaf* leaf = node->FindLeaf(name);
        return leaf != nullptr && leaf->GetFirstValue(value);
    };
    // New values are collected in local copies, so the object is not touched until a real
    // difference is known.
    CString systemKey = m_systemKey, zone = m_htTyp, value;
    if (text(L"systemKey", value))
        systemKey = qenZandorText::keyFromTree(value);
    int pattern = m_muster;
    if (CLeaf* leaf = node->FindLeaf(L"pipeLayout")) {
        int read = 0;
        if (leaf->GetFirstValue(read))
            pattern = read;
    }
    double spacing = m_abstand, insulation = m_daemmungsHoehe, screed = m_estrichHoehe, pipe = m_rohrHoehe;
    // Spacing and heights are taken as they come, without the factor 1000 that setDataNode applies
    // to its heights.
    number(L"pipeSpacing", spacing);
    text(L"zoneType", zone);
    number(L"thicknessInsulation", insulation);
    number(L"thicknessPipeArea", screed);
    number(L"pipeHeightFromBase", pipe);

    double moduleLength = m_laengeModul, moduleWidth = m_breiteModul;
    bool geometry = m_geometrieEditierbar, layout = m_rohrverlegungEditierbar;
    AcDbObjectId block = m_modulDisplayBtrId;
    if (CLeaf* leaf = node->FindLeaf(L"module")) {
        double v = 0.0;
        bool flag = true;
        CString path;
        if (leaf->GetFirstValue(v))
            moduleLength = v;
        if (leaf->GetNextValue(v))
            moduleWidth = v;
        if (leaf->GetNextValue(flag))
            geometry = flag;
        if (leaf->GetNextValue(flag))
            layout = flag;
        leaf->GetNextValue(path);
        // Once a module leaf is there, its path decides: no existing file means no display block.
        // Without the leaf the current block stays.
        block = fileExists(path) ? BlockDefLoad(path, CString()) : AcDbObjectId::kNull;
    }
    // Module size, display block, pattern and spacing count as layout. Going from spacing 150 to
    // 100 sets the flag; changing just the screed from 45 to 65 leaves it false, though the value
    // is stored and the body rebuilt. Doubles are compared exactly.
    if (moduleLength != m_laengeModul || moduleWidth != m_breiteModul || block != m_modulDisplayBtrId)
        layoutChanged = true;
    else if (pattern != m_muster || spacing != m_abstand)
        layoutChanged = true;
    const bool moduleChanged = layoutChanged || geometry != m_geometrieEditierbar || layout != m_rohrverlegungEditierbar;
    // A node that brings nothing new leaves before beginEdit, so it causes neither an edit nor a
    // new body.
    if (!layoutChanged && !moduleChanged && zone == m_htTyp && systemKey == m_systemKey &&
        insulation == m_daemmungsHoehe && screed == m_estrichHoehe && pipe == m_rohrHoehe)
        return;
    beginEdit();
    m_laengeModul = moduleLength;
    m_breiteModul = moduleWidth;
    m_geometrieEditierbar = geometry;
    m_rohrverlegungEditierbar = layout;
    m_modulDisplayBtrId = block;
    m_muster = static_cast<enVerlegeMuster>(pattern);
    m_abstand = spacing;
    m_htTyp = zone;
    m_daemmungsHoehe = insulation;
    m_estrichHoehe = screed;
    m_rohrHoehe = pipe;
    m_systemKey = systemKey;
    // Must follow the assignments, since the body is built from the members and not from the local
    // copies.
    getEstrichKoerper();
}

// Arbitrary data ------------------------------------------------------------------------------

int qenDbPipeArea::getArbitraryData(qenArbData::enWhat what, void* data) const
{
    const int key = static_cast<int>(what);
    if (data == nullptr)
        return qenDbBaseArea::getArbitraryData(what, data);
    // Two views of the same pointer; the key decides which one is valid. Keys 1, 2, 3, 110 and 111
    // need a CString behind data, the other keys handled here a double.
    auto* text = static_cast<CString*>(data);
    auto* number = static_cast<double*>(data);
    switch (key) {
    // A named value that was not set comes back as an empty text, and the result is still 1, so
    // callers cannot tell the two cases apart.
    case 1: case 2: case 3: case 110: case 111: {
        CString keyText;
        keyText.Format(L"%d", key);
        CString value;
        *text = getNamedData(keyText, value) ? value : CString();
        return 1;
    }
    case 100: *number = m_breiteModul; return 1;
    case 101: *number = m_laengeModul; return 1;
    // The key gives the array index directly: 201 - 200 reads m_netzH[1].
    case 200: case 201: case 202: *number = m_netzH[static_cast<std::size_t>(key - 200)]; return 1;
    case 204: *number = m_netzWert; return 1;
    // These numbers live as named data under the key's decimal text; setDataNode files 205, 422
    // and 423 there. A missing one reads as 0.0.
    case 205: case 420: case 421: case 422: case 423: {
        CString keyText;
        keyText.Format(L"%d", key);
        double value = 0.0;
        *number = getNamedData(keyText, value) ? value : 0.0;
        return 1;
    }
    case 206: *number = m_rohrDurchmesser; return 1;
    case 207: *number = m_rauhigkeit; return 1;
    case 500: case 501: case 502: *number = m_netzK[static_cast<std::size_t>(key - 500)]; return 1;
    default: return qenDbBaseArea::getArbitraryData(what, data);
    }
}

int qenDbPipeArea::setArbitraryData(qenArbData::enWhat what, void* data)
{
    const int key = static_cast<int>(what);
    // Keys 1 and 2 can be read from named data here, but writing them is left to the base class,
    // as are null pointers.
    if (data == nullptr || key == 1 || key == 2)
        return qenDbBaseArea::setArbitraryData(what, data);
    const auto* text = static_cast<const CString*>(data);
    const double* number = static_cast<const double*>(data);
    CString keyText;
    keyText.Format(L"%d", key);
    switch (key) {
    // Each case calls beginEdit before its write; keys passed on to the base class open no edit
    // here.
    case 3: case 110: case 111: beginEdit(); setNamedData(keyText, *text); return 1;
    case 100: beginEdit(); m_breiteModul = *number; return 1;
    case 101: beginEdit(); m_laengeModul = *number; return 1;
    case 200: case 201: case 202: beginEdit(); m_netzH[static_cast<std::size_t>(key - 200)] = *number; return 1;
    case 204: beginEdit(); m_netzWert = *number; return 1;
    case 205: case 420: case 421: case 422: case 423: beginEdit(); setNamedData(keyText, *number); return 1;
    case 206: beginEdit(); m_rohrDurchmesser = *number; return 1;
    case 207: beginEdit(); m_rauhigkeit = *number; return 1;
    case 500: case 501: case 502: beginEdit(); m_netzK[static_cast<std::size_t>(key - 500)] = *number; return 1;
    default: return qenDbBaseArea::setArbitraryData(what, data);
    }
}

// Attributes and listing ----------------------------------------------------------------------

int qenDbPipeArea::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The base class fills the list first and the entries below are appended to it.
    qenDbBaseArea::getCadAttDefs(definitions);
    CString manufacturer, systemName;
    CMatTable* manufacturerTable = nullptr;
    CMatTable* systemTable = nullptr;
    int kind = 0, systemRow = 0, pipeRow = 0, flags = 0, count = 0;
    CMatTable* pipeTable = nullptr;
    unsigned int pipeCount = 0;
    int variant = 0;
    CString pipeName;
    double outer = 0.0, wall = 0.0;
    // Resolves the system key into tables and row numbers. If that fails, both names stay empty,
    // but their attributes are still added, so the set of definitions does not depend on the key.
    if (qenFhkMmdSysUtil::setFromFhkSystemKeyForRohrverlegung(m_systemKey, manufacturerTable, systemTable, kind,
                                                                systemRow, pipeRow, flags, count, pipeTable,
                                                                pipeCount, variant, pipeName, outer, wall)) {
        CMatTable* plates = nullptr;
        CString plate, pipe;
        // FindTable reports success with 0. The plates table is tried first and the sets table
        // serves as fallback, with the name taken from a different position.
        if (CMatManager::FindTable(plates, systemTable, L"Systemplatten") == 0 && plates != nullptr)
            CMatManager::GetStringValue(plate, plates, systemRow, 0, 1);
        else if (CMatManager::FindTable(plates, systemTable, L"SystemSets") == 0 && plates != nullptr)
            CMatManager::GetStringValue(plate, plates, systemRow, 0, 0);
        CMatTable* pipes = nullptr;
        if (CMatManager::FindTable(pipes, systemTable, L"Rohrdaten") == 0 && pipes != nullptr)
            CMatManager::GetStringValue(pipe, pipes, pipeRow, 0, 0);
        systemName = plate + L" " + pipe;
        manufacturer = manufacturerName(manufacturerTable);
    }
    double total = 0.0, feed = 0.0;
    kreisRohrLaengeInMeter(total, feed, false);
    // zeinh turns millimetres into drawing units, so an area is divided by its square and by 1e6
    // to get square metres: with zeinh 0.001, a drawing area of 12.5 gives 12.5 / (0.000001 *
    // 1000000) = 12.5.
    const double zeinh = objZeinh();
    // The generic value parameter lets one helper build both the text and the numeric definitions.
    const auto add = [&](const wchar_t* key, const auto& value, std::int32_t unit) {
        definitions.emplace_back(CString(key), value, unit, false, false, eQenCadAttBuiltIn, 0, false, CString(),
                                 false);
    };
    add(L"QEN_MANUFACTURER", manufacturer, 1000001);
    add(L"QEN_BA_SYSTEM_NAME", systemName, 1000001);
    add(L"QEN_BA_TOTAL_PIPE_LENGTH", total, 1001);
    // The second pipe counts towards the zone length when m_paar2 is set.
    add(L"QEN_BA_ZONE_PIPE_LENGTH", rohrLaenge() + (m_paar2 ? rohrLaenge2() : 0.0), 1001);
    add(L"QEN_BA_FEED_PIPE_LENGTH", feed, 1001);
    add(L"QEN_BA_ZONE_AREA", getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2001);
    // The spacing is held in millimetres and given out in centimetres, so 150 becomes 15.
    add(L"QEN_BA_GRID_SPACING", m_abstand / 10.0, 1003);
    return 1;
}

void qenDbPipeArea::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    if (desc == nullptr)
        return;
    qenDbBaseArea::summaryInfo(desc);
    const double zeinh = objZeinh();
    desc->stream(zandorTranslate(L"System"), m_systemText);
    desc->stream(zandorTranslate(L"Rohr"), m_rohrText);
    desc->stream(L"", L"");
    desc->streamDouble(zandorTranslate(L"Länge Heizkreis (m)"), rohrLaenge() + rohrLaenge2(), 2);
    desc->streamDouble(zandorTranslate(L"Verlege-Abstand (cm)"), m_abstand / 10.0, 1);
    // Module sizes are listed when both are positive; areas without a module get no such lines.
    if (m_laengeModul > 0.0 && m_breiteModul > 0.0) {
        desc->streamDouble(zandorTranslate(L"Länge Modul (mm)"), m_laengeModul, 0);
        desc->streamDouble(zandorTranslate(L"Breite Modul (mm)"), m_breiteModul, 0);
    }
    desc->streamDouble(zandorTranslate(L"Fläche (m²)"), getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2);
    AcDbExtents box;
    // The height shown is that of the lowest point, or 0 when the area has no extents.
    const double lowest = getFlMp().getGeomExtents(box) ? box.minPoint().z : 0.0;
    desc->streamDouble(zandorTranslate(L"Höhenlage (m)"), lowest / (zeinh * 1000.0), 10);
    desc->streamDouble(zandorTranslate(L"Estrich-Höhe (mm)"), m_estrichHoehe, 0);
    desc->streamDouble(zandorTranslate(L"Dämmungs-Höhe (mm)"), m_daemmungsHoehe, 0);
    desc->streamDouble(zandorTranslate(L"Höhe Rohr im Estrich (mm)"), m_rohrHoehe, 0);
    desc->streamDouble(zandorTranslate(L"Rohrdurchmesser (mm)"), m_rohrDurchmesser, 1);
    desc->streamDouble(zandorTranslate(L"Rohrrauhigkeit (mm)"), m_rauhigkeit, 1);
    desc->stream(L"", L"");
    desc->stream(L"", L"");
    // Indexed by m_muster, so the order of the texts must follow the values of enVerlegeMuster.
    static const wchar_t* const patterns[5] = {L"ohne Rohr", L"Zuleitung", L"schneckenförmig", L"mäanderförmig",
                                               L"doppelt mäanderförmig"};
    // setChangesFromDataNode casts whatever integer it reads to the pattern, so the range is
    // tested before indexing; other values print no line.
    if (m_muster >= 0 && m_muster <= 4)
        desc->stream(zandorTranslate(L"Verlegung"), zandorTranslate(patterns[m_muster]));
}

// Screed body ---------------------------------------------------------------------------------

AcDb3dSolid* qenDbPipeArea::getEstrichKoerper()
{
    // Each call replaces the body, which destroys the previous one and invalidates pointers
    // returned earlier. The area keeps ownership, so callers must not delete the result.
    m_estrich = std::make_unique<AcDb3dSolid>();
    // Declared outside the if so that the document stays locked until the method returns; an area
    // without a database needs no lock.
    std::unique_ptr<AcAxDocLock> lock;
    if (database() != nullptr)
        lock = std::make_unique<AcAxDocLock>(database());
    const AcDbRegion* region = getFlMp().getRegion(true);
    // Without a region the caller gets an empty solid, not a null pointer.
    if (region == nullptr)
        return m_estrich.get();
    const double zeinh = objZeinh();
    // A reversed region normal would send the extrusion to the other side, so the height changes
    // sign to keep the body on the same side.
    const double sign = getFlMp().isRegionNormalReversed() ? -1.0 : 1.0;
    // The height is at least 1 mm because a solid cannot be extruded by zero: 0 gives 1 and 65
    // stays 65, each then scaled to drawing units.
    m_estrich->extrude(region, std::max(1.0, m_estrichHoehe) * sign * zeinh, 0.0);
    AcGeMatrix3d lift;
    // The screed lies on the insulation, so the body is moved along the unit normal by the
    // insulation height; normalising keeps that distance exact.
    lift.setToTranslation(getFlMp().getNormal().normal() * (m_daemmungsHoehe * zeinh));
    m_estrich->transformBy(lift);
    const AcDbObjectId layerId = getDispLayerFor(L"ESTRICH");
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    // If the layer cannot be opened, the body keeps its default properties and is still returned.
    if (layer.openStatus() == Acad::eOk) {
        m_estrich->setLayer(layerId);
        // Colour and linetype are copied from the layer, so a later change to the layer shows up
        // once the body is built again.
        m_estrich->setColor(layer->color());
        m_estrich->setLinetype(layer->linetypeObjectId());
    }
    return m_estrich.get();
}
