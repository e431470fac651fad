// Lookups of a parts-data dictionary by level values: values of one level, record ids, and the
// ordering of the records.
#include "ProjectDataFixture.h"

#include <cfloat>
#include <vector>

namespace {

using Levels = std::vector<double>;

// Each test makes its dictionary with makeDict, which also fills ids with the record ids in the
// order of the entries given. The tests then compare query results with ids, so ids[0] stands for
// the first entry of the literal. The dictionary stays open through the test, and the caller has
// to close it.
class PartsDataLookupTest : public ProjectDataTest {
protected:
    // A new dictionary of levelCount levels with one record per entry; left open for write.
    TestPartsDataDict* makeDict(int levelCount, const std::vector<Levels>& records)
    {
        auto* dict = new TestPartsDataDict();
        addObject(dict);
        EXPECT_EQ(acdbOpenObject(dict, dict->objectId(), AcDb::kForWrite), Acad::eOk);
        dict->setLevelCount(levelCount);
        for (const Levels& levels : records) {
            // The record stays open for write after appendRec, so it is closed before the next
            // one. A record still open for write is passed over by the queries, as the last test
            // here shows.
            auto* record = new TestPartsDataRecord();
            // Levels count from 1 while the vector counts from 0, hence the +1. An entry may give
            // fewer values than levelCount; the levels left out stay unset.
            for (std::size_t l = 0; l < levels.size(); ++l)
                record->setLevelValue(static_cast<int>(l) + 1, levels[l]);
            ids.push_back(dict->appendRec(record));
            record->close();
        }
        return dict;
    }

    // The records' levels in stored order, as many levels as given.
    static std::vector<Levels> order(qenPartsDataDict* dict, std::size_t levels)
    {
        std::vector<Levels> out;
        // getRecordIds answers in stored order, so the result shows what a sort did to the
        // dictionary.
        for (const AcDbObjectId& id : dict->getRecordIds()) {
            qenPartsDataDictRecord* record = nullptr;
            EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
            Levels values;
            for (std::size_t l = 1; l <= levels; ++l)
                values.push_back(record->getLevelValue(static_cast<int>(l)));
            record->close();
            out.push_back(values);
        }
        return out;
    }

    std::vector<AcDbObjectId> ids;
};

TEST_F(PartsDataLookupTest, ValuesHalfAToleranceApartMatchButAreListedApart)
{
    TestPartsDataDict* dict = makeDict(4, {{100.0, 45.0, 1.0, 7.0}, {100.0005, 45.0005, 1.0005, 7.0005},
                                           {200.0, 90.0, 2.0, 8.0}});
    // The first matching record wins, not the nearest. The second record holds 100.0005 exactly,
    // yet the first, 0.0005 away, is the answer.
    EXPECT_EQ(dict->getAt(100.0005), ids[0]);
    EXPECT_EQ(dict->getAt(100.0, 45.0005, 1.0, 7.0005), ids[0]);
    // 100.002 lies 0.0015 from the nearest stored value, which is beyond the tolerance.
    EXPECT_EQ(dict->getAt(100.002), AcDbObjectId::kNull);
    std::vector<double> values;
    // Listing values does not use the tolerance of the lookup: 100.0 and 100.0005 stay two values.
    EXPECT_EQ(dict->getL1DataArray(values), 3);
    EXPECT_EQ(values, (std::vector<double>{100.0, 100.0005, 200.0}));
    // Here both rules meet: the given 100.0 matches two records by tolerance, and their L2 values
    // are then listed apart.
    EXPECT_EQ(dict->getL2DataArray(100.0, values), 2);
    EXPECT_EQ(values, (std::vector<double>{45.0, 45.0005}));
    EXPECT_EQ(dict->getL3DataArray(100.0, 45.0, values), 2);
    EXPECT_EQ(dict->getL4DataArray(100.0, 45.0, 1.0, values), 2);
    EXPECT_EQ(values, (std::vector<double>{7.0, 7.0005}));
    std::vector<AcDbObjectId> found;
    EXPECT_EQ(dict->getL2RecordIds(100.0, found), 2);
    EXPECT_EQ(dict->getL3RecordIds(100.0005, 45.0, found), 2);
    EXPECT_EQ(dict->getL4RecordIds(100.0, 45.0, 1.0005, found), 2);
    // No L3 value is near 2.0. The vector still held two ids from the call before, so the query
    // has to empty it even when it finds nothing.
    EXPECT_EQ(dict->getL4RecordIds(100.0, 45.0, 2.0, found), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(dict->getL1RecordIds(found), 3);
    EXPECT_EQ(found, ids);
    dict->close();
}

TEST_F(PartsDataLookupTest, RecordIdQueries)
{
    // The first two records have a 0 at one level each, so a literal match for 0 would find two of
    // the four.
    TestPartsDataDict* dict = makeDict(2, {{0.0, 5.0}, {5.0, 0.0}, {5.0, 5.0}, {7.0, 8.0}});
    std::vector<AcDbObjectId> found;
    EXPECT_EQ(dict->getL1OrL2RecordIds(0.0, found), 4) << "0 selects every record, each once";
    EXPECT_EQ(found, ids);
    // 5.0 is at L2 of the first record, at L1 of the second and at both levels of the third, which
    // is still listed once.
    EXPECT_EQ(dict->getL1OrL2RecordIds(5.0, found), 3);
    EXPECT_EQ(found, (std::vector<AcDbObjectId>{ids[0], ids[1], ids[2]}));
    EXPECT_EQ(dict->getL3RecordIdsFromValue(3.0, found), 0) << "the number found";
    // With two levels L3 is never set in these records, and an unset level reads as DBL_MAX, so
    // all four match.
    EXPECT_EQ(dict->getL3RecordIdsFromValue(DBL_MAX, found), 4) << "L3 unset is DBL_MAX";

    const double five = 5.0, eight = 8.0, three = 3.0;
    // A null pointer leaves its level untested. L1 equal to 5 fits the second and third records.
    EXPECT_EQ(dict->getRecordIds(&five, nullptr, nullptr, nullptr, found), 2);
    EXPECT_EQ(dict->getRecordIds(nullptr, &eight, nullptr, nullptr, found), 1);
    EXPECT_EQ(found.front(), ids[3]);
    // The dictionary has two levels, so the 3.0 given for L3 and L4 is not tested; if it were, the
    // unset L3 would rule out the record.
    EXPECT_EQ(dict->getRecordIds(nullptr, &eight, &three, &three, found), 1) << "L3 and L4 above the level count";
    EXPECT_EQ(dict->getRecordIds(nullptr, nullptr, nullptr, nullptr, found), 4);
    dict->setLevelCount(1);
    // No record has L1 5 together with L2 8. Two are found because with one level the L2 value
    // given is passed over.
    EXPECT_EQ(dict->getRecordIds(&five, &eight, nullptr, nullptr, found), 2) << "L2 only tested above one level";
    dict->close();
}

TEST_F(PartsDataLookupTest, GetDataArrayDepthFollowsTheGivenPointers)
{
    // L2 value 10 occurs under both L1 values, and the pair 1, 10 occurs twice with different L3
    // values, so a missing restriction shows in the result.
    TestPartsDataDict* dict = makeDict(3, {{1, 10, 100}, {1, 20, 200}, {2, 10, 300}, {1, 10, 400}});
    const double one = 1.0, ten = 10.0;
    std::vector<double> values;
    struct Case {
        int level;
        const double* l1;
        const double* l2;
        std::vector<double> expected;
    };
    // A given pointer restricts its level and a null one leaves it open. At level 3 with only L2 =
    // 10 given, the records under L1 1 and 2 both count, giving 100, 300 and 400. A value met
    // twice is listed once, as 10 is at level 2.
    const Case cases[] = {
        {1, nullptr, nullptr, {1, 2}},
        {1, &one, nullptr, {1}},
        {2, &one, nullptr, {10, 20}},
        {2, nullptr, nullptr, {10, 20}},
        {3, &one, &ten, {100, 400}},
        {3, nullptr, &ten, {100, 300, 400}},
        {3, &one, nullptr, {100, 200, 400}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dict->getDataArray(c.level, c.l1, c.l2, nullptr, nullptr, values),
                  static_cast<int>(c.expected.size()));
        EXPECT_EQ(values, c.expected) << "level " << c.level;
    }
    dict->close();
}

TEST_F(PartsDataLookupTest, SortRecordsOrdersStrictly)
{
    struct Case {
        int levels;
        // One flag for each level. For levels 2 to 4, 1 sorts up and 0 sorts down; f1 differs,
        // since 0 there leaves the L1 values where they are.
        int f1, f2, f3, f4;
        std::vector<Levels> records;
        std::vector<Levels> expected;
    };
    // Worked through for f1 0: the L1 values stand as 2, 1, 2, 1. The records of L1 2 hold the
    // first and third places and get L2 3 and 9 there; those of L1 1 hold the second and fourth
    // and get 4 and 5. The last case has five levels, and its order is left alone.
    const Case cases[] = {
        // L1 up, L2 down.
        {2, 1, 0, 1, 1, {{2, 1}, {1, 1}, {2, 3}, {1, 2}}, {{1, 2}, {1, 1}, {2, 3}, {2, 1}}},
        // Ties at L2 (flag 0) go on to L3.
        {3, 1, 0, 1, 1, {{1, 5, 3}, {1, 5, 1}, {1, 6, 9}}, {{1, 6, 9}, {1, 5, 1}, {1, 5, 3}}},
        // f1 0 keeps the sequence of L1 values; records of one L1 value are ordered among its places.
        {2, 0, 1, 1, 1, {{2, 9}, {1, 5}, {2, 3}, {1, 4}}, {{2, 3}, {1, 4}, {2, 9}, {1, 5}}},
        // All equal: the stored order stays.
        {4, 1, 0, 0, 0, {{1, 1, 1, 1}, {1, 1, 1, 1}}, {{1, 1, 1, 1}, {1, 1, 1, 1}}},
        {4, 1, 1, 1, 0, {{1, 1, 1, 1}, {1, 1, 1, 2}}, {{1, 1, 1, 2}, {1, 1, 1, 1}}},
        {1, 1, 0, 0, 0, {{3}, {1}, {2}}, {{1}, {2}, {3}}},
        {1, 0, 0, 0, 0, {{3}, {1}, {2}}, {{3}, {1}, {2}}},
        {5, 1, 1, 1, 1, {{3}, {1}}, {{3}, {1}}},
    };
    for (const Case& c : cases) {
        // makeDict appends to ids, so without this the ids of earlier dictionaries would stay in
        // front.
        ids.clear();
        TestPartsDataDict* dict = makeDict(c.levels, c.records);
        dict->sortRecords(c.f1, c.f2, c.f3, c.f4);
        // Taken from the entries and not from the level count, because the last case has five
        // levels but gives one value per record.
        const std::size_t width = c.records.front().size();
        EXPECT_EQ(order(dict, width), c.expected) << c.levels << " levels, flags " << c.f1 << c.f2 << c.f3 << c.f4;
        dict->close();
    }
}

TEST_F(PartsDataLookupTest, ARecordThatDoesNotOpenKeepsItsPlace)
{
    TestPartsDataDict* dict = makeDict(1, {{3}, {2}, {1}});
    qenPartsDataDictRecord* locked = nullptr;
    // Held open for write, the middle record cannot be opened by the sort or by the listing below.
    ASSERT_EQ(acdbOpenObject(locked, ids[1], AcDb::kForWrite), Acad::eOk);
    dict->sortRecords(1, 1, 1, 1);
    std::vector<double> values;
    EXPECT_EQ(dict->getL1DataArray(values), 2) << "skipped while open for write";
    locked->close();
    // The records of 3 and 1 change places around the locked one, which stays second.
    EXPECT_EQ(dict->getRecordIds(), (std::vector<AcDbObjectId>{ids[2], ids[1], ids[0]}));
    dict->close();
}

}  // namespace
