/*
 * Checks how the attribute map of a drawing object is put together from its stored leaves, the
 * data of its type object, its own properties and the classification files, and how changes are
 * written back. The tests store leaves or change objects through the fixture's helpers, look
 * attributes up through qenCadAttMan and compare definitions, stored text and the number of maps
 * built. Lookups share a cache, so several tests clear it, or check when it is dropped. Parameter
 * descriptions, classification tables and the install folder variable outlive a test and are reset
 * by the test that sets them.
 */
#include "AttManTestFixture.h"
#include "RoomLabelSupport.h"

#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/attributes/qenCadAttTables.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbViewport.h>
#include <halcore/CHashing.h>
#include <halcore/CLeaf.h>
#include <halcore/CSharedParamDescriptions.h>
#include <qentest/TestEnv.h>

#include <cstdlib>
#include <filesystem>

namespace {

using AttMapTest = AttManTest;

// Both lines are of type "AcDbLine" and so share one type object, though they lie on different
// layers. Only the first line has data of its own.
TEST_F(AttMapTest, TypeWideValuesOfTheTypeBeatTheObjects)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const AcDbObjectId other = lineOn(L"LU_ROHR_RL");
    storeTree(line, L"FmAttribs", {L"QEN_NOTE:own:1000001:::0::::0", L"QEN_OWN:mine:1000001:::0::::0"});
    const AcDbObjectId type = qenCadAttMan::getTypeObjectIdFromEnt(line);
    ASSERT_FALSE(type.isNull());
    // The ninth field marks a leaf as type-wide. Split at the colons this one reads QEN_NOTE, of
    // the type, 1000001, empty, empty, 0, empty, empty, 1, 0.
    storeTree(type, L"FmAttribs", {L"QEN_NOTE:of the type:1000001:::0:::1:0"});

    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    ASSERT_NE(find(map, L"QEN_NOTE"), nullptr);
    EXPECT_EQ(w(find(map, L"QEN_NOTE")->m_value), L"of the type");
    // A key the type does not have keeps the object's own value, so the two trees are merged
    // rather than one replacing the other.
    EXPECT_EQ(w(find(map, L"QEN_OWN")->m_value), L"mine");
    EXPECT_EQ(w(find(map, L"QEN_OWN")->m_typeKey), L"AcDbLine");
    // Another object of the type sees the type-wide value too.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(other, L"QEN_NOTE", false, false)), L"of the type");
}

TEST_F(AttMapTest, LeavesOfNodeData)
{
    // In a raw leaf ';' parts the key from its aliases, while the key handed back joins them with
    // ':'. "&n" reads as a line break, '®' as ':' and "&®" as '®'. In "x&&®" the first ampersand
    // has no escape character behind it and stays, the second belongs to "&®", which gives "x&®".
    // A leaf without a unit field gets the unit 1000001. An empty key and the key "K.fmt" are
    // refused.
    struct Case {
        const wchar_t* raw;
        bool read;
        const wchar_t* key;
        const wchar_t* aliases;
        const wchar_t* value;
        int unit;
        bool typeWide, impact;
    } cases[] = {
        {L"K;AL:v:1000001:::0::::0", true, L"K:AL", L";AL", L"v", 1000001, false, false},
        {L"K:a&nb\u00AEc", true, L"K", L"", L"a\nb:c", 1000001, false, false},
        {L"K:M&\u00AE C\u00AEx&&\u00AE", true, L"K", L"", L"M\u00AE C:x&\u00AE", 1000001, false, false},
        {L"K:2:1004:::1:1:AN Heating:1:1", true, L"K", L"", L"2", 1004, true, true},
        {L":v:1000001", false},
        {L"K.fmt:v:1000001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        // The first argument stays empty, as in the leaves of a stored tree. A leaf with a name
        // there is refused, which the case "group" further down checks.
        CLeaf leaf(CString(), CString(c.raw));
        CString key, aliases, value, saved, pset;
        enUnit unit = eUnitNone;
        bool typeWide = false, ignored = false, impact = false;
        ASSERT_EQ(qenCadAttMan::readLeafData(&leaf, key, aliases, value, saved, pset, unit, typeWide, ignored, impact),
                  c.read);
        // The refused cases leave their text pointers null, so the loop must go on before it makes
        // a CString of them.
        if (!c.read)
            continue;
        EXPECT_EQ(key, CString(c.key));
        EXPECT_EQ(aliases, CString(c.aliases));
        EXPECT_EQ(value, CString(c.value));
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(typeWide, c.typeWide);
        EXPECT_EQ(impact, c.impact);
    }
    // The fourth case once more for the two outputs the table has no column for. The seventh field
    // is the saved value "1", the eighth the property set, where the short "AN" comes back as
    // "Analyse".
    CLeaf third(CString(), CString(L"K:2:1004:::1:1:AN Heating:1:1"));
    CString key, aliases, value, saved, pset;
    enUnit unit = eUnitNone;
    bool typeWide = false, ignored = false, impact = false;
    qenCadAttMan::readLeafData(&third, key, aliases, value, saved, pset, unit, typeWide, ignored, impact);
    EXPECT_EQ(w(saved), L"1");
    EXPECT_EQ(w(pset), L"Analyse Heating");
    // The text "K:v" would do as a leaf. It is the name "group" in the first argument that makes
    // the call answer false.
    CLeaf group(L"group", L"K:v");
    EXPECT_FALSE(qenCadAttMan::readLeafData(&group, key, aliases, value, saved, pset, unit, typeWide, ignored, impact));

    // Obsolete keys: the successor in front, the old key an alias; without successor dropped.
    qentest::writeFile("params.tree", "SharedParamDescriptions {\n    Obsolete {\n        QEN_WEIGHT=QEN_3D_WEIGHT\n"
                                      "        QEN_GONE=\n    }\n}\n");
    // The descriptions are held statically, so from here until the Reset below readLeafData sees
    // both obsolete keys.
    ASSERT_TRUE(CSharedParamDescriptions::Load(CString(qentest::testPath("params.tree").wstring().c_str())));
    CLeaf renamed(CString(), L"QEN_WEIGHT:5:4001");
    EXPECT_TRUE(qenCadAttMan::readLeafData(&renamed, key, aliases, value, saved, pset, unit, typeWide, ignored, impact));
    // The successor becomes the main key and the old name follows it, in the same form as a key
    // with an alias: "QEN_3D_WEIGHT:QEN_WEIGHT" with the aliases ";QEN_WEIGHT". Data stored under
    // the old name can thus still be looked up by it.
    EXPECT_EQ(w(key), L"QEN_3D_WEIGHT:QEN_WEIGHT");
    EXPECT_EQ(w(aliases), L";QEN_WEIGHT");
    CLeaf gone(CString(), L"QEN_GONE:5");
    // Shows that the key is known as obsolete, so the refusal below comes from the missing
    // successor and not from the short leaf.
    EXPECT_TRUE(CSharedParamDescriptions::isObsolete(L"QEN_GONE"));
    EXPECT_FALSE(qenCadAttMan::readLeafData(&gone, key, aliases, value, saved, pset, unit, typeWide, ignored, impact));
    // Without this the renamed keys would stay in force for the tests that run later in the same
    // process.
    CSharedParamDescriptions::Reset();

    // In a map the aliases get entries of their own.
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    storeTree(line, L"FmAttribs", {L"K;AL:v:1000001:::0::::0"});
    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    ASSERT_NE(find(map, L"K"), nullptr);
    ASSERT_NE(find(map, L"AL"), nullptr);
    EXPECT_EQ(w(find(map, L"K")->m_aliases), L";AL");
    // m_aliasCopy tells the two entries apart: "K" is the definition itself, "AL" a copy under the
    // other name with the same value.
    EXPECT_FALSE(find(map, L"K")->m_aliasCopy);
    EXPECT_TRUE(find(map, L"AL")->m_aliasCopy);
    EXPECT_EQ(w(find(map, L"AL")->m_value), L"v");
}

// Nothing is stored on the line, so these values come from the object and its layer. The mask
// splits "LU_ROHR_VL" into LU, ROHR and VL, and the fixture's rows turn these into the
// designations Lüftung, Rohr and Vorlauf. The mask has no part for a storey, which shows as "-".
TEST_F(AttMapTest, BuiltInAttributesOfAnEntity)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    struct Expected {
        const wchar_t* key;
        const wchar_t* value;
    } expected[] = {{L"LAYER", L"LU_ROHR_VL"}, {L"QEN_TRADE", L"Lüftung"},   {L"QEN_COMPONENT", L"Rohr"},
                    {L"QEN_MEDIUM", L"Vorlauf"}, {L"QEN_STOREY", L"-"},      {L"QEN_ELEMENT_TYPE", L"Line"}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_NE(find(map, e.key), nullptr);
        EXPECT_EQ(find(map, e.key)->m_value, CString(e.value));
        EXPECT_EQ(find(map, e.key)->m_type, eQenCadAttBuiltIn);
    }
    // The database hands out the handle, so the expected text is computed from the id and not
    // written down.
    EXPECT_EQ(find(map, L"ObjectHandle")->m_value, handleStringFromObjId(line, false));
    EXPECT_EQ(find(map, L"QEN_SYSTEM"), nullptr);  // no plant in the layer key
    EXPECT_TRUE(find(map, L"QEN_TRADE")->editHasImpact());
    // A value in angle brackets refers to another attribute by its key. The map keeps the
    // reference as it is and does not put the other attribute's value in its place.
    EXPECT_EQ(w(find(map, L"QEN_IFC_ELEMENT_NAME")->m_value), L"<QEN_ELEMENT_TYPE>");
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"QEN_IFC_ELEMENT_TYPE", true, true)), L"Line");
}

// A stored value wins over the one derived from the object, yet the definition stays a built-in.
// It carries both texts: the user's in m_value, the object's in m_savedValue.
TEST_F(AttMapTest, AChangedBuiltInIsModifiedAndWrittenWithItsSavedValue)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    // Stored: the user's trade, with the value before the change.
    storeTree(line, L"FmAttribs", {L"QEN_TRADE:Heizung:1000001:::0:Lüftung:::1"});
    const qenCadAttDef* trade = find(qenCadAttMan::getCadAttributeDefMap(line), L"QEN_TRADE");
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(w(trade->m_value), L"Heizung");
    // The layer still says LU, that is Lüftung, while the stored leaf says Heizung. This
    // difference is what the flag reports.
    EXPECT_TRUE(trade->m_modified);
    EXPECT_EQ(w(trade->m_savedValue), L"Lüftung");  // the object's current value
    EXPECT_EQ(trade->m_type, eQenCadAttBuiltIn);

    // A built-in changed in the map: the node data write keeps it in "FmAttribs".
    const AcDbObjectId plain = lineOn(L"LU_ROHR_RL");
    // The pointer leads into the cached map of the line. writeNodeData gets only the id, so a
    // change has to be made there to be written.
    qenCadAttDef* handle = qenCadAttMan::getPointer2AttDef(plain, L"ObjectHandle", false, true);
    ASSERT_NE(handle, nullptr);
    // Copied before the change, because setStrValue overwrites m_value and the old text is needed
    // for the comparisons below.
    const CString current = handle->m_value;
    handle->setStrValue(L"X1", false);
    EXPECT_TRUE(qenCadAttMan::writeNodeData(plain));
    const CString stored = storedTree(plain, L"FmAttribs");
    // The seventh field holds the value from before the change. Find answers -1 for a missing text
    // and a position from 0 on otherwise, hence the comparison with 0.
    EXPECT_GE(stored.Find(L"=ObjectHandle:X1:1000001:::0:" + current + L"::0:0"), 0) << w(stored);
    EXPECT_EQ(storedTree(plain, L"QEN_ATTR_DATA").Find(L"ObjectHandle"), -1);
    // Looked up again instead of read through the old pointer, because writing changes the object
    // and a change of the object drops its cached map.
    const qenCadAttDef* reread = find(qenCadAttMan::getCadAttributeDefMap(plain), L"ObjectHandle");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(w(reread->m_value), L"X1");
    EXPECT_TRUE(reread->m_modified);
    EXPECT_EQ(reread->m_savedValue, current);
}

TEST_F(AttMapTest, NodeDataRoundTripOfObjectAndType)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    std::vector<qenCadAttDef> defs;
    // The first name is the key and the second an alias. The value holds a colon and a line break,
    // the two characters that would break up a stored leaf if they were written plainly.
    defs.emplace_back(L"QEN_OWN:QEN_OLD", L"a:b\nc", eUnitText, false, false, eQenCadAttFmAttribs, 0, false, CString(),
                      false);
    qenCadAttDef wide(L"QEN_WIDE", L"w", eUnitText, false, false, eQenCadAttFmAttribs, 0, false, CString(), false);
    // Sends the value to the type object when the vector is written, so the line's own tree does
    // not get it.
    wide.m_typeWide = true;
    defs.push_back(wide);
    // The kind eQenCadAttData puts this definition into the tree "QEN_ATTR_DATA" and not into
    // "FmAttribs".
    defs.emplace_back(L"QEN_DATA", L"2.5", eUnitM, false, false, eQenCadAttData, 0, false, CString(), false);
    ASSERT_TRUE(qenCadAttMan::setVectorOfCadAttDefs(line, defs));

    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    ASSERT_NE(find(map, L"QEN_OWN"), nullptr);
    EXPECT_EQ(w(find(map, L"QEN_OWN")->m_value), L"a:b\nc");
    EXPECT_EQ(w(find(map, L"QEN_OWN")->m_aliases), L";QEN_OLD");
    EXPECT_TRUE(find(map, L"QEN_OLD")->m_aliasCopy);
    EXPECT_EQ(find(map, L"QEN_DATA")->m_type, eQenCadAttData);
    EXPECT_EQ(find(map, L"QEN_DATA")->m_unit, eUnitM);
    // The type-wide value lives on the type object: another line of the type has it.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(lineOn(L"HZ_ROHR_RL"), L"QEN_WIDE", false, false)), L"w");
    EXPECT_EQ(storedTree(line, L"FmAttribs").Find(L"QEN_WIDE"), -1);

    // The leaves as stored: ten fields, the value escaped by the tree writer.
    EXPECT_GE(storedTree(line, L"FmAttribs").Find(L"=QEN_OWN;QEN_OLD:a\\:b\\nc:1000001:::0:::0:0\n"), 0)
        << w(storedTree(line, L"FmAttribs"));
    // The unit eUnitM is stored as its number 1001. The line break at the end of the searched text
    // makes sure that no further field follows.
    EXPECT_GE(storedTree(line, L"QEN_ATTR_DATA").Find(L"=QEN_DATA:2.5:1001:::0:::0:0\n"), 0);
    const AcDbObjectId type = qenCadAttMan::getTypeObjectIdFromEnt(line);
    EXPECT_GE(storedTree(type, L"FmAttribs").Find(L"=QEN_WIDE:w:1000001:::0:::1:0\n"), 0) << w(storedTree(type, L"FmAttribs"));
    // The type object also lists QEN_OWN, with an empty value and a type-wide field of 0. Such an
    // entry must not hide the object's own value, which the map above still shows as "a:b\nc".
    EXPECT_GE(storedTree(type, L"FmAttribs").Find(L"=QEN_OWN::1000001:::0:::0:0\n"), 0);

    // Through the drawing file: the type object and both trees come back.
    {
        std::unique_ptr<AcDbDatabase> read = saveAndRead();
        // Ids belong to one database, so the line has to be found anew in the drawing that was
        // read.
        const AcDbObjectId copy = sameObjectIn(read.get(), line);
        ASSERT_FALSE(copy.isNull());
        // The three values cover the three places of storage: the object's "FmAttribs", the type
        // object and the object's "QEN_ATTR_DATA".
        EXPECT_EQ(w(qenCadAttMan::getStrValue(copy, L"QEN_OWN", false, false)), L"a:b\nc");
        EXPECT_EQ(w(qenCadAttMan::getStrValue(copy, L"QEN_WIDE", false, false)), L"w");
        EXPECT_EQ(w(qenCadAttMan::getStrValue(copy, L"QEN_DATA", false, false)), L"2.5");
    }

    // A removed definition is left out of the next write.
    qenCadAttDef removed = *find(map, L"QEN_DATA");
    removed.m_removed = true;
    ASSERT_TRUE(qenCadAttMan::setAttDef(line, removed));
    EXPECT_EQ(find(qenCadAttMan::getCadAttributeDefMap(line), L"QEN_DATA"), nullptr);
}

// A '®' of a value is escaped when written (the stored form reads '®' as ':'), so the value comes
// back from the object variables and through the drawing file as it was.
TEST_F(AttMapTest, ARegisteredSignInAValueReadsBackUnchanged)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    // Brings together what the escapes have to tell apart: a '®', a real colon, and a '®' directly
    // before an ampersand at the end.
    const CString text(L"Mapress\u00AE C-Stahl: 1\u00AE&");
    ASSERT_TRUE(qenCadAttMan::setAttDef(
        line, qenCadAttDef(L"QEN_MATERIAL", text, eUnitText, false, false, eQenCadAttFmAttribs, 0, false, CString(),
                           false)));
    // Forces the next lookup to parse the stored text. With the map still cached, a mistake in the
    // escapes would go unseen.
    qenCadAttMan::clearDataCacheFor(line);
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"QEN_MATERIAL", false, false)), w(text));
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    const AcDbObjectId copy = sameObjectIn(read.get(), line);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(w(qenCadAttMan::getStrValue(copy, L"QEN_MATERIAL", false, false)), w(text));
}

TEST_F(AttMapTest, DataExchangeIdIsTheIfcGuidAndComesFirst)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const CString handle = handleStringFromObjId(line, false);
    // The GUID is made from the handle and the fingerprint of the database. Handles repeat from
    // drawing to drawing, and the fingerprint keeps the GUIDs of such objects apart.
    const CString guid = CreateIFCGuidStringFromString(handle + CString(db->fingerprintGuid()));
    const qenCadAttDefMap& map = qenCadAttMan::getCadAttributeDefMap(line);
    // By default the exchange id is a reference to IFC_GUID. getDxIdValueFromEnt follows it and
    // returns the GUID itself.
    EXPECT_EQ(w(find(map, L"QEN_DATA_EXCHANGE_ID")->m_value), L"<IFC_GUID>");
    EXPECT_TRUE(find(map, L"QEN_DATA_EXCHANGE_ID")->m_typeWide);
    EXPECT_EQ(find(map, L"IFC_GUID")->m_value, guid);
    EXPECT_TRUE(find(map, L"IFC_GUID")->isReadOnly());
    EXPECT_EQ(qenCadAttMan::getDxIdValueFromEnt(line), guid);
    const std::vector<qenCadAttDef> all = qenCadAttMan::getVectorOfCadAttDefs(line, false, false);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(w(all.front().m_key), L"QEN_DATA_EXCHANGE_ID");
    // Begins with the pair (1, 2), because the exchange id in front stands outside the order. The
    // strict comparison also rules out two definitions with the same key.
    for (std::size_t i = 2; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].m_key, all[i].m_key);
    for (const qenCadAttDef& def : qenCadAttMan::getVectorOfCadAttDefs(line, false, true))
        EXPECT_EQ(def.m_type, eQenCadAttFmAttribs);
}

TEST_F(AttMapTest, IfcGuidsAreKeptPerDatabaseAndFollowTheVariable)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const CString handle = handleStringFromObjId(line, false);
    // The variable is a flat list of handle and GUID in turn. The pair for FFFF belongs to another
    // handle, and of the two pairs for this line the first one counts.
    setVar(L"IFCGUIDS", L"FFFF:other:" + handle + L":guidOne:" + handle + L":second");
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"IFC_GUID", false, false)), L"guidOne");

    setVar(L"IFCGUIDS", handle + L":guidTwo");
    // The cached map still holds "guidOne". The new list reaches the line only once its map is
    // built again.
    qenCadAttMan::clearDataCacheFor(line);
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"IFC_GUID", false, false)), L"guidTwo");

    // An object of the same handle in another drawing has that drawing's GUID, not this one's.
    auto side = std::make_unique<AcDbDatabase>(true, false);
    AcDbObjectId sideLine;
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(side->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    table->close();
    auto* entity = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    ASSERT_EQ(space->appendAcDbEntity(sideLine, entity), Acad::eOk);
    entity->close();
    space->close();
    {
        // Bound to the second drawing, so the variable is stored there and the list of the
        // fixture's drawing stays untouched.
        QENTARVARS vars(side.get());
        ASSERT_GT(vars.make_set(L"IFCGUIDS", handleStringFromObjId(sideLine, false) + L":sideGuid", eVarSaveDwg), 0);
    }
    EXPECT_EQ(w(qenCadAttMan::getStrValue(sideLine, L"IFC_GUID", false, false)), L"sideGuid");
    // Reading the other drawing's list must not replace what is known for this one.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"IFC_GUID", false, false)), L"guidTwo");
    // Taken after both lookups, so the map of the side line is counted and the difference of one
    // below is that map.
    const std::size_t before = qenCadAttCache::size();
    side.reset();  // its objects say goodbye: their maps go
    EXPECT_EQ(qenCadAttCache::size(), before - 1);
}

TEST_F(AttMapTest, ClassificationFromFilesAndRememberedMisses)
{
    const std::filesystem::path install = qentest::testPath("install");
    const std::filesystem::path folder = install / "Data" / "Classification";
    std::filesystem::create_directories(folder);
    // The first field is the type key and the third the class. The row "bad;line" has just two
    // fields and must not disturb the good one before it.
    qentest::writeFile("install/Data/Classification/GL_Basis.csv", "AcDbLine;;IfcPipeSegment\nbad;line\n");
    qentest::writeFile("install/Data/Classification/VE_Luft.csv", "DUCT_PIPE_LINE;;IfcDuctSegment;x\n");
    ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
    // The tables are read once and then kept. They have to be dropped after the folder is set, or
    // classes loaded earlier would still count.
    qenCadAttTables::resetClassification();

    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const qenCadAttDef* found = find(qenCadAttMan::getCadAttributeDefMap(line), L"QEN_CLASSIFICATION_IFC");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(w(found->m_value), L"IfcPipeSegment");
    // A class found for the type is not type-wide. An object without one gets an empty type-wide
    // entry instead, as the polyline below shows.
    EXPECT_FALSE(found->m_typeWide);

    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(1, 0));
    const AcDbObjectId unknown = addToModelSpace(polyline);
    const qenCadAttDef* none = find(qenCadAttMan::getCadAttributeDefMap(unknown), L"QEN_CLASSIFICATION_IFC");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->m_value.IsEmpty());
    EXPECT_TRUE(none->m_typeWide);
    // The miss is remembered by type key, so it holds for other polylines too.
    EXPECT_TRUE(qenCadAttTables::isWithoutClass(L"AcDbPolyline"));

    // The files are read once: a class added later is not seen.
    qentest::writeFile("install/Data/Classification/GL_More.csv", "AcDbPolyline;;IfcPlate\n");
    EXPECT_TRUE(qenCadAttMan::writeNodeData(unknown));
    EXPECT_TRUE(qenCadAttMan::getStrValue(unknown, L"QEN_CLASSIFICATION_IFC", false, false).IsEmpty());
    ::unsetenv("QEN_INSTALL_FOLDER");
    // Comes after the variable is unset, so the next load does not go back to this test's folder.
    qenCadAttTables::resetClassification();
}

TEST_F(AttMapTest, ViewportScaleIsRecomputedFromTheCache)
{
    auto* viewport = new AcDbViewport();
    viewport->setWidth(200.0);
    viewport->setHeight(100.0);
    // A scale is shown as one to its reciprocal: 1 / 0.02 gives "1:50", and the 0.01 set later
    // gives "1:100".
    ASSERT_EQ(viewport->setCustomScale(0.02), Acad::eOk);
    const AcDbObjectId id = addPaperViewport(viewport);

    EXPECT_EQ(w(qenCadAttMan::getStrValue(id, L"QEN_VIEW_SCALE", false, false)), L"1:50");
    EXPECT_EQ(find(qenCadAttMan::getCadAttributeDefMap(id), L"QEN_DATA_EXCHANGE_ID"), nullptr);
    // Counted after the first lookups have built the map, so a rebuild from here on would show as
    // a difference.
    const int built = builds();
    {
        // Has to live until the viewport is closed, since closing also notifies the cache. What
        // remains is a map built at the old scale.
        const qenCadAttCache::SuppressClearing quiet;  // the cached map stays
        AcDbViewport* open = nullptr;
        ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(open->setCustomScale(0.01), Acad::eOk);
        ASSERT_EQ(open->setLocked(), Acad::eOk);
        open->close();
    }
    EXPECT_EQ(w(qenCadAttMan::getStrValue(id, L"QEN_VIEW_SCALE", false, false)), L"1:100");
    EXPECT_TRUE(qenCadAttMan::isReadOnly(id, L"QEN_VIEW_SCALE"));
    // The new scale came without a new map: the lookup takes it from the viewport and leaves the
    // rest of the cached map alone.
    EXPECT_EQ(builds(), built);
}

TEST_F(AttMapTest, ModelSpaceViewportRecordShowsScaleAndDrawingUnit)
{
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"MASSSTAB", 50.0, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ZEICHNUNGSEINHEIT", 0.001, eVarSaveDwg), 0);
    // This is the id of a record in the viewport table and not of an entity, and the attribute
    // lookup has to accept it as well.
    const AcDbObjectId active = activeViewportRecord();
    EXPECT_EQ(w(qenCadAttMan::getStrValue(active, L"QEN_VIEW_SCALE", false, false)), L"1:50");
    // The drawing unit 0.001 stands for the metre here, so the expected text is the name of
    // eUnitM.
    EXPECT_EQ(qenCadAttMan::getStrValue(active, L"QEN_DRAWING_UNIT", false, false),
              qenUnits::getUnitName(eUnitM, true));
}

TEST_F(AttMapTest, ObjectChangesDropTheCache)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    // Called only to fill the cache, so its result is not used.
    qenCadAttMan::getCadAttributeDefMap(line);
    const int built = builds();
    qenCadAttMan::getCadAttributeDefMap(line);
    EXPECT_EQ(builds(), built);  // cached

    AcDbLine* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, line, AcDb::kForWrite), Acad::eOk);
    open->setColorIndex(3);
    open->close();
    // qenCadAttCache::find only looks and builds nothing, so null means that the map is gone.
    EXPECT_EQ(qenCadAttCache::find(line), nullptr);
    qenCadAttMan::getCadAttributeDefMap(line);
    EXPECT_EQ(builds(), built + 1);

    // Opened for write and closed unchanged: the last notification of the session drops it too.
    ASSERT_EQ(acdbOpenObject(open, line, AcDb::kForWrite), Acad::eOk);
    open->close();
    // The lookup before this session had filled the cache again, so it is the close without a
    // change that emptied it.
    EXPECT_EQ(qenCadAttCache::find(line), nullptr);

    // A block attribute changed on its own: its block reference hears of it.
    const AcDbObjectId block = addRoomLabel(db, {L"TYP"}, L"VENTIL");
    // The key is "ATT_" and the attribute's tag. The lookup also puts the block's map into the
    // cache, which the change below has to drop.
    EXPECT_TRUE(qenCadAttMan::getStrValue(block, L"ATT_TYP", false, false).IsEmpty());
    AcDbBlockReference* reference = nullptr;
    ASSERT_EQ(acdbOpenObject(reference, block, AcDb::kForRead), Acad::eOk);
    // The reference is opened for reading only, and closed before the attribute is changed. The
    // drop below can then come from the attribute alone.
    const AcDbObjectId attributeId = reference->attributeIds().front();
    reference->close();
    AcDbAttribute* attribute = nullptr;
    ASSERT_EQ(acdbOpenObject(attribute, attributeId, AcDb::kForWrite), Acad::eOk);
    attribute->setTextString(L"DN 80");
    attribute->close();
    EXPECT_EQ(qenCadAttCache::find(block), nullptr);
    EXPECT_EQ(w(qenCadAttMan::getStrValue(block, L"ATT_TYP", false, false)), L"DN 80");
}

// A lookup that asks for a rebuilt map gets the cached one while neither the object's database
// nor the working database changed since it was built; any change in between (the type's data
// written elsewhere, a new object) makes it build anew and see that change.
TEST_F(AttMapTest, ARebuildIsSavedWhileTheDatabaseIsUnchanged)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    const AcDbObjectId type = qenCadAttMan::getTypeObjectIdFromEnt(line);
    ASSERT_FALSE(type.isNull());
    storeTree(type, L"FmAttribs", {L"QEN_NOTE:first:1000001:::0:::1:0"});
    // With the last argument false the lookup asks for a rebuilt map. The first such call sets the
    // count that the steps below start from.
    ASSERT_EQ(w(qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false)->m_value), L"first");
    const int built = builds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w(qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false)->m_value), L"first");
        EXPECT_EQ(qenCadAttMan::getVectorOfCadAttDefs(line, false, false).front().m_key,
                  CString(L"QEN_DATA_EXCHANGE_ID"));
    }
    EXPECT_EQ(builds(), built);

    // The type's data change without the object hearing of it.
    storeTree(type, L"FmAttribs", {L"QEN_NOTE:second:1000001:::0:::1:0"});
    // Seeing "second" takes a new build, because the type-wide value was copied into the line's
    // map when that was made.
    EXPECT_EQ(w(qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false)->m_value), L"second");
    EXPECT_EQ(builds(), built + 1);

    // An unrelated new line is enough. The check looks at the database as a whole and not at the
    // object asked for.
    lineOn(L"LU_ROHR_RL");
    qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false);
    EXPECT_EQ(builds(), built + 2);

    // A map the cache was handed from outside is never taken for a rebuilt one.
    qenCadAttDefMap stored = qenCadAttMan::getCadAttributeDefMap(line);
    // The entry is taken out so that the two maps can be told apart: had the stored one been
    // handed back, the lookup below would answer null.
    stored.erase(L"QEN_NOTE");
    qenCadAttCache::store(line, std::move(stored));
    EXPECT_NE(qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false), nullptr);
    EXPECT_EQ(builds(), built + 3);

    // Another working database.
    AcDbDatabase other;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* working = services->workingDatabase();
    // Neither drawing has new content here. The change of the working database alone makes the
    // cached map unfit.
    services->setWorkingDatabase(&other);
    qenCadAttMan::getPointer2AttDef(line, L"QEN_NOTE", false, false);
    // Put back before "other" goes out of scope, so the host is not left with a destroyed
    // database.
    services->setWorkingDatabase(working);
    EXPECT_EQ(builds(), built + 4);
}

}  // namespace
