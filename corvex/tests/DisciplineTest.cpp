// Disciplines: the medium set and the trade a discipline names.
#include "LayerPartTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <string>

using DisciplineTest = LayerPartTest;

// VL is added twice and the set is then assigned from the object's own getter; neither may change
// the result of two media.
TEST_F(DisciplineTest, MediaAreASetFiledOnceEach)
{
    qenDisciplineRecord discipline;
    discipline.addMedium(L"VL");
    discipline.addMedium(L"RL");
    discipline.addMedium(L"VL");
    discipline.setMediums(discipline.getMediums());
    EXPECT_EQ(discipline.getMediums(), (qenDisciplineRecord::MediumSet{L"RL", L"VL"}));

    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(discipline.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    HostObjectFields host;
    // The fields have to be read in filing order to reach the count: host fields, then the base
    // record's version, flag and two strings, then the discipline's version and one string.
    ASSERT_EQ(host.dwgInFields(&filer), Acad::eOk);
    std::int32_t version = 0;
    bool active = true;
    std::wstring text;
    ASSERT_EQ(filer.readInt32(&version), Acad::eOk);  // base record
    ASSERT_EQ(filer.readBool(&active), Acad::eOk);
    ASSERT_EQ(filer.readString(text), Acad::eOk);
    ASSERT_EQ(filer.readString(text), Acad::eOk);
    ASSERT_EQ(filer.readInt32(&version), Acad::eOk);  // the discipline's own
    EXPECT_EQ(version, 1);
    ASSERT_EQ(filer.readString(text), Acad::eOk);
    std::int32_t count = 0;
    ASSERT_EQ(filer.readInt32(&count), Acad::eOk);
    // Two, not three: the repeated VL is not filed.
    EXPECT_EQ(count, 2);

    discipline.removeMedium(L"VL");
    EXPECT_FALSE(discipline.hasMedium(L"VL"));
    EXPECT_TRUE(discipline.hasMedium(L"RL"));
}

TEST_F(DisciplineTest, TheTradeIsFoundByItsKeyInTheWorkingDrawing)
{
    addRow(qenGewerkeManager::instance(), L"H", L"HZG");
    qenDisciplineRecord discipline;
    discipline.setGewerkDictKey(L"X");
    // No row has the key X, so there is no record, and the layer key falls back to an empty text
    // instead of failing.
    EXPECT_EQ(discipline.openGewerkRecord(), nullptr);
    EXPECT_STREQ(discipline.getGewerkLayerKey(), L"");
    discipline.setGewerkDictKey(L"H");
    // The key H leads to the row added above, whose layer key is HZG.
    EXPECT_STREQ(discipline.getGewerkLayerKey(), L"HZG");
}
