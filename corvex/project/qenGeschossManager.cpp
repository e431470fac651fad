#include "corvex/project/qenGeschossManager.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/project/Geschosse.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenLayerPartLine.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/CTranslationManager.h>
#include <halcore/TreeItems.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr const wchar_t* kUnitVar = L"ZEICHNUNGSEINHEIT";
constexpr const wchar_t* kGroundVar = L"ERDGESCHOSSHOEHE";
constexpr const wchar_t* kConstructionHeightVar = L"KONSTRUKTIONSHOEHE";
constexpr const wchar_t* kGroundLinePrefix = L"GL-DATA:";
constexpr double kEpsilon = 1e-10;
// Source numbers of a building section that are imported.
constexpr int kFirstSourceNumber = -20;
constexpr int kLastSourceNumber = 199;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// The variables of a drawing: the given store, the process-wide one for the working drawing,
// else a store of the drawing's own.
class DrawingVars {
public:
    explicit DrawingVars(AcDbDatabase* db, QENTARVARS* given = nullptr)
    {
        if (given != nullptr)
            m_vars = given;
        else if (db == nullptr || db == workingDb())
            m_vars = GetQeNtarVarsPtr();
        else
            m_vars = (m_own = std::make_unique<QENTARVARS>(db)).get();
    }
    QENTARVARS* get() const noexcept { return m_vars; }

    double getDouble(const wchar_t* name, VarSaveType type, double missing) const
    {
        double value = missing;
        if (m_vars == nullptr || !m_vars->get(name, value, type))
            return missing;
        return value;
    }
    bool set(const wchar_t* name, double value, VarSaveType type) const
    {
        return m_vars != nullptr && m_vars->set(name, value, type);
    }

private:
    std::unique_ptr<QENTARVARS> m_own;
    QENTARVARS* m_vars = nullptr;
};

// What the height operations read of a storey.
struct Storey {
    AcDbObjectId id;
    int number = 0;
    int height = 0;
    int ukhb = 0;
    int okabh = 0;
    int slab = 0;
    CString designation;
    CString layerKey;

    int magnitude() const { return std::abs(height); }
};

// The storeys of the table in number order (table order among equal numbers).
std::vector<Storey> storeysOf(qenGeschossManager& manager, AcDbDatabase* db)
{
    std::vector<Storey> storeys;
    const AcDbObjectIdArray ids = manager.getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i) {
        qenGeschossRecord* record = nullptr;
        if (acdbOpenObject(record, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        storeys.push_back({ids[i], record->getNummer(), record->getHoehe(), record->getUkhbOffset(),
                           record->getOkabhTiefe(), record->getDeckenstaerke(), record->getBezeichnung(),
                           record->getLayerkuerzel()});
        record->close();
    }
    std::stable_sort(storeys.begin(), storeys.end(),
                     [](const Storey& a, const Storey& b) { return a.number < b.number; });
    return storeys;
}

// The first storey above ground (positive height); the count when there is none.
std::size_t groundFloor(const std::vector<Storey>& storeys)
{
    std::size_t g = 0;
    while (g < storeys.size() && storeys[g].height <= 0)
        ++g;
    return g;
}

int nearest(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// Metres to millimetres toward zero; the tiny bias keeps 4.35 m at 4350 mm.
int millimetres(double metres)
{
    const double mm = metres * 1000.0;
    return static_cast<int>(mm + (mm < 0 ? -1e-6 : 1e-6));
}

CString storeyKey(int n)
{
    CString key;
    key.Format(L"%.2d", n);
    return key;
}

CString translated(const wchar_t* key)
{
    return CTranslationManager::GetInstance()->GetDataText(key, pCorvexTranslation);
}

const wchar_t* referenceLabelKey(int reference)
{
    switch (reference) {
    case eBezugOKRFB: return L"@Geschosstabelle@OKRFB";
    case eBezugUKHB: return L"@Geschosstabelle@UKHB";
    case eBezugOKABH: return L"@Geschosstabelle@OKABH";
    case eBezugUKD: return L"@Geschosstabelle@UKD";
    default: return nullptr;
    }
}

bool hasExtension(const CString& path, const wchar_t* extension)
{
    return path.GetLength() >= 3 && path.Right(3).CompareNoCase(extension) == 0;
}

}  // namespace

qenGeschossManager::qenGeschossManager()
    : qenBaseLayerPartManager(L"QEN_GESCHOSSE_DICT", makeRecord<qenGeschossRecord>)
{
}

qenGeschossManager* qenGeschossManager::instance()
{
    static qenGeschossManager manager;
    return &manager;
}

void qenGeschossManager::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Geschosstabelle\n";
    prefix = L"GE:\n";
}

AcDbObjectId qenGeschossManager::appendRec(const CString& key, qenLayerPartsBaseRecord* record, AcDbDatabase* db,
                                           bool replace)
{
    const AcDbObjectId id = qenBaseLayerPartManager::appendRec(key, record, db, replace);
    if (!id.isNull())
        updateGeschossHoehen(db);
    return id;
}

AcDbObjectId qenGeschossManager::appendRec(const CString& key, qenLayerPartsBaseRecord* record, int number,
                                           AcDbDatabase* db)
{
    if (record == nullptr)
        return AcDbObjectId::kNull;
    const bool resident = !record->objectId().isNull();
    // The passed record is ours from here on: deleted when outside the database, else closed.
    auto release = [&] {
        if (resident)
            record->close();
        else
            delete record;
        record = nullptr;
    };
    qenGeschossRecord* storey = qenGeschossRecord::cast(record);
    AcDbDictionary* dict = storey != nullptr ? getDict(db, AcDb::kForWrite) : nullptr;
    if (dict == nullptr) {
        release();
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    if (dict->getAt(key, id) == Acad::eOk) {
        qenGeschossRecord* existing = nullptr;
        if (id == record->objectId()) {
            // The caller passed the stored storey itself.
            if (record->upgradeOpen() == Acad::eOk || record->isWriteEnabled())
                storey->setNummer(number);
            release();
        } else if (acdbOpenObject(existing, id, AcDb::kForWrite) == Acad::eOk) {
            if (resident) {
                existing->copyFrom(storey);
            } else {
                existing->setLayerkuerzel(storey->getLayerkuerzel());
                existing->setBezeichnung(storey->getBezeichnung());
                existing->setHoehe(storey->getHoehe());
                existing->setUkhbOffset(storey->getUkhbOffset());
                existing->setOkabhTiefe(storey->getOkabhTiefe());
                existing->setDeckenstaerke(storey->getDeckenstaerke());
                for (int i = 0; i < 3; ++i)
                    existing->setFlag(i, storey->getFlag(i));
            }
            // The number asked for holds also over a whole copy.
            existing->setNummer(number);
            existing->close();
            release();
        } else {
            release();
        }
    } else if (!resident) {
        storey->setNummer(number);
        if (dict->setAt(key, storey, id) == Acad::eOk) {
            storey->close();
        } else {
            id.setNull();
            delete storey;
        }
        record = nullptr;
    } else {
        // A storey of the database cannot move into the table under another key.
        id.setNull();
        release();
    }
    dict->close();
    updateGeschossHoehen(db);
    return id;
}

bool qenGeschossManager::removeRec(const CString& key, AcDbDatabase* db)
{
    const AcDbObjectId id = getAtDictkuerzel(key, db);
    qenGeschossRecord* storey = nullptr;
    if (id.isNull() || acdbOpenObject(storey, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const int number = storey->getNummer();
    storey->close();
    if (!qenBaseLayerPartManager::removeRec(key, db))
        return false;
    for (int n = number + 1;; ++n) {
        const AcDbObjectId above = getAtNummer(n, db);
        if (above.isNull() || acdbOpenObject(storey, above, AcDb::kForWrite) != Acad::eOk)
            break;
        storey->setNummer(n - 1);
        storey->close();
    }
    return true;
}

AcDbObjectId qenGeschossManager::getAtNummer(int number, AcDbDatabase* db)
{
    const AcDbObjectIdArray ids = getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i) {
        qenGeschossRecord* storey = nullptr;
        if (acdbOpenObject(storey, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        const bool found = storey->getNummer() == number;
        storey->close();
        if (found)
            return ids[i];
    }
    return AcDbObjectId::kNull;
}

void qenGeschossManager::eraseTable(AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForWrite);
    if (dict != nullptr) {
        dict->erase();
        dict->close();
    }
    resetCachedActSelection();
}

void qenGeschossManager::replaceTable(AcDbDatabase* db, std::vector<qenGeschossRecord*>& storeys)
{
    eraseTable(db);
    for (std::size_t n = 0; n < storeys.size(); ++n) {
        qenGeschossRecord* storey = storeys[n];
        storeys[n] = nullptr;
        appendRec(storeyKey(static_cast<int>(n)), storey, static_cast<int>(n), db);
    }
    storeys.clear();
}

bool qenGeschossManager::loadFromFile(const CString& path, AcDbDatabase* db)
{
    if (db == nullptr)
        return false;
    bool loaded = false;
    if (hasExtension(path, L"get"))
        loaded = loadGetFile(path, db);
    else if (hasExtension(path, L"dwg"))
        loaded = loadDwgFile(path, db);
    else if (hasExtension(path, L"pro"))
        loaded = loadProFile(path, db);
    if (loaded)
        updateGeschossHoehen(db);
    return loaded;
}

bool qenGeschossManager::loadGetFile(const CString& path, AcDbDatabase* db)
{
    std::vector<CString> lines;
    if (!readTextFile(path, lines))
        return false;
    bool hasGround = false;
    double ground = 0.0;
    for (const CString& line : lines) {
        if (line.Left(8) == kGroundLinePrefix) {
            ground = qenLayerPartLine::toDouble(qenLayerPartLine::withoutLineEnd(line).Mid(8));
            hasGround = true;
        }
    }
    CString header, prefix;
    getFileHeader(header, prefix);
    std::vector<CString> rows;
    if (!rowLines(lines, prefix, rows))
        return false;
    std::vector<std::unique_ptr<qenGeschossRecord>> read;
    for (const CString& row : rows) {
        auto storey = std::make_unique<qenGeschossRecord>();
        // A line that does not read, or a storey without layer key, is dropped.
        if (storey->setDataFromString(row) != 0 && !storey->getLayerkuerzel().IsEmpty())
            read.push_back(std::move(storey));
    }
    if (hasGround)
        DrawingVars(db).set(kGroundVar, ground, eVarSaveDwgOrCfg);
    std::vector<qenGeschossRecord*> storeys;
    for (auto& storey : read)
        storeys.push_back(storey.release());
    replaceTable(db, storeys);
    return true;
}

bool qenGeschossManager::loadDwgFile(const CString& path, AcDbDatabase* db)
{
    auto side = std::make_unique<AcDbDatabase>(false, true);
    if (side->readDwgFile(path, AcDbDatabase::kForReadAndReadShare, false) != Acad::eOk)
        return false;
    AcDbDictionary* source = getDict(side.get(), AcDb::kForRead);
    if (source == nullptr)
        return false;
    eraseTable(db);
    AcDbDictionary* target = getDict(db, AcDb::kForRead);
    if (target != nullptr) {
        const AcDbObjectId targetId = target->objectId();
        target->close();
        cloneDict(source, targetId, AcDb::kDrcReplace, false);
    }
    source->close();
    const double ground = DrawingVars(side.get()).getDouble(kGroundVar, eVarSaveDwg, 0.0);
    DrawingVars(db).set(kGroundVar, ground, eVarSaveDwg);
    return target != nullptr;
}

bool qenGeschossManager::loadProFile(const CString& path, AcDbDatabase* db)
{
    const std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path)));
    if (root == nullptr)
        return false;
    const CLeaf* version = root->FindLeaf(L"VERSION");
    CString first;
    if (version == nullptr || !version->GetValue(1, first) || qenLayerPartLine::toInt(first) <= 4)
        return false;
    // The building section of the last building that has one.
    const CNode* section = nullptr;
    for (const CNode* building = root->FindChild(L"GEBAEUDE"); building != nullptr;
         building = root->FindChild(L"GEBAEUDE", building)) {
        if (const CNode* found = building->FindChild(L"BAUABSCHNITT"))
            section = found;
    }
    if (section == nullptr)
        return false;
    std::vector<qenGeschossRecord*> storeys = readSection(*section);
    replaceTable(db, storeys);
    return true;
}

bool qenGeschossManager::loadFromHtBaNode(CNode* section, AcDbDatabase* db)
{
    if (section == nullptr || db == nullptr)
        return false;
    std::vector<qenGeschossRecord*> storeys = readSection(*section);
    replaceTable(db, storeys);
    updateGeschossHoehen(db);
    return true;
}

std::vector<qenGeschossRecord*> qenGeschossManager::readSection(const CNode& section)
{
    std::map<int, std::unique_ptr<qenGeschossRecord>> bySource;
    for (const CNode* node = section.FindChild(L"GESCHOSS"); node != nullptr;
         node = section.FindChild(L"GESCHOSS", node)) {
        auto storey = std::make_unique<qenGeschossRecord>();
        int source = 0;
        CString value;
        if (const CLeaf* proEl = node->FindLeaf(L"ProEl")) {
            if (proEl->GetValue(1, value))
                source = qenLayerPartLine::toInt(value);
            if (proEl->GetValue(4, value))
                storey->setBezeichnung(value);
        }
        int height = 0;
        int slab = 0;
        if (const CLeaf* exp = node->FindLeaf(L"Exp")) {
            if (exp->GetValue(2, value))
                height = millimetres(qenLayerPartLine::toDouble(value));
            if (exp->GetValue(3, value))
                slab = millimetres(qenLayerPartLine::toDouble(value));
        }
        if (height == 0) {
            if (const CLeaf* gd = node->FindLeaf(L"GD")) {
                height = gd->GetValue(1, value) ? millimetres(qenLayerPartLine::toDouble(value)) : 0;
                slab = gd->GetValue(2, value) ? millimetres(qenLayerPartLine::toDouble(value)) : 0;
            }
        }
        storey->setHoehe(source < 0 ? -height : height);
        storey->setDeckenstaerke(slab);
        if (source >= kFirstSourceNumber && source <= kLastSourceNumber)
            bySource[source] = std::move(storey);
    }
    std::vector<qenGeschossRecord*> storeys;
    for (auto& [source, storey] : bySource) {
        storey->setLayerkuerzel(storeyKey(static_cast<int>(storeys.size())));
        storeys.push_back(storey.release());
    }
    return storeys;
}

bool qenGeschossManager::saveToFile(const CString& path, AcDbDatabase* db)
{
    if (!ensureDict(db))
        return false;
    CString header, prefix;
    getFileHeader(header, prefix);
    CString groundLine;
    groundLine.Format(L"GL-DATA:%.4f\n", DrawingVars(db).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0));
    AcDbObjectIdArray ids;
    const int count = getCount(db);
    for (int n = 0; n < count; ++n) {
        const AcDbObjectId id = getAtNummer(n, db);
        if (!id.isNull())
            ids.append(id);
    }
    return writeTableFile(path, {header, groundLine, prefix}, ids);
}

void qenGeschossManager::updateGeschossHoehen(AcDbDatabase* db, QENTARVARS* vars)
{
    const DrawingVars drawing(db, vars);
    const double unit = drawing.getDouble(kUnitVar, eVarSaveDwgOrCfg, 1.0);
    const double ground = drawing.getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0) * unit;
    const std::vector<Storey> storeys = storeysOf(*this, db);
    if (storeys.empty())
        return;
    double base = ground;
    for (std::size_t i = 0; i < storeys.size() && storeys[i].height * unit < 0; ++i)
        base += storeys[i].height * unit;
    for (const Storey& s : storeys) {
        const double h = s.magnitude();
        qenGeschossHoehen levels;
        levels.base = base;
        levels.level1 = base + s.ukhb * unit;
        levels.level2 = base + (h - s.slab - s.okabh) * unit;
        levels.level3 = base + (h - s.slab) * unit;
        levels.top = base + h * unit;
        qenGeschossRecord* record = nullptr;
        if (acdbOpenObject(record, s.id, AcDb::kForRead) == Acad::eOk) {
            record->setGeschossHoehen(levels);
            record->close();
        }
        base = levels.top;
    }
}

bool qenGeschossManager::getGeschossHoehen(AcDbObjectId storeyId, qenGeschossHoehen& levels, QENTARVARS* vars)
{
    qenGeschossRecord* record = nullptr;
    if (acdbOpenObject(record, storeyId, AcDb::kForRead) != Acad::eOk)
        return false;
    if (!record->hasGeschossHoehen()) {
        // Never computed for what the record holds (a storey read from a drawing, say).
        record->close();
        updateGeschossHoehen(storeyId.database(), vars);
        if (acdbOpenObject(record, storeyId, AcDb::kForRead) != Acad::eOk)
            return false;
    }
    levels = record->getGeschossHoehen();
    record->close();
    if (IsHalf3dDrawingMode(vars)) {
        const double base = levels.base;
        for (double* level : {&levels.base, &levels.level1, &levels.level2, &levels.level3, &levels.top})
            *level -= base;
    }
    return true;
}

bool qenGeschossManager::getCurGeschossHoehen(qenGeschossHoehen& levels, bool divideByUnit)
{
    AcDbDatabase* db = workingDb();
    if (!getGeschossHoehen(getActSelection(db), levels))
        return false;
    if (divideByUnit) {
        const double unit = CorvexDbData::instance(db)->zeinh();
        if (unit != 0.0) {
            for (double* level : {&levels.base, &levels.level1, &levels.level2, &levels.level3, &levels.top})
                *level /= unit;
        }
    }
    return true;
}

AcDbObjectId qenGeschossManager::getGeschossDatenFromAbsolut(double z, double ground, int& reference, int& offset,
                                                             AcDbDatabase* db)
{
    const std::vector<Storey> storeys = storeysOf(*this, db);
    if (storeys.empty())
        return AcDbObjectId::kNull;
    double d = z - ground;
    const std::size_t g = groundFloor(storeys);
    std::size_t found = 0;
    if (d >= 0 || std::fabs(d) <= 0.1) {
        double sum = 0.0;
        found = storeys.size() - 1;
        for (std::size_t i = g; i < storeys.size(); ++i) {
            if (storeys[i].magnitude() + sum - d > kEpsilon) {
                found = i;
                break;
            }
            if (i + 1 < storeys.size())
                sum += storeys[i].height;
        }
        d -= sum;
    } else if (g > 0) {
        double acc = 0.0;
        bool matched = false;
        for (std::size_t i = g; i-- > 0;) {
            const double h = storeys[i].height;
            if (h + acc < d || std::fabs(h + acc - d) <= kEpsilon) {
                found = i;
                d = std::fabs(h) - (std::fabs(d) - std::fabs(acc));
                matched = true;
                break;
            }
            acc += h;
        }
        if (!matched) {
            found = 0;
            d -= acc;
        }
    }
    const Storey& s = storeys[found];
    const double clear = s.magnitude() - s.slab;
    switch (reference) {
    case eBezugOKRFB: offset = nearest(d); break;
    case eBezugUKHB: offset = nearest(d) - std::abs(s.ukhb); break;
    case eBezugUKD: offset = nearest(d - clear); break;
    default:
        if (d > clear / 2 && d < s.magnitude()) {
            reference = eBezugUKD;
            offset = nearest(d - clear);
        } else {
            reference = eBezugOKRFB;
            offset = nearest(d);
        }
        break;
    }
    return s.id;
}

AcDbObjectId qenGeschossManager::getGeschossDatenFromAbsolut(double z, AcDbDatabase* db, QENTARVARS* vars)
{
    const double ground = DrawingVars(db, vars).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0);
    int reference = eBezugOKRFB;
    int offset = 0;
    return getGeschossDatenFromAbsolut(z, ground, reference, offset, db);
}

AcDbObjectId qenGeschossManager::setGeschossDatenFromAbsolut(double z, double ground, bool automatic)
{
    AcDbDatabase* db = workingDb();
    int reference = automatic ? eBezugAuto : Geschosse::GetActualHeightRef();
    int offset = 0;
    const AcDbObjectId id = getGeschossDatenFromAbsolut(z, ground, reference, offset, db);
    // The selection first: reference and offset change only with it.
    if (id.isNull() || !setActSelection(id, db))
        return AcDbObjectId::kNull;
    Geschosse::SetActualHeightRef(reference);
    Geschosse::SetActualHeightOffset(offset);
    return id;
}

CString qenGeschossManager::getHoehenString(double z, eGeschossStringFormat format, eGeschossStringBezug reference)
{
    AcDbDatabase* db = workingDb();
    const double ground = DrawingVars(db).getDouble(kGroundVar, eVarSaveDwgOrCfg, 0.0);
    int resolved = reference;
    int offset = 0;
    const AcDbObjectId id = getGeschossDatenFromAbsolut(z, ground, resolved, offset, db);
    if (id.isNull())
        return CString();
    CString text;
    if (format == eFormatBlank || format == eFormatComma) {
        const CString designation = getBezeichnung(id);
        text = designation.GetLength() > 5 ? getLayerkuerzel(id) : designation;
        text += format == eFormatComma ? L"," : L" ";
    }
    if (format == eFormatBlank || format == eFormatComma || format == eFormatBezug) {
        if (const wchar_t* key = referenceLabelKey(resolved))
            text += translated(key);
    }
    if (offset > 0)
        text.AppendFormat(format == eFormatOffset ? L"%d" : L"+%d", offset);
    else if (offset < 0)
        text.AppendFormat(L"-%d", -offset);
    return text;
}

double qenGeschossManager::calcAndSetKonstruktionshoehe(AcDbObjectId storeyId, double ground, double offset)
{
    AcDbDatabase* db = workingDb();
    if (db == nullptr)
        return 0.0;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return 0.0;
    const bool hasTable = nod->has(dictName());
    nod->close();
    if (!hasTable)
        return 0.0;
    const bool full3d = Is25dModeAllowed() ? IsFull3dDrawingMode() : true;
    const std::vector<Storey> storeys = storeysOf(*this, db);
    const auto it = std::find_if(storeys.begin(), storeys.end(), [&](const Storey& s) { return s.id == storeyId; });
    double value = 0.0;
    if (storeys.empty() || it == storeys.end()) {
        value = (full3d ? ground : 0.0) + offset;
    } else {
        const std::size_t k = static_cast<std::size_t>(it - storeys.begin());
        const Storey& s = *it;
        if (s.height < 0) {
            for (std::size_t i = k; full3d && i < storeys.size() && storeys[i].height < 0; ++i)
                value += storeys[i].height;
        } else {
            const std::size_t g = groundFloor(storeys);
            for (std::size_t i = g; full3d && i < k; ++i)
                value += storeys[i].height;
        }
        switch (Geschosse::GetActualHeightRef()) {
        case eBezugUKHB: value += s.ukhb; break;
        case eBezugOKABH: value += s.magnitude() - s.slab - s.okabh; break;
        case eBezugUKD: value += s.magnitude() - s.slab; break;
        default: break;
        }
        if (full3d)
            value += ground;
        value += offset;
    }
    DrawingVars(db).set(kConstructionHeightVar, value, eVarSaveDwgOrCfg);
    return value;
}
