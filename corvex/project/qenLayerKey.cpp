/*
 * Builds layer names from six part keys and a mask, and takes names apart again. A mask mixes
 * literal text with placeholders such as "<<KKKK>>", whose letter picks the part and whose letter
 * count is the width. On the way out, record ids become keys, the keys fill the mask, and a
 * missing layer can be created with the properties of its component and medium. On the way back,
 * mask and name are walked side by side and the texts found are looked up as records. The storey
 * switch and the linetype file are process-wide and affect later calls.
 */
#include "corvex/project/qenLayerKey.h"

#include "corvex/project/qenAnlageRecord.h"
#include "corvex/project/qenGeschossRecord.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/project/qenPlanartRecord.h"
#include "halvik/qenLayerUtil.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace {

using FrameworkHelpers::qenLayerParts;
using PartTexts = qenLayerParts;

constexpr const wchar_t* kLayerMaskVar = L"CRVX_LAYERMASKE";
constexpr const wchar_t* kLayerMgrVar = L"LAYERVERWALTUNG";
// Compared with a medium's dictionary key, not its layer key; in a pattern it then stands in for
// the medium's text and is written as "*".
constexpr const wchar_t* kNoMedium = L"$OHNE$";
constexpr const wchar_t* kTextComponent = L"TEXTE";
constexpr const wchar_t* kContinuous = L"Continuous";
constexpr const wchar_t* kHostLinetypeFile = L"acadiso.lin";
// The position of a letter is the value of its ELayerPart, so this string, the enum and the
// argument order in composeLayername and getLayername must agree.
constexpr wchar_t kLetters[] = L"EAGPKM";
// The plan-type text of a name keeps at most this many "_".
constexpr int kMaxPlanTypeUnderscores = 2;

bool g_ignoreStorey = false;

CString& linetypeFileText()
{
    // A function-local static exists from its first use, so the path can be set even during the
    // static initialisation of another source file.
    static CString file;
    return file;
}

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

bool startsWith(const CString& text, wchar_t ch) { return !text.IsEmpty() && text[0] == ch; }

void trimTrailing(CString& text, const wchar_t* set) { text.TrimRight(set); }

// Removes the storey placeholder and one "_" beside it (after it when it opens the key, else the
// one before it, else the one after it).
void removeStoreyPlaceholderFrom(CString& mask)
{
    const int a = mask.Find(L"<<E");
    const int b = mask.Find(L"E>>");
    if (a < 0 || b < 0 || a >= b)
        return;
    std::wstring text(mask.GetString());
    text.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b + 3 - a));
    // After the erase, at is where the rest begins. "<<EE>>_<<AAA>>" becomes "_<<AAA>>" and then
    // "<<AAA>>"; "<<AA>>_<<E>>_<<K>>" becomes "<<AA>>__<<K>>" and then "<<AA>>_<<K>>". Without
    // this step a separator would be left over.
    const std::size_t at = static_cast<std::size_t>(a);
    if (a > 0 && text[at - 1] == L'_')
        text.erase(at - 1, 1);
    else if (at < text.size() && text[at] == L'_')
        text.erase(at, 1);
    mask = CString(text);
}

// A special layer's record: the component, then the medium whose layer key is "@" + name.
bool findSpecialLayer(const CString& name, PartTexts& parts, AcDbDatabase* db)
{
    // The key is stored in the part with its "@", so composing from these parts takes the "@"
    // branch of composeMask and gives the same name again.
    const CString key = L'@' + name;
    if (!qenKomponentenManager::instance()->getAtLayerkuerzel(key, db).isNull()) {
        parts[FrameworkHelpers::eKomponente] = key;
        return true;
    }
    if (!qenMedienManager::instance()->getAtLayerkuerzel(key, db).isNull()) {
        parts[FrameworkHelpers::eMedium] = key;
        return true;
    }
    return false;
}

// One placeholder's text in a name: the part text cut or filled with "_" to the width; in a
// pattern an empty part is "?" and the no-medium text "*" in every position.
void appendPart(std::wstring& name, const CString& text, int width, bool wildcard)
{
    if (wildcard && text.IsEmpty()) {
        name.append(static_cast<std::size_t>(width), L'?');
        return;
    }
    if (wildcard && text == kNoMedium) {
        name.append(static_cast<std::size_t>(width), L'*');
        return;
    }
    // With width 4, "HZ" gives "HZ__" and "HEIZUNG" gives "HEIZ". The fixed width lets
    // decomposeMask find the parts again by position.
    const int used = text.GetLength() < width ? text.GetLength() : width;
    name.append(text.GetString(), static_cast<std::size_t>(used));
    name.append(static_cast<std::size_t>(width - used), L'_');
}

// Copies literal text and replaces each closed placeholder. With the mask "<<GG>>-<<KKK>>", trade
// "H" and component "ROHR", the first gives "H_", the "-" is copied and the second gives "ROH":
// "H_-ROH". Just the first letter inside the brackets selects the part; an unknown letter or an
// empty "<<>>" adds nothing.
std::wstring buildFromMask(const std::wstring& mask, const PartTexts& parts, bool wildcard)
{
    std::wstring name;
    std::size_t pos = 0;
    while (pos < mask.size()) {
        const std::size_t open = mask.find(L"<<", pos);
        const std::size_t close = open == std::wstring::npos ? open : mask.find(L">>", open + 2);
        if (close == std::wstring::npos) {
            // No further placeholder (an unclosed "<<" is literal text).
            name.append(mask, pos, std::wstring::npos);
            break;
        }
        name.append(mask, pos, open - pos);
        const std::size_t body = open + 2;
        const int width = static_cast<int>(close - body);
        const int part = width > 0 ? FrameworkHelpers::LayerPartCharToEnum(mask[body]) : -1;
        if (part >= 0)
            appendPart(name, parts[static_cast<FrameworkHelpers::ELayerPart>(part)], width, wildcard);
        pos = close + 2;
    }
    return name;
}

CString composeMask(const CString& mask, const PartTexts& parts, bool wildcard, AcDbDatabase* db)
{
    using namespace FrameworkHelpers;
    CString name;
    // A part starting with "@" is a complete layer name and bypasses the mask; the first such part
    // in enum order wins. Next comes "§", which stands for the current layer. The mask is used
    // only when neither gave a name.
    for (int part = 0; part < kLayerPartCount && name.IsEmpty(); ++part) {
        if (const CString& text = parts[static_cast<ELayerPart>(part)]; startsWith(text, L'@'))
            name = text.Mid(1);
    }
    for (int part = 0; part < kLayerPartCount && name.IsEmpty(); ++part) {
        if (startsWith(parts[static_cast<ELayerPart>(part)], L'§'))
            name = qenLayerUtil::getCurLayer(db != nullptr ? db : workingDatabase());
    }
    if (name.IsEmpty())
        name = CString(buildFromMask(mask.GetString(), parts, wildcard));

    // Leading spaces become "_" up to the first other character, so "  A B" gives "__A B". This
    // also applies to names that did not come from the mask.
    std::wstring text(name.GetString());
    for (wchar_t& ch : text) {
        if (ch != L' ')
            break;
        ch = L'_';
    }
    name = CString(text);

    // A plain name loses its trailing filler, so a name whose last parts are empty gets shorter.
    // One made of nothing but "_" ends up empty, and ensureLayer then creates nothing.
    if (!wildcard) {
        trimTrailing(name, L"_");
        return name;
    }
    const int maskLength = mask.GetLength();
    if (parts[eMedium] == kNoMedium && maskLength >= 3 && mask.Mid(maskLength - 3) == L"P>>") {
        const CString& component = parts[eKomponente];
        if (component == L"VWÄNDE") {
            name.Replace(L'*', L'?');
        } else if ((component == L"BEFEST" || component == L"BTZUB") && parts[eGewerk] == L"S") {
            name.Replace(L'*', L'?');
            trimTrailing(name, L"_*");
            return name;
        } else {
            trimTrailing(name, L"?");
        }
    }
    trimTrailing(name, L"_*");
    return name;
}

CString compose(const PartTexts& parts, bool wildcard, AcDbDatabase* db)
{
    using namespace FrameworkHelpers;
    // With layer management off, the parts do not matter in the working database and the current
    // layer is the answer. A null db does not take this path and goes through the mask.
    if (db != nullptr && db == workingDatabase() && !IsLayerMgrActive())
        return qenLayerUtil::getCurLayer(db);
    return composeMask(GetLayerMask(db), parts, wildcard, db);
}

// Splits a name by walking it beside the mask. The parts are cleared first, but a false result can
// leave texts in them that were read before the failure, so callers have to check the result
// before using them as records.
bool decomposeMask(const CString& layerKey, const CString& layerName, PartTexts& parts, AcDbDatabase* db)
{
    using namespace FrameworkHelpers;
    parts = PartTexts();
    CString name = layerName;
    // Layers of an external reference are named "drawing|layer"; the mask describes just what
    // follows the bar.
    if (const int bar = name.Find(L'|'); bar >= 0)
        name = name.Mid(bar + 1);
    if (name == L"0")
        return false;
    const std::wstring mask(layerKey.GetString());

    // When the mask puts "_" after a placeholder, a name without any "_" is not walked at all: it
    // is either a special layer or no match.
    if (name.Find(L'_') < 0 && mask.find(L">>_") != std::wstring::npos)
        return findSpecialLayer(name, parts, db);

    // The view points into name, which must stay unchanged during the walk. With "<<GG>>_<<KKKK>>"
    // and "H__ROHR", the trade collects "H_", the literal "_" matches, and the component collects
    // "ROHR"; the trim further down makes the trade "H".
    const std::wstring_view text(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    std::size_t i = 0;
    std::size_t j = 0;
    bool inPlaceholder = false;
    bool match = true;
    int planUnderscores = 0;
    while (j < text.size() && i < mask.size()) {
        const wchar_t key = mask[i];
        // Brackets come in pairs and have no counterpart in the name, so the mask moves on two
        // characters while the name stays where it is.
        if (key == L'<' || key == L'>') {
            inPlaceholder = key == L'<';
            i += 2;
            continue;
        }
        const wchar_t ch = text[j];
        if (!inPlaceholder) {
            // A differing literal is only noted: after the walk it leads to a special-layer
            // lookup, and if that finds nothing the parts collected so far are still evaluated.
            match = match && key == ch;
        } else if (key == L'P') {
            // The plan type sorts out its filler here, as it is not among the parts trimmed below.
            // A "_" counts only while the text is empty or itself begins with "_", and at most
            // twice: "GR__" gives "GR", "____" gives "__".
            CString& planType = parts[ePlanart];
            if (ch != L'_') {
                planType.AppendChar(ch);
            } else if ((planType.IsEmpty() || planType[0] == L'_') && planUnderscores < kMaxPlanTypeUnderscores) {
                planType.AppendChar(ch);
                ++planUnderscores;
            }
        } else if (const int part = LayerPartCharToEnum(key); part >= 0) {
            parts[static_cast<ELayerPart>(part)].AppendChar(ch);
        } else if (key != ch) {
            // A letter inside a placeholder that names no part must stand in the name as it is.
            return false;
        }
        ++i;
        ++j;
    }
    if (!match && findSpecialLayer(name, parts, db))
        return true;

    for (const ELayerPart part : {eGeschoss, eGewerk, eKomponente, eMedium})
        trimTrailing(parts[part], L"_");
    // A plant key may itself end in "_", so filler is cut one character at a time until a record
    // has the remaining key. With a record "A_", the text "A__" stops at "A_"; without one it ends
    // as "A".
    CString& plant = parts[eAnlage];
    while (!plant.IsEmpty() && plant[plant.GetLength() - 1] == L'_' &&
           qenAnlagenManager::instance()->getAtLayerkuerzel(plant, db).isNull())
        plant = plant.Left(plant.GetLength() - 1);

    // A name too short to reach the component, or with only filler there, does not fit a mask that
    // asks for one.
    return !(mask.find(L"K>>") != std::wstring::npos && parts[eKomponente].IsEmpty());
}

bool decompose(const CString& layerName, PartTexts& parts, AcDbDatabase* db)
{
    return decomposeMask(FrameworkHelpers::GetLayerMask(db), layerName, parts, db);
}

// The records whose layer keys are the decomposed parts (see getObjectIds).
void recordsOf(const PartTexts& parts, FrameworkHelpers::qenLayerPartIds& ids, AcDbDatabase* db)
{
    using namespace FrameworkHelpers;
    // An empty medium is looked up as well, so a medium record with an empty layer key can be
    // found. The other empty parts are skipped and keep the null id the caller has set.
    for (int part = 0; part < kLayerPartCount; ++part) {
        const CString& text = parts[static_cast<ELayerPart>(part)];
        if (text.IsEmpty() && part != eMedium)
            continue;
        ids[static_cast<std::size_t>(part)] = GetLayerPartMgr(part)->getAtLayerkuerzel(text, db);
    }
}

// The layer key of the record a part pointer names (see getLayername).
CString partKey(int part, const AcDbObjectId* id, AcDbDatabase* db)
{
    qenBaseLayerPartManager* manager = FrameworkHelpers::GetLayerPartMgr(part);
    // A null pointer and a null id differ: the pointer means the active selection of that part,
    // the id means no record and gives an empty key.
    if (id == nullptr)
        return manager->getActLayerkuerzel(db);
    return id->isNull() ? CString() : manager->getLayerkuerzel(*id);
}

}  // namespace

namespace FrameworkHelpers {

int LayerPartCharToEnum(wchar_t letter)
{
    for (int part = 0; part < kLayerPartCount; ++part) {
        if (kLetters[part] == letter)
            return part;
    }
    return -1;
}

wchar_t LayerPartEnumToChar(int part) { return part >= 0 && part < kLayerPartCount ? kLetters[part] : L'\0'; }

qenBaseLayerPartManager* GetLayerPartMgr(int part)
{
    switch (part) {
    case eGeschoss: return qenGeschossManager::instance();
    case eAnlage: return qenAnlagenManager::instance();
    case eGewerk: return qenGewerkeManager::instance();
    case ePlanart: return qenPlanartenManager::instance();
    case eKomponente: return qenKomponentenManager::instance();
    case eMedium: return qenMedienManager::instance();
    default: return nullptr;
    }
}

bool IsLayerMgrActive()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    return vars != nullptr && vars->getBool(kLayerMgrVar, eVarSaveDwgOrCfg, false);
}

CString GetLayerMask(AcDbDatabase* db)
{
    CString mask;
    // The storey rule is applied here, so names are composed and taken apart with the same mask.
    // On failure the mask is empty.
    if (!qenLayerKey::getLayermask(mask, eVarSaveDwgOrCfg, db, true))
        mask.Empty();
    return mask;
}

}  // namespace FrameworkHelpers

bool qenLayerKey::getLayermask(CString& mask, VarSaveType saveType, AcDbDatabase* db, bool applyStoreyRule)
{
    // Owns the variables of a database other than the working one until the function returns; vars
    // merely points at them.
    std::unique_ptr<QENTARVARS> bound;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (db != nullptr && db != workingDatabase()) {
        bound = std::make_unique<QENTARVARS>(db);
        vars = bound.get();
    }
    // Without variables the call succeeds and leaves mask as the caller passed it, so it should be
    // initialised beforehand.
    if (vars == nullptr)
        return true;
    CString text;
    if (!vars->get(kLayerMaskVar, text, saveType))
        return false;
    if (applyStoreyRule && g_ignoreStorey)
        removeStoreyPlaceholderFrom(text);
    mask = text;
    return true;
}

CString qenLayerKey::composeLayername(const CString& storey, const CString& plant, const CString& trade,
                                      const CString& planType, const CString& component, const CString& medium,
                                      bool wildcard, AcDbDatabase* db)
{
    return compose({storey, plant, trade, planType, component, medium}, wildcard, db);
}

bool qenLayerKey::deComposeLayername(const CString& layerName, CString& storey, CString& plant, CString& trade,
                                     CString& planType, CString& component, CString& medium, AcDbDatabase* db)
{
    // All six outputs are overwritten, even when the result is false.
    PartTexts parts;
    const bool fits = decompose(layerName, parts, db);
    storey = parts[FrameworkHelpers::eGeschoss];
    plant = parts[FrameworkHelpers::eAnlage];
    trade = parts[FrameworkHelpers::eGewerk];
    planType = parts[FrameworkHelpers::ePlanart];
    component = parts[FrameworkHelpers::eKomponente];
    medium = parts[FrameworkHelpers::eMedium];
    return fits;
}

bool qenLayerKey::getObjectIds(const CString& layerName, AcDbObjectId& storey, AcDbObjectId& plant,
                               AcDbObjectId& trade, AcDbObjectId& planType, AcDbObjectId& component,
                               AcDbObjectId& medium, AcDbDatabase* db)
{
    return getObjectIdsByMask(FrameworkHelpers::GetLayerMask(db), layerName, storey, plant, trade, planType,
                              component, medium, db);
}

CString qenLayerKey::composeByMask(const CString& mask, const qenLayerParts& parts, bool wildcard, AcDbDatabase* db)
{
    return composeMask(mask, parts, wildcard, db);
}

bool qenLayerKey::decomposeByMask(const CString& mask, const CString& layerName, qenLayerParts& parts,
                                  AcDbDatabase* db)
{
    return decomposeMask(mask, layerName, parts, db);
}

bool qenLayerKey::getObjectIdsByMask(const CString& mask, const CString& layerName,
                                     FrameworkHelpers::qenLayerPartIds& ids, AcDbDatabase* db)
{
    // Reset before the name is examined, so a false result leaves every id null.
    ids = FrameworkHelpers::qenLayerPartIds();
    PartTexts parts;
    if (!decomposeMask(mask, layerName, parts, db))
        return false;
    recordsOf(parts, ids, db);
    return true;
}

bool qenLayerKey::getObjectIdsByMask(const CString& mask, const CString& layerName, AcDbObjectId& storey,
                                     AcDbObjectId& plant, AcDbObjectId& trade, AcDbObjectId& planType,
                                     AcDbObjectId& component, AcDbObjectId& medium, AcDbDatabase* db)
{
    FrameworkHelpers::qenLayerPartIds ids;
    const bool fits = getObjectIdsByMask(mask, layerName, ids, db);
    storey = ids[FrameworkHelpers::eGeschoss];
    plant = ids[FrameworkHelpers::eAnlage];
    trade = ids[FrameworkHelpers::eGewerk];
    planType = ids[FrameworkHelpers::ePlanart];
    component = ids[FrameworkHelpers::eKomponente];
    medium = ids[FrameworkHelpers::eMedium];
    return fits;
}

// Masks passed to the ByMask methods are used as they stand; this gives such callers the storey
// rule that GetLayerMask applies itself.
CString qenLayerKey::applyStoreyRule(const CString& mask)
{
    CString text = mask;
    if (g_ignoreStorey)
        removeStoreyPlaceholderFrom(text);
    return text;
}

// Turns the record pointers into part texts and also hands back the component and medium ids it
// settled on, since a null pointer is resolved to the active selection here. getLayername needs
// these ids to give a new layer the properties of the same records that named it.
qenLayerParts qenLayerKey::partKeys(const AcDbObjectId* const (&records)[FrameworkHelpers::kLayerPartCount],
                                    bool wildcard, AcDbDatabase* db, AcDbObjectId& componentId,
                                    AcDbObjectId& mediumId)
{
    using namespace FrameworkHelpers;
    PartTexts parts;
    for (const ELayerPart part : {eGeschoss, eAnlage, eGewerk, ePlanart})
        parts[part] = partKey(part, records[part], db);

    qenKomponentenManager* components = qenKomponentenManager::instance();
    const AcDbObjectId* component = records[eKomponente];
    componentId = component != nullptr ? *component : components->getActSelection(db);
    parts[eKomponente] = componentId.isNull() ? CString() : components->getLayerkuerzel(componentId);

    qenMedienManager* media = qenMedienManager::instance();
    const AcDbObjectId* medium = records[eMedium];
    mediumId = medium != nullptr ? *medium : media->getActSelection(db);
    // In a pattern, the medium with the no-medium dictionary key passes on that text so that
    // appendPart writes "*". In a plain name its ordinary layer key is used.
    if (mediumId.isNull())
        parts[eMedium].Empty();
    else if (wildcard && media->getDictkuerzel(mediumId) == kNoMedium)
        parts[eMedium] = kNoMedium;
    else
        parts[eMedium] = media->getLayerkuerzel(mediumId);
    return parts;
}

void qenLayerKey::ensureLayer(const CString& name, AcDbObjectId componentId, AcDbObjectId mediumId, AcDbDatabase* db)
{
    // An existing layer is left as it is, so its colour, weight and linetype are not reset. An
    // empty name or a null db creates nothing.
    if (name.IsEmpty() || db == nullptr || !qenLayerUtil::getLayerId(name, db, AcCmEntityColor::kACInone).isNull())
        return;
    AcCmColor color;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId linetypeId;
    determineProps(componentId, mediumId, color, lineWeight, linetypeId);
    const CString linetype = qenLineTypeUtil::getTypeName(linetypeId);
    qenLayerUtil::addLayer(name, linetype, lineWeight, color, false, 0, db);
}

CString qenLayerKey::getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant, const AcDbObjectId* trade,
                                  const AcDbObjectId* planType, const AcDbObjectId* component,
                                  const AcDbObjectId* medium, bool create, bool wildcard, AcDbDatabase* db)
{
    AcDbObjectId componentId;
    AcDbObjectId mediumId;
    const PartTexts parts =
        partKeys({storey, plant, trade, planType, component, medium}, wildcard, db, componentId, mediumId);
    const CString name = compose(parts, wildcard, db);
    if (create)
        ensureLayer(name, componentId, mediumId, db);
    return name;
}

// Works out colour, weight and linetype for a new layer: the component's own values win, the
// medium fills in what the component leaves open, and the linetype comes from the medium.
// linetypeId is not touched when no medium record can be opened.
void qenLayerKey::determineProps(AcDbObjectId componentId, AcDbObjectId mediumId, AcCmColor& color,
                                 AcDb::LineWeight& lineWeight, AcDbObjectId& linetypeId)
{
    AcCmColor componentColor;
    componentColor.setByLayer();
    AcDb::LineWeight componentWeight = AcDb::kLnWtByLayer;
    if (qenKomponenteRecord* component = nullptr;
        !componentId.isNull() && acdbOpenObject(component, componentId, AcDb::kForRead) == Acad::eOk) {
        componentColor = component->color();
        componentWeight = component->lineWeight();
        component->close();
    }

    bool haveMedium = false;
    AcCmColor mediumColor;
    AcDb::LineWeight mediumWeight = AcDb::kLnWtByLayer;
    if (qenMediumRecord* medium = nullptr;
        !mediumId.isNull() && acdbOpenObject(medium, mediumId, AcDb::kForRead) == Acad::eOk) {
        haveMedium = true;
        mediumColor = medium->color();
        mediumWeight = medium->lineWeight();
        // Linetype name and database are taken before close, because the record must not be used
        // afterwards.
        const CString linetype = medium->linetypeName();
        AcDbDatabase* db = medium->database();
        medium->close();
        // A medium with a dashed linetype would otherwise give the text component's layer dashes,
        // so that component gets Continuous from the host's file. Other linetypes are looked up
        // with the file set by setLinetypeFile.
        if (linetype.CompareNoCase(kContinuous) != 0 &&
            qenKomponentenManager::instance()->getDictkuerzel(componentId) == kTextComponent)
            linetypeId = qenLineTypeUtil::getTypeId(kContinuous, db, false, kHostLinetypeFile);
        else
            linetypeId = qenLineTypeUtil::getTypeId(linetype, db, true, linetypeFileText());
    }

    // A component colour of index 7 stays even if the medium is red; by layer or by block it
    // becomes red, or stays as it is without a medium.
    color = (componentColor.isByLayer() || componentColor.isByBlock()) && haveMedium ? mediumColor : componentColor;
    const bool componentWeightInherited =
        componentWeight == AcDb::kLnWtByLayer || componentWeight == AcDb::kLnWtByBlock;
    // No check for a medium is needed, as mediumWeight starts as by layer. A by-block component
    // without a medium therefore ends as by layer.
    lineWeight = componentWeightInherited ? mediumWeight : componentWeight;
}

// Affects masks fetched or converted from now on; layers already in a drawing keep their names.
void qenLayerKey::setIgnoreStoreyInLayerName(bool ignore) { g_ignoreStorey = ignore; }
bool qenLayerKey::ignoreStoreyInLayerName() { return g_ignoreStorey; }

void qenLayerKey::setLinetypeFile(const CString& path) { linetypeFileText() = path; }
CString qenLayerKey::linetypeFile() { return linetypeFileText(); }
