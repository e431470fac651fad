/*
 * Exercises qenCadAttList on its own: sorting objects into types, building rows by group, filter
 * and order, carrying settings through a CNode tree, editing cells, and reporting progress or
 * running out of time. Objects come from the AttListTest fixture and enter a list through show()
 * or setFullIdArray. The setters rebuild the rows themselves, so a test changes one setting and
 * can look at the result at once. Time is replaced by a stepping clock in the budget test only.
 */
#include "AttListTestFixture.h"

#include "corvex/attributes/qenCadAttList.h"

#include <acad/AcDbSymbolTable.h>
#include <halcore/CHashing.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <mfc/CCmdTarget.h>
#include <win/SysInfo.h>

#include <vector>

namespace {

// A clock that moves 10 ms every time it is read.
DWORD g_fakeTicks = 0;
// Returns the time before moving it on, so after a reset the reads give 0, 10, 20 and so on.
// Elapsed time then depends only on how often the list asks.
DWORD fakeClock()
{
    const DWORD now = g_fakeTicks;
    g_fakeTicks += 10;
    return now;
}

// Takes the list's call-backs. It derives from CCmdTarget so that its methods can be cast to the
// list's member pointer types.
class Receiver : public CCmdTarget {
public:
    bool cancel() { return cancelAnswer; }
    void progress(int percent) { reports.push_back(percent); }
    bool cancelAnswer = false;
    std::vector<int> reports;
};

// The list's protected steps, for the tests.
class TestList : public qenCadAttList {
public:
    using qenCadAttList::qenCadAttList;
    using qenCadAttList::remove123variants;
};

TEST_F(AttListTest, TypesInfoWithoutCheckedTypesAndViewportsInListModeOnly)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"B", L"2");
    // The active viewport is needed as an object that is not a line. The table has to be closed
    // again once the id is known.
    AcDbViewportTable* table = nullptr;
    ASSERT_EQ(db->getViewportTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId active;
    ASSERT_EQ(table->getAt(L"*Active", active), Acad::eOk);
    table->close();
    // The viewport does have a type object, so its absence from the list below is due to the mode
    // and not to a missing type.
    ASSERT_FALSE(qenCadAttMan::getTypeObjectIdFromEnt(active).isNull());

    qenCadAttList list(qenCadAttList::eListMode);
    // The types are collected even though none is checked; rows appear only after
    // setCheckedTypeKeys.
    EXPECT_GE(list.setFullIdArray(ids({a, active, b}), 0), 0);
    EXPECT_TRUE(list.getRowDataVec().empty());
    ASSERT_EQ(list.getTypesInfo().size(), 1u);
    const qenCadAttList::TypeInfo& info = list.getTypesInfo().at(L"AcDbLine");
    EXPECT_EQ(info.ids, ids({a, b}));
    EXPECT_EQ(info.typeObjectId, qenCadAttMan::getTypeObjectIdFromEnt(a));

    qenCadAttList props(qenCadAttList::ePropertyMode);
    props.setFullIdArray(ids({a, active, b}), 0);
    // Lines and the viewport: in property mode the viewport is kept as a type of its own. Rows
    // stay empty in this mode, even with a type checked.
    EXPECT_EQ(props.getTypesInfo().size(), 2u);
    props.setCheckedTypeKeys({L"AcDbLine"});
    EXPECT_TRUE(props.getRowDataVec().empty());

    list.setCheckedTypeKeys({L"AcDbLine"});
    EXPECT_EQ(list.getRowDataVec().size(), 2u);
    EXPECT_EQ(list.getTypeFilteredIdArray(), ids({a, b}));
}

TEST_F(AttListTest, GroupingCountsAndMixedValues)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"A", L"2"), c = item(L"", L"3");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b, c}));
    list.setGroupers({L"QEN_G"});
    list.setSorters({{L"QEN_CNT_GROUPED_ELEMENTS", false}});

    // Grouping puts the count column in front, which moves "QEN_G" to index 1 and "QEN_V" to index
    // 2.
    ASSERT_EQ(list.getCheckedParamNames(), (std::vector<CString>{L"QEN_CNT_GROUPED_ELEMENTS", L"QEN_G", L"QEN_V"}));
    ASSERT_EQ(list.getRowDataVec().size(), 2u);
    EXPECT_EQ(column(list, 0), (std::vector<std::wstring>{L"2", L"1"}));
    EXPECT_EQ(list.getAttDefAt(0, 0)->m_unit, qenCadAttDef::kUnitWholeNumber);
    EXPECT_TRUE(list.getAttDefAt(0, 0)->isReadOnly());
    EXPECT_EQ(w(list.getAttDefAt(0, 1)->m_value), L"A");
    // a and b share a row but hold "1" and "2", so the cell shows the marker, with the unit for
    // text.
    EXPECT_EQ(list.getAttDefAt(0, 2)->m_value, qenCadAttDef::mixedValueMarker());
    EXPECT_EQ(list.getAttDefAt(0, 2)->m_unit, qenCadAttDef::kUnitText);
    EXPECT_EQ(w(list.getAttDefAt(1, 2)->m_value), L"3");
    // The ids belong to the row, so column 99 does not matter. A row outside the list gives an
    // empty array.
    EXPECT_EQ(list.getIdArrayAt(0, 99), ids({a, b}));
    EXPECT_EQ(list.getIdArrayAt(5, 0).length(), 0);
    EXPECT_EQ(list.getAttDefAt(0, 3), nullptr);
    EXPECT_EQ(list.getAttDefAt(-1, 0), nullptr);
    // Ids count, not rows.
    EXPECT_EQ(list.getId2RowIndexMap().at(a), 0);
    // b shares row 0 with a and still gets 1, and c in row 1 gets 2. The number must not be used
    // as an index into the rows.
    EXPECT_EQ(list.getId2RowIndexMap().at(b), 1);
    EXPECT_EQ(list.getId2RowIndexMap().at(c), 2);
}

TEST_F(AttListTest, GroupKeysOfDifferentValuesNeverMeet)
{
    // A value "0" beside an ungrouped object, and values that concatenate alike.
    qenCadAttList list(qenCadAttList::eListMode);
    // The second object has no value to group by, so it stays alone in a row and must not fall
    // together with the value "0".
    show(list, ids({item(L"0", L""), item(L"", L"")}));
    list.setGroupers({L"QEN_G"});
    EXPECT_EQ(list.getRowDataVec().size(), 2u);

    // Both pairs join to "abc"; the key has to keep the border between the two values.
    show(list, ids({item(L"a", L"bc"), item(L"ab", L"c")}));
    list.setGroupers({L"QEN_G", L"QEN_V"});
    EXPECT_EQ(list.getRowDataVec().size(), 2u);
}

TEST_F(AttListTest, FiltersHideByValueKey)
{
    const AcDbObjectId a = item(L"A", L""), b = item(L"B", L"x"), c = item(L"", L"y");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b, c}));
    list.setSorters({{L"QEN_G", true}});

    // A filter names the values to hide. "#LEER" stands for the empty one, so a goes, and the
    // other two stay in upward order.
    list.setFilters({{L"QEN_V", {L"#LEER"}}});
    EXPECT_EQ(column(list, 0), (std::vector<std::wstring>{L"", L"B"}));
    // Each filter hides on its own: "x" removes b, the empty "QEN_G" removes c, and only a is
    // left.
    list.setFilters({{L"QEN_V", {qenCadAttList::valueKey(L"x")}}, {L"QEN_G", {L"#LEER"}}});
    EXPECT_EQ(column(list, 0), (std::vector<std::wstring>{L"A"}));
    // A filter of a column that is not shown has no effect.
    list.setFilters({{L"QEN_OTHER", {L"#LEER"}}});
    EXPECT_EQ(list.getRowDataVec().size(), 3u);
    // The key is "#" followed by the MD5 of the text, so a filter setting does not contain the
    // value itself.
    EXPECT_EQ(w(qenCadAttList::valueKey(L"x")), L"#" + w(CHashing::md5(L"x")));
}

TEST_F(AttListTest, SortingBothWaysAndDroppedColumns)
{
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({item(L"B", L"2"), item(L"C", L"1"), item(L"A", L"1")}));
    // The first sorter decides: "1" before "2". C and A tie on "1", and the second sorter,
    // downwards, puts C first.
    list.setSorters({{L"QEN_V", true}, {L"QEN_G", false}});
    EXPECT_EQ(column(list, 0), (std::vector<std::wstring>{L"C", L"A", L"B"}));
    // A sorter for a column that is not shown is passed over, and the next one takes effect.
    list.setSorters({{L"QEN_MISSING", true}, {L"QEN_G", true}});
    EXPECT_EQ(column(list, 0), (std::vector<std::wstring>{L"A", L"B", L"C"}));

    list.setSorters({{L"QEN_V", true}, {L"QEN_V", false}, {L"QEN_G", true}});
    list.setGroupers({L"QEN_V"});
    list.setFilters({{L"QEN_V", {L"#LEER"}}, {L"QEN_G", {L"#LEER"}}});
    // Removing "QEN_V" from the columns clears its grouper and filter. Of its two sorters the one
    // with false is still there afterwards.
    list.setCheckedParamNames({L"QEN_G"});
    EXPECT_TRUE(list.getGroupers().empty());
    EXPECT_EQ(list.getSorters(), (std::vector<std::pair<CString, bool>>{{L"QEN_V", false}, {L"QEN_G", true}}));
    EXPECT_EQ(list.getFilters().size(), 1u);
    EXPECT_EQ(list.getFilters().count(L"QEN_G"), 1u);
}

TEST_F(AttListTest, SettingsTreeRoundTrip)
{
    qenCadAttList list(qenCadAttList::eListMode);
    list.setCheckedTypeKeys({L"T2", L"T1"});
    list.setCheckedParamNames({L"P2", L"P1"});
    list.setFilters({{L"P2", {L"#b", L"#a"}}, {L"P1", {L"#LEER"}}});
    list.setGroupers({L"P1"});
    list.setSorters({{L"P2", false}, {L"P1", true}});

    CNode node(L"settings");
    list.writeSettingsToNode(&node);
    CString text;
    node.WriteToString(text);
    std::vector<std::wstring> leaves;
    for (POSITION pos = node.GetFirstLeafPos(); pos;) {
        CLeaf* leaf = node.GetNextLeaf(pos);
        leaves.push_back(w(leaf->GetName() + L"=" + leaf->GetRawData()));
    }
    // Types come out sorted because they are kept in a set, while parameters keep their given
    // order behind the count column. Each filtered column has a leaf of its own, and sorters are
    // written as name and 0 or 1 in turn.
    EXPECT_EQ(leaves, (std::vector<std::wstring>{L"types=T1:T2", L"params=QEN_CNT_GROUPED_ELEMENTS:P2:P1",
                                                 L"filter=P1:#LEER", L"filter=P2:#a:#b", L"sorters=P2:0:P1:1",
                                                 L"grouper=P1"}));

    qenCadAttList back(qenCadAttList::eListMode);
    ASSERT_TRUE(back.readSettingsFromNode(&node));
    EXPECT_EQ(back.getCheckedTypeKeys(), list.getCheckedTypeKeys());
    EXPECT_EQ(back.getCheckedParamNames(), list.getCheckedParamNames());
    EXPECT_EQ(back.getFilters(), list.getFilters());
    EXPECT_EQ(back.getGroupers(), list.getGroupers());
    EXPECT_EQ(back.getSorters(), list.getSorters());

    // Empty members: the three fixed leaves without value; a name-only filter adds nothing, a
    // missing "params" leaf keeps the columns.
    qenCadAttList empty(qenCadAttList::eListMode);
    CNode bare(L"settings");
    empty.writeSettingsToNode(&bare);
    EXPECT_EQ(bare.NrOfLeaves(), 3);
    EXPECT_FALSE(bare.FindLeaf(L"types")->HasValue());
    CNode partial(L"settings");
    partial.AddLeaf(new CLeaf(L"filter", L"P1"));
    // Reading replaces what the list had: without a "types" leaf the checked types become empty.
    ASSERT_TRUE(back.readSettingsFromNode(&partial));
    EXPECT_TRUE(back.getFilters().empty());
    EXPECT_TRUE(back.getCheckedTypeKeys().empty());
    EXPECT_EQ(back.getCheckedParamNames(), list.getCheckedParamNames());
}

TEST_F(AttListTest, EditingCellsOfGroups)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"A", L"2");
    qenCadAttList list(qenCadAttList::eListMode);
    show(list, ids({a, b}));
    list.setGroupers({L"QEN_G"});
    ASSERT_EQ(list.getRowDataVec().size(), 1u);
    // The list has one row and the columns 0 to 2, so row 1 and column 7 lie outside and are
    // refused.
    EXPECT_FALSE(list.changeValue(1, 0, L"x", false));
    EXPECT_FALSE(list.changeValue(0, 7, L"x", false));

    // An empty text on a mixed cell leaves both values.
    EXPECT_TRUE(list.changeValue(0, 2, L"", false));
    // Accepted without writing: an unchanged mixed cell must not wipe the differing values behind
    // it.
    EXPECT_EQ(w(qenCadAttMan::getStrValue(a, L"QEN_V", false, false)), L"1");
    EXPECT_EQ(w(qenCadAttMan::getStrValue(b, L"QEN_V", false, false)), L"2");
    EXPECT_EQ(list.getAttDefAt(0, 2)->m_value, qenCadAttDef::mixedValueMarker());

    // A real text goes to each object of the row, after which the cell is no longer mixed.
    EXPECT_TRUE(list.changeValue(0, 2, L"7", true));
    EXPECT_EQ(w(qenCadAttMan::getStrValue(a, L"QEN_V", false, false)), L"7");
    EXPECT_EQ(w(qenCadAttMan::getStrValue(b, L"QEN_V", false, false)), L"7");
    EXPECT_EQ(w(list.getAttDefAt(0, 2)->m_value), L"7");

    CString text = L"  Rohr (1) DN(2)(3) ";
    TestList::remove123variants(text);
    // The numbers in brackets are removed and the ends trimmed. The blanks on both sides of "(1)"
    // stay, which leaves two between "Rohr" and "DN".
    EXPECT_EQ(w(text), L"Rohr  DN");
}

TEST_F(AttListTest, BudgetOverrunGivesTheEstimate)
{
    AcArray<AcDbObjectId> objects;
    for (int i = 0; i < 100; ++i)
        objects.append(item(L"A", L"1"));
    qenCadAttList list(qenCadAttList::eListMode);
    list.setCheckedTypeKeys({L"AcDbLine"});
    g_fakeTicks = 0;
    qenwin::setTickCountSource(fakeClock);
    // The negative result is an estimate in milliseconds. The numbers fit a projection from the
    // part done: 2 of 100 objects within 100 ms, so 100 * 100 / 2 = 5000.
    EXPECT_EQ(list.setFullIdArray(objects, 100), -5000);
    EXPECT_EQ(list.getTypesInfo().at(L"AcDbLine").ids.length(), 2);
    EXPECT_TRUE(list.getRowDataVec().empty());
    // The real clock is put back before the second run. A budget of 0 sets no limit, so all 100
    // rows are built.
    qenwin::setTickCountSource(nullptr);
    EXPECT_GE(list.setFullIdArray(objects, 0), 0);
    EXPECT_EQ(list.getRowDataVec().size(), 100u);
}

TEST_F(AttListTest, ProgressAndCancel)
{
    const AcDbObjectId a = item(L"A", L"1"), b = item(L"B", L"2");
    Receiver receiver;
    qenCadAttList list(qenCadAttList::eListMode);
    list.setCallBackFunctions(&receiver, static_cast<qenCadAttList::CancelQuery>(&Receiver::cancel),
                              static_cast<qenCadAttList::ProgressReport>(&Receiver::progress));
    list.setCheckedTypeKeys({L"AcDbLine"});
    receiver.cancelAnswer = true;  // the parameter pass ends, the build goes on
    EXPECT_GE(list.setFullIdArray(ids({a, b}), 0), 0);
    // A full pass over two objects reports 51 and 101; the pass that is cancelled ends after its
    // first 51.
    EXPECT_EQ(receiver.reports, (std::vector<int>{51, 101, 51}));
    EXPECT_EQ(list.getRowDataVec().size(), 2u);

    // Copies keep call-backs and content.
    qenCadAttList copy = list;
    receiver.reports.clear();
    copy.reReadEntities();
    // The copy reports to the same receiver, which was emptied just before.
    EXPECT_EQ(receiver.reports.size(), 3u);
    list.clear();
    EXPECT_TRUE(list.getFullIdArray().isEmpty());
    // clear() empties the full id array but leaves the filtered one as it was. The copy has rows
    // of its own and keeps both.
    EXPECT_EQ(list.getTypeFilteredIdArray().length(), 2);
    EXPECT_EQ(copy.getRowDataVec().size(), 2u);
}

}  // namespace
