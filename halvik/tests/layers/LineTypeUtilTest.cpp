// Linetypes: lookup, loading from the host's linetype file, lists and combo boxes.
#include "halvik/qenLineTypeUtil.h"

#include "LayerTestSupport.h"

#include <mfc/AfxControls.h>

using layertest::LayerTest;

TEST_F(LayerTest, GetTypeIdLoadsAMissingLinetypeOnlyWhenAsked)
{
    // Naming a file is not enough: with the load flag false, a missing linetype gives a null id.
    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"DASHED", db.get(), false, L"acadiso.lin").isNull());
    // The request is in lower case, yet the name read back is DASHED. Once loaded, the linetype is
    // found without the flag or a file, under the same id.
    const AcDbObjectId dashed = qenLineTypeUtil::getTypeId(L"dashed", db.get(), true, L"acadiso.lin");
    ASSERT_FALSE(dashed.isNull());
    EXPECT_EQ(qenLineTypeUtil::getTypeName(dashed), CString(L"DASHED"));
    EXPECT_EQ(qenLineTypeUtil::getTypeId(L"DASHED", db.get(), false, nullptr), dashed);
    EXPECT_EQ(qenLineTypeUtil::getTypeId(L"CONTINUOUS", db.get(), false, nullptr), db->continuousLinetype());

    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"NOT_IN_FILE", db.get(), true, L"acadiso.lin").isNull());
    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"HIDDEN", db.get(), true, L"missing.lin").isNull());
    // Without a database there is nothing to search or load into, and the answer is a null id.
    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"HIDDEN", nullptr, true, L"acadiso.lin").isNull());
    // A wildcard in the name loads nothing else.
    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"HID*", db.get(), true, L"acadiso.lin").isNull());
    EXPECT_TRUE(qenLineTypeUtil::getTypeId(L"HIDDEN", db.get(), false, nullptr).isNull());
    // The id of a layer is not that of a linetype, so its name comes back empty.
    EXPECT_EQ(qenLineTypeUtil::getTypeName(db->layerZero()), CString());
}

TEST_F(LayerTest, LoadLinetypeUsesTheHostsFileWhenNoneIsNamed)
{
    // No database is passed; the linetype arrives in db, the drawing of the test.
    EXPECT_EQ(qenLineTypeUtil::loadLinetype(L"CENTER"), 1);
    EXPECT_FALSE(qenLineTypeUtil::getTypeId(L"CENTER", db.get(), false, nullptr).isNull());
    // The result 1 means that the linetype is there after the call, whether it was loaded now or
    // before.
    EXPECT_EQ(qenLineTypeUtil::loadLinetype(L"Continuous"), 1) << "present";
    EXPECT_EQ(qenLineTypeUtil::loadLinetype(L"NOT_IN_FILE"), 0);
    EXPECT_EQ(qenLineTypeUtil::loadLinetype(nullptr), 0);
    EXPECT_EQ(qenLineTypeUtil::loadLinetype(L"DOT", L"missing.lin"), 0);
}

TEST_F(LayerTest, GetAllTypesListsTheDrawingsLinetypesAfterLoadingTheFile)
{
    AcDbObjectIdArray ids;
    CStringArray names;
    qenLineTypeUtil::getAllTypes(ids, names, false);
    // A new drawing holds ByBlock, ByLayer and Continuous.
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names[0], CString(L"ByBlock"));
    EXPECT_EQ(names[2], CString(L"Continuous"));

    // Both lists are emptied so that the counts below cover this call alone.
    ids.setLogicalLength(0);
    names.RemoveAll();
    qenLineTypeUtil::getAllTypes(ids, names, true, L"");
    ASSERT_EQ(ids.length(), names.GetSize());
    EXPECT_EQ(names.GetSize(), 3 + 10) << "the ten linetypes of the host's file";
    EXPECT_EQ(names[3], CString(L"BORDER"));
    EXPECT_EQ(qenLineTypeUtil::getTypeName(ids[3]), CString(L"BORDER"));

    layertest::DialogCombo dialog;
    CComboBox& combo = dialog.combo;
    // The ten linetypes were loaded above, so listing without loading still gives 3 + 10 = 13.
    qenLineTypeUtil::fillAllTypes(combo, false);
    ASSERT_EQ(combo.GetCount(), 13);
    AcDbObjectId itemId;
    // The item data carries the object id as an integer and has to be turned back into an id. Item
    // 3 matches ids[3], so the combo box keeps the order of the list.
    itemId.setFromOldId(static_cast<std::intptr_t>(combo.GetItemData(3)));
    EXPECT_EQ(itemId, ids[3]);
}
