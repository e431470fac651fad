/*
 * Checks that the viewport functions can be found by symbol name and that they follow the working
 * database.
 */
#include <acad/AcDbSymbolTable.h>
#include <acad/acedViewport.h>

#include <dlfcn.h>

#include "EdFixture.h"

namespace {

using ViewportTest = EdDocumentTest;

TEST_F(ViewportTest, ModulesBindTheViewportFunctionsByName)
{
    // The names modules translate "?acedActiveViewportId@@YA?AVAcDbObjectId@@XZ" and
    // "?acedVports2VportTableRecords@@YA?AW4ErrorStatus@Acad@@XZ" into.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_Z20acedActiveViewportIdv"), nullptr);
    // The lookup searches the whole running process, so the functions must be exported under their
    // exact mangled names.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_Z28acedVports2VportTableRecordsv"), nullptr);
}

TEST_F(ViewportTest, ActiveViewportIsTheActiveRecordOfTheWorkingDatabase)
{
    AcDbViewportTable* table = nullptr;
    ASSERT_EQ(db->getViewportTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId expected;
    EXPECT_EQ(table->getAt(L"*Active", expected), Acad::eOk);
    table->close();
    EXPECT_FALSE(expected.isNull());
    EXPECT_EQ(acedActiveViewportId(), expected);
    EXPECT_EQ(acedVports2VportTableRecords(), Acad::eOk);

    // With no working database, one function answers with a null id and the other with an error
    // status.
    ASSERT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    EXPECT_TRUE(acedActiveViewportId().isNull());
    EXPECT_EQ(acedVports2VportTableRecords(), Acad::eNoDatabase);
}

}  // namespace
