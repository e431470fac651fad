/*
 * Changes the working drawing's layer key and carries the drawn objects along. The check functions
 * build a longer key when a part they need is absent or too narrow and pass it to ChangeLayerMask
 * with its question switched off, because they have already asked where asking was due.
 * ChangeLayerMask plans the moves by the old key, stores the new one, creates the target layers
 * and then relayers the entities in one pass over model space. Planning has to come first, since
 * the old names can only be taken apart by the old key.
 */
#include "corvex/project/qenLayerMaskChange.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenLayerKey.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CCommandLinkDialog.h>
#include <halcore/CTranslationManager.h>
#include <mfc/AfxMessageBox.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace FrameworkHelpers {

namespace {

constexpr const wchar_t* kLayerMaskVar = L"CRVX_LAYERMASKE";
constexpr const wchar_t* kDontAskVar = L"CRVX_LAYERMASKE_DONTASK";
constexpr const wchar_t* kLayerMgrVar = L"LAYERVERWALTUNG";
constexpr const wchar_t* kManualSetting =
    L"Diese Einstellung kann auch manuell in der Konfiguration vorgenommen werden.";

CString translated(const wchar_t* key)
{
    return CTranslationManager::GetInstance()->GetDataText(key, pCorvexTranslation);
}

bool askYesNo(const CString& text) { return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES; }

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// The layers of the working drawing whose names contain "_".
AcDbObjectIdArray layerKeyLayers()
{
    AcDbObjectIdArray ids;
    qenLayerUtil::getAllMatchingLayers(ids, L"*_*");
    return ids;
}

// Writes the key; the drawing store creates the variable a drawing lacks.
bool storeLayerMask(const CString& mask, VarSaveType saveType)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return false;
    // A plain set is tried first; only the drawing store falls back to make_set, so for the other
    // stores a failed set is the final answer.
    return vars->set(kLayerMaskVar, mask, saveType) ||
           (saveType == eVarSaveDwg && vars->make_set(kLayerMaskVar, mask, eVarSaveDwg) > 0);
}

// The placeholder of a letter as wide as given.
CString placeholder(wchar_t letter, int width)
{
    CString text = L"<<";
    for (int i = 0; i < width; ++i)
        text.AppendChar(letter);
    return text + L">>";
}

// A layer to move from, with its new name and the records that give the new layer's properties.
struct LayerMove {
    AcDbObjectId from;
    CString to;
    AcDbObjectId component;
    AcDbObjectId medium;
};

// The moves of the layer-key layers that fit the old key; a part absent from an old name takes
// the active record.
std::vector<LayerMove> plannedMoves(const AcDbObjectIdArray& layers, const CString& oldMask, const CString& newMask,
                                    AcDbDatabase* db)
{
    std::vector<LayerMove> moves;
    for (const AcDbObjectId& layerId : layers) {
        const CString name = qenLayerUtil::getLayername(layerId);
        qenLayerPartIds ids;
        if (name.IsEmpty() || !qenLayerKey::getObjectIdsByMask(oldMask, name, ids, db))
            continue;
        // To partKeys a null pointer means the active record, while a pointer to a null id drops
        // the part, so null ids become null pointers here. The other pointers refer into ids,
        // which has to live until partKeys has run.
        const AcDbObjectId* records[kLayerPartCount] = {};
        for (int part = 0; part < kLayerPartCount; ++part) {
            const AcDbObjectId& id = ids[static_cast<std::size_t>(part)];
            records[part] = id.isNull() ? nullptr : &id;
        }
        LayerMove move{layerId, CString(), AcDbObjectId::kNull, AcDbObjectId::kNull};
        // partKeys also fills component and medium of the move; ensureLayer needs them later to
        // give a new layer its colour, line weight and linetype.
        const qenLayerParts parts = qenLayerKey::partKeys(records, false, db, move.component, move.medium);
        // Composed by the key itself: with layer management off the name would be the current layer.
        move.to = qenLayerKey::composeByMask(newMask, parts, false, db);
        if (!move.to.IsEmpty())
            moves.push_back(move);
    }
    return moves;
}

// Moves every model-space entity on a layer of the map to the layer it maps to.
void moveModelSpaceEntities(const std::unordered_map<AcDbObjectId, AcDbObjectId>& targets, AcDbDatabase* db)
{
    AcDbBlockTable* table = nullptr;
    if (targets.empty() || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* raw = nullptr;
    const Acad::ErrorStatus iterated = space->newIterator(raw);
    space->close();
    if (iterated != Acad::eOk)
        return;
    const std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        // Entities are upgraded to write only when their layer is in the map. Each is looked up
        // once, by the layer it has now: with moves A_1 to B_1 and B_1 to C_1, an entity from A_1
        // ends on B_1 and is not carried on.
        const auto target = targets.find(entity->layerId());
        if (target != targets.end() && entity->upgradeOpen() == Acad::eOk)
            entity->setLayer(target->second, true);
        entity->close();
    }
}

}  // namespace

bool CheckLayerMgrActive()
{
    if (IsLayerMgrActive())
        return true;
    if (!askYesNo(translated(L"Diese Funktion setzt die Layerverwaltung voraus.\nSoll die Layerverwaltung jetzt "
                             L"aktiviert werden?")))
        return false;
    // When the setting cannot be set, it is created in the drawing. The return below reads the
    // state again, so a write that had no effect answers false.
    if (QENTARVARS* vars = GetQeNtarVarsPtr(); vars != nullptr && !vars->set(kLayerMgrVar, 1, eVarSaveDwgOrCfg))
        vars->makeSetBool(kLayerMgrVar, true, eVarSaveDwg);
    return IsLayerMgrActive();
}

bool CheckLayerMask(wchar_t letter)
{
    if (!CheckLayerMgrActive())
        return false;
    AcDbDatabase* db = workingDatabase();
    if (letter == L'E' && !IsLayerPartInLayerMask(eGeschoss)) {
        if (!layerKeyLayers().isEmpty() &&
            !askYesNo(translated(L"Der aktuelle Layerschlüssel enthält kein Kürzel für Geschosse.\nDie aufgerufene "
                                 L"Funktion erfordert dieses Kürzel jedoch.\nSoll der Layerschlüssel jetzt ergänzt "
                                 L"werden?\n\nDiese Einstellung kann auch manuell in der Konfiguration vorgenommen "
                                 L"werden.")))
            return false;
        ChangeLayerMask(L"<<EEE>>_" + GetLayerMask(db), eVarSaveDwg, true);
    } else if (letter == L'P' && !IsLayerPartInLayerMask(ePlanart)) {
        if (!layerKeyLayers().isEmpty() &&
            !askYesNo(translated(L"Der aktuelle Layerschlüssel enthält kein Kürzel für Planarten.\nDie aufgerufene "
                                 L"Funktion erfordert dieses Kürzel jedoch.\nSoll der Layerschlüssel jetzt ergänzt "
                                 L"werden?\n\nDiese Einstellung kann auch manuell in der Konfiguration vorgenommen "
                                 L"werden.")))
            return false;
        CString mask = GetLayerMask(db);
        // The new parts go directly in front of the component, or to the very front when "<<KK" is
        // not found. In "<<GGG>>_<<KKKK>>_<<MM>>" the position is 8; the plan type is inserted
        // first and the plant then at the same position, which gives
        // "<<GGG>>_<<AA>>_<<PP>>_<<KKKK>>_<<MM>>".
        const int at = mask.Find(L"<<KK") < 0 ? 0 : mask.Find(L"<<KK");
        mask.Insert(at, L"<<PP>>_");
        if (!IsLayerPartInLayerMask(eAnlage))
            mask.Insert(at, L"<<AA>>_");
        ChangeLayerMask(mask, eVarSaveDwg, true);
    }
    return true;
}

bool CheckLayerMaskLength(wchar_t letter, int minimum)
{
    if (!CheckLayerMask(letter))
        return false;
    // Measured after CheckLayerMask, so that the width takes in a part which that call has just
    // added.
    const int width = GetMaxLayerKeyLength(letter);
    if (width >= minimum)
        return true;
    const wchar_t* message = letter == L'E'   ? L"Der aktuelle Layerschlüssel für Geschosse ist zu kurz."
                             : letter == L'M' ? L"Der aktuelle Layerschlüssel für Medien ist zu kurz."
                                              : nullptr;
    if (message == nullptr)
        return false;
    if (!layerKeyLayers().isEmpty() &&
        !askYesNo(translated(message) + L"\n" + translated(L"Soll der Layerschlüssel jetzt angepasst werden?") +
                  L"\n\n" + translated(kManualSetting)))
        return false;
    CString mask = GetLayerMask(workingDatabase());
    // Exactly one placeholder has to be replaced: for E with width 2 and minimum 3, "<<EE>>"
    // becomes "<<EEE>>". With another count the stored key stays as it is, since only the local
    // copy was edited.
    if (mask.Replace(placeholder(letter, width), placeholder(letter, minimum)) != 1)
        return false;
    return ChangeLayerMask(mask, eVarSaveDwg, true);
}

bool ChangeLayerMask(const CString& newMask, VarSaveType saveType, bool noQuestion)
{
    AcDbDatabase* db = workingDatabase();
    const AcDbObjectIdArray layers = layerKeyLayers();
    if (db == nullptr || layers.isEmpty()) {
        storeLayerMask(newMask, saveType);
        return true;
    }
    if (!noQuestion && !askYesNo(translated(L"Der Layerschlüssel wurde geändert. Sollen die vorhandenen Objekte auf "
                                            L"den neuen Layerschlüssel angepasst werden?"))) {
        storeLayerMask(newMask, saveType);
        return false;
    }
    // GetLayerMask must still return the old key here. It comes with the storey rule applied, so
    // the new key is put through the same rule; otherwise the planned names could hold a storey
    // that layer names are set to leave out.
    const std::vector<LayerMove> moves =
        plannedMoves(layers, GetLayerMask(db), qenLayerKey::applyStoreyRule(newMask), db);
    if (!storeLayerMask(newMask, saveType))
        return false;

    std::unordered_map<AcDbObjectId, AcDbObjectId> targets;
    for (const LayerMove& move : moves) {
        qenLayerKey::ensureLayer(move.to, move.component, move.medium, db);
        const AcDbObjectId to = qenLayerUtil::getLayerId(move.to, db, AcCmEntityColor::kACInone);
        // A layer whose name is the same under both keys maps to itself and is left out, as is one
        // whose target layer cannot be found.
        if (!to.isNull() && to != move.from)
            targets.emplace(move.from, to);
    }
    moveModelSpaceEntities(targets, db);
    return true;
}

void ChangeNonCompatibleLayerMask(const CString& newMask)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return;
    // Tested before the don't-ask flag, so that flag does not keep a drawing without layer-key
    // layers from getting the new key.
    if (layerKeyLayers().isEmpty()) {
        storeLayerMask(newMask, eVarSaveDwg);
        return;
    }
    if (vars->getInt(kDontAskVar, eVarSaveDwg, 0) != 0)
        return;
    // Read straight from the drawing store, without the storey rule. If that fails, each part of
    // the new key counts as added.
    CString current;
    if (!vars->get(kLayerMaskVar, current, eVarSaveDwg))
        current.Empty();
    for (int part = 0; part < kLayerPartCount; ++part) {
        const wchar_t open[] = {L'<', L'<', LayerPartEnumToChar(part), L'\0'};
        // "<<" plus the letter matches any width, so "<<GG>>" against "<<GGG>>" is no difference.
        // The first part found in only one of the keys brings up the dialog, and the return after
        // it prevents a second one.
        if ((current.Find(open) >= 0) == (newMask.Find(open) >= 0))
            continue;
        CCommandLinkDialog dialog(translated(L"Layerschlüssel anpassen"),
                                  translated(L"Soll der Layerschlüssel angepasst werden?"));
        dialog.AddLink(translated(L"Ja"), translated(L"Vorhandene Objekte werden angepasst."));
        dialog.AddLink(translated(L"Nein"));
        dialog.SetVerification(translated(L"Für dieses Dokument nicht mehr nachfragen."), false);
        const int answer = dialog.DoModal();
        // Links answer by position: 0 is yes, 1 is no. The tick is stored only together with no;
        // any other result changes nothing.
        if (answer == 0)
            ChangeLayerMask(newMask, eVarSaveDwg, true);
        else if (answer == 1 && dialog.IsVerificationChecked())
            vars->make_set(kDontAskVar, 1, eVarSaveDwg);
        return;
    }
}

}  // namespace FrameworkHelpers
