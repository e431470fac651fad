/*
 * Walks an incoming building tree, exchanges its parameters with the attributes of room labels in
 * the working drawing and builds an answer tree along the way. start picks the building, level
 * goes through apartments and rooms, room finds the label by its CADID, and apply writes or
 * reports one parameter. Only room labels are read or changed in the drawing; the nodes above them
 * give the answer its structure.
 */
#include "corvex/project/ParameterSynchronizer.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/CRoomData.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <cwchar>

namespace {

const wchar_t* const kNodeName = L"BUILDING_PARAMETERSYNC";

// elementTypeName indexes this by the enum value, so the order has to follow enElementType.
const wchar_t* const kTypeNames[] = {L"Building", L"BuildingPart", L"Level", L"Appartment",
                                     L"Room",     L"RoomPart",     L"None"};

CString value(const CLeaf* leaf, int index)
{
    CString text;
    if (leaf)
        leaf->GetValue(index, text, L':');
    return text;
}

CString cadId(const CNode* node) { return node ? value(node->FindLeaf(L"CADID"), 1) : CString(); }

CNode* addNode(CNode* parent, const CString& id, ParameterSynchronizer::enElementType type)
{
    CNode* node = parent->AddChild(kNodeName);
    node->AddLeaf(L"CADID")->SetOnlyValue(id);
    node->AddLeaf(L"ElementType")->SetOnlyValue(ParameterSynchronizer::elementTypeName(type));
    return node;
}

// Calls fn for every leaf after the first two.
template <class Fn>
void forEachParameter(const CNode* node, Fn fn)
{
    // The first two leaves are taken to be CADID and ElementType, in the way addNode lays them
    // out. They are skipped by position and not by name, so a parameter placed before them would
    // be lost.
    int index = 0;
    for (POSITION pos = node->GetFirstLeafPos(); pos;) {
        CLeaf* leaf = node->GetNextLeaf(pos);
        if (++index > 2)
            fn(leaf);
    }
}

// Writes and reports one parameter leaf on a room label.
void apply(const AcDbObjectId& label, const CLeaf* leaf, CNode* answer)
{
    const CString name = leaf->GetName();
    const CString type = value(leaf, 1);
    const CString incoming = value(leaf, 2);
    const CString passed = value(leaf, 3);
    const CString directionText = value(leaf, 4);
    // Direction 2 writes to the label, 1 reports from it and 3 does both. Missing or non-numeric
    // text becomes 0, which does neither.
    const long direction = directionText.IsEmpty() ? 0 : std::wcstol(directionText.GetString(), nullptr, 10);

    qenCadAttDefMap definitions = qenCadAttMan::getCadAttributeDefMap(label);
    const auto found = definitions.find(name);
    if ((direction == 2 || direction == 3) && found != definitions.end() && CRoomData::BlockIsRoomLabel(label)) {
        // This changes only the local copy of the definition; setAttDef then brings it to the
        // label.
        found->second.setStrValue(incoming, false);
        qenCadAttMan::setAttDef(label, found->second);
    }
    if (direction != 1 && direction != 3)
        return;

    // Read after the write above, so that direction 3 reports from the updated definition. An
    // attribute the label does not have gives an empty text.
    const CString current = found != definitions.end() ? found->second.getStrValue(false, true, label) : CString();
    CString shown;
    // Numbers are brought into one form: "12.7" as int becomes "12", and "true" or "5" as bool
    // becomes "1". An empty value has no numeric form, so the parameter is left out of the answer,
    // whereas an empty cstring is reported as "N/A".
    if (type == L"int" || type == L"bool" || type == L"double") {
        if (current.IsEmpty())
            return;
        if (type == L"int")
            shown.Format(L"%i", static_cast<int>(std::wcstol(current.GetString(), nullptr, 10)));
        else if (type == L"bool")
            shown.Format(L"%i", (std::wcstol(current.GetString(), nullptr, 10) != 0 ||
                                 current.CompareNoCase(L"true") == 0) ? 1 : 0);
        else
            shown.Format(L"%f", std::wcstod(current.GetString(), nullptr));
    } else if (type == L"cstring") {
        shown = current.IsEmpty() ? CString(L"N/A") : current;
    }
    CLeaf* reported = answer->AddLeaf(name);
    // The answer keeps the order of the incoming values, type, value, passed text and direction,
    // with the label's value in second place.
    reported->SetFirstValue(type, L':');
    reported->SetNextValue(shown);
    reported->SetNextValue(passed);
    reported->SetNextValue(directionText);
    reported->ExitSetValues();
}

void room(const CNode* incoming, const CNode* apartment, CNode* apartmentAnswer, CNode* levelAnswer)
{
    const CString id = cadId(incoming);
    if (id.IsEmpty())
        return;
    const AcDbObjectId label = objIdFromHandleString(id, acdbHostApplicationServices()->workingDatabase(),
                                                     AcDbBlockReference::desc(), false);
    // Checked before the answer node is added, so a room whose label is not found does not appear
    // in the answer.
    if (label.isNull() || !CRoomData::BlockIsRoomLabel(label))
        return;
    // Apartment parameters are kept on the labels of the apartment's rooms, so they are applied to
    // each room's label but reported on the apartment node.
    if (apartment && apartmentAnswer && apartment->NrOfLeaves() > 2)
        forEachParameter(apartment, [&](const CLeaf* leaf) { apply(label, leaf, apartmentAnswer); });
    CNode* answer = addNode(apartmentAnswer ? apartmentAnswer : levelAnswer, id, ParameterSynchronizer::eRoom);
    forEachParameter(incoming, [&](const CLeaf* leaf) { apply(label, leaf, answer); });
}

void level(const CNode* incoming, CNode* buildingAnswer)
{
    CNode* answer = addNode(buildingAnswer, cadId(incoming), ParameterSynchronizer::elementType(incoming));
    POSITION pos = incoming->GetFirstChildPos();
    while (pos) {
        const CNode* child = incoming->GetNextChild(pos);
        switch (ParameterSynchronizer::elementType(child)) {
        case ParameterSynchronizer::eAppartment: {
            // Added before its rooms are looked at, so an apartment appears in the answer even if
            // none of its rooms has a label.
            CNode* apartment = addNode(answer, CString(), ParameterSynchronizer::eAppartment);
            POSITION inner = child->GetFirstChildPos();
            while (inner) {
                const CNode* roomNode = child->GetNextChild(inner);
                if (ParameterSynchronizer::elementType(roomNode) == ParameterSynchronizer::eRoom)
                    room(roomNode, child, apartment, answer);
            }
            break;
        }
        case ParameterSynchronizer::eRoom:
            room(child, nullptr, nullptr, answer);
            break;
        default:
            break;
        }
    }
}

}  // namespace

ParameterSynchronizer::enElementType ParameterSynchronizer::elementType(const CNode* node)
{
    if (!node)
        return eNone;
    const CLeaf* leaf = node->FindLeaf(L"ElementType");
    if (!leaf)
        return eNone;
    const CString text = value(leaf, 1);
    // Incoming types are the enum values as decimal text, compared exactly; a name such as "Room"
    // gives eNone. The answer carries the names instead.
    for (int k = eBuilding; k < eNone; ++k) {
        CString digits;
        digits.Format(L"%d", k);
        if (text == digits)
            return static_cast<enElementType>(k);
    }
    return eNone;
}

CString ParameterSynchronizer::elementTypeName(enElementType type)
{
    // A value outside the enum falls back to "None", which keeps the index within the table.
    return kTypeNames[type >= eBuilding && type <= eNone ? type : eNone];
}

CNode* ParameterSynchronizer::start(const CNode* root)
{
    // The answer is never null: without a root or a building the caller gets the bare node. The
    // caller takes over the allocated tree.
    auto* answer = new CNode(kNodeName);
    if (!root)
        return answer;
    const CNode* building = nullptr;
    POSITION pos = root->GetFirstChildPos();
    // Stops at the first building; further ones under the root are ignored.
    while (pos && !building) {
        const CNode* child = root->GetNextChild(pos);
        if (elementType(child) == eBuilding)
            building = child;
    }
    if (!building)
        return answer;
    CNode* buildingAnswer = addNode(answer, CString(), eBuilding);
    pos = building->GetFirstChildPos();
    while (pos) {
        const CNode* child = building->GetNextChild(pos);
        switch (elementType(child)) {
        case eBuildingPart: {
            // The part's levels are added beside this node, directly under the building, so the
            // answer is one step flatter than the incoming tree.
            addNode(buildingAnswer, CString(), eBuildingPart);
            POSITION inner = child->GetFirstChildPos();
            while (inner)
                level(child->GetNextChild(inner), buildingAnswer);
            break;
        }
        case eLevel:
            level(child, buildingAnswer);
            break;
        default:
            break;
        }
    }
    return answer;
}
