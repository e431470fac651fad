// What the attribute manager makes of contour areas: a type key per kind of area, the room
// attributes of a room contour read from its label, and room values written through the area
// into its label.
#include "ContourAreaTestSupport.h"
#include "AttManTestFixture.h"
#include "RoomLabelSupport.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/project/CRoomData.h"

#include <acad/AcDbObjectPointer.h>

#include <string>
#include <vector>

namespace {

// Reaches the protected list of the area's own definitions.
class OwnDefinitions : public qenDbContourArea {
public:
    using qenDbContourArea::getCadAttDefs;
};

// Fixture for drawings that hold contour areas and room labels. The tests work with object ids
// rather than entity pointers, as the attribute manager's static functions take an id.
class ContourAreaAttributesTest : public AttManTest {
protected:
    void SetUp() override
    {
        AttManTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the set-up here too.
        if (HasFatalFailure())
            return;
        // The base class is registered before the area class, whose runtime class refers to it as
        // its parent.
        qenDbBaseObject::rxInit();
        qenDbContourArea::rxInit();
    }

    // A 200 x 100 area drawn in centimetres (2 m²), with the label.
    AcDbObjectId addArea(qenDbContourArea::EType type, const AcDbObjectId& label = AcDbObjectId::kNull)
    {
        auto* area = new qenDbContourArea();
        area->setType(type);
        area->setContour(contourRectangle(0, 0, 200, 100));
        // The factor is drawing units per millimetre: 200 / 0.1 = 2000 mm and 100 / 0.1 = 1000 mm,
        // so the area is 2 m x 1 m = 2 m².
        area->setObjZeinh(0.1);
        area->setLabelId(label);
        return addToModelSpace(area);
    }

    // A room label "Büro", "0.12", 22 °C, 26 °C, apartment "W1", room type 5.
    AcDbObjectId addLabel()
    {
        // The block gets tags for name, number, both temperatures and apartment, but none for a
        // building part; that attribute is expected empty further down.
        const AcDbObjectId label = addRoomLabel(db, {L"RNAME", L"RNR", L"TI", L"TIKUEHL", L"APARTNAME"});
        CRoomData room;
        // The data is read from the block before it is filled and written back, so WriteToBlockRef
        // works on an object that already knows this label.
        EXPECT_TRUE(room.ReadFromBlockRef(label));
        room.m_roomName = L"Büro";
        room.m_roomNumber = L"0.12";
        room.m_heatingTemperature = 22.0;
        room.m_coolingTemperature = 26.0;
        room.m_apartmentName = L"W1";
        room.m_roomType = 5;
        EXPECT_TRUE(room.WriteToBlockRef(label));
        return label;
    }

    // The area's own definitions and its answer.
    static int ownDefinitions(const AcDbObjectId& id, std::vector<qenCadAttDef>& definitions)
    {
        AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForRead);
        EXPECT_EQ(area.openStatus(), Acad::eOk);
        // Naming the member through OwnDefinitions passes the protected access check, while the
        // pointer's type stays that of qenDbContourArea. It can therefore be applied to the area
        // from the drawing without casting that to a class it is not.
        int (qenDbContourArea::*list)(std::vector<qenCadAttDef>&) const = &OwnDefinitions::getCadAttDefs;
        return ((*area).*list)(definitions);
    }

    // Keys from index `from` to the end, in list order. Callers pass the number of base
    // definitions to skip them; a start at or past the end gives an empty list.
    static std::vector<std::wstring> keysOf(const std::vector<qenCadAttDef>& definitions, std::size_t from)
    {
        std::vector<std::wstring> keys;
        for (std::size_t i = from; i < definitions.size(); ++i)
            keys.push_back(w(definitions[i].m_key));
        return keys;
    }
};

}  // namespace

TEST_F(ContourAreaAttributesTest, EachKindOfAreaHasItsTypeKey)
{
    // Only the room contour has a group and a readable type name of its own. The other three kinds
    // share the group "*Sonstige*" and show their key as the type name.
    const struct {
        qenDbContourArea::EType type;
        const wchar_t* key;
        const wchar_t* group;
        const wchar_t* typeName;
    } cases[] = {
        {qenDbContourArea::eRoomContour, L"ROOM_AREA", L"Gebäude", L"Räume"},
        {qenDbContourArea::eShaft, L"SHAFT_AREA", L"*Sonstige*", L"SHAFT_AREA"},
        {qenDbContourArea::eStoreyOutline, L"STOREY_AREA", L"*Sonstige*", L"STOREY_AREA"},
        {qenDbContourArea::eRoofArea, L"ROOF_AREA", L"*Sonstige*", L"ROOF_AREA"},
    };
    for (const auto& c : cases) {
        const AcDbObjectId area = addArea(c.type);
        EXPECT_EQ(w(qenCadAttMan::getTypeKeyFromEnt(area)), c.key);
        CString group, typeName;
        // Only the group and the type name are asked for; the remaining arguments are passed as
        // null.
        qenCadAttMan::getTypeInfoFromEnt(area, nullptr, &group, nullptr, &typeName, nullptr, nullptr, nullptr);
        EXPECT_EQ(w(group), c.group) << c.key;
        EXPECT_EQ(w(typeName), c.typeName) << c.key;
    }
    // No type: no key of its own, and without the outside module no type at all.
    EXPECT_TRUE(qenCadAttMan::getTypeObjectIdFromEnt(addArea(qenDbContourArea::eTypeNone)).isNull());
}

TEST_F(ContourAreaAttributesTest, ARoomContourWithAReadableLabelOffersTheEightRoomAttributes)
{
    const AcDbObjectId room = addArea(qenDbContourArea::eRoomContour, addLabel());
    std::vector<qenCadAttDef> definitions;
    EXPECT_EQ(ownDefinitions(room, definitions), 1);
    // A room whose label does not read offers the entity base's definitions only.
    std::vector<qenCadAttDef> base;
    // The number of base definitions is measured on a room without a label instead of being fixed
    // here, so definitions added to the entity base do not upset this test.
    EXPECT_EQ(ownDefinitions(addArea(qenDbContourArea::eRoomContour), base), 1);
    // Must be fatal: the loop below indexes up to base.size() + 7 and would run past the end of a
    // shorter list.
    ASSERT_EQ(definitions.size(), base.size() + 8);
    // The order counts as well as the keys, because the expected values below are matched by
    // position.
    EXPECT_EQ(keysOf(definitions, base.size()),
              (std::vector<std::wstring>{L"QEN_ROOM_NAME", L"QEN_ROOM_NUMBER", L"QEN_APARTMENT_NAME",
                                         L"QEN_BUILDING_PART", L"QEN_BA_ROOM_TYPE", L"QEN_HT_ROOM_TEMPERATURE",
                                         L"QEN_CO_ROOM_TEMPERATURE", L"QEN_ROOM_NET_AREA"}));
    // One entry per key above. Temperatures come as text with one decimal and the net area with
    // five, so 22.0 gives "22.0" and 2 m² gives "2.00000". The fourth is empty because addLabel
    // sets no building part.
    const struct {
        const wchar_t* value;
        std::int32_t unit;
    } expected[] = {{L"Büro", 1000001}, {L"0.12", 1000001}, {L"W1", 1000001}, {L"", 1000001},
                    {L"5", 1000002},    {L"22.0", 5002},    {L"26.0", 5002},  {L"2.00000", 2001}};
    for (std::size_t i = 0; i < 8; ++i) {
        const qenCadAttDef& def = definitions[base.size() + i];
        SCOPED_TRACE(w(def.m_key));
        EXPECT_EQ(w(def.m_value), expected[i].value);
        EXPECT_EQ(def.m_unit, expected[i].unit);
        EXPECT_EQ(def.m_type, eQenCadAttBuiltIn);
        // Index 7 is the net area, which is computed from the contour and so cannot be edited. The
        // other seven come from the label, and for them an edit has an impact.
        EXPECT_EQ(def.isReadOnly(), i == 7);
        EXPECT_EQ(def.editHasImpact(), i != 7);
    }

    // Through the manager: the area is read-only and in m² (drawing units are centimetres).
    EXPECT_TRUE(qenCadAttMan::isReadOnly(room, L"QEN_ROOM_NET_AREA"));
    EXPECT_FALSE(qenCadAttMan::isReadOnly(room, L"QEN_ROOM_NAME"));
    // If the -1.0 passed in came back as a default, it would miss 2.0 by far and fail here.
    EXPECT_NEAR(qenCadAttMan::getDblValue(room, L"QEN_ROOM_NET_AREA", -1.0), 2.0, 1e-9);
}

TEST_F(ContourAreaAttributesTest, OtherAreasAndUnreadableLabelsOfferNoRoomAttributes)
{
    const AcDbObjectId label = addLabel();
    // A label id that is not null, but whose block has none of the tags addLabel uses. It tests a
    // label that exists and still gives no room data, as opposed to the missing label.
    const AcDbObjectId plainBlock = addRoomLabel(db, {L"TYP"}, L"VENTIL");
    const struct {
        qenDbContourArea::EType type;
        AcDbObjectId label;
        // The answer follows the type, not the label: 0 for a shaft or storey outline even with a
        // readable label, 1 for a room contour even without one.
        int answer;
    } cases[] = {
        {qenDbContourArea::eShaft, label, 0},
        {qenDbContourArea::eStoreyOutline, label, 0},
        {qenDbContourArea::eRoomContour, AcDbObjectId::kNull, 1},
        {qenDbContourArea::eRoomContour, plainBlock, 1},
    };
    for (const auto& c : cases) {
        std::vector<qenCadAttDef> definitions;
        EXPECT_EQ(ownDefinitions(addArea(c.type, c.label), definitions), c.answer) << c.type;
        // With start position 0, rfind can match only at the beginning, so this tests a prefix:
        // "QEN_ROOM_NAME" gives 0 and fails, a key without that prefix gives npos.
        for (const qenCadAttDef& def : definitions)
            EXPECT_EQ(w(def.m_key).rfind(L"QEN_ROOM", 0), std::wstring::npos) << w(def.m_key);
    }
}

// Two ways lead to the label: setAttDef with a changed definition, and modifyLiveData called
// directly. Each result is read back from the block reference, not from the definition that was
// passed in.
TEST_F(ContourAreaAttributesTest, RoomValuesSetOnTheAreaAreWrittenIntoItsLabel)
{
    const AcDbObjectId label = addLabel();
    const AcDbObjectId room = addArea(qenDbContourArea::eRoomContour, label);
    for (const wchar_t* key : {L"QEN_ROOM_NAME", L"QEN_ROOM_NUMBER", L"QEN_APARTMENT_NAME", L"QEN_BUILDING_PART",
                               L"QEN_HT_ROOM_TEMPERATURE", L"QEN_CO_ROOM_TEMPERATURE"})
        EXPECT_TRUE(qenCadAttMan::isLiveDataModifyable(room, key)) << key;
    EXPECT_FALSE(qenCadAttMan::isLiveDataModifyable(room, L"QEN_ROOM_NET_AREA"));
    // The key alone is not enough: a line has no room data, so the same key that a room accepts is
    // refused.
    EXPECT_FALSE(qenCadAttMan::isLiveDataModifyable(lineOn(L"0"), L"QEN_ROOM_NAME"));

    qenCadAttDef* name = qenCadAttMan::getPointer2AttDef(room, L"QEN_ROOM_NAME", false, true);
    ASSERT_NE(name, nullptr);
    // The edit is made on a copy. The definition behind the pointer is left alone, and the new
    // name reaches the label only through setAttDef.
    qenCadAttDef changed = *name;
    changed.setStrValue(L"Flur", false);
    EXPECT_TRUE(qenCadAttMan::setAttDef(room, changed));
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNAME")), L"Flur");
    // Writing the name must leave the label's other attributes as they were.
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNR")), L"0.12");
    // Asking the manager again must give the new name, not the value it handed out before the
    // change.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(room, L"QEN_ROOM_NAME", false, false)), L"Flur");

    qenCadAttDef* heating = qenCadAttMan::getPointer2AttDef(room, L"QEN_HT_ROOM_TEMPERATURE", false, true);
    ASSERT_NE(heating, nullptr);
    qenCadAttDef warmer = *heating;
    // The text is set without a decimal, unlike the "22.0" the area offers; it must still arrive
    // in the label as 24.0.
    warmer.m_value = L"24";
    EXPECT_TRUE(qenCadAttMan::modifyLiveData(room, warmer));
    // A fresh object is filled from the block reference, so the 24.0 can only come from the label
    // itself.
    CRoomData read;
    ASSERT_TRUE(read.ReadFromBlockRef(label));
    EXPECT_DOUBLE_EQ(read.m_heatingTemperature, 24.0);

    // An area without a label has nothing to write into.
    const AcDbObjectId alone = addArea(qenDbContourArea::eRoomContour);
    // Built by hand, because an area without a label offers no room definition to copy. The key is
    // one a labelled room accepts, so the missing label is what makes the call fail.
    qenCadAttDef orphan(CString(L"QEN_ROOM_NAME"), CString(L"Bad"), qenCadAttDef::kUnitText, false, true,
                        eQenCadAttBuiltIn, 0, false, CString(), false);
    EXPECT_FALSE(qenCadAttMan::modifyLiveData(alone, orphan));
}
