// A whole STEP export written by the line list against the list writer it replaces: the file
// holds exactly the bytes that writer makes of the same lines.
#include "StpExportFixture.h"

#include <halcore/qenStrUtil.h>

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
