// Catalogue values wider than the form their field is filed in: refused when the catalogue is
// read, refused by the writer.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/acutPrint.h>

#include <cmath>
#include <limits>

TEST(CatalogFieldWidth, IntegerFormsHoldTheirRangeOnly)
{
    using qenFieldTable::Filed;
    // The cases sit on both sides of the limits of each integer form: 127 and 128, -128 and -129,
    // 32767 and 32768, and the two ends of 32 bits. Double and Bool are expected to take values
    // far beyond those.
    struct Case {
        Filed as;
        double value;
        bool fits;
    };
    // NaN compares false with any bound, so a check that only rejects values below the minimum or
    // above the maximum would let it through. The expected answer is a refusal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 127.9 fits an Int8 because the conversion drops the fraction and leaves 127; what counts is
    // the number after truncation.
    for (const Case& c : {Case{Filed::Int8, 127, true}, Case{Filed::Int8, -128, true}, Case{Filed::Int8, 128, false},
                          Case{Filed::Int8, 200, false}, Case{Filed::Int8, -129, false}, Case{Filed::Int8, 127.9, true},
                          Case{Filed::Int16, 32767, true}, Case{Filed::Int16, -32768, true},
                          Case{Filed::Int16, 32768, false}, Case{Filed::Int16, 800720, false},
                          Case{Filed::Int32, 2147483647.0, true}, Case{Filed::Int32, 2147483648.0, false},
                          Case{Filed::Int32, -2147483649.0, false}, Case{Filed::Int32, 1e88, false},
                          Case{Filed::Int32, nan, false}, Case{Filed::Int16, HUGE_VAL, false},
                          Case{Filed::Double, 1e300, true}, Case{Filed::Bool, 800720, true}})
        EXPECT_EQ(qenFieldTable::fits(c.as, c.value), c.fits) << static_cast<int>(c.as) << " " << c.value;
}

// Follows one field through reading, filing and saving. Narrowed to 16 bits, 800720 would become
// 800720 - 12 * 65536 = 14288, a believable but wrong width, which is why a refusal is expected at
// each stage.
TEST_F(DuctCatalogTest, AFrameWidthBeyondItsInt16IsRefusedOnReadAndOnSave)
{
    // The command line text is shared by the whole process; clearing it makes the searches below
    // see the messages of this load.
    qenacad::commandLine().clear();
    qenPartsDataDict* dict = load(L"Profilrahmen", L"D {\n Items {\n"
                                                   L"  R1=F1::frei:-:800:800720:2:0.25:3:0.50\n"
                                                   L"  R2=F2::SB30:+:10000:30:0:0.3:3:0.25\n"
                                                   L"  R3=F3::SB40:k:20000:40:-40000:0.3:3:0.25\n }\n}\n");
    const auto ids = records(dict);
    dict->close();
    // This has to hold before ids[0] is used. The record that remains is F2, whose values are all
    // in range.
    ASSERT_EQ(ids.size(), 1u) << "the records with values too wide are skipped";
    const std::wstring& log = qenacad::commandLine().text();
    EXPECT_NE(log.find(L"F1 skipped: rahmenbreite = 800720"), std::wstring::npos) << std::string(log.begin(), log.end());
    EXPECT_NE(log.find(L"F3 skipped: zweiterWert = -40000"), std::wstring::npos);
    {
        // The inner block matters: the record is open for write, and the pointer closes it at the
        // end of the block, before the drawing is saved.
        AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> record(ids[0], AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_EQ(record->rahmenbreite, 30);
        AcDbDwgMemoryFiler fits(AcDb::kFileFiler);
        // The same record files without error while the width is 30, so the error further down can
        // only come from the new width.
        EXPECT_EQ(record->dwgOutFields(&fits), Acad::eOk);
        // Set in the drawing: the writer refuses it instead of filing a narrowed number.
        record->rahmenbreite = 800720;
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        EXPECT_EQ(record->dwgOutFields(&filer), Acad::eInvalidInput);
    }
    const std::wstring path = qentest::testPath("frames.dwg").wstring();
    // The save passes on the error code the record's writer gave, and no file is left behind under
    // the target name.
    EXPECT_EQ(db->saveAs(path.c_str()), Acad::eInvalidInput);
    EXPECT_FALSE(std::filesystem::exists(qentest::testPath("frames.dwg")));
}
