/*
 * Turns one geometry record into a placed entity by dispatching on its geometry code, and recurses
 * for the boundary elements that record names. A build passes the logo filter, registers itself in
 * the cycle guard, derives its placement from the record and then takes one of three paths:
 * reference codes, builders that place their own result, or builders whose body is placed here and
 * may come from the prototype cache. The finished solid is then cut by or joined with its
 * boundaries, which are built through the same entry function. The cycle guard, the colour counter
 * and the boundary flag are shared by all nested builds.
 */
#include "corvex/vdi/VdiElementRoutine.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiCurveElements.h"
#include "corvex/vdi/VdiDuctElements.h"
#include "corvex/vdi/VdiGeometryCodes.h"
#include "corvex/vdi/VdiLog.h"
#include "corvex/vdi/VdiLogoTests.h"
#include "corvex/vdi/VdiPrimitiveElements.h"
#include "corvex/vdi/VdiReferenceElements.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObject.h>
#include <acad/AcGeMatrix3d.h>

#include <cwchar>
#include <vector>

namespace {

// Next colour index to hand out; it runs from 1 to 254 and leaves out 7.
int g_colorCounter = 1;
// True while a boundary element is being built; it becomes part of the prototype key.
bool g_buildingBoundary = false;

// Keys are "table|element", one for each build in progress. The stored bool carries no
// information, only the presence of a key counts.
CMap<CString, const CString&, bool, bool>& cycleGuard()
{
    // Allocated on first use and never deleted, so the map outlives every GuardEntry that has to
    // remove its key.
    static auto* guard = [] {
        auto* map = new CMap<CString, const CString&, bool, bool>;
        map->InitHashTable(10);
        return map;
    }();
    return *guard;
}

// Removes its key from the cycle guard when the build returns.
class GuardEntry {
public:
    explicit GuardEntry(const CString& key) : m_key(key) { cycleGuard().SetAt(m_key, true); }
    ~GuardEntry() { cycleGuard().RemoveKey(m_key); }
    // A copy would remove the key when it dies, while the build that set it is still running.
    GuardEntry(const GuardEntry&) = delete;
    GuardEntry& operator=(const GuardEntry&) = delete;

private:
    CString m_key;
};

int numberAfterDash(const CString& key)
{
    // The first dash counts and parsing stops at the first character that is no digit: "970-12"
    // gives 12. A key without a dash, or without digits after it, gives 0.
    const int dash = key.Find(L'-');
    return dash < 0 ? 0 : static_cast<int>(std::wcstol(key.GetString() + dash + 1, nullptr, 10));
}

// The solids of a built boundary entity (exploded block references' parts too); the entity's own
// solid is handed over, the rest is deleted.
void collectSolids(AcDbEntity* entity, std::vector<AcDb3dSolid*>& solids)
{
    // Ownership of the solid passes to the vector, so this branch must return before the delete
    // below.
    if (auto* solid = AcDb3dSolid::cast(entity)) {
        solids.push_back(solid);
        return;
    }
    if (AcDbBlockReference::cast(entity) != nullptr) {
        // Exploding creates new entities that belong to the caller. The recursion either keeps or
        // deletes each of them, and the reference itself is deleted afterwards.
        AcDbVoidPtrArray parts;
        if (entity->explode(parts) == Acad::eOk)
            for (void* part : parts)
                collectSolids(static_cast<AcDbEntity*>(part), solids);
    }
    delete entity;
}

using CurveBuilder = bool (*)(AcDbEntity*&, int&, const Vdi3805TablePtr&, const AcGeMatrix3d&);
using BodyBuilder = bool (*)(AcDbEntity*&, const Vdi3805TablePtr&, const CString&, int, AcDbDatabase*,
                             Vdi3805GraphicsCreationObj&, const CString&, VdiPrototypeCache*);
using ShapeBuilder = VdiShapeBuilder;

// Exactly one of curve and shape is set; the routine calls shape whenever curve is null.
struct PlacingBuilder {
    const wchar_t* code;
    CurveBuilder curve;
    ShapeBuilder shape;
};
// Builders that place their result themselves, in the order they are tested.
const PlacingBuilder kPlacing[] = {
    {L"STRE", createBausteinSTRE, nullptr},
    {L"KREI", createBausteinKREI, nullptr},
    {L"BOGN", createBausteinBOGN, nullptr},
    {L"KUGL", nullptr, createBausteinKUGL},
};

// Exactly one of body and shape is set. Body builders also receive the database, the creation
// object and the cache.
struct PlacedBuilder {
    const wchar_t* code;
    BodyBuilder body;
    ShapeBuilder shape;
};
// Builders whose body the routine places, in the order they are tested.
PlacedBuilder g_placed[] = {
    {L"QUAD", nullptr, createBausteinQUAD}, {L"TRKA", nullptr, createBausteinTRKA},
    {L"DREI", nullptr, createBausteinDREI}, {L"ZYLI", nullptr, createBausteinZYLI},
    {L"KEGL", nullptr, createBausteinKEGL}, {L"RURO", nullptr, createBausteinRURO},
    {L"RURU", nullptr, createBausteinRURU}, {L"REKA", nullptr, createBausteinREKA},
    {L"VKNT", nullptr, createBausteinVKNT}, {L"TRAN", createBausteinTRAN, nullptr},
    {L"ROTA", createBausteinROTA, nullptr}, {L"ALBK", createBausteinALBK, nullptr},
    {L"EBEN", nullptr, createBausteinEBEN}, {L"RURR", nullptr, createBausteinRURR},
    {L"RURB", nullptr, createBausteinRURB}, {L"TRKU", nullptr, createBausteinTRKU},
    {L"OVKA", nullptr, createBausteinOVKA}, {L"OVKB", nullptr, createBausteinOVKB},
    {L"OVKU", nullptr, createSolidOVKU},    {L"OVRU", nullptr, createSolidOVKU},
    {L"TOBO", nullptr, createBausteinTOBO}, {L"TOBU", nullptr, createBausteinTOBO},
};

void combineBoundaries(AcDb3dSolid* solid, const Vdi3805TablePtr& record, const CString& code, int element,
                       int& nextElement, AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation,
                       const CString& contextText, VdiPrototypeCache* cache)
{
    // The list of boundary numbers ends at the first value that is zero or negative. With 3, 7, 0
    // in fields 25 to 27, elements 3 and 7 are applied and field 28 is not read.
    for (int field = 25;; ++field) {
        const int n = record->getRawIntAt(field);
        if (n <= 0)
            break;
        const Vdi3805TablePtr boundary = record->getSiblingViaIndex(n);
        if (!boundary) {
            writeVdiLog(L"WARNING %s (id = %5i): Begrenzungselement (index = %i) nicht vorhanden\r\n", code.GetString(),
                        element, n);
            continue;
        }
        CString label;
        label.Format(L"%s, Index %i (%s)", contextText.GetString(), n, boundary->getRawStringAt(4).GetString());
        // Set again in each round because a successful nested build clears the flag before it
        // returns.
        g_buildingBoundary = true;
        AcDbEntity* built = nullptr;
        if (!createGestaltBaustein(built, nextElement, database, boundary, creation, label, cache) || built == nullptr)
            continue;
        std::vector<AcDb3dSolid*> solids;
        collectSolids(built, solids);
        // Role G adds the boundary's volume; any other role cuts it away.
        const bool unite = boundary->getRawStringAt(3) == L"G";
        for (AcDb3dSolid* part : solids) {
            if (solid->booleanOper(unite ? AcDb::kBoolUnite : AcDb::kBoolSubtract, part) != Acad::eOk) {
                writeVdiLog(L"FEHLER bei Unite/Subtract von Begrenzungselement %s!!!", label.GetString());
            } else if (unite) {
                // The united part is now contained in the solid, so an entity already recorded for
                // element n is erased; otherwise its volume would be present twice.
                AcDbObjectId own;
                AcDbEntity* blockLevel = nullptr;
                if (creation.elementEntities.Lookup(n, own) &&
                    acdbOpenObject(blockLevel, own, AcDb::kForWrite) == Acad::eOk) {
                    blockLevel->erase();
                    blockLevel->close();
                }
            }
            // The boolean operation takes over the geometry but not the object, so the part is
            // deleted after success and failure alike.
            delete part;
        }
    }
    // Also covers a last boundary that failed, since a failed build returns without clearing the
    // flag.
    g_buildingBoundary = false;
}

}  // namespace

VdiPrototypeCache::VdiPrototypeCache()
{
    map.InitHashTable(10);
}

VdiPrototypeCache::~VdiPrototypeCache()
{
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key;
        AcDb3dSolid* prototype = nullptr;
        map.GetNextAssoc(pos, key, prototype);
        delete prototype;
    }
}

// The change holds for the whole process until the returned builder is put back. Codes served by a
// body builder, such as TRAN, are left alone and give null. The new builder must not be null,
// because the routine calls shape when body is null.
VdiShapeBuilder replaceVdiShapeBuilder(const wchar_t* code, VdiShapeBuilder builder)
{
    for (PlacedBuilder& entry : g_placed)
        if (entry.shape != nullptr && std::wcscmp(entry.code, code) == 0) {
            const VdiShapeBuilder replaced = entry.shape;
            entry.shape = builder;
            return replaced;
        }
    return nullptr;
}

void resetVdiColorCounter()
{
    g_colorCounter = 1;
}

int vdiElementNumber(const IVdi3805TableWrapper& record)
{
    return numberAfterDash(record.getTableName());
}

int vdiTableNumber(const IVdi3805TableWrapper& record)
{
    const Vdi3805TablePtr parent = record.getParent();
    return parent ? numberAfterDash(parent->getTableName()) : -1;
}

bool createGestaltBaustein(AcDbEntity*& entity, int& nextElement, AcDbDatabase* database, Vdi3805TablePtr record,
                           Vdi3805GraphicsCreationObj& creation, const CString& contextText, VdiPrototypeCache* cache)
{
    if (!record)
        return false;
    // Modes 02 and 03 drop the RFER logos, while mode 20 keeps nothing but logos: records under a
    // logo component and RFER logos themselves.
    const EDetailMode::Type mode = creation.detailMode;
    if ((mode == EDetailMode::e02_CoarseNoHrstDtl || mode == EDetailMode::e03_FineNoHrstDtl) && isRFERLogo(record))
        return false;
    const Vdi3805TablePtr parent = record->getParent();
    if (mode == EDetailMode::e20_Herstellerdetail && !(parent && isLogoComponent(parent)) && !isRFERLogo(record))
        return false;

    // The outputs are reset only after the filters, so a filtered record leaves the caller's
    // values untouched; callers should start with a null entity.
    entity = nullptr;
    nextElement = 0;
    const int tableNumber = vdiTableNumber(*record);
    const int element = vdiElementNumber(*record);
    CString guardKey;
    guardKey.Format(L"%i|%i", tableNumber, element);
    bool inProgress = false;
    // The key stays: it is the element in progress further up, which removes it when it returns
    // (removing it here would let that element be built again inside itself).
    if (cycleGuard().Lookup(guardKey, inProgress)) {
        writeVdiLog(L"ERROR: Circular reference detected: %s\r\n", contextText.GetString());
        return false;
    }
    // Must follow the lookup, or the build would find its own key. From here every return path
    // releases the key.
    const GuardEntry guard(guardKey);

    const CString role = record->getRawStringAt(3);
    const CString code = record->getRawStringAt(4);
    const AcGePoint3d origin(record->getDoubleAt(5), record->getDoubleAt(6), record->getDoubleAt(7));
    AcGeVector3d xAxis(record->getDoubleAt(8), record->getDoubleAt(9), record->getDoubleAt(10));
    AcGeVector3d yAxis(record->getDoubleAt(11), record->getDoubleAt(12), record->getDoubleAt(13));
    AcGeVector3d zAxis;
    // The record holds only the x and y directions; the z axis comes from this call, so it has to
    // precede the placement matrix.
    CVdi3805Graphics::correctCoordSystem(xAxis, yAxis, zAxis, code, element);
    AcGeMatrix3d placement;
    // Maps the local frame onto the record's frame: with origin (100, 0, 0) and unchanged axes it
    // is a plain shift by 100 along x.
    placement.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 AcGeVector3d::kZAxis, origin, xAxis, yAxis, zAxis);

    bool matched = false;
    // These two builders receive the placement, and their result is not transformed again here.
    if (code == L"WIED" || code == L"RFER") {
        matched = true;
        const bool built =
            code == L"WIED"
                ? createBausteinWIED(entity, record, contextText, code, element, database, creation, placement, cache)
                : createBausteinRFER(entity, record, tableNumber, code, element, contextText, database, placement,
                                     creation);
        // A builder may fail and still leave an entity behind; it is freed here so that the caller
        // never owns the result of a failed build.
        if (!built || entity == nullptr) {
            delete entity;
            entity = nullptr;
            return false;
        }
    }
    for (const PlacingBuilder& builder : kPlacing) {
        if (matched)
            break;
        if (code != builder.code)
            continue;
        matched = true;
        const bool built = builder.curve != nullptr ? builder.curve(entity, nextElement, record, placement)
                                                    : builder.shape(entity, record, code, element, placement);
        if (!built || entity == nullptr) {
            delete entity;
            entity = nullptr;
            return false;
        }
        break;
    }
    if (!matched) {
        CString prototypeKey;
        // The placement is not applied to prototypes, so elements with equal keys at different
        // positions share one. The flag keeps bodies built as boundaries apart from ordinary ones.
        prototypeKey.Format(L"%s;%s;%s;%s", g_buildingBoundary ? L"true" : L"false", role.GetString(), code.GetString(),
                            record->getRawData(14).GetString());
        AcDb3dSolid* prototype = nullptr;
        if (cache != nullptr && cache->map.Lookup(prototypeKey, prototype)) {
            if (prototype == nullptr)
                return false;
            // The clone is moved and later changed by the boundaries, while the prototype stays
            // unplaced and whole for the next element.
            entity = static_cast<AcDbEntity*>(prototype->clone());
            entity->transformBy(placement);
        } else {
            const PlacedBuilder* found = nullptr;
            for (const PlacedBuilder& builder : g_placed)
                if (code == builder.code)
                    found = &builder;
            if (found == nullptr) {
                writeVdiLog(L"WARNING: Fehlende Geometrie-Implementierung in Vdi3805Graphics: %s\r\n", code.GetString());
                return false;
            }
            const bool built =
                found->body != nullptr
                    ? found->body(entity, record, code, element, database, creation, contextText, cache)
                    : found->shape(entity, record, code, element, placement);
            if (!built || entity == nullptr) {
                delete entity;
                entity = nullptr;
                return false;
            }
            // Only solids are kept as prototypes; other results are built afresh each time.
            if (cache != nullptr && AcDb3dSolid::cast(entity) != nullptr)
                cache->map.SetAt(prototypeKey, static_cast<AcDb3dSolid*>(entity->clone()));
            // Comes after the prototype is stored; in the reverse order, later clones would be
            // placed twice.
            entity->transformBy(placement);
        }
    }

    if (auto* solid = AcDb3dSolid::cast(entity)) {
        // Boundaries arrive already placed by their own records, so the solid must be placed
        // before they are combined. The guard key is still set, which stops a boundary that refers
        // back to this element.
        combineBoundaries(solid, record, code, element, nextElement, database, creation, contextText, cache);
        if (!CVdi3805Graphics::getUseVDIColors() && !isCurveIndex(geometryCodeIndex(code))) {
            // Nested boundary solids pass through here first and use up indices: starting at 1, a
            // solid with one boundary solid gets 2.
            solid->setColorIndex(static_cast<std::uint16_t>(g_colorCounter));
            writeVdiLog(L"INFO: Id = %i, Baustein = %s, ColorIndex = %i\r\n", element, code.GetString(), g_colorCounter);
            // After 254 the remainder is 0 and the counter moves on to 1; after 6 it skips 7 and
            // continues with 8.
            g_colorCounter = (g_colorCounter + 1) % 255;
            if (g_colorCounter == 0 || g_colorCounter == 7)
                ++g_colorCounter;
        }
    }
    g_buildingBoundary = false;
    return true;
}
