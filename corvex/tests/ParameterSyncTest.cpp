/*
 * Feeds hand-built node trees to ParameterSynchronizer::start and checks both the answer tree and
 * the room labels changed in the drawing. The input names rooms by the handle of their label, so
 * labels are created first and their handles then go into the CADID leaves. A parameter leaf holds
 * colon-separated fields starting with a type and a value; in these cases a last field of 3 goes
 * with writing the value to the label and 1 with reading it back. The answer keeps the nesting of
 * the input but leaves out nodes that lead to no room.
 */
#include "AttManTestFixture.h"
#include "RoomLabelSupport.h"

#include "corvex/project/CRoomData.h"
#include "corvex/project/ParameterSynchronizer.h"
#include "halvik/qenDbIdUtil.h"

#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <memory>
#include <vector>

namespace {

// The numeric element types of the input come back as names: 0 Building, 1 BuildingPart, 2 Level,
// 3 Appartment, 4 Room. Type 5, a room part, yields no node in the answer.
class ParameterSyncTest : public AttManTest {
protected:
    // A node of the incoming tree with CADID, element type and parameter leaves "name=values".
    static CNode* add(CNode* parent, const CString& id, int type,
                      std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> parameters = {})
    {
        CNode* node = parent->AddChild(L"node");
        node->AddLeaf(L"CADID")->SetOnlyValue(id);
        CString typeText;
        typeText.Format(L"%d", type);
        node->AddLeaf(L"ElementType")->SetOnlyValue(typeText);
        for (const auto& parameter : parameters)
            node->AddLeaf(new CLeaf(parameter.first, parameter.second));
        return node;
    }

    // Leaves of a node as "name=raw value".
    static std::vector<std::wstring> leaves(const CNode* node)
    {
        // A vector keeps order and duplicates, and both matter: an apartment node carries the same
        // parameter name once for each of its rooms.
        std::vector<std::wstring> found;
        for (POSITION pos = node->GetFirstLeafPos(); pos;) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            found.push_back(w(leaf->GetName() + L"=" + leaf->GetRawData()));
        }
        return found;
    }

    // The pointers stay owned by the tree, so they are valid only as long as the answer they were
    // taken from.
    static std::vector<const CNode*> children(const CNode* node)
    {
        std::vector<const CNode*> found;
        for (POSITION pos = node->GetFirstChildPos(); pos;)
            found.push_back(node->GetNextChild(pos));
        return found;
    }

    AcDbObjectId label(const wchar_t* name, const wchar_t* number)
    {
        const AcDbObjectId id = addRoomLabel(db, {L"RNAME", L"RNR"}, number);
        CRoomData room;
        // The label is read before it is written back, so that only name and number are replaced
        // and the other room data keep what the label holds.
        EXPECT_TRUE(room.ReadFromBlockRef(id));
        room.m_roomName = name;
        room.m_roomNumber = number;
        EXPECT_TRUE(room.WriteToBlockRef(id));
        return id;
    }
    static CString handle(const AcDbObjectId& id) { return handleStringFromObjId(id, false); }
};

TEST_F(ParameterSyncTest, WithoutBuildingABareRoot)
{
    CNode root(L"root");
    // A level directly under the root, with no building around it, is not enough to produce any
    // answer node.
    add(&root, L"", 2);
    std::unique_ptr<CNode> answer(ParameterSynchronizer::start(&root));
    EXPECT_EQ(w(answer->GetName()), L"BUILDING_PARAMETERSYNC");
    EXPECT_EQ(answer->NrOfChildren(), 0);
    EXPECT_EQ(answer->NrOfLeaves(), 0);
    EXPECT_EQ(ParameterSynchronizer::elementType(nullptr), ParameterSynchronizer::eNone);
}

TEST_F(ParameterSyncTest, RoomsAreWrittenAndReported)
{
    // The hall gets an empty name on purpose: reading it back has to give N/A instead of an empty
    // value.
    const AcDbObjectId office = label(L"Büro", L"R1"), hall = label(L"", L"R2");
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");

    CNode root(L"root");
    CNode* building = add(&root, L"", 0);
    CNode* level = add(building, L"L1", 2);
    add(level, handle(office), 4,
        {{L"QEN_ROOM_NAME", L"cstring:Flur::3"}, {L"QEN_ROOM_NUMBER", L"cstring:::1"},
         {L"QEN_BA_ROOM_TYPE", L"int:::1"}, {L"QEN_MISSING", L"int:::1"}, {L"QEN_HT_ROOM_TEMPERATURE", L"double:::1"},
         {L"QEN_X", L"other:5:p:1"}, {L"QEN_Y", L"cstring:v:p:"}});
    add(level, L"", 4, {{L"QEN_ROOM_NAME", L"cstring:::1"}});             // no CADID
    add(level, handle(line), 4, {{L"QEN_ROOM_NAME", L"cstring:::1"}});    // no room label
    add(level, handle(hall), 5, {{L"QEN_ROOM_NAME", L"cstring:::1"}});    // a room part
    CNode* flat = add(level, L"", 3, {{L"QEN_ROOM_NAME", L"cstring:::1"}, {L"QEN_APARTMENT_NAME", L"cstring:::1"}});
    // The office appears a second time, now without parameters of its own, so its room node must
    // end up with nothing but CADID and ElementType.
    add(flat, handle(office), 4);
    add(flat, handle(hall), 4, {{L"QEN_ROOM_NAME", L"cstring:::1"}});
    add(building, L"", 1);  // a building part without levels

    std::unique_ptr<CNode> answer(ParameterSynchronizer::start(&root));
    // The value sent with the last field 3 has replaced "Büro" in the drawing itself, not just in
    // the answer.
    EXPECT_EQ(w(roomLabelAttribute(office, L"RNAME")), L"Flur");

    ASSERT_EQ(answer->NrOfChildren(), 1);
    const CNode* buildingAnswer = children(answer.get())[0];
    EXPECT_EQ(leaves(buildingAnswer), (std::vector<std::wstring>{L"CADID=", L"ElementType=Building"}));
    const std::vector<const CNode*> underBuilding = children(buildingAnswer);
    ASSERT_EQ(underBuilding.size(), 2u);
    EXPECT_EQ(leaves(underBuilding[0]), (std::vector<std::wstring>{L"CADID=L1", L"ElementType=Level"}));
    EXPECT_EQ(leaves(underBuilding[1]), (std::vector<std::wstring>{L"CADID=", L"ElementType=BuildingPart"}));

    const std::vector<const CNode*> underLevel = children(underBuilding[0]);
    // Of the five children of the level, the one without CADID, the one naming a line and the room
    // part are gone.
    ASSERT_EQ(underLevel.size(), 2u);  // the office and the apartment
    // Seven parameters went in and five come back. QEN_MISSING is dropped, and so is QEN_Y, whose
    // last field is empty. QEN_X, of type "other", stays but loses its value: other:5:p:1 becomes
    // other::p:1.
    EXPECT_EQ(leaves(underLevel[0]),
              (std::vector<std::wstring>{L"CADID=" + w(handle(office)), L"ElementType=Room",
                                         L"QEN_ROOM_NAME=cstring:Flur::3", L"QEN_ROOM_NUMBER=cstring:R1::1",
                                         L"QEN_BA_ROOM_TYPE=int:36::1", L"QEN_HT_ROOM_TEMPERATURE=double:20.000000::1",
                                         L"QEN_X=other::p:1"}));

    // Apartment parameters land in the apartment node, once per room.
    const CNode* apartment = underLevel[1];
    // Two parameters times two rooms make four leaves. The first pair comes from the office, whose
    // name already reads Flur because the level's own office node was handled earlier in the same
    // run; the second pair comes from the nameless hall.
    EXPECT_EQ(leaves(apartment),
              (std::vector<std::wstring>{L"CADID=", L"ElementType=Appartment", L"QEN_ROOM_NAME=cstring:Flur::1",
                                         L"QEN_APARTMENT_NAME=cstring:N/A::1", L"QEN_ROOM_NAME=cstring:N/A::1",
                                         L"QEN_APARTMENT_NAME=cstring:N/A::1"}));
    const std::vector<const CNode*> rooms = children(apartment);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(leaves(rooms[0]), (std::vector<std::wstring>{L"CADID=" + w(handle(office)), L"ElementType=Room"}));
    EXPECT_EQ(leaves(rooms[1]), (std::vector<std::wstring>{L"CADID=" + w(handle(hall)), L"ElementType=Room",
                                                           L"QEN_ROOM_NAME=cstring:N/A::1"}));
}

}  // namespace
