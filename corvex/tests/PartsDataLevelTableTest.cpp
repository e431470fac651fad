// The level table of a parts-data dictionary answers every look-up by one or two levels as the
// dictionary does, on seeded dictionaries with values within and beyond the tolerance, repeated
// values, signed zeros, DBL_MAX and NaN.
#include "ProjectDataFixture.h"

#include "corvex/project/qenPartsDataLevelTable.h"

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

using PartsDataLevelTableTest = ProjectDataTest;

// Doubles compared as the bits they are (NaN equal to NaN, -0 apart from 0).
bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    // The lengths have to agree first, as the loop indexes both vectors by the size of a.
    if (a.size() != b.size())
        return false;
    // Plain == would call 0 and -0 equal and NaN unequal to itself. The sign bit separates the
    // zeros, and two NaNs pass through the second condition.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] && std::signbit(a[i]) == std::signbit(b[i])) && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

TEST_F(PartsDataLevelTableTest, AnswersAsTheDictionary)
{
    // A fixed seed gives the same dictionaries on each run, so a failing round can be repeated.
    std::mt19937 random(4101);
    const double tol = qenPartsDataDict::kLevelTolerance;
    // Distances on both sides of the tolerance: 10 + 0.999 * tol still lies within it from 10, 10
    // - 1.001 * tol just outside.
    const double offsets[] = {0.0, 0.3 * tol, -0.5 * tol, 0.999 * tol, -1.001 * tol, 1.5 * tol, 2.2 * tol, 5.0};
    const auto value = [&]() {
        switch (random() % 20) {
        case 0: return DBL_MAX;
        case 1: return std::nan("");
        case 2: return -0.0;
        // Six base values and eight offsets make repeated and nearly equal values frequent.
        default: return 10.0 * static_cast<double>(random() % 6) + offsets[random() % 8];
        }
    };
    for (int round = 0; round < 8; ++round) {
        auto* dict = new TestPartsDataDict();
        addObject(dict);
        ASSERT_EQ(acdbOpenObject(dict, dict->objectId(), AcDb::kForWrite), Acad::eOk);
        dict->setLevelCount(2);
        // From 5 records in the first round to 145 in the last.
        const int records = 5 + 20 * round;
        for (int r = 0; r < records; ++r) {
            auto* record = new TestPartsDataRecord();
            record->setLevelValue(1, value());
            record->setLevelValue(2, value());
            dict->appendRec(record);
            record->close();
        }
        // Built once the records are in place; the dictionary stays open to give the expected
        // answers.
        const qenPartsDataLevelTable table(*dict);
        std::vector<double> expected, actual;
        dict->getL1DataArray(expected);
        const int count = table.getL1DataArray(actual);
        EXPECT_EQ(count, static_cast<int>(actual.size()));
        EXPECT_TRUE(sameValues(actual, expected)) << "round " << round;
        // Asks for the values that occur and for 30 random ones, so that look-ups without a match
        // are compared too.
        std::vector<double> asked = expected;
        for (int i = 0; i < 30; ++i)
            asked.push_back(value());
        for (const double l1 : asked) {
            EXPECT_EQ(table.getAt(l1), dict->getAt(l1)) << "round " << round << " l1 " << l1;
            dict->getL2DataArray(l1, expected);
            table.getL2DataArray(l1, actual);
            EXPECT_TRUE(sameValues(actual, expected)) << "round " << round << " l1 " << l1;
            // One more random value also tries second levels that may not occur under this l1.
            expected.push_back(value());
            for (const double l2 : expected)
                EXPECT_EQ(table.getAt(l1, l2), dict->getAt(l1, l2)) << "round " << round << " " << l1 << " " << l2;
        }
        dict->close();
    }
}

}  // namespace
