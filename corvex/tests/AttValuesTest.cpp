/*
 * Checks reading and writing of attribute values through the attribute manager: typed reads with
 * defaults, writes that change the drawing itself, and the option lists offered for a key. A write
 * reaches a layer, viewport, variable, block attribute or registered modifier function, or else
 * the stored attribute tree, and the tests read the target back. Modifiers, their call log, user
 * messages and injected faults outlive a single test. SetUp therefore empties the log and the
 * messages, and TearDown removes the modifiers and faults.
 */
#include "AttManTestFixture.h"
#include "RoomLabelSupport.h"

#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/qenDisciplineRecord.h"

#include <acad/AcDbCircle.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbViewport.h>
#include <win/UiService.h>

#include <vector>

namespace {

// What the test modifiers were called with.
struct ModifierCall {
    // The number the called function passed to record(): 1, 2 or 3.
    int modifier;
    std::vector<AcDbObjectId> objects;
    CString key, value;
};
// Returns the one log by reference, so the modifiers and the tests work on the same vector.
std::vector<ModifierCall>& calls()
{
    static std::vector<ModifierCall> log;
    return log;
}
// Copies the object ids, because the array belongs to the caller and may be gone when the test
// looks. Number 3 reports that not all objects were changed; the others report success.
enModRetVal record(int modifier, const AcArray<AcDbObjectId>& objects, const CString& key, const CString& value)
{
    ModifierCall call{modifier, {}, key, value};
    for (int i = 0; i < objects.length(); ++i)
        call.objects.push_back(objects[i]);
    calls().push_back(call);
    return modifier == 3 ? eModNotAllChanged : eModAllChanged;
}
// A modifier is not told which registration it was called for, so each one hands its own number to
// record().
enModRetVal first(const AcArray<AcDbObjectId>& o, const CString& k, const CString& v) { return record(1, o, k, v); }
enModRetVal second(const AcArray<AcDbObjectId>& o, const CString& k, const CString& v) { return record(2, o, k, v); }
enModRetVal failing(const AcArray<AcDbObjectId>& o, const CString& k, const CString& v) { return record(3, o, k, v); }

class AttValuesTest : public AttManTest {
protected:
    void SetUp() override
    {
        AttManTest::SetUp();
        calls().clear();
        qenwin::UiService::instance().clear();
    }
    // Removes the six pairs of class and key that tests here may have registered, whether or not
    // they did. A test that registers another class or key has to extend these lists.
    void TearDown() override
    {
        for (const wchar_t* cls : {L"AcDbLine", L"AcDbCircle", L"AcDbPolyline"})
            for (const wchar_t* key : {L"QEN_X", L"QEN_Y"})
                qenCadAttMan::removeFnToModifyIdArray(cls, key);
        // A fault still armed would make an open fail in a later test.
        AcDbFaultInjection::reset();
        AttManTest::TearDown();
    }

    AcDbObjectId circle()
    {
        return addToModelSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
    }

    // Builds a built-in definition with a text unit whatever the key is, for writes that need no
    // more than key and value.
    static qenCadAttDef text(const wchar_t* key, const wchar_t* value)
    {
        return qenCadAttDef(key, value, eUnitText, false, false, eQenCadAttBuiltIn, 0, false, CString(), false);
    }
};

TEST_F(AttValuesTest, SingleValues)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    storeTree(line, L"FmAttribs",
              {L"QEN_N:12.7:1000003:::0::::0", L"QEN_EMPTY::1000003:::0::::0", L"QEN_L:2.5:1001:::0::::0",
               L"QEN_REF:<QEN_N>:1000001:::0::::0"});
    // A key the object does not have counts as read-only.
    EXPECT_TRUE(qenCadAttMan::isReadOnly(line, L"QEN_MISSING"));
    EXPECT_FALSE(qenCadAttMan::isReadOnly(line, L"QEN_N"));
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(qenCadAttMan::getIntValue(line, L"QEN_N", -1), 12);
    // An empty stored value yields the default, just as a missing key does.
    EXPECT_EQ(qenCadAttMan::getIntValue(line, L"QEN_EMPTY", -1), -1);
    EXPECT_EQ(qenCadAttMan::getIntValue(line, L"QEN_MISSING", -2), -2);
    EXPECT_DOUBLE_EQ(qenCadAttMan::getDblValue(line, L"QEN_REF", 0.0), 12.7);  // resolved, not formatted
    EXPECT_DOUBLE_EQ(qenCadAttMan::getDblValue(line, L"QEN_EMPTY", 4.5), 4.5);
    EXPECT_EQ(w(qenCadAttMan::getUnitLabel(line, L"QEN_L")), L"m");
    EXPECT_TRUE(qenCadAttMan::getUnitLabel(line, L"QEN_MISSING").IsEmpty());
    EXPECT_TRUE(qenCadAttMan::getStrValue(line, L"QEN_MISSING", true, true).IsEmpty());
    // With these flags the number comes formatted with three decimals and without its unit label.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"QEN_L", true, false)), L"2.500");
}

TEST_F(AttValuesTest, TradeDesignationMovesTheObject)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    // A refused trade leaves the layer as it was.
    EXPECT_FALSE(qenCadAttMan::modifyLiveData(line, text(L"QEN_TRADE", L"Sanitär")));
    EXPECT_EQ(w(qenLayerUtil::getLayername(line)), L"LU_ROHR_VL");

    const int built = builds();
    // Takes a copy, since the write below drops the object's cached map and a pointer into it
    // would dangle.
    qenCadAttDef trade = *qenCadAttMan::getPointer2AttDef(line, L"QEN_TRADE", false, true);
    trade.setStrValue(L"Heizung", false);
    EXPECT_TRUE(qenCadAttMan::setAttDef(line, trade));
    // The trade replaces the first part of the layer name alone: LU_ROHR_VL becomes HZ_ROHR_VL.
    EXPECT_EQ(w(qenLayerUtil::getLayername(line)), L"HZ_ROHR_VL");
    EXPECT_EQ(builds(), built + 1);  // the one build before the write, none while writing
    EXPECT_EQ(qenCadAttCache::find(line), nullptr);
    // The value is worked out again from the new layer name, as the cache entry is gone.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"QEN_TRADE", false, false)), L"Heizung");
    EXPECT_TRUE(storedTree(line, L"FmAttribs").IsEmpty());  // live data: no node data written

    EXPECT_TRUE(qenCadAttMan::modifyLiveData(line, text(L"LAYER", L"Neu")));
    EXPECT_EQ(w(qenLayerUtil::getLayername(line)), L"Neu");
}

TEST_F(AttValuesTest, ViewScaleOfViewportsAndTheModelSpace)
{
    auto* viewport = new AcDbViewport();
    const double before = viewport->customScale();
    const AcDbObjectId vp = addPaperViewport(viewport);

    // A scale with a zero denominator is refused and the viewport keeps its old scale.
    EXPECT_FALSE(qenCadAttMan::modifyLiveData(vp, text(L"QEN_VIEW_SCALE", L"1:0")));
    AcDbViewport* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, vp, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(open->customScale(), before);
    // Has to be closed before the next write, because an object open for reading cannot be opened
    // for writing.
    open->close();

    EXPECT_TRUE(qenCadAttMan::modifyLiveData(vp, text(L"QEN_VIEW_SCALE", L"1:50")));
    ASSERT_EQ(acdbOpenObject(open, vp, AcDb::kForRead), Acad::eOk);
    // The viewport stores the quotient, 1 / 50 = 0.02.
    EXPECT_NEAR(open->customScale(), 0.02, 1e-12);
    open->close();

    // Starts from a different value, so that the 50 read back below proves the write. For the
    // model space the denominator goes to this drawing variable, not to a viewport scale.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"MASSSTAB", 100.0, eVarSaveDwg), 0);
    const AcDbObjectId active = activeViewportRecord();
    EXPECT_TRUE(qenCadAttMan::modifyLiveData(active, text(L"QEN_VIEW_SCALE", L"1:50")));
    EXPECT_DOUBLE_EQ(GetQeNtarVarsPtr()->getDouble(L"MASSSTAB", eVarSaveDwg, 0.0), 50.0);
}

TEST_F(AttValuesTest, EachModifierGetsTheObjectsOfItsClassesOnce)
{
    // Both lists are split at the semicolons, and the function is registered for each class with
    // each key, four pairs here.
    qenCadAttMan::addFnToModifyIdArray(L"AcDbLine;AcDbCircle", L"QEN_X;QEN_Y", first);
    qenCadAttMan::addFnToModifyIdArray(L"AcDbPolyline", L"QEN_X", second);
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const AcDbObjectId round = circle();
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(1, 0));
    const AcDbObjectId poly = addToModelSpace(polyline);
    EXPECT_TRUE(qenCadAttMan::isLiveDataModifyable(poly, L"QEN_X"));
    EXPECT_FALSE(qenCadAttMan::isLiveDataModifyable(poly, L"QEN_Y"));

    AcArray<AcDbObjectId> objects;
    objects.append(line);
    // The polyline stands between the line and the circle to show that objects are grouped by
    // modifier: the first function gets line and circle in one call, in their original order.
    objects.append(poly);
    objects.append(round);
    EXPECT_TRUE(qenCadAttMan::changeValueInIdArray(objects, L"QEN_X", L"7"));
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].modifier, 1);
    EXPECT_EQ(calls()[0].objects, (std::vector<AcDbObjectId>{line, round}));
    EXPECT_EQ(w(calls()[0].value), L"7");
    EXPECT_EQ(calls()[1].modifier, 2);
    EXPECT_EQ(calls()[1].objects, (std::vector<AcDbObjectId>{poly}));
    // Both modifiers reported full success, so the user is told nothing.
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());

    // A class without modifier gets the value in its stored attributes.
    qenCadAttMan::removeFnToModifyIdArray(L"AcDbLine", L"QEN_Y");
    storeTree(line, L"FmAttribs", {L"QEN_Y:old:1000001:::0::::0"});
    calls().clear();
    // Empties the array for reuse without giving up its memory.
    objects.setLogicalLength(0);
    objects.append(line);
    objects.append(round);
    // Takes the place of the function registered for circles and this key above; one call is
    // logged, not two.
    qenCadAttMan::addFnToModifyIdArray(L"AcDbCircle", L"QEN_Y", failing);
    // The result is still true although a modifier reports that not all objects were changed. The
    // user learns of it through the message checked below.
    EXPECT_TRUE(qenCadAttMan::changeValueInIdArray(objects, L"QEN_Y", L"new"));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].objects, (std::vector<AcDbObjectId>{round}));
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"QEN_Y", false, false)), L"new");
    ASSERT_EQ(qenwin::UiService::instance().messages().size(), 1u);
    EXPECT_NE(qenwin::UiService::instance().messages()[0].text.find(L"nicht alle"), std::wstring::npos);

    // modifyLiveData hands the plain value to the modifier of the class.
    calls().clear();
    EXPECT_TRUE(qenCadAttMan::modifyLiveData(line, text(L"QEN_X", L"<QEN_Y>")));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(w(calls()[0].value), L"<QEN_Y>");
}

TEST_F(AttValuesTest, OptionLists)
{
    // The scales and drawing units are fixed lists, so an empty selection is enough.
    const AcArray<AcDbObjectId> none;
    const CString scales = qenCadAttMan::getSetOfOptions(L"QEN_VIEW_SCALE", none);
    // An item is written as label, two bars and value in angle brackets. The first two items take
    // ten characters each.
    EXPECT_EQ(w(scales.Left(20)), L"<1:1||1:1><1:2||1:2>");
    EXPECT_EQ(scales.Right(14), CString(L"<1:1000||1:1000>").Right(14));
    int items = 0;
    // Each item opens with one bracket, so counting brackets counts the items.
    for (int i = 0; i < scales.GetLength(); ++i)
        items += scales[i] == L'<' ? 1 : 0;
    EXPECT_EQ(items, 14);
    EXPECT_EQ(w(qenCadAttMan::getSetOfOptions(L"QEN_DRAWING_UNIT", none).Left(24)), L"<Millimeter||Millimeter>");

    const AcDbObjectId a = lineOn(L"LU_ROHR_VL");
    const AcDbObjectId b = lineOn(L"HZ_ROHR_RL");
    AcArray<AcDbObjectId> both;
    both.append(a);
    both.append(b);
    // Layer 0 is offered although neither line lies on it: the list comes from the drawing, not
    // from the selected objects, and it is sorted.
    EXPECT_EQ(w(qenCadAttMan::getSetOfOptions(L"LAYER", both)), L"<0||0><HZ_ROHR_RL||HZ_ROHR_RL><LU_ROHR_VL||LU_ROHR_VL>");
    EXPECT_EQ(w(qenCadAttMan::getSetOfOptions(L"QEN_TRADE", both)), L"<Heizung||Heizung><Lüftung||Lüftung>");

    // Media: those of the disciplines of each layer's trade, common to both.
    row(qenMedienManager::instance(), L"GA", L"GA", L"<Gas>");
    // Adds a discipline that ties a trade key to its media; the trade of an object's layer leads
    // to it.
    auto discipline = [&](const wchar_t* key, const wchar_t* trade, std::initializer_list<const wchar_t*> media) {
        addRow<qenDisciplineRecord>(qenDisciplinesManager::instance(), key, key, [&](qenDisciplineRecord& r) {
            r.setGewerkDictKey(trade);
            for (const wchar_t* medium : media)
                r.addMedium(medium);
        });
    };
    discipline(L"D1", L"L", {L"VL", L"RL", L"GA"});
    discipline(L"D2", L"H", {L"VL", L"GA"});
    // The line on the LU layer has VL, RL and GA, the one on the HZ layer VL and GA, which leaves
    // VL and GA. With the first line alone, RL appears as well.
    EXPECT_EQ(w(qenCadAttMan::getSetOfOptions(L"QEN_MEDIUM", both)), L"<&lt;Gas&gt;||Gas><Vorlauf||Vorlauf>");
    AcArray<AcDbObjectId> one;
    one.append(a);
    EXPECT_EQ(qenCadAttMan::getSetOfOptions(L"QEN_MEDIUM", one),
              CString(L"<&lt;Gas&gt;||Gas><Rücklauf||Rücklauf><Vorlauf||Vorlauf>"));
    // A line offers nothing of its own: the common options are none.
    EXPECT_TRUE(qenCadAttMan::getSetOfOptions(L"QEN_OTHER", both).IsEmpty());
}

TEST_F(AttValuesTest, RoomLabelsAreWrittenOnlyAfterTheyWereRead)
{
    const AcDbObjectId label = addRoomLabel(db, {L"RNAME", L"RNR", L"TI"});
    CRoomData room;
    // A room record has to be read from the label before it can be written back to it.
    ASSERT_TRUE(room.ReadFromBlockRef(label));
    room.m_roomName = L"Büro";
    room.m_roomNumber = L"0.12";
    room.m_heatingTemperature = 22.0;
    ASSERT_TRUE(room.WriteToBlockRef(label));
    // A room label accepts any key as live data, even one it does not know.
    EXPECT_TRUE(qenCadAttMan::isLiveDataModifyable(label, L"QEN_ANYTHING"));

    EXPECT_TRUE(qenCadAttMan::modifyLiveData(label, text(L"QEN_ROOM_NAME", L"Flur")));
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNAME")), L"Flur");
    // The whole record is written back, so fields that were not edited must come through
    // unchanged.
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNR")), L"0.12");

    // The label does not open for the read: nothing is written over it.
    const CString heating = roomLabelAttribute(label, L"TI");
    // The reads further down work again, so the fault has been used up by the failed write.
    AcDbFaultInjection::failOpen(label, Acad::eWasOpenForWrite, 1);
    EXPECT_FALSE(qenCadAttMan::modifyLiveData(label, text(L"QEN_ROOM_NUMBER", L"9")));
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNAME")), L"Flur");
    EXPECT_EQ(w(roomLabelAttribute(label, L"RNR")), L"0.12");
    EXPECT_EQ(roomLabelAttribute(label, L"TI"), heating);

    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(label);
    ASSERT_NE(find(map, L"QEN_ROOM_NUMBER"), nullptr);
    EXPECT_EQ(w(find(map, L"QEN_ROOM_NUMBER")->m_value), L"0.12");
    EXPECT_EQ(w(find(map, L"QEN_HT_ROOM_TEMPERATURE")->m_value), L"22.0");
    EXPECT_EQ(find(map, L"ATT_RNAME"), nullptr);  // a room label's attributes come as room data
    CString group, typeName;
    qenCadAttMan::getTypeInfoFromEnt(label, nullptr, &group, nullptr, &typeName, nullptr, nullptr, nullptr);
    EXPECT_EQ(w(typeName), L"Raumbeschrifter");
}

TEST_F(AttValuesTest, BlockAttributesAreLiveData)
{
    // With another block name and other tags the same helper gives an ordinary block, whose
    // attributes appear as ATT_ followed by the tag.
    const AcDbObjectId block = addRoomLabel(db, {L"TYP", L"NR"}, L"VENTIL");
    const CString number = roomLabelAttribute(block, L"NR");
    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(block);
    ASSERT_NE(find(map, L"ATT_TYP"), nullptr);
    EXPECT_EQ(w(find(map, L"BLOCK_NAME")->m_value), L"VENTIL");
    EXPECT_TRUE(find(map, L"BLOCK_NAME")->isReadOnly());
    // The map is constant, so the edit is made on a copy and handed back through setAttDef.
    qenCadAttDef typ = *find(map, L"ATT_TYP");
    typ.setStrValue(L"DN 50", false);
    EXPECT_TRUE(qenCadAttMan::setAttDef(block, typ));
    EXPECT_EQ(w(roomLabelAttribute(block, L"TYP")), L"DN 50");
    // Writing one attribute must leave its neighbour in the block reference alone.
    EXPECT_EQ(roomLabelAttribute(block, L"NR"), number);
    EXPECT_EQ(w(qenCadAttMan::getStrValue(block, L"ATT_TYP", false, false)), L"DN 50");
}

}  // namespace
