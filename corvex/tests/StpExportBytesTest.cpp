// A whole STEP export written by the line list against the list writer it replaces: the file
// holds exactly the bytes that writer makes of the same lines; points and directions as "%f" writes them.
#include "StpExportFixture.h"

#include "corvex/step/StpLineWriters.h"

#include <acad/AcGeTol.h>
#include <halcore/qenStrUtil.h>

#include <cstdio>

TEST_F(StpExportTest, TheFileIsWhatTheListWriterMakesOfItsLines)
{
    const AcDbObjectId def = block(L"GR\u00DCN", {boxSolid({0, 0, 0}, 1, 2, 3), boxSolid({5, 0, 0}, 0.5, 0.25, 1e-3)});
    const std::vector<AcDbObjectId> ids = {
        box({0, 0, 0}, {1000, 0, 0}, L"0", 1),
        box({-0.0000004, 1e-7, 0}, {0, 333.3333335, 12.5}, L"0", 5),
        reference(def, AcGeMatrix3d::translation({100, -50, 0.125}), 3),
        reference(def, AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis)),
        reference(def, AcGeMatrix3d::scaling(2.0)),
    };
    const std::filesystem::path target = exportTo(ids, "mixed.stp");
    ASSERT_TRUE(std::filesystem::exists(target));
    ASSERT_NE(stp->getCurStpFilePtr(), nullptr);
    const CStringList& lines = stp->getCurStpFilePtr()->lines;
    ASSERT_GT(lines.GetCount(), 100);
    const std::filesystem::path old = qentest::testPath("list-writer.stp");
    ASSERT_TRUE(qenStrUtil::writeStringlistToFile(CString(old.wstring().c_str()), lines, qenStrUtil::ExchangeFileMode));
    EXPECT_EQ(qentest::readFile(target), qentest::readFile(old));
}

// Points and directions written again and again, and more of them than are remembered, each
// line as "%f" writes it: a remembered text is never another triple's.
TEST(StpLineWritersText, PointsAndDirectionsMetAgainAreWrittenAsPrintfWritesThem)
{
    std::vector<AcGePoint3d> points = {{0, 0, 0}, {-0.0, 0, 0}, {0, -0.0, 0}, {1e-7, -4e-7, 5e-7},
                                       {1e15, -2.5e12, 333.3333335}, {0.0000005, 0.0000015, -0.0000025}};
    for (int i = 0; i < 3000; ++i) {
        points.emplace_back(200.0 * (i % 100) + 0.1 * i, 200.0 * (i / 100) - 1e-3 * i, 30.0 * (i & 1));
        points.emplace_back(5.0, 0.5 * i, -5.0);
    }
    StpGenerator file;
    std::vector<std::string> expected;
    const auto printed = [](const char* entity, int n, double x, double y, double z) {
        char text[1200];
        std::snprintf(text, sizeof text, "#%i = %s('',(%f,%f,%f));", n, entity, x, y, z);
        return std::string(text);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const AcGePoint3d& p : points) {
            const int n = stpCartesianPoint(file, p);
            expected.push_back(printed("CARTESIAN_POINT", n, p.x, p.y, p.z));
            const AcGeVector3d v = p.asVector().isZeroLength() ? AcGeVector3d::kXAxis : p.asVector();
            const int d = stpDirection(file, v);
            AcGeVector3d u = v;
            u.normalize(AcGeContext::gTol);
            expected.push_back(printed("DIRECTION", d, u.x, u.y, u.z));
        }
    ASSERT_EQ(static_cast<std::size_t>(file.lines.GetCount()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::wstring line = file.lines.GetAt(i).str();
        ASSERT_EQ(std::string(line.begin(), line.end()), expected[i]) << i;
    }
}
