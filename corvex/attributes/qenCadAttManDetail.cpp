/*
 * Decides which attribute keys write through to the drawing object, picks the variable store of a
 * database, and computes the view scale and drawing unit of viewports. factsOf collects class name
 * and room-label state once, and isLiveData then tests any number of keys against these facts.
 * viewDefinitions reads its variables through varsFor and returns plain definitions, so a caller
 * can put them into a new map or over the entries of a cached one.
 */
#include "corvex/attributes/qenCadAttManDetail.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <acad/AcRxClass.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>

#include <cmath>
#include <string_view>

namespace qenCadAttDetail {

ObjectFacts factsOf(const AcDbObjectId& object)
{
    ObjectFacts facts;
    if (const AcRxClass* cls = object.objectClass())
        facts.className = cls->name();
    facts.roomLabel = CRoomData::BlockIsRoomLabel(object);
    return facts;
}

// A room label makes every key live; for other objects the block-attribute prefix, the fixed keys
// and the room keys of contour areas are tried before the registered modifiers. A key that matches
// none of the earlier rules is live only if a modifier is registered for the class.
bool isLiveData(const ObjectFacts& facts, const CString& key)
{
    if (facts.roomLabel)
        return true;
    if (qenStrUtil::BeginsWith(key, L"ATT_", true))
        return true;
    static constexpr std::wstring_view kLiveKeys[] = {L"QEN_MEDIUM", L"QEN_TRADE",     L"QEN_STOREY", L"QEN_SECTION",
                                                      L"QEN_SYSTEM", L"QEN_COMPONENT", L"LAYER",      L"QEN_VIEW_SCALE"};
    const std::wstring_view text(key.GetString(), static_cast<std::size_t>(key.GetLength()));
    for (const std::wstring_view live : kLiveKeys)
        if (text == live)
            return true;
    // A contour area hands its room keys to its label.
    if (facts.className == L"qenDbContourArea" && isRoomKey(key))
        return true;
    return findModifier(facts.className, key) != nullptr;
}

bool isRoomKey(const CString& key)
{
    static const wchar_t* const kRoomKeys[] = {L"QEN_ROOM_NAME",     L"QEN_ROOM_NUMBER",         L"QEN_APARTMENT_NAME",
                                               L"QEN_BUILDING_PART", L"QEN_HT_ROOM_TEMPERATURE", L"QEN_CO_ROOM_TEMPERATURE"};
    for (const wchar_t* room : kRoomKeys)
        if (key == room)
            return true;
    return false;
}

// own stays untouched for the process-wide store; for another database the result lives only as
// long as own, which the caller must keep.
QENTARVARS* varsFor(AcDbDatabase* db, std::unique_ptr<QENTARVARS>& own)
{
    if (db == nullptr || db == acdbHostApplicationServices()->workingDatabase())
        return GetQeNtarVarsPtr();
    own = std::make_unique<QENTARVARS>(db);
    return own.get();
}

CString tr(const wchar_t* text) { return pCorvexTranslation ? pCorvexTranslation->TranslateText(text) : CString(text); }

namespace {

qenCadAttDef viewDefinition(const wchar_t* key, const CString& value, bool readOnly)
{
    return qenCadAttDef(CString(key), value, qenCadAttDef::kUnitText, readOnly, false, eQenCadAttBuiltIn, 0, false,
                        CString(), true);
}

// The unit of a drawing-unit factor (drawing units per millimetre).
enUnit unitOfFactor(double factor)
{
    if (factor == 1.0)
        return eUnitMm;
    if (factor == 0.1)
        return eUnitCm;
    if (factor == 0.01)
        return eUnitDm;
    if (factor == 0.001)
        return eUnitM;
    // 1 / 25.4 is 0.03937007874, about 4e-11 from the constant, so an exact inch factor passes the
    // tolerance where == would fail.
    if (std::fabs(factor - 0.0393700787) <= 1e-10)
        return eUnitIn;
    if (std::fabs(factor - 0.0032808) <= 1e-10)
        return eUnitFt;
    return eUnitMm;
}

}  // namespace

bool viewDefinitions(const AcDbObjectId& object, std::vector<qenCadAttDef>& definitions)
{
    const AcRxClass* cls = object.objectClass();
    const bool viewport = cls != nullptr && cls->isDerivedFrom(AcDbViewport::desc());
    const bool record = cls != nullptr && cls->isDerivedFrom(AcDbViewportTableRecord::desc());
    if (!viewport && !record)
        return false;
    AcDbObject* obj = nullptr;
    // The answer is true even if the object does not open: it is a view object, merely without
    // definitions.
    if (acdbOpenAcDbObject(obj, object, AcDb::kForRead) != Acad::eOk)
        return true;
    std::unique_ptr<QENTARVARS> own;
    QENTARVARS* vars = varsFor(obj->database(), own);
    CString text;
    if (const AcDbViewport* vp = AcDbViewport::cast(obj)) {
        double factor = 1.0;
        // Number 1 is the paper space's own viewport, for which the factor stays 1.
        if (vp->number() > 1)
            factor = vars->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwgOrCfg, 1.0);
        // In a centimetre drawing (factor 0.1) a custom scale of 0.2 gives 1 / 0.2 / 0.1 = 50,
        // shown as "1:50".
        text.Format(L"1:%.4g", 1.0 / vp->customScale() / factor);
        definitions.push_back(viewDefinition(L"QEN_VIEW_SCALE", text, vp->isLocked()));
    } else {
        double scale = 0.0;
        // Without a readable scale variable the definition is left out instead of showing a
        // default.
        if (vars->get(L"MASSSTAB", scale, eVarSaveDwgOrCfg)) {
            text.Format(L"1:%.0f", scale);
            definitions.push_back(viewDefinition(L"QEN_VIEW_SCALE", text, false));
        }
        double factor = 0.0;
        if (vars->get(L"ZEICHNUNGSEINHEIT", factor, eVarSaveDwgOrCfg))
            definitions.push_back(viewDefinition(L"QEN_DRAWING_UNIT", qenUnits::getUnitName(unitOfFactor(factor), true),
                                                 false));
    }
    obj->close();
    return true;
}

}  // namespace qenCadAttDetail
