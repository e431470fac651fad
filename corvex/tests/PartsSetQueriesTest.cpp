// The parts set's queries by group, pressure, Group1, sub-type and level count; pressures,
// data categories and the last-used dictionary of a group.
#include "ProjectDataFixture.h"

#include <cfloat>

namespace {

// Each test gets one empty set, held open for write through the whole test body, so queries and
// changes go straight through the member pointer without reopening it.
class PartsSetQueriesTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as it registers qenPartsSet and makes the drawing that
        // receives the set.
        ProjectDataTest::SetUp();
        set = new qenPartsSet();
        addObject(set);
        ASSERT_EQ(acdbOpenObject(set, set->objectId(), AcDb::kForWrite), Acad::eOk);
    }
    void TearDown() override
    {
        // Closed before the base tears down the document whose database holds the set.
        set->close();
        ProjectDataTest::TearDown();
    }

    // The defaults let a test name only the values it is about. The returned id stays usable after
    // the dictionary is closed, and the tests compare ids only.
    AcDbObjectId add(const wchar_t* group, const wchar_t* strId, const wchar_t* group1, double minPn, double maxPn,
                     const wchar_t* subType = L"T", int category = 0, int levels = 2)
    {
        auto* dict = new TestPartsDataDict();
        dict->setIdentity(strId, subType);
        dict->setTexts(L"", L"", group1, L"");
        dict->setPressures(minPn, maxPn, category);
        dict->setLevelCount(levels);
        const AcDbObjectId id = set->appendDict(dict, group);
        dict->close();
        return id;
    }

    qenPartsSet* set = nullptr;
};

TEST_F(PartsSetQueriesTest, GetDataDictsByGroupPressureAndGroup1)
{
    EXPECT_FALSE(set->isValidSet());
    // The maximum lies 1e-11 below 16, so a query at exactly 16 finds this dictionary only through
    // a tolerance.
    const AcDbObjectId a = add(L"Rohre", L"A", L"G1", 0, 16.0 - 1e-11);
    const AcDbObjectId b = add(L"Rohre", L"B", L"G1", 0, 40);
    const AcDbObjectId c = add(L"Rohre", L"C", L"", 10, 40);
    const AcDbObjectId d = add(L"Rohre", L"D", L"", 0, 10);
    const AcDbObjectId e = add(L"Boegen", L"E", L"G1", 0, 100);
    EXPECT_TRUE(set->isValidSet());
    std::vector<AcDbObjectId> ids;
    // A, B and C reach 16, while D ends at 10. B repeats A's Group1 and is dropped because A was
    // added first.
    EXPECT_EQ(set->getDataDicts(L"Rohre", 16.0, ids), 2) << "16 - 1e-11 reaches 16; one of Group1 G1";
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a, c}));
    EXPECT_EQ(set->getDataDicts(L"Rohre", 5.0, ids), 3);
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a, c, d})) << "empty Group1 is always accepted";
    EXPECT_EQ(set->getDataDicts(L"Rohre", 5.0, true, ids), 2) << "MinPn 10 is above 5";
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a, d}));
    EXPECT_EQ(set->getDataDicts(L"Rohre", 0.0, true, ids), 3) << "no minimum test at pressure 0";
    // At 20 only B, C and E qualify. E shares G1 with B and is dropped although it sits in another
    // group, so the one-per-Group1 rule spans the whole search.
    EXPECT_EQ(set->getDataDicts(L"", 20.0, ids), 2) << "an empty name searches every group";
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{b, c}));
    EXPECT_EQ(set->getDataDicts(L"", 50.0, ids), 1);
    EXPECT_EQ(ids.front(), e);
    EXPECT_EQ(set->getDataDicts(L"rohre", 5.0, ids), 0) << "group names compare exactly";

    EXPECT_EQ(set->getDataDictId(L"Rohre", 20.0, L"G1"), b);
    // B also reaches 20 and comes before C, so the answer C shows that an empty Group1 is compared
    // as a value here and is no wildcard.
    EXPECT_EQ(set->getDataDictId(L"Rohre", 20.0, L""), c);
    // E reaches 50 with Group1 G1 but belongs to Boegen, and a named group is not widened to
    // others.
    EXPECT_TRUE(set->getDataDictId(L"Rohre", 50.0, L"G1").isNull());
    EXPECT_EQ(set->getDataDictId(L"E"), e);
}

TEST_F(PartsSetQueriesTest, SubTypeAndLevelCountVariants)
{
    const AcDbObjectId a = add(L"Rohre", L"A", L"", 0, 16, L"Glatt", 0, 1);
    add(L"Rohre", L"B", L"", 0, 16, L"Muffe", 0, 2);
    const AcDbObjectId c = add(L"Rohre", L"C", L"", 0, 16, L"Glatt", 0, 2);
    add(L"Andere", L"D", L"", 0, 16, L"Glatt", 0, 2);
    std::vector<AcDbObjectId> ids;
    EXPECT_EQ(set->getDataDicts(L"Rohre", L"Glatt", 10.0, ids), 2);
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a, c}));
    EXPECT_EQ(set->getDataDicts(L"Rohre", L"Glatt", 20.0, ids), 0);
    // A has one level and C has two, so asking for two levels leaves C.
    EXPECT_EQ(set->getDataDicts(L"Rohre", L"Glatt", 10.0, 2, ids), 1);
    EXPECT_EQ(ids.front(), c);
    EXPECT_EQ(set->getDataDicts(L"", L"Glatt", 10.0, ids), 0) << "only the pressure variants search every group";

    // Widened step by step: level count, then sub-type, then the group alone.
    EXPECT_EQ(set->getDataDictsWidening(L"Rohre", L"Glatt", 10.0, 2, ids), 1);
    // No dictionary has three levels, so that condition is dropped and the sub-type still keeps B
    // out.
    EXPECT_EQ(set->getDataDictsWidening(L"Rohre", L"Glatt", 10.0, 3, ids), 2);
    EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a, c}));
    // No sub-type Flansch exists, so A, B and C are accepted by group and pressure alone.
    EXPECT_EQ(set->getDataDictsWidening(L"Rohre", L"Flansch", 10.0, 1, ids), 3);
    // The pressure is kept at every step: all maxima are 16, so 20 finds nothing however far the
    // search widens.
    EXPECT_EQ(set->getDataDictsWidening(L"Rohre", L"Glatt", 20.0, 1, ids), 0);
}

TEST_F(PartsSetQueriesTest, PressuresAndDataCategories)
{
    add(L"Rohre", L"A", L"", 0, 16, L"T", 3);
    add(L"Rohre", L"B", L"", 6, 10, L"T", 1);
    add(L"Boegen", L"C", L"", 2.5, 400, L"T", 3);
    // The array starts with 16 to show that values are merged into it in ascending order and that
    // the 16 of A is not entered twice. A's minimum of 0 is left out.
    std::vector<double> values{16.0};
    set->getDictPnArray(L"Rohre", values);
    EXPECT_EQ(values, (std::vector<double>{6, 10, 16}));
    set->getDictPnArray(L"Rohre", values);
    EXPECT_EQ(values, (std::vector<double>{6, 10, 16})) << "twice: no duplicates";
    set->getDictPnArray(L"", values);
    EXPECT_EQ(values.size(), 3u);

    double minPn = -1, maxPn = -1;
    set->getMinMaxPn(L"", minPn, maxPn);
    EXPECT_EQ(minPn, -1.0) << "unchanged for an empty name";
    set->getMinMaxPn(L"Rohre", minPn, maxPn);
    EXPECT_EQ(minPn, 0.0);
    EXPECT_EQ(maxPn, 16.0);
    // A group without dictionaries overwrites both values, leaving minPn above maxPn, unlike the
    // empty name, which leaves them alone.
    set->getMinMaxPn(L"Missing", minPn, maxPn);
    EXPECT_EQ(minPn, DBL_MAX);
    EXPECT_EQ(maxPn, 0.0);
    EXPECT_EQ(set->getMaxPn(L"Boegen"), 400.0);
    EXPECT_EQ(set->getMaxPn(L""), 0.0);

    std::vector<int> categories;
    set->dataCategories(categories);
    // Categories come in the order they are first met, and the second 3 is not repeated.
    EXPECT_EQ(categories, (std::vector<int>{3, 1}));
    EXPECT_FALSE(set->dataCategoriesAccepted());
    set->setDataCategoriesAccepted();
    EXPECT_TRUE(set->dataCategoriesAccepted());
}

TEST_F(PartsSetQueriesTest, LastUsedDictionaryOnlyFromItsGroup)
{
    const AcDbObjectId a = add(L"Rohre", L"A", L"", 0, 16);
    const AcDbObjectId b = add(L"Boegen", L"B", L"", 0, 16);
    set->setLruDictFor(L"Rohre", a);
    EXPECT_EQ(set->getLruDictFor(L"Rohre"), a);
    // The setter gives no sign of refusal; the earlier choice simply stays.
    set->setLruDictFor(L"Rohre", b);
    EXPECT_EQ(set->getLruDictFor(L"Rohre"), a) << "another group's dictionary is ignored";
    // A null id is accepted and clears the entry, unlike an id from another group.
    set->setLruDictFor(L"Rohre", AcDbObjectId::kNull);
    EXPECT_TRUE(set->getLruDictFor(L"Rohre").isNull());
    EXPECT_TRUE(set->getLruDictFor(L"Missing").isNull());
}

}  // namespace
