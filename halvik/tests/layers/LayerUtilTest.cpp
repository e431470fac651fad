// Layers: adding, changing, finding, naming and matching.
#include "halvik/qenLayerUtil.h"
#include "halvik/qenLineTypeUtil.h"

#include "LayerTestSupport.h"

#include <acad/AcDbLine.h>

using layertest::colorIndex;
using layertest::LayerTest;

namespace {

// A colour that stands for no choice. modifyLayer() then leaves the layer's colour as it is.
AcCmColor noColor()
{
    AcCmColor color;
    color.setNone();
    return color;
}

}  // namespace

TEST_F(LayerTest, AddLayerCreatesWithStatesLinetypeAndColourAndCanMakeItCurrent)
{
    // The states are passed as bits: off and locked are set, frozen is not, and the checks below
    // expect exactly that. The layer becomes current although it is off.
    EXPECT_EQ(qenLayerUtil::addLayer(L"Pipes", L"DASHED", AcDb::kLnWtByLwDefault, colorIndex(3), true,
                  qenLayerUtil::kOff | qenLayerUtil::kLocked, db.get()),
        1);
    const auto pipes = state(layerId(L"Pipes"));
    EXPECT_TRUE(pipes.off);
    EXPECT_FALSE(pipes.frozen);
    EXPECT_TRUE(pipes.locked);
    EXPECT_EQ(pipes.colorIndex, 3);
    EXPECT_EQ(pipes.lineWeight, AcDb::kLnWt025) << "the default weight becomes 0.25 mm";
    // Loaded from the host's linetype file into the layer's drawing.
    EXPECT_EQ(qenLineTypeUtil::getTypeName(pipes.linetype), CString(L"DASHED"));
    EXPECT_EQ(qenLayerUtil::getCurLayer(db.get()), CString(L"Pipes"));

    // A linetype nobody has gives "CONTINUOUS".
    EXPECT_EQ(qenLayerUtil::addLayer(L"Ducts", L"NO_SUCH_TYPE", AcDb::kLnWt050, colorIndex(5), false, 0, db.get()), 1);
    EXPECT_EQ(state(layerId(L"Ducts")).linetype, db->continuousLinetype());
    EXPECT_EQ(state(layerId(L"Ducts")).lineWeight, AcDb::kLnWt050);
    EXPECT_EQ(qenLayerUtil::getCurLayer(db.get()), CString(L"Pipes"));

    // An empty name works on "0".
    EXPECT_EQ(qenLayerUtil::addLayer(L"", nullptr, AcDb::kLnWtByLwDefault, colorIndex(1), true, 0, db.get()), 1);
    EXPECT_EQ(qenLayerUtil::getCurLayer(db.get()), CString(L"0"));
    EXPECT_EQ(state(db->layerZero()).colorIndex, 7) << "an existing layer keeps its colour";

    // A null name, a null database and a name with a bar are each refused with 0. The bar is
    // reserved for layers that come from external references.
    EXPECT_EQ(qenLayerUtil::addLayer(nullptr, nullptr, AcDb::kLnWt000, colorIndex(1), false, 0, db.get()), 0);
    EXPECT_EQ(qenLayerUtil::addLayer(L"A", nullptr, AcDb::kLnWt000, colorIndex(1), false, 0, nullptr), 0);
    EXPECT_EQ(qenLayerUtil::addLayer(L"A|B", nullptr, AcDb::kLnWt000, colorIndex(1), false, 0, db.get()), 0);
}

TEST_F(LayerTest, AddLayerOnAnExistingLayerOnlyClearsTheStatesWhoseBitsAreClear)
{
    // The layer starts off and frozen, and is locked below, so that each cleared bit has a visible
    // effect.
    const AcDbObjectId walls = makeLayer(L"Walls", true, true);
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, walls, AcDb::kForWrite), Acad::eOk);
    layer->setIsLocked(true);
    layer->setColor(colorIndex(4));
    layer->setLineWeight(AcDb::kLnWt070);
    layer->close();

    // The name is matched without regard to case, so no second layer appears. Only the off bit is
    // passed: off stays, while frozen and locked are cleared. Linetype, weight and colour are
    // deliberately different from the layer's own, to show that they are ignored.
    EXPECT_EQ(qenLayerUtil::addLayer(L"walls", L"DASHED", AcDb::kLnWt050, colorIndex(1), false, qenLayerUtil::kOff,
                  db.get()),
        1);
    const auto s = state(walls);
    EXPECT_TRUE(s.off);
    EXPECT_FALSE(s.frozen);
    EXPECT_FALSE(s.locked);
    EXPECT_EQ(s.colorIndex, 4);
    EXPECT_EQ(s.lineWeight, AcDb::kLnWt070);
    // With loading switched off this is a pure lookup. It finds nothing because DASHED never
    // entered the drawing.
    EXPECT_EQ(qenLineTypeUtil::getTypeId(L"DASHED", db.get(), false, nullptr), AcDbObjectId::kNull)
        << "an existing layer loads no linetype";
}

TEST_F(LayerTest, ModifyLayerChangesWhatItIsGiven)
{
    const AcDbObjectId walls = makeLayer(L"Walls");
    // The first call loads the linetype from the file, the second only looks it up. The id is
    // needed to see later whether the layer's linetype was touched.
    qenLineTypeUtil::getTypeId(L"HIDDEN", db.get(), true, L"acadiso.lin");
    const AcDbObjectId hidden = qenLineTypeUtil::getTypeId(L"HIDDEN", db.get(), false, nullptr);
    ASSERT_FALSE(hidden.isNull());
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, walls, AcDb::kForWrite), Acad::eOk);
    layer->setLinetypeObjectId(hidden);
    layer->close();

    // Nothing to change.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Walls", nullptr, AcDb::kLnWt000, noColor(), -1, db.get()), 0);
    EXPECT_EQ(state(walls).linetype, hidden);
    EXPECT_EQ(state(walls).colorIndex, 7);

    // A colour alone also sets the linetype to "CONTINUOUS" (and the weight given, 0).
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Walls", nullptr, AcDb::kLnWt000, colorIndex(2), -1, db.get()), 1);
    EXPECT_EQ(state(walls).colorIndex, 2);
    EXPECT_EQ(state(walls).linetype, db->continuousLinetype());
    EXPECT_EQ(state(walls).lineWeight, AcDb::kLnWt000);

    // State bits of 0 or more replace the states as a whole, so off is false here because its bit
    // is missing. The colour stays 2, since none is given.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Walls", L"HIDDEN", AcDb::kLnWtByLwDefault, noColor(),
                  qenLayerUtil::kFrozen | qenLayerUtil::kLocked, db.get()),
        1);
    const auto s = state(walls);
    EXPECT_FALSE(s.off);
    EXPECT_TRUE(s.frozen);
    EXPECT_TRUE(s.locked);
    EXPECT_EQ(s.colorIndex, 2);
    EXPECT_EQ(s.linetype, hidden);
    EXPECT_EQ(s.lineWeight, AcDb::kLnWt000) << "-3 leaves the weight";
    // A weight other than 0 is a change in its own right, so the call succeeds without a colour,
    // linetype or states.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Walls", nullptr, AcDb::kLnWt100, noColor(), -1, db.get()), 1);
    EXPECT_EQ(state(walls).lineWeight, AcDb::kLnWt100);

    // A missing layer is not created. An empty name is refused too, unlike in addLayer(), where it
    // stands for "0".
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Missing", nullptr, AcDb::kLnWt000, colorIndex(2), -1, db.get()), 0);
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"", nullptr, AcDb::kLnWt000, colorIndex(2), -1, db.get()), 0);
}

TEST_F(LayerTest, GetLayerIdCreatesMissingLayersOnlyForRealColours)
{
    // This version takes no database and works on the working one, which the fixture has set.
    const AcDbObjectId created = qenLayerUtil::getLayerId(L"Sanitary", 6);
    ASSERT_FALSE(created.isNull());
    EXPECT_EQ(state(created).colorIndex, 6);
    EXPECT_EQ(state(created).linetype, db->continuousLinetype());
    // An existing layer is found in any spelling of upper and lower case, and both functions
    // return the same id.
    EXPECT_EQ(qenLayerUtil::getLayerId(L"SANITARY", db.get(), 1), created);
    EXPECT_EQ(qenLayerUtil::getOrCreateLayerId(L"sanitary", 2, db.get()), created);

    // Colour indices run from 0 to 256, so 257 asks for a lookup without creation. The check by
    // name confirms that no layer was left behind.
    EXPECT_TRUE(qenLayerUtil::getLayerId(L"LookOnly", db.get(), 257).isNull());
    EXPECT_TRUE(layerId(L"LookOnly").isNull());
    // A name with a wildcard character cannot become a layer, so the id is null even with a usable
    // colour. A null database gives a null id as well.
    EXPECT_TRUE(qenLayerUtil::getLayerId(L"Bad*Name", db.get(), 1).isNull());
    EXPECT_TRUE(qenLayerUtil::getLayerId(L"Any", nullptr, 1).isNull());
    EXPECT_TRUE(qenLayerUtil::getOrCreateLayerId(L"Any", 1, nullptr).isNull());
}

TEST_F(LayerTest, NamesAndMovesEntitiesAndRenamesLayers)
{
    const AcDbObjectId walls = makeLayer(L"Walls");
    const AcDbObjectId offLayer = makeLayer(L"Off", true);
    // The line is given no layer of its own, so it lands on the current one, "0".
    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));

    EXPECT_EQ(qenLayerUtil::getLayername(line), CString(L"0"));
    EXPECT_EQ(qenLayerUtil::getLayerId(line), db->layerZero());
    EXPECT_EQ(qenLayerUtil::setLayerId(line, walls), 1);
    EXPECT_EQ(qenLayerUtil::getLayername(line), CString(L"Walls"));
    // An id that is no layer table record leaves the layer as it was.
    EXPECT_EQ(qenLayerUtil::setLayerId(line, db->continuousLinetype()), 0);
    // The id of an entity is refused like that of a linetype. The line still sits on "Walls"
    // afterwards, so a failed call changes nothing.
    EXPECT_EQ(qenLayerUtil::setLayerId(line, line), 0);
    EXPECT_EQ(qenLayerUtil::getLayerId(line), walls);

    // The effect depends on the kind of object. For an entity the name selects an existing layer
    // to move it to, and a missing or empty name is refused.
    EXPECT_EQ(qenLayerUtil::setLayername(line, L"Off"), 1);
    EXPECT_EQ(qenLayerUtil::getLayerId(line), offLayer);
    EXPECT_EQ(qenLayerUtil::setLayername(line, L"Missing"), 0);
    EXPECT_EQ(qenLayerUtil::setLayername(line, L""), 0);
    // For the id of a layer the same function renames the layer itself. The id stays valid, so
    // entities on it follow without any change.
    EXPECT_EQ(qenLayerUtil::setLayername(walls, L"Outer walls"), 1);
    EXPECT_EQ(qenLayerUtil::getLayername(walls), CString(L"Outer walls"));
    // Names are compared without case, so "off" collides with the existing "Off".
    EXPECT_EQ(qenLayerUtil::setLayername(walls, L"off"), 0) << "the name is taken";
    EXPECT_EQ(qenLayerUtil::setLayername(db->continuousLinetype(), L"Other"), 0);

    // Ids that lead to no layer give an empty name or a null id. Callers have to check for these,
    // as no other error is reported.
    EXPECT_EQ(qenLayerUtil::getLayername(db->continuousLinetype()), CString());
    EXPECT_EQ(qenLayerUtil::getLayername(AcDbObjectId::kNull), CString());
    EXPECT_TRUE(qenLayerUtil::getLayerId(AcDbObjectId::kNull).isNull());
    EXPECT_EQ(qenLayerUtil::getCurLayer(nullptr), CString());
}

TEST(qenLayerUtil, CheckValidNameAcceptsLettersUmlautsDigitsAndAFewMarks)
{
    // Each entry holds the name, whether a backslash is allowed, and the expected answer. The flag
    // admits only the backslash, so the colon stays forbidden. An empty name passes, and an
    // accented e fails although German umlauts are accepted. The escapes keep the test independent
    // of the encoding of the source file.
    const std::tuple<const wchar_t*, bool, int> cases[] = {
        { L"Wand_1.OG", false, 1 },
        { L"Wand/1", false, 0 },
        { L"W\u00e4nde Stra\u00dfe-\u00d6\u00c4\u00dc\u00f6\u00fc", false, 1 },
        { L"", false, 1 },
        { L"A\\B", false, 0 },
        { L"A\\B", true, 1 },
        { L"A:B", true, 0 },
        { L"\u00e9t\u00e9", false, 0 },
    };
    for (const auto& [name, allowBackslash, expected] : cases)
        EXPECT_EQ(qenLayerUtil::checkValidName(name, allowBackslash), expected) << CStringA(name).GetString();
}

TEST_F(LayerTest, MatchesLayerNamesOfTheWorkingDatabaseInTableOrder)
{
    const AcDbObjectId a = makeLayer(L"HZ_Pipes");
    makeLayer(L"LU_Ducts");
    const AcDbObjectId c = makeLayer(L"HZ_Valves");
    // This layer fits the pattern used below but is erased first, so it must not turn up in the
    // result.
    const AcDbObjectId erased = makeLayer(L"HZ_Old");
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, erased, AcDb::kForWrite), Acad::eOk);
    layer->erase();
    layer->close();

    // The array starts with an unrelated id. The length of 2 afterwards shows that the function
    // empties it before filling it.
    AcDbObjectIdArray found = ids({ db->layerZero() });
    qenLayerUtil::getAllMatchingLayers(found, L"HZ_*");
    ASSERT_EQ(found.length(), 2);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], c);

    CStringArray names;
    // A comma separates alternative patterns. The result follows the layer table and not the order
    // of the patterns.
    qenLayerUtil::getAllMatchingLayers(names, L"*_Pipes,LU*");
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], CString(L"HZ_Pipes"));
    EXPECT_EQ(names[1], CString(L"LU_Ducts"));
    // names still holds two entries from the call before, so a size of 0 also proves that it is
    // cleared when nothing matches.
    qenLayerUtil::getAllMatchingLayers(names, L"hz_*");
    EXPECT_EQ(names.GetSize(), 0) << "the host's match heeds case";
}

TEST_F(LayerTest, StateBitThreeFreezesALayerInNewViewports)
{
    // Reads the layer's default for new viewports, which LayerState does not carry. A record that
    // cannot be opened counts as false.
    auto vpdflt = [](AcDbObjectId id) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool frozen = layer->isVPDFLT();
        layer->close();
        return frozen;
    };
    using qenLayerUtil::kFrozenInNewViewports;
    EXPECT_EQ(qenLayerUtil::addLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, colorIndex(2), false,
                  kFrozenInNewViewports, db.get()),
        1);
    const AcDbObjectId labels = layerId(L"Labels");
    EXPECT_TRUE(vpdflt(labels));
    EXPECT_FALSE(state(labels).frozen) << "only in new viewports";
    // The default takes effect when a viewport is created, so the viewport is made after the bit
    // was set.
    EXPECT_TRUE(frozenIn(makeViewport(), labels));

    // Adding it again keeps the state with the bit and clears it without.
    EXPECT_EQ(qenLayerUtil::addLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, colorIndex(2), false,
                  kFrozenInNewViewports, db.get()),
        1);
    EXPECT_TRUE(vpdflt(labels));
    EXPECT_EQ(qenLayerUtil::addLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, colorIndex(2), false, 0, db.get()), 1);
    EXPECT_FALSE(vpdflt(labels));
    // A new viewport is made for this check, because the one above received its frozen state when
    // it was created.
    EXPECT_FALSE(frozenIn(makeViewport(), labels));

    // modifyLayer sets all four states from the bits.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, noColor(),
                  kFrozenInNewViewports | qenLayerUtil::kOff, db.get()),
        1);
    EXPECT_TRUE(vpdflt(labels));
    EXPECT_TRUE(state(labels).off);
    // 0 is a real value here, not a missing one: it clears all the states, and the call returns 1
    // although nothing else is given.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, noColor(), 0, db.get()), 1);
    EXPECT_FALSE(vpdflt(labels));
    // With -1 the colour changes alone and the state cleared by the previous call is not set
    // again.
    EXPECT_EQ(qenLayerUtil::modifyLayer(L"Labels", nullptr, AcDb::kLnWtByLwDefault, colorIndex(4), -1, db.get()), 1);
    EXPECT_FALSE(vpdflt(labels)) << "negative bits leave the states";
}
