// Filling a block from a 970 geometry table: the elements of the detail level, connector
// markers, render materials from the colour records and the entities' colours.
#include "corvex/vdi/CVdi3805Graphics.h"

#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcCmColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiMaterial.h>
#include <halcore/CFortranString.h>

#include <cmath>
#include <cwchar>
#include <exception>
#include <set>
#include <vector>

namespace {

bool g_useVdiColors = true;
bool g_usePrototypeCache = true;

// Gives the seven-character key prefix of the element records to draw. The NoHrstDtl levels read
// the same records as their plain counterparts. Level e20 takes the 970_03 records if the table
// has at least one and otherwise 970_02; an unlisted level gives null, and then no elements are
// drawn.
const wchar_t* recordKind(EDetailMode::Type mode, const Vdi3805TablePtr& table)
{
    switch (mode) {
    case EDetailMode::e02_Coarse:
    case EDetailMode::e02_CoarseNoHrstDtl:
        return L"970_02-";
    case EDetailMode::e03_Fine:
    case EDetailMode::e03_FineNoHrstDtl:
        return L"970_03-";
    case EDetailMode::e05_Symbol:
        return L"970_05-";
    case EDetailMode::e11_ProductSpace:
        return L"970_11-";
    case EDetailMode::e12_OperatingSpace:
        return L"970_12-";
    case EDetailMode::e13_PlacementSpace:
        return L"970_13-";
    case EDetailMode::e14_InstallationSpace:
        return L"970_14-";
    case EDetailMode::e20_Herstellerdetail: {
        POSITION pos = table->getFirstChildPosition();
        while (pos != nullptr) {
            const Vdi3805TablePtr record = table->getNextChild(pos);
            if (record && record->getTableName().Left(7) == L"970_03-")
                return L"970_03-";
        }
        return L"970_02-";
    }
    default:
        return nullptr;
    }
}

bool isSpaceMode(EDetailMode::Type mode)
{
    return mode >= EDetailMode::e11_ProductSpace && mode <= EDetailMode::e14_InstallationSpace;
}

bool makesMaterials(EDetailMode::Type mode)
{
    return mode == EDetailMode::e02_Coarse || mode == EDetailMode::e03_Fine ||
           mode == EDetailMode::e02_CoarseNoHrstDtl || mode == EDetailMode::e03_FineNoHrstDtl ||
           mode == EDetailMode::e20_Herstellerdetail;
}

int elementNumberOfKey(const CString& key)
{
    // Skips the seven-character prefix, so "970_03-12" gives 12. The min keeps the pointer inside
    // a shorter key, which then reads as 0.
    return static_cast<int>(std::wcstol(key.GetString() + std::min(7, key.GetLength()), nullptr, 10));
}

double formulaValue(const CString& text)
{
    CFortranString reader;
    reader = text;
    reader.MakeUpper();
    return reader.Value();
}

AcGiMaterialColor overrideColor(double r, double g, double b)
{
    AcGiMaterialColor color;
    color.setMethod(AcGiMaterialColor::kOverride);
    color.setColor(AcCmEntityColor(static_cast<std::uint8_t>(r * 255), static_cast<std::uint8_t>(g * 255),
                                   static_cast<std::uint8_t>(b * 255)));
    return color;
}

// The render material of the colour record (an existing one of that name, or a new one), its
// alpha recorded in the creation context either way; null when the dictionary cannot be opened
// or written.
AcDbObjectId colourMaterial(AcDbDatabase* database, const Vdi3805TablePtr& record, Vdi3805GraphicsCreationObj& creation)
{
    CString name = record->getRawData(3);
    name.Replace(L";", L"_");
    AcDbDictionary* dictionary = nullptr;
    if (database == nullptr || database->getMaterialDictionary(dictionary, AcDb::kForRead) != Acad::eOk ||
        dictionary == nullptr)
        return AcDbObjectId::kNull;
    // The name is the definition: a material of that name has these numbers.
    double v[17] = {};
    // Entry v[0] is record field 3. Splitting stops after 17 numbers or at the end of the name,
    // and numbers the record lacks stay 0.
    int n = 0, start = 0;
    while (n < 17) {
        const int end = name.Find(L'_', start);
        v[n++] = formulaValue(end < 0 ? name.Mid(start) : name.Mid(start, end - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    // The mean of four entries: 1, 1, 1 and 0.6 give 0.9. It is worked out before the lookup
    // because an existing material needs its alpha in the creation context too.
    const double alpha = (v[3] + v[7] + v[11] + v[16]) / 4.0;
    AcDbObjectId id;
    if (dictionary->getAt(name.GetString(), id) == Acad::eOk) {
        dictionary->close();
        creation.materialAlpha.SetAt(id.stub(), alpha);
        return id;
    }
    auto* material = new AcDbMaterial;
    material->setName(name.GetString());
    const AcGiMaterialMap noMap;
    material->setAmbient(overrideColor(v[0], v[1], v[2]));
    material->setDiffuse(overrideColor(v[4], v[5], v[6]), noMap);
    // The factor is 1/128, so an entry of 64 gives a gloss of 0.5.
    material->setSpecular(overrideColor(v[8], v[9], v[10]), noMap, v[12] * 0.0078125);
    // The dictionary was opened for read, so it has to be upgraded before setAt. Until setAt
    // succeeds the material belongs to this function and must be deleted; afterwards the database
    // owns it and it is only closed.
    if (dictionary->upgradeOpen() != Acad::eOk || dictionary->setAt(name.GetString(), material, id) != Acad::eOk) {
        delete material;
        dictionary->close();
        return AcDbObjectId::kNull;
    }
    material->close();
    dictionary->close();
    creation.materialAlpha.SetAt(id.stub(), alpha);
    return id;
}

// A connector marker: shaft and head along the connection's direction; the entities appended.
int drawConnector(AcDbBlockTableRecord* block, const Vdi3805TablePtr& record, double diagonal)
{
    CString code = record->getRawStringAt(6);
    code.MakeUpper();
    static const wchar_t* const kRectangular[] = {L"LREF", L"LREM", L"LREN", L"LREL",
                                                  L"LOVF", L"LOVM", L"LOVN", L"LOVL"};
    bool rectangularCode = false;
    for (const wchar_t* c : kRectangular)
        rectangularCode = rectangularCode || code == c;
    const double width = record->getDoubleAt(21), height = record->getDoubleAt(22);
    // A width or height of -1 stands for no size; the marker then falls back to a round shaft,
    // even for a rectangular code.
    const bool rectangular = rectangularCode && width != -1 && height != -1;
    // Length and default radius follow the size of the block: a diagonal of 300 gives a shaft of
    // 200 and a radius of 10.
    const double p = std::trunc(diagonal / 1.5);
    double radius = record->getDoubleAt(9);
    if (rectangularCode || radius == -1)
        radius = p / 20;
    AcGeVector3d z(record->getDoubleAt(15), record->getDoubleAt(16), record->getDoubleAt(17));
    AcGeVector3d y(record->getDoubleAt(18), record->getDoubleAt(19), record->getDoubleAt(20));
    AcGeVector3d x;
    // The arguments go in as z, y, x, so the connection's direction is normalised and kept, while
    // y is the axis that gives way when the two are not at right angles.
    CVdi3805Graphics::correctCoordSystem(z, y, x, L"Anschluss " + code, 0);
    // correctCoordSystem completes the third axis from the first two: z × y is -x.
    x = y.crossProduct(z);
    if (std::fabs(z.length() - 1) > 0.0001 || std::fabs(y.length() - 1) > 0.0001)
        writeVdiLog(L"WARNING (ConnectorDebug): vector normalization failed for trans mat. are they (0, 0, 0)?\r\n");
    const AcGePoint3d origin(record->getDoubleAt(12), record->getDoubleAt(13), record->getDoubleAt(14));
    AcGeMatrix3d frame;
    frame.setCoordSystem(origin, x, y, z);
    auto* shaft = new AcDb3dSolid;
    if (rectangular)
        shaft->createBox(height, width, p);
    else
        shaft->createFrustum(p, radius, radius, radius);
    // createBox and createFrustum centre the body on the origin. Moving it up by half its length
    // puts its base there, so the foot of the shaft lands on the connection point once the frame
    // is applied.
    shaft->transformBy(AcGeMatrix3d::translation({0, 0, p / 2}));
    shaft->transformBy(frame);
    // The head is a cone as high as its base radius, centred at p + r / 2 so that its base rests
    // on the shaft's end: for p 200 and r 10 it runs from 200 to 210.
    const double r = rectangular ? std::max(width, height) / 2 : radius;
    auto* head = new AcDb3dSolid;
    head->createFrustum(r, r, r, 0);
    head->transformBy(AcGeMatrix3d::translation({0, 0, p + r / 2}));
    AcGeMatrix3d reversed;
    reversed.setCoordSystem(origin, -x, y, z);
    head->transformBy(reversed);
    int count = 0;
    for (AcDb3dSolid* part : {shaft, head}) {
        part->setColorIndex(1);
        AcDbObjectId id;
        if (block->appendAcDbEntity(id, part) != Acad::eOk || id.isNull()) {
            writeVdiLog(L"ERROR: Could not draw the connector for debugging purposes.\r\n");
            delete part;
            continue;
        }
        part->close();
        ++count;
    }
    return count > 0 ? 1 : 0;
}

// Measures the diagonal of the box around the block's entities. Entities without extents are
// passed over, and a block with none to measure gives 0.
double blockDiagonal(AcDbBlockTableRecord* block)
{
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) != Acad::eOk || it == nullptr)
        return 0;
    AcDbExtents all;
    bool any = false;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents e;
        if (entity->getGeomExtents(e) == Acad::eOk) {
            all.addExt(e);
            any = true;
        }
        entity->close();
    }
    delete it;
    return any ? all.minPoint().distanceTo(all.maxPoint()) : 0;
}

}  // namespace

bool CVdi3805Graphics::getUseVDIColors()
{
    return g_useVdiColors;
}

void CVdi3805Graphics::setUseVDIColors(bool use)
{
    g_useVdiColors = use;
}

bool CVdi3805Graphics::getUsePrototypeCache()
{
    return g_usePrototypeCache;
}

void CVdi3805Graphics::setUsePrototypeCache(bool use)
{
    g_usePrototypeCache = use;
}

int CVdi3805Graphics::fillBtrFrom970(AcDbBlockTableRecord* block, AcDbDatabase* database, Vdi3805TablePtr table,
                                     Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                                     bool drawConnectorDebug, CMap<int, int, bool, bool>* highlightElements)
{
    if (block == nullptr || !table)
        return 0;
    // Kept because the table may be replaced below by the product's first child, while the product
    // group is read from the 010 table itself.
    const Vdi3805TablePtr passed = table;
    if (table->getTableName().Left(3) == L"010") {
        POSITION pos = table->getFirstChildPosition();
        table = pos != nullptr ? table->getNextChild(pos) : nullptr;
        if (!table)
            return 0;
    }
    const EDetailMode::Type mode = creation.detailMode;
    setVdiLogHeader(L"Geometrie-Daten (%s) für %s:", EDetailMode::name(mode), contextText.GetString());
    const wchar_t* kind = recordKind(mode, table);

    std::vector<Vdi3805TablePtr> records;
    POSITION pos = table->getFirstChildPosition();
    while (pos != nullptr)
        if (Vdi3805TablePtr record = table->getNextChild(pos))
            records.push_back(record);

    // This full pass runs ahead of drawing, since a record may be referenced by one that comes
    // later. It collects the element numbers listed from field 25 on, for records of the drawn
    // kind whose index is not negative.
    std::set<int> referenced;
    if (kind != nullptr)
        for (const Vdi3805TablePtr& record : records) {
            if (record->getTableName().Left(7) != kind || _wtoi(record->getRawStringAt(2)) < 0)
                continue;
            for (int field = 25;; ++field) {
                const int n = record->getRawIntAt(field);
                // A missing field reads as 0, so the list ends at its first gap or at the record's
                // end.
                if (n == 0)
                    break;
                referenced.insert(n);
            }
        }

    int built = 0, zeroRepetitions = 0;
    CMap<AcDbStub*, AcDbStub*, bool, bool> highlight;
    VdiPrototypeCache cache;
    VdiPrototypeCache* const prototypes = g_usePrototypeCache ? &cache : nullptr;
    if (kind != nullptr)
        for (const Vdi3805TablePtr& record : records) {
            const CString key = record->getTableName();
            if (key.Left(7) != kind || _wtoi(record->getRawStringAt(2)) < 0)
                continue;
            const CString role = record->getStringAt(3);
            const CString code = record->getRawStringAt(4);
            const int materialIndex = record->getIntAt(24);
            CString elementText;
            elementText.Format(L"%s: %s (%s)", contextText.GetString(), key.GetString(), code.GetString());
            if (code == L"WIED" && materialIndex == 0)
                ++zeroRepetitions;
            const int element = elementNumberOfKey(key);
            // Three kinds of record are drawn: those of role G, RFER references, and WIED
            // repetitions of role D that no record of this kind lists. If some record has 7 in
            // field 25, a WIED of role D numbered 7 is not drawn by itself.
            const bool drawn = role == L"G" || code == L"RFER" ||
                               (code == L"WIED" && role == L"D" && referenced.count(element) == 0);
            if (!drawn)
                continue;
            // The try sits inside the loop so that a failing record is logged and the next one
            // still gets drawn.
            try {
                AcDbEntity* entity = nullptr;
                int next = 0;
                if (!createGestaltBaustein(entity, next, database, record, creation, elementText, prototypes) ||
                    entity == nullptr)
                    continue;
                AcDbObjectId id;
                if (block->appendAcDbEntity(id, entity) != Acad::eOk) {
                    delete entity;
                    continue;
                }
                creation.elementEntities.SetAt(element, id);
                // Colours are applied at the end, when the materials exist, so for now only the
                // material index is noted under the entity's stub. The entity is closed below
                // before blockDiagonal and the colour loop open it again.
                creation.entityMaterials.SetAt(id.stub(), materialIndex);
                bool flag = false;
                if (highlightElements != nullptr && highlightElements->Lookup(element, flag))
                    highlight.SetAt(id.stub(), flag);
                entity->close();
                ++built;
            } catch (const std::exception&) {
                writeVdiLog(L"ERROR: Exception thrown in %s.\r\n", elementText.GetString());
            }
        }

    if (drawConnectorDebug) {
        try {
            // Measured before the first marker is added, so that all markers get the same scale
            // and do not enlarge each other.
            const double diagonal = blockDiagonal(block);
            for (const Vdi3805TablePtr& record : records)
                if (record->getTableName().Left(7) == L"970_01-")
                    built += drawConnector(block, record, diagonal);
        } catch (const std::exception&) {
            writeVdiLog(L"ERROR: Exception thrown in creation of connector debugging objects.\r\n");
        }
    }

    // A block in which nothing was drawn gets no connections and creates no materials in the
    // database.
    if (built > 0) {
        // The range relies on the enum values 1 to 5, which include the symbol level; e20, with
        // value 10, gets materials but no connections.
        const bool connections = mode >= EDetailMode::e02_Coarse && mode <= EDetailMode::e03_FineNoHrstDtl;
        const int productGroup = passed->getStringAt(1) == L"010" ? passed->getIntAt(2) : 0;
        int connectionNumber = 1;
        for (const Vdi3805TablePtr& record : records) {
            const CString key = record->getTableName();
            // createAnschluss comes last in the condition because it appends to the block. The
            // number moves on only when it succeeds, so refused records leave no gap.
            if (key.Left(7) == L"970_01-" && connections &&
                createAnschluss(block, record, connectionNumber, productGroup))
                ++connectionNumber;
            if (key.Left(7) == L"970_04-" && makesMaterials(mode))
                creation.materialIds.SetAt(elementNumberOfKey(key), colourMaterial(database, record, creation));
        }
    }

    const bool highlighting = highlightElements != nullptr && !highlightElements->IsEmpty();
    const bool space = isSpaceMode(mode);
    int unresolved = 0;
    // Visits the entities noted in the creation context. Connector markers are not noted there, so
    // in debug mode they keep colour 1 while the elements turn to colour 8.
    POSITION entry = creation.entityMaterials.GetStartPosition();
    while (entry != nullptr) {
        AcDbStub* stub = nullptr;
        int materialIndex = 0;
        creation.entityMaterials.GetNextAssoc(entry, stub, materialIndex);
        AcDbObjectId materialId;
        // This also holds for a material that could not be created, as its null id is stored under
        // the index; such an entity gets no material and raises no warning here.
        const bool known = creation.materialIds.Lookup(materialIndex, materialId);
        if (!(known || drawConnectorDebug || highlighting || space)) {
            if (materialIndex > 0) {
                writeVdiLog(L"WARNING: Unknown material index: %i\r\n", materialIndex);
                ++unresolved;
            }
            continue;
        }
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, AcDbObjectId(stub), AcDb::kForWrite) != Acad::eOk || entity == nullptr)
            continue;
        // The order of the branches sets the precedence: connector debugging over highlighting
        // over space colours over VDI materials.
        if (drawConnectorDebug) {
            entity->setColorIndex(8);
        } else if (highlighting) {
            bool flag = false;
            // With highlighting on, an entity without an entry or with a false one turns to colour
            // 8, so that those flagged true stand out in colour 1.
            entity->setColorIndex(highlight.Lookup(stub, flag) && flag ? 1 : 8);
        } else if (space) {
            // Indexed by the distance from e11, so the four space levels must stay consecutive in
            // the enum; e12 picks entry 1, colour 2.
            static const std::uint16_t kSpaceColours[] = {5, 2, 3, 1};
            entity->setColorIndex(kSpaceColours[mode - EDetailMode::e11_ProductSpace]);
            entity->setTransparency(AcCmTransparency(0.2));
        } else if (g_useVdiColors && !materialId.isNull()) {
            entity->setMaterial(materialId);
            AcDbMaterial* material = nullptr;
            if (acdbOpenObject(material, materialId, AcDb::kForRead) == Acad::eOk && material != nullptr) {
                AcGiMaterialColor ambient;
                material->ambient(ambient);
                AcCmColor colour;
                // The ambient colour also becomes the entity's own colour, so it shows in views
                // that do not render materials.
                colour.setRGB(ambient.color().red(), ambient.color().green(), ambient.color().blue());
                entity->setColor(colour);
                material->close();
            }
            double alpha = 1.0;
            creation.materialAlpha.Lookup(materialId.stub(), alpha);
            entity->setTransparency(AcCmTransparency(alpha));
        }
        entity->close();
    }
    if (zeroRepetitions < unresolved)
        writeVdiLog(L"WARNING: %i Entities verweisen auf einen Materialindex, der nicht erstellt wurde. %i davon sind "
                    L"Wiederholungen mit Materialindex 0.\r\n",
                    unresolved, zeroRepetitions);
    return built;
}
