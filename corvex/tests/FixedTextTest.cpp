// The fixed-decimals writer of the text exports gives the formatter's "%f" / "%.6f" text.
#include "corvex/framework/qenFixedText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const double kValues[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          2.5e-7,
                          -2.5e-7,
                          4.9999995e-7,
                          5e-7,
                          1.0000005,
                          0.1234565,
                          -0.1234565,
                          123456.7890125,
                          -999999.9999995,
                          1e15 + 0.3,
                          1e22,
                          -3.0e300,
                          DBL_MAX,
                          -DBL_MAX,
                          DBL_MIN,
                          DBL_TRUE_MIN,
                          std::nextafter(0.5e-6, 1.0),
                          std::nextafter(0.5e-6, 0.0),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};

TEST(FixedText, MatchesTheFormatterForEveryValueAndTriple)
{
    for (const double v : kValues) {
        CString expected;
        expected.Format(L"%f", v);
        std::wstring text;
        qenAppendFixed(text, v, 6);
        // The texts are compared, not the numbers, so NaN can match and 0.0 and -0.0 stay
        // distinct.
        EXPECT_EQ(expected.str(), text) << v;
    }
    // Triples as the exports join them, the values shifted against each other.
    constexpr int kCount = sizeof kValues / sizeof kValues[0];
    // With 26 values and wrapping indexes, each value takes each of the three places once. Row 0
    // joins 0.0, 4.9999995e-7 and -999999.9999995.
    for (int i = 0; i < kCount; ++i) {
        const double x = kValues[i], y = kValues[(i + 7) % kCount], z = kValues[(i + 13) % kCount];
        CString commas, blanks;
        commas.Format(L"%.6f,%.6f,%.6f", x, y, z);
        blanks.Format(L"%f %f %f", x, y, z);
        EXPECT_EQ(commas, qenFixedTriple(x, y, z, 6, L',')) << i;
        EXPECT_EQ(blanks, qenFixedTriple(x, y, z, 6, L' ')) << i;
    }
    // Pseudo-random coordinates of drawing size, many of them on rounding edges.
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // The fixed seed and the wrapping unsigned arithmetic give the same sequence in each run,
        // so a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // The remainder, shifted to -1e9..1e9, becomes about ±1e6 for odd i and ±78.125 for even
        // i. The last term adds 0, 5e-7 or 1e-6, and 5e-7 is half a unit of the sixth decimal.
        const double v = (static_cast<double>(seed % 2000000001u) - 1e9) / (i % 2 ? 1e3 : 1.28e7) + (i % 3) * 5e-7;
        CString expected;
        expected.Format(L"%f", v);
        std::wstring text;
        qenAppendFixed(text, v, 6);
        ASSERT_EQ(expected.str(), text) << v;
    }
}

TEST(FixedText, OtherDecimalCountsMatchTheirFormats)
{
    // Small negatives matter here too: -7.5e-5 is "-0.000" with three decimals and "-0" with none,
    // where the decimal point goes as well.
    for (const double v : {0.0, -1.25, 3.14159265358979, 1e10 / 3.0, -7.5e-5}) {
        CString three, none;
        three.Format(L"%.3f", v);
        none.Format(L"%.0f", v);
        std::wstring a, b;
        qenAppendFixed(a, v, 3);
        qenAppendFixed(b, v, 0);
        EXPECT_EQ(three.str(), a) << v;
        EXPECT_EQ(none.str(), b) << v;
    }
}

}  // namespace
