// Reading drawing variables again and again, with the drawing changed between the reads in ways
// that move, replace or hide the variables dictionary: each read answers as a first one would.
#include "QeNtarVarsFixture.h"

#include <acad/AcDbObjectPointer.h>

#include <functional>
#include <memory>

TEST_F(QeNtarVarsTest, RepeatedReadsFollowEveryChangeOfTheDictionary)
{
    ASSERT_EQ(vars->make(L"V", 10, eVarSaveDwg), 2);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 10);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 10);

    // The named-object dictionary open for read elsewhere: the store cannot open it for write.
    {
        AcDbDictionaryPointer nod(db->namedObjectsDictionaryId(), AcDb::kForRead);
        EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), -1);
    }
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 10);

    // Another dictionary under the store's key.
    const AcDbObjectId first = varsDictId();
    {
        AcDbDictionaryPointer nod(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        auto* replacement = new AcDbDictionary;
        AcDbObjectId id;
        ASSERT_EQ(nod->setAt(L"qeNtar", replacement, id), Acad::eOk);
        replacement->close();
    }
    ASSERT_NE(varsDictId(), first);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), -1);
    ASSERT_EQ(vars->make(L"V", 20, eVarSaveDwg), 2);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 20);

    // The dictionary erased: the next read makes an empty one again.
    {
        AcDbDictionaryPointer dict(varsDictId(), AcDb::kForWrite);
        ASSERT_EQ(dict->erase(), Acad::eOk);
    }
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), -1);
    EXPECT_FALSE(varsDictId().isNull());
    EXPECT_EQ(entryCount(varsDictId()), 0);

    // Another drawing, made after this one went.
    ASSERT_EQ(vars->make(L"V", 30, eVarSaveDwg), 2);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 30);
    closeAllDocuments();
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    db = acDocManager->curDocument()->database();
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), -1);
    ASSERT_EQ(vars->make(L"V", 40, eVarSaveDwg), 2);
    EXPECT_EQ(vars->getInt(L"V", eVarSaveDwg, -1), 40);
}
