// Room data as the object variable RoomData and as the attributes of room labels.
#include "CorvexTestDocument.h"
#include "RoomLabelSupport.h"

#include "corvex/project/CRoomData.h"
#include "halvik/BlockUtils.h"
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"
#include "halvik/qenBlockInsert.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbXrecord.h>

#include <functional>
#include <map>

namespace {

// A container of any version with a chain the test builds.
class RawRoomData : public qeNtarVarsContainer {
public:
    // Stores layouts that CRoomData itself no longer writes: the version goes to the container
    // base and the callback supplies the raw values, which CRoomData then has to read.
    RawRoomData(int version, std::function<void(RESBUFCLASS&)> fill)
        : qeNtarVarsContainer(version), m_fill(std::move(fill))
    {
    }
    // Reading back is left to CRoomData, so this side only has to satisfy the interface.
    bool read(RESBUFCLASS&) override { return false; }
    bool write(RESBUFCLASS& chain) const override
    {
        m_fill(chain);
        return true;
    }

private:
    std::function<void(RESBUFCLASS&)> m_fill;
};

// Checks room data from both ends: RawRoomData puts chains in beneath CRoomData, storedCodes looks
// at what CRoomData stored, and the attribute helpers do the same for label texts.
class RoomDataTest : public CorvexDocumentTest {
protected:
    // A label block with attribute definitions of the tags, referenced in model space.
    AcDbObjectId addLabel(std::initializer_list<const wchar_t*> tags, const wchar_t* blockName = L"RAUM")
    {
        return addRoomLabel(db, tags, blockName);
    }

    static CString attribute(const AcDbObjectId& ref, const wchar_t* tag) { return roomLabelAttribute(ref, tag); }

    static void setAttribute(const AcDbObjectId& ref, const wchar_t* tag, const wchar_t* value)
    {
        // The reference is closed again before returning, so that the room data code can open it
        // afterwards.
        AcDbBlockReference* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, ref, AcDb::kForWrite), Acad::eOk);
        EXPECT_TRUE(BlockUtils::SetAttributeVal(open, tag, value));
        open->close();
    }

    // The stored chain of RoomData on the object: (group, kind) per element.
    std::vector<short> storedCodes(const AcDbObjectId& id)
    {
        // Stays empty when the dictionary, the entry or the record cannot be opened, so a
        // comparison with an expected layout fails instead of crashing.
        std::vector<short> codes;
        AcDbDictionary* dict = nullptr;
        if (GetQeNtarVarsPtr()->openWirtDict(dict, id, AcDb::kForRead) != Acad::eOk)
            return codes;
        AcDbObjectId recordId;
        const Acad::ErrorStatus es = dict->getAt(L"RoomData", recordId);
        dict->close();
        AcDbXrecord* record = nullptr;
        // The lookup result is tested first, so an id that was not found is never opened.
        if (es != Acad::eOk || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
            return codes;
        resbuf* chain = nullptr;
        // rbChain hands out a chain the caller owns; it is released below once the type codes are
        // copied.
        record->rbChain(&chain);
        record->close();
        for (resbuf* rb = chain; rb; rb = rb->rbnext)
            codes.push_back(rb->restype);
        acutRelRb(chain);
        return codes;
    }

    static CRoomData fullRecord()
    {
        // The temperatures and the room type differ from the defaults 20, 25 and 36, so a value
        // lost on the way shows up. The offset -70000 does not fit into 16 bits, whose lower limit
        // is -32768, so it also proves that the wider integer is used.
        CRoomData data;
        data.m_roomName = L"Büro";
        data.m_roomNumber = L"0.12";
        data.m_buildingPart = L"Nord";
        data.m_apartmentName = CString(L'W', 200);
        data.m_ifcGuid = L"2VsR$7fNj3cw1nt6QaEVdE";
        data.m_heatingTemperature = 21.5;
        data.m_coolingTemperature = 26;
        data.m_storeyHeight = true;
        data.m_secondFlag = true;
        data.m_heightOffset = -70000;
        data.m_roomType = 51;
        data.m_heatingLoad = 2.5;
        data.m_coolingLoad = 1.8;
        return data;
    }

    static void expectSameVariable(const CRoomData& a, const CRoomData& b)
    {
        // Name and number are left out on purpose, as the variable does not carry them. The reals
        // are compared exactly, because storing them must not change a bit.
        EXPECT_EQ(a.m_buildingPart, b.m_buildingPart);
        EXPECT_EQ(a.m_apartmentName, b.m_apartmentName);
        EXPECT_EQ(a.m_ifcGuid, b.m_ifcGuid);
        EXPECT_EQ(a.m_heatingTemperature, b.m_heatingTemperature);
        EXPECT_EQ(a.m_coolingTemperature, b.m_coolingTemperature);
        EXPECT_EQ(a.m_storeyHeight, b.m_storeyHeight);
        EXPECT_EQ(a.m_secondFlag, b.m_secondFlag);
        EXPECT_EQ(a.m_heightOffset, b.m_heightOffset);
        EXPECT_EQ(a.m_roomType, b.m_roomType);
        EXPECT_EQ(a.m_heatingLoad, b.m_heatingLoad);
        EXPECT_EQ(a.m_coolingLoad, b.m_coolingLoad);
    }
};

}  // namespace

TEST_F(RoomDataTest, DefaultsAndHeating)
{
    CRoomData data;
    EXPECT_EQ(data.currentVersion(), 8);
    // 0 stands for a record that has not been read from anything yet.
    EXPECT_EQ(data.storedVersion(), 0);
    EXPECT_EQ(data.m_heatingTemperature, 20.0);
    EXPECT_EQ(data.m_coolingTemperature, 25.0);
    EXPECT_EQ(data.m_roomType, 36);
    EXPECT_FALSE(data.NotHeated());
    // Only the type is changed, so it alone turns the result from heated to not heated.
    for (int type : {8, 51}) {
        data.m_roomType = type;
        EXPECT_TRUE(data.NotHeated());
    }
}

TEST_F(RoomDataTest, VersionEightLayoutSurvivesSaveAndReopen)
{
    const AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const CRoomData written = fullRecord();
    ASSERT_TRUE(written.WriteToObject(id));
    // Pins the exact order and type of the stored values. Reading goes by position, so a value
    // inserted, dropped or retyped would make existing drawings unreadable without a new version.
    // The temperatures are the two 40s behind the leading 90.
    EXPECT_EQ(storedCodes(id), (std::vector<short>{90, 40, 40, 290, 90, 290, 90, 300, 300, 40, 40, 300, 1005}));

    CRoomData read;
    ASSERT_TRUE(read.ReadFromObject(id));
    EXPECT_EQ(read.storedVersion(), 8);
    expectSameVariable(read, written);
    // Name and number are not part of the variable.
    EXPECT_TRUE(read.m_roomName.IsEmpty());

    std::unique_ptr<AcDbDatabase> reopened = saveAndRead();
    ASSERT_NE(reopened, nullptr);
    CRoomData again;
    // An object id belongs to one database, so the line's counterpart in the reopened drawing has
    // to be looked up first.
    ASSERT_TRUE(again.ReadFromObject(sameObjectIn(reopened.get(), id)));
    expectSameVariable(again, written);

    CRoomData missing;
    // An object without the variable gives false, and the record keeps its defaults.
    EXPECT_FALSE(missing.ReadFromObject(addToModelSpace(new AcDbLine())));
    EXPECT_EQ(missing.m_roomType, 36);
}

TEST_F(RoomDataTest, OlderVersions)
{
    // One line serves all the versions below: each make_set replaces the chain stored before it,
    // so every read has to follow its own make_set.
    const AcDbObjectId id = addToModelSpace(new AcDbLine());
    QENTARVARS* vars = GetQeNtarVarsPtr();

    // Version 4: the old layout with an RTREAL first; default loads.
    ASSERT_GT(vars->make_set(L"RoomData", RawRoomData(4, [](RESBUFCLASS& c) {
                                  // By position: heating 19, cooling 27, storey height flag 1,
                                  // offset 120, second flag 0, room type 8, apartment name. The
                                  // flags and integers are all RTSHORT here, unlike the 290 and 90
                                  // of later versions.
                                  c.Add(RTREAL, 19.0);
                                  c.Add(RTREAL, 27.0);
                                  c.Add(RTSHORT, 1);
                                  c.Add(RTSHORT, 120);
                                  c.Add(RTSHORT, 0);
                                  c.Add(RTSHORT, 8);
                                  c.Add(RTSTR, L"Whg 3");
                              }),
                              eVarSaveObject, id),
              0);
    CRoomData v4;
    v4.m_heatingLoad = 0.0;
    ASSERT_TRUE(v4.ReadFromObject(id));
    EXPECT_EQ(v4.storedVersion(), 4);
    EXPECT_EQ(v4.m_heatingTemperature, 19.0);
    EXPECT_EQ(v4.m_coolingTemperature, 27.0);
    EXPECT_TRUE(v4.m_storeyHeight);
    EXPECT_EQ(v4.m_heightOffset, 120);
    EXPECT_EQ(v4.m_roomType, 8);
    EXPECT_EQ(v4.m_apartmentName, CString(L"Whg 3"));
    EXPECT_EQ(v4.m_heatingLoad, 0.0);
    EXPECT_EQ(v4.m_coolingLoad, 0.0);

    // Version 3 ending before the room type keeps the default.
    ASSERT_GT(vars->make_set(L"RoomData", RawRoomData(3, [](RESBUFCLASS& c) {
                                  // Five values, ending with the second flag. The read still
                                  // succeeds, and the room type stays at 36 because nothing was
                                  // stored for it.
                                  c.Add(RTREAL, 18.0);
                                  c.Add(RTREAL, 24.0);
                                  c.Add(RTSHORT, 0);
                                  c.Add(RTSHORT, 5);
                                  c.Add(RTSHORT, 1);
                              }),
                              eVarSaveObject, id),
              0);
    CRoomData v3;
    ASSERT_TRUE(v3.ReadFromObject(id));
    EXPECT_EQ(v3.m_roomType, 36);
    EXPECT_TRUE(v3.m_secondFlag);

    // Version 1 whose first value is no real: nothing read, false.
    ASSERT_GT(vars->make_set(L"RoomData", RawRoomData(1, [](RESBUFCLASS& c) {
                                  // The short 18 would make a plausible temperature, but the type
                                  // decides. Reading stops there, so the valid real 24.0 behind it
                                  // is not taken either and cooling stays at 25.
                                  c.Add(RTSHORT, 18);
                                  c.Add(RTREAL, 24.0);
                              }),
                              eVarSaveObject, id),
              0);
    CRoomData v1;
    EXPECT_FALSE(v1.ReadFromObject(id));
    EXPECT_EQ(v1.m_heatingTemperature, 20.0);
    EXPECT_EQ(v1.m_coolingTemperature, 25.0);

    // Version 6 has loads but no building part; a chain ending early keeps what was read.
    ASSERT_GT(vars->make_set(L"RoomData", RawRoomData(6, [](RESBUFCLASS& c) {
                                  // This version already uses the group codes 40, 290, 90 and 300.
                                  // The chain ends after the first load, so heating gets 3.5 while
                                  // cooling keeps 0.
                                  c.Add(40, 22.0);
                                  c.Add(40, 23.0);
                                  c.Add(290, 0);
                                  c.Add(90, 300L);
                                  c.Add(290, 0);
                                  c.Add(90, 9);
                                  c.Add(300, L"A");
                                  c.Add(40, 3.5);
                              }),
                              eVarSaveObject, id),
              0);
    CRoomData v6;
    ASSERT_TRUE(v6.ReadFromObject(id));
    EXPECT_EQ(v6.m_heightOffset, 300);
    EXPECT_EQ(v6.m_roomType, 9);
    EXPECT_EQ(v6.m_heatingLoad, 3.5);
    EXPECT_EQ(v6.m_coolingLoad, 0.0);
}

TEST_F(RoomDataTest, LabelTextsOfTemperaturesAndLoads)
{
    const AcDbObjectId label = addLabel({L"RNAME", L"RNR", L"TI", L"TIKUEHL", L"APARTNAME", L"RHEATLOAD+",
                                         L"RCOOLLOAD+", L"BUILDINGPART"});
    EXPECT_TRUE(CRoomData::BlockIsRoomLabel(label));
    CRoomData data = fullRecord();
    // A whole number, to show that the label text has no decimals: 20 becomes "20°C".
    data.m_heatingTemperature = 20;
    data.m_apartmentName = L"Whg 1";
    ASSERT_TRUE(data.WriteToBlockRef(label));
    EXPECT_EQ(attribute(label, L"RNAME"), CString(L"Büro"));
    EXPECT_EQ(attribute(label, L"RNR"), CString(L"0.12"));
    EXPECT_EQ(attribute(label, L"TI"), CString(L"20°C"));
    EXPECT_EQ(attribute(label, L"TIKUEHL"), CString(L"26°C"));
    EXPECT_EQ(attribute(label, L"APARTNAME"), CString(L"Whg 1"));
    EXPECT_EQ(attribute(label, L"RHEATLOAD+"), CString(L"2.5 kW"));
    EXPECT_EQ(attribute(label, L"RCOOLLOAD+"), CString(L"1.8 kW"));
    EXPECT_EQ(attribute(label, L"BUILDINGPART"), CString(L"Nord"));

    // The size of the figure selects the unit: 2.5 and 1.8 came out as kW above, while 1500 and
    // 800 come out as W. The number itself is not converted.
    data.m_heatingLoad = 1500;
    data.m_coolingLoad = 800;
    ASSERT_TRUE(data.WriteToBlockRef(label));
    EXPECT_EQ(attribute(label, L"RHEATLOAD+"), CString(L"1500 W"));
    EXPECT_EQ(attribute(label, L"RCOOLLOAD+"), CString(L"800 W"));

    // A temperature of 0 empties its attribute; reading leaves the value.
    data.m_heatingTemperature = 0;
    // A load of 0 empties its attribute too, rather than writing a zero with a unit.
    data.m_coolingLoad = 0;
    ASSERT_TRUE(data.WriteToBlockRef(label));
    EXPECT_TRUE(attribute(label, L"TI").IsEmpty());
    EXPECT_TRUE(attribute(label, L"RCOOLLOAD+").IsEmpty());
    // Writing to the label also stored the variable, with a heating temperature of 0. It is
    // removed so that the next read has only the attribute texts to go by.
    GetQeNtarVarsPtr()->reset(label);
    CRoomData read;
    ASSERT_TRUE(read.ReadFromBlockRef(label));
    // This is the default of a new record, kept because the TI text is empty; the 0 written before
    // does not come back. The load 1500, in contrast, is parsed from "1500 W".
    EXPECT_EQ(read.m_heatingTemperature, 20.0);
    EXPECT_EQ(read.m_coolingTemperature, 26.0);
    EXPECT_EQ(read.m_heatingLoad, 1500.0);
    EXPECT_EQ(read.m_coolingLoad, 0.0);
    EXPECT_EQ(read.m_roomName, CString(L"Büro"));
    EXPECT_EQ(read.m_apartmentName, CString(L"Whg 1"));
}

TEST_F(RoomDataTest, CoolingFromTKWithoutTIKUEHL)
{
    // Without TIKUEHL, TK carries the cooling temperature. RHEATLOAD+ is missing as well, which
    // puts RCOOLLOAD+ out of use in both directions.
    const AcDbObjectId label = addLabel({L"RNAME", L"TK", L"RCOOLLOAD+"});
    setAttribute(label, L"TK", L"24°C");
    setAttribute(label, L"RCOOLLOAD+", L"9 kW");
    CRoomData data;
    ASSERT_TRUE(data.ReadFromBlockRef(label));
    EXPECT_EQ(data.m_coolingTemperature, 24.0);
    // RCOOLLOAD+ is read only beside RHEATLOAD+.
    EXPECT_EQ(data.m_coolingLoad, 0.0);
    data.m_coolingTemperature = 23;
    data.m_coolingLoad = 4;
    ASSERT_TRUE(data.WriteToBlockRef(label));
    EXPECT_EQ(attribute(label, L"TK"), CString(L"23°C"));
    // Still the text set at the start: the load of 4 is not written without RHEATLOAD+ on the
    // label.
    EXPECT_EQ(attribute(label, L"RCOOLLOAD+"), CString(L"9 kW"));

    // TK is left alone beside TIKUEHL.
    const AcDbObjectId both = addLabel({L"RNAME", L"TIKUEHL", L"TK"}, L"BEIDE");
    ASSERT_TRUE(data.WriteToBlockRef(both));
    EXPECT_EQ(attribute(both, L"TIKUEHL"), CString(L"23°C"));
    EXPECT_TRUE(attribute(both, L"TK").IsEmpty());
}

TEST_F(RoomDataTest, BuildingPartOnlyFromVersionSeven)
{
    const AcDbObjectId label = addLabel({L"RNAME", L"BUILDINGPART"});
    // The attribute keeps this text throughout; only the version of the stored variable changes
    // between the three reads.
    setAttribute(label, L"BUILDINGPART", L"Süd");
    CRoomData noVariable;
    ASSERT_TRUE(noVariable.ReadFromBlockRef(label));
    // Without a variable the stored version is 0, which is below 7, so the filled attribute is
    // ignored.
    EXPECT_TRUE(noVariable.m_buildingPart.IsEmpty());

    // The chain holds one value, so the 21 read below can only come from the variable: the label
    // has no temperature attribute.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"RoomData", RawRoomData(6, [](RESBUFCLASS& c) { c.Add(40, 21.0); }),
                                           eVarSaveObject, label),
              0);
    CRoomData v6;
    ASSERT_TRUE(v6.ReadFromBlockRef(label));
    EXPECT_EQ(v6.m_heatingTemperature, 21.0);
    EXPECT_TRUE(v6.m_buildingPart.IsEmpty());

    CRoomData v8;
    // The variable is stored with an empty building part, yet its version 8 is enough for the next
    // read to take the text from the attribute.
    ASSERT_TRUE(v8.WriteToObject(label));
    ASSERT_TRUE(v8.ReadFromBlockRef(label));
    EXPECT_EQ(v8.m_buildingPart, CString(L"Süd"));
}

TEST_F(RoomDataTest, NotALabel)
{
    // A room number alone does not make a label; the blocks that count as labels in these tests
    // have RNAME.
    const AcDbObjectId plain = addLabel({L"RNR"});
    EXPECT_FALSE(CRoomData::BlockIsRoomLabel(plain));
    // An object that is no block reference and a null id are both answered with false.
    const AcDbObjectId line = addToModelSpace(new AcDbLine());
    EXPECT_FALSE(CRoomData::BlockIsRoomLabel(line));
    EXPECT_FALSE(CRoomData::BlockIsRoomLabel(AcDbObjectId::kNull));

    CRoomData data;
    EXPECT_FALSE(data.ReadFromBlockRef(line));
    // Found nothing: no name, number or temperature attribute.
    const AcDbObjectId empty = addLabel({L"APARTNAME"}, L"LEER");
    EXPECT_FALSE(data.ReadFromBlockRef(empty));
    // Writing to a non-reference writes nothing, not even the variable.
    EXPECT_FALSE(data.WriteToBlockRef(line));
    // A new record is used, so that nothing left in data can hide whether the line received a
    // variable.
    CRoomData probe;
    EXPECT_FALSE(probe.ReadFromObject(line));
}
