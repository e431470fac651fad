// VDI 3805 tables: fields, raw data, the dump and its hash, geometry codes, formula variables,
// record coordinate systems, the VDI log and the block entry points.
#include "VdiTestData.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiGeometryCodes.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CFortranString.h>
#include <halcore/CHashing.h>

#include <gtest/gtest.h>

using namespace vditest;

namespace {

// Data sets are loaded by name into the shared manager, so each test unloads them at its end.
// Table pointers taken from a set are therefore meant for the test that loaded it and should not
// be kept in static storage.
class Vdi3805TablesTest : public ::testing::Test {
protected:
    void TearDown() override { CMatManager::UnloadAll(); }
};

TEST_F(Vdi3805TablesTest, FieldsAndRawData)
{
    // The number at the start of a row is its depth: a row hangs below the nearest earlier row
    // that is one level up. So 970_01-4 and 970_02-5 are children of 970-3, 970_05-1 is a child of
    // 970_02-5, and 970-4 is on the top level again. Lookup paths join these names with dots.
    CMatTable* set = loadSet("Fields", {{0, "970-3", "Geometrie"},
                                        {1, "970_01-4", "a;b;c"},
                                        {1, "970_02-5", "G;1.5d2;7;x"},
                                        {2, "970_05-1", "z"},
                                        {0, "970-4", "Andere"}});
    const Vdi3805TablePtr record = table(set, L"970-3.970_01-4");
    ASSERT_TRUE(record && record->isValid());
    // Fields count from 1, and the table name supplies the first two: "970_01-4" with "a;b;c"
    // gives 1 = 970_01, 2 = 4, 3 = a, 4 = b, 5 = c. A number outside 1 to 5, negative ones
    // included, reads as empty text instead of failing.
    const struct {
        int field;
        const wchar_t* text;
    } fields[] = {{1, L"970_01"}, {2, L"4"}, {3, L"a"}, {5, L"c"}, {0, L""}, {-1, L""}, {6, L""}};
    for (const auto& f : fields)
        EXPECT_EQ(record->getRawStringAt(f.field), f.text) << f.field;
    // The raw data runs from the given field to the end of the record, with the name split into
    // its two fields. A start of 0 acts like 1, and a start past the last field gives empty text.
    const struct {
        int first;
        const wchar_t* text;
    } raw[] = {{1, L"970_01;4;a;b;c"}, {0, L"970_01;4;a;b;c"}, {2, L"4;a;b;c"}, {3, L"a;b;c"}, {5, L"c"}, {7, L""}};
    for (const auto& r : raw)
        EXPECT_EQ(record->getRawData(r.first), r.text) << r.first;

    // Index 5 does exist next to this record, but as 970_02-5. The sibling search stays within the
    // type 970_01, so it finds nothing.
    const Vdi3805TablePtr other = record->getSiblingViaIndex(5);
    ASSERT_FALSE(other) << "a sibling of another record type";
    const Vdi3805TablePtr geometry = table(set, L"970-3.970_02-5");
    // Field 4 is "1.5d2", with the Fortran exponent letter d: 1.5 times 10 to the power 2 is 150.
    // getIntAt works on this evaluated number, while getRawIntAt reads digits from the text and
    // stops at the point.
    EXPECT_DOUBLE_EQ(geometry->getDoubleAt(4), 150.0);
    EXPECT_EQ(geometry->getIntAt(4), 150);
    EXPECT_EQ(geometry->getRawIntAt(4), 1) << "the raw text's leading whole number";
    // Field 6 holds "x", which has no leading digits and so reads as 0.
    EXPECT_EQ(geometry->getRawIntAt(6), 0);
    EXPECT_EQ(geometry->getStringAt(3), L"G");
    EXPECT_EQ(geometry->getIntAt(5), 7);

    const Vdi3805TablePtr parent = record->getParent();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->getTableName(), L"970-3");
    EXPECT_EQ(parent->getSiblingViaIndex(4)->getTableName(), L"970-4");
    EXPECT_EQ(parent->getChildViaTableName(L"970_02-5")->getRawStringAt(2), L"5");
    // Names and types must match exactly: a trailing blank or a dropped zero ("970_2" for
    // "970_02") finds no child.
    EXPECT_FALSE(parent->getChildViaTableName(L"970_02-5 "));
    EXPECT_EQ(parent->getChildViaType(L"970_02")->getTableName(), L"970_02-5");
    EXPECT_FALSE(parent->getChildViaType(L"970_2"));
    EXPECT_FALSE(parent->getParent()->getParent()) << "the data set's table has no parent";

    // Three lines, depth first, "\r\n" between them.
    EXPECT_EQ(parent->getRawDataRecursively(),
              L"970;3;Geometrie\r\n970_01;4;a;b;c\r\n970_02;5;G;1.5d2;7;x\r\n970_05;1;z");
    // getNextChild moves pos on and sets it to null after the last child, which ends the loop.
    // Only direct children are visited, so 970_05-1, one level deeper, does not count and the
    // result is 2.
    POSITION pos = parent->getFirstChildPosition();
    int children = 0;
    while (pos != nullptr)
        children += parent->getNextChild(pos) ? 1 : 0;
    EXPECT_EQ(children, 2);
}

TEST_F(Vdi3805TablesTest, IntegersBeyondTheRangeGoToTheLogAndReadAsZero)
{
    // 88 digits are far beyond an int, so the conversion cannot succeed by wrapping round. Fields
    // 4 and 5 hold the same digits with opposite signs to test both ends of the range, and field 6
    // holds an ordinary 12.
    const std::string digits(88, '9');
    CMatTable* set = loadSet("Wide", {{0, "970-3", "Geometrie"}, {1, "970_02-5", "G;" + digits + ";-" + digits + ";12"}});
    const Vdi3805TablePtr record = table(set, L"970-3.970_02-5");
    ASSERT_TRUE(record && record->isValid());
    // The capture starts after the record has been loaded and checked, so the text below comes
    // from the number conversions.
    const LogCapture log;
    EXPECT_EQ(record->getIntAt(4), 0);
    EXPECT_EQ(record->getIntAt(5), 0);
    EXPECT_EQ(record->getRawIntAt(4), 0);
    EXPECT_EQ(record->getRawIntAt(5), 0);
    EXPECT_EQ(record->getIntAt(6), 12) << "a value in range as before";
    EXPECT_EQ(record->getRawIntAt(6), 12);
    const std::string text = log.text();
    // The message names the field and repeats the text as it stands in the record, so for field 5
    // the minus sign must come before the digits.
    for (const std::string field : {"4", "5"}) {
        EXPECT_NE(text.find("field " + field + " is no integer in range: " + (field == "5" ? "-" : "") + digits), std::string::npos)
            << text;
    }
    // The value in range must not be reported; a message for each conversion would flood the log.
    EXPECT_EQ(text.find("field 6"), std::string::npos);
}

TEST_F(Vdi3805TablesTest, HashCoversReferencedGeometry)
{
    // 970-1 references 970-2 and (missing) 970-9; 970-2 references 970-1 back.
    CMatTable* set = loadSet("Hash", {{0, "970-1", "Eins"},
                                      {1, "970_02-1", geometry("G", "RFER", {"", "", "", "2"})},
                                      {1, "970_02-2", geometry("G", "RFER", {"", "", "", "9"})},
                                      {0, "970-2", "Zwei"},
                                      {1, "970_02-1", geometry("G", "RFER", {"", "", "", "1"})},
                                      {0, "970-3", "Drei"},
                                      {1, "970_02-1", geometry("G", "RFER", {"", "", "", "9"})}});
    const Vdi3805TablePtr one = table(set, L"970-1");
    const Vdi3805TablePtr two = table(set, L"970-2");
    const Vdi3805TablePtr three = table(set, L"970-3");
    // 970-2 as part of 970-1: its reference back onto the path adds nothing.
    const CString twoInside = CHashing::md5(two->getRawDataRecursively());
    // The hash is taken over the table's own recursive dump, followed by "##" and the hash of each
    // table it refers to. Here 970-1 adds the part for 970-2, while its second reference, to the
    // missing 970-9, adds neither a hash nor a separator.
    EXPECT_EQ(one->getMD5hash(), CHashing::md5(one->getRawDataRecursively() + L"##" + twoInside));
    EXPECT_EQ(three->getMD5hash(), CHashing::md5(three->getRawDataRecursively())) << "a missing index adds no ##";
    // Asked directly, 970-2 takes in 970-1, and now the reference from 970-1 back to 970-2 is the
    // one left out. Its hash therefore differs from twoInside: a hash worked out inside another
    // table depends on the path and must not be stored as that table's own.
    EXPECT_EQ(two->getMD5hash(),
              CHashing::md5(two->getRawDataRecursively() + L"##" + CHashing::md5(one->getRawDataRecursively())));
    // An MD5 digest is 16 bytes, written as two hex digits each.
    EXPECT_EQ(one->getMD5hash().GetLength(), 32);
}

TEST_F(Vdi3805TablesTest, HashIsCachedUntilRecomputed)
{
    CMatTable* set = loadSet("Cache", {{0, "970-1", "Eins"}, {1, "970_02-1", "G;QUAD"}});
    const Vdi3805TablePtr one = table(set, L"970-1");
    const CString first = one->getMD5hash();
    set->GetChild(0)->GetChild(0)->AddRow(L"ignored");  // rows past the first are not the record
    CMatTable* record = set->GetChild(0)->GetChild(0);
    // The new child is marked as a VDI record and so becomes part of the recursive dump. The
    // content has now changed although the hash was already asked for.
    record->AddChild(L"970_04-1")->SetVdiRecord(true);
    // The plain call still returns the stored value. After changing a table, a caller has to pass
    // true to get a hash that fits the new content.
    EXPECT_EQ(one->getMD5hash(), first);
    EXPECT_NE(one->getMD5hash(true), first);
    // After the forced run, the plain call on the old wrapper must agree with a table looked up
    // afresh.
    EXPECT_EQ(table(set, L"970-1")->getMD5hash(), one->getMD5hash());
}

TEST_F(Vdi3805TablesTest, GeometryCodes)
{
    // The index is the code's place in a fixed list. 36 is the answer for text that is no code,
    // one past RFER at 35, and the comparison respects case and blanks: "quad" and "QUAD " are
    // both unknown.
    const struct {
        const wchar_t* code;
        int index;
    } codes[] = {{L"STRE", 0}, {L"SPLN", 3}, {L"EBEN", 4}, {L"QUAD", 8}, {L"TOBU", 15}, {L"TRKA", 23},
                 {L"RURB", 32}, {L"RFER", 35}, {L"quad", 36}, {L"", 36}, {L"QUAD ", 36}};
    for (const auto& c : codes)
        EXPECT_EQ(geometryCodeIndex(c.code), c.index) << CStringA(c.code).GetString();
    // The curve codes end at SPLN with index 3, and EBEN at 4 is the first that is no curve.
    // Inserting a code into the list would shift this border.
    EXPECT_TRUE(isCurveIndex(3));
    EXPECT_FALSE(isCurveIndex(4));
}

TEST_F(Vdi3805TablesTest, FormulaVariables)
{
    // The function text after the rows belongs to the last of them, 110-2; 110-1 stays without
    // variables. In a VAR line the number after the name sets the kind of value, and "#2" stands
    // for element 2 of the TGA key, counted from 0.
    CMatTable* set = loadSet("Vars", {{0, "100-1", "Gruppe"}, {1, "110-1", "Ohne"}, {1, "110-2", "Mit"}},
                             "FUNC\tGEOMETRIE\nVAR\tB\t1\t#2\nVAR\tT\t6\tFlach\nVAR\tR\t2\t0.5\n"
                             "ARR\tH\t2\t1\t300;#3\nARR\tN\t1\t0\t4\n");
    CMatTable* without = nullptr;
    CMatTable* with = nullptr;
    // FindTable reports success as 0 and hands the table back through its first argument.
    ASSERT_EQ(CMatManager::FindTable(without, set, L"100-1.110-1"), 0);
    ASSERT_EQ(CMatManager::FindTable(with, set, L"100-1.110-2"), 0);
    // Elements 2 and 3, 450 and 600, are the ones that "#2" and "#3" pick up; the elements not
    // listed are zero.
    int key[Cvdi3805Man::TgaElements] = {1, 2, 450, 600};
    CFortranString::setMacro(L"OLD", L"1");
    // Even a table without functions succeeds, sets _L and removes the macros left from before.
    // Without that clearing, a formula could pick up values of the product handled earlier.
    EXPECT_TRUE(CVdi3805Graphics::fillGeometrieVars(without, key));
    EXPECT_EQ(CFortranString::getMacroValue(L"_L"), L"200");
    EXPECT_FALSE(CFortranString::isMacro(L"OLD"));
    EXPECT_FALSE(CFortranString::isMacro(L"B"));

    EXPECT_TRUE(CVdi3805Graphics::fillGeometrieVars(with, key));
    EXPECT_EQ(CFortranString::getMacroValue(L"_L"), L"200");
    // The same key gives different text by kind: B has kind 1 and stays the whole number 450, T
    // has kind 6 and keeps its words, and R has kind 2 and is written with ten decimals.
    EXPECT_EQ(CFortranString::getMacroValue(L"B"), L"450");
    EXPECT_EQ(CFortranString::getMacroValue(L"T"), L"Flach");
    EXPECT_EQ(CFortranString::getMacroValue(L"R"), L"0.5000000000");
    // Leading count 1: the array starts with one empty entry.
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 1), L"");
    // Array entries count from 1, so the one empty leading entry moves 300 to H(2) and element 3
    // of the key, 600, to H(3). N has a leading count of 0 and starts with its value 4 at once.
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 2), L"300.0000000000");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"H", 3), L"600.0000000000");
    EXPECT_EQ(CFortranString::getArrayMacroValue(L"N", 1), L"4");
    // Fields read them as formulas.
    CMatTable* records = loadSet("VarUse", {{0, "970-1", "x"}, {1, "970_02-1", "G;B/2+H(2)"}});
    // B/2 is 450/2 = 225 and H(2) is 300, together 525.
    EXPECT_DOUBLE_EQ(table(records, L"970-1.970_02-1")->getDoubleAt(4), 525.0);
    // The macros are static and not tied to a data set, so unloading the sets in TearDown does not
    // remove them. They are cleared here to keep them out of later tests.
    CFortranString::clear();
}

TEST_F(Vdi3805TablesTest, CoordinateSystemsAreMadeOrthonormal)
{
    const LogCapture log;
    // After scaling to length 1, the first pair has a dot product of about 0.01, which is put
    // right silently. The second has about 0.707 and is reported. The third is at right angles
    // already and only needs its lengths changed, so it gives no warning either.
    const struct {
        AcGeVector3d x, y;
        bool warns;
    } cases[] = {
        {{1, 0, 0}, {0.01, 1, 0}, false},
        {{1, 0, 0}, {1, 1, 0}, true},
        {{2, 0, 0}, {0, 3, 0}, false},
    };
    for (const auto& c : cases) {
        AcGeVector3d x = c.x, y = c.y, z;
        // One capture runs through all cases, so the length before the call marks where this
        // case's messages begin.
        const std::size_t before = log.text().size();
        CVdi3805Graphics::correctCoordSystem(x, y, z, L"QUAD", 7);
        // x keeps its direction and y gives up its part along x: (1, 1, 0) becomes (0, 1, 0). z is
        // filled in as the third axis of the system.
        EXPECT_TRUE(x.isEqualTo(AcGeVector3d(1, 0, 0)));
        EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, 1, 0))) << y.x << " " << y.y << " " << y.z;
        EXPECT_TRUE(z.isEqualTo(AcGeVector3d(0, 0, 1)));
        const std::string written = log.text().substr(before);
        EXPECT_EQ(written.find("Correcting incorrect coordinate system vectors") != std::string::npos, c.warns)
            << written;
        if (c.warns) {
            // The message shows the vectors after scaling but before the correction, so (1, 1, 0)
            // appears as (0.707107, 0.707107, 0). The id is padded with blanks to a fixed width.
            EXPECT_NE(written.find("  WARNING QUAD (id =     7): Correcting incorrect coordinate system vectors (which "
                                   "are not orthogonal): (1.000000, 0.000000, 0.000000) / (0.707107, 0.707107, "
                                   "0.000000)\n"),
                      std::string::npos)
                << written;
        }
    }
    // A zero vector has no direction and cannot be scaled to length 1; this gets a message of its
    // own.
    AcGeVector3d x(0, 0, 0), y(0, 1, 0), z;
    CVdi3805Graphics::correctCoordSystem(x, y, z, L"ZYLI", 2);
    EXPECT_NE(log.text().find("WARNING ZYLI (id =     2): vector normalization failed"), std::string::npos);
}

TEST_F(Vdi3805TablesTest, LogHeaderPrecedesTheFirstMessageOnly)
{
    {
        const LogCapture log;
        // Setting a header writes nothing yet. It is held back until the first message, so a
        // record without messages leaves no header in the log.
        setVdiLogHeader(L"\r\nGeometrie-Daten (%s) für %s:\r\n", L"e02_Coarse", L"970-3");
        writeVdiLog(L"WARNING: one\r\n");
        writeVdiLog(L"INFO: two\r\n");
        // In the file, a line of 88 # signs comes before the header, each message is indented by
        // two blanks, "\r\n" becomes "\n", and the umlaut is stored as its two UTF-8 bytes.
        const std::string expected = std::string(88, '#') + "\nGeometrie-Daten (e02_Coarse) f\xC3\xBCr 970-3:\n  WARNING: "
                                                             "one\n  INFO: two\n";
        EXPECT_EQ(log.text(), expected);
        EXPECT_EQ(log.text().find('\r'), std::string::npos);
        EXPECT_NE(CStringA(vdiLogFilePath()).Find("VdiErrorLog.txt"), -1);
        EXPECT_TRUE(std::filesystem::exists(qentest::testDir() / "drive" / "Logs" / "VdiErrorLog.txt"))
            << "in the logger's folder";
    }
    // Switched off: nothing is written (and a header set then is spent by the dropped message).
    const std::size_t size = LogCapture::read().size();
    setVdiLogHeader(L"Kopf");
    writeVdiLog(L"ERROR: dropped\r\n");
    EXPECT_EQ(LogCapture::read().size(), size);
    const LogCapture log;
    writeVdiLog(L"INFO: after\r\n");
    // The file starts with the message itself: "Kopf" did not wait for the log to be switched on
    // again.
    EXPECT_EQ(log.text(), "  INFO: after\n");
}

// Counts the records in the block table. The iterator skips erased ones by default, so a block
// that was made and then erased does not show. Model and paper space are counted too, so callers
// compare with a count taken before the build. Returns -1 if the table cannot be opened.
int liveBlocks(AcDbDatabase& db)
{
    AcDbBlockTable* blocks = nullptr;
    if (db.getSymbolTable(blocks, AcDb::kForRead) != Acad::eOk)
        return -1;
    AcDbBlockTableIterator* it = nullptr;
    blocks->newIterator(it);
    int count = 0;
    for (; !it->done(); it->step())
        ++count;
    // The caller owns the iterator, and the table has to be closed again, or the next build could
    // not open it for writing.
    delete it;
    blocks->close();
    return count;
}

TEST_F(Vdi3805TablesTest, EntryPointsLeaveNoBlockWithoutProduct)
{
    // Element 15 of the TGA number, counted from 0, picks the variant table 700-1 or 700-2. The
    // value 3 in 720-1 names the geometry table 970-3, whose only record is of the coarse type
    // 970_02.
    CMatTable* set = loadSet("Entry", {{0, "100-1", "Gruppe"},
                                       {1, "110-1", "Produkt"},
                                       {2, "700-1", "Variante A"},
                                       {3, "720-1", "3"},
                                       {2, "700-2", "Variante B"},
                                       {0, "970-3", "Geometrie"},
                                       {1, "970_02-1", geometry("G", "QUAD", {"10", "10", "10"})}});
    AcDbDatabase db;
    const int before = liveBlocks(db);
    // Element 15 is 0 (two variant tables: nothing completes it), a missing product and a missing
    // variant table.
    for (const wchar_t* tga : {L"1.1", L"1.9.0.0.0.0.0.0.0.0.0.0.0.0.0.1", L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.7"}) {
        EXPECT_TRUE(CVdi3805Graphics::createBtrFromTgaNr(&db, set, tga, EDetailMode::e02_Coarse, true).isNull())
            << CStringA(tga).GetString();
        EXPECT_EQ(liveBlocks(db), before) << CStringA(tga).GetString();
    }
    AcDbObjectId id;
    // The key form cannot find the data set "Nope" and reports this as false.
    EXPECT_FALSE(CVdi3805Graphics::createBtrFromTgaNr(id, L"ZZ", L"Nope", L"1.1", EDetailMode::e03_Fine));
    // Called directly with a table that exists: 970-3 has coarse geometry only, so the fine level
    // has nothing to draw and the result is null.
    EXPECT_TRUE(CVdi3805Graphics::createBtrFrom970TableWrapper(&db, table(set, L"970-3"), EDetailMode::e03_Fine, false,
                                                               nullptr)
                    .isNull());
    // The set has no 920 record, so this entry point has nothing to start from and must not leave
    // a block either.
    CMatTable* record920 = nullptr;
    EXPECT_TRUE(
        CVdi3805Graphics::createBtrFrom920(&db, set, EDetailMode::e02_Coarse, true, record920, L"1.1").isNull());
    EXPECT_EQ(liveBlocks(db), before);
    // The variant whose geometry builds: one block.
    EXPECT_FALSE(
        CVdi3805Graphics::createBtrFromTgaNr(&db, set, L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1", EDetailMode::e02_Coarse, true)
            .isNull());
    EXPECT_EQ(liveBlocks(db), before + 1);
}

// Counts the entities of a block, or returns -1 if it cannot be opened. The test tables hold
// different numbers of geometry records, so the count tells which table was built.
int entitiesOf(AcDbObjectId blockId)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
        return -1;
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    int count = 0;
    for (; !it->done(); it->step())
        ++count;
    delete it;
    block->close();
    return count;
}

// Variant rows in order: a positive field must equal its TGA element, 0 matches anything; the
// first matching row whose geometry builds ends the search, a matching row without geometry of
// the level does not.
TEST_F(Vdi3805TablesTest, VariantRowsMatchTheTgaNumberAndTheFirstWithGeometryWins)
{
    const std::string one = geometry("G", "QUAD", {"10", "10", "10"});
    // Field 3 of a 720 row names the 970 table, and the fields from 4 on are compared with the TGA
    // elements from 2 on. 970-6 has three coarse records, 970-5 two, 970-3 one, and 970-4 only a
    // fine one.
    CMatTable* set = loadSet("Variants", {{0, "100-1", "Gruppe"},
                                          {1, "110-1", "Produkt"},
                                          {2, "700-1", "Variante"},
                                          {3, "720-1", "6;9"},  // field 4: TGA element 2 must be 9
                                          {3, "720-2", "4;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0"},
                                          {3, "720-3", "3;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0"},
                                          {3, "720-4", "5"},
                                          {0, "970-3", "Geometrie"},
                                          {1, "970_02-1", one},
                                          {0, "970-4", "Nur fein"},
                                          {1, "970_03-1", one},
                                          {0, "970-5", "Zwei"},
                                          {1, "970_02-1", one},
                                          {1, "970_02-2", one},
                                          {0, "970-6", "Drei"},
                                          {1, "970_02-1", one},
                                          {1, "970_02-2", one},
                                          {1, "970_02-3", one}});
    // With element 2 at 0 or 7, row 720-1 asks for 9 and drops out, 720-2 matches but leads to the
    // fine-only 970-4, and 720-3 builds one entity from 970-3. With 9, 720-1 wins with the three
    // of 970-6. Two entities would mean that the search had run on to 720-4.
    struct Case {
        const wchar_t* tga;
        int entities;
    } cases[] = {
        {L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1", 1},  // 720-1 does not match, 720-2 builds nothing, 720-3
        {L"1.1.7.8.0.0.0.3.0.0.0.0.0.0.0.1.4.4", 1},
        {L"1.1.9.0.0.0.0.0.0.0.0.0.0.0.0.1", 3},  // 720-1
    };
    for (const Case& c : cases) {
        AcDbDatabase db;
        const int before = liveBlocks(db);
        // The retry is off, since otherwise the fine geometry of 970-4 could fill the block and
        // 720-2 would win.
        const AcDbObjectId id = CVdi3805Graphics::createBtrFromTgaNr(&db, set, c.tga, EDetailMode::e02_Coarse, false);
        ASSERT_FALSE(id.isNull()) << CStringA(c.tga).GetString();
        EXPECT_EQ(entitiesOf(id), c.entities) << CStringA(c.tga).GetString();
        // The row that matched without building anything must not leave a second block behind.
        EXPECT_EQ(liveBlocks(db), before + 1);
    }
}

// The key form looks the data set up as "<code>\<name>" and builds into the working database;
// a product whose rows all lack geometry of the level leaves no block behind.
TEST_F(Vdi3805TablesTest, KeyFormFindsTheDataSetAndLeavesNoEmptyBlock)
{
    CMatTable* set = loadSet("KeyForm", {{0, "100-1", "Gruppe"},
                        {1, "110-1", "Produkt"},
                        {2, "700-1", "Variante"},
                        {3, "720-1", "3"},
                        {3, "720-2", "4"},
                        {2, "700-2", "Ohne"},
                        {3, "720-1", "4"},
                        {0, "970-3", "Geometrie"},
                        {1, "970_02-1", geometry("G", "QUAD", {"10", "10", "10"})},
                        {0, "970-4", "Nur fein"},
                        {1, "970_03-1", geometry("G", "QUAD", {"10", "10", "10"})}});
    AcDbDatabase db;
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    // From here to the restoring call at the end, the checks are EXPECT and not ASSERT: a failed
    // ASSERT would return at once and leave the working database pointing to a local object that
    // is gone.
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    const int before = liveBlocks(db);
    AcDbObjectId id;
    // Element 15 is 1 and picks 700-1. Its first row leads to 970-3, which has coarse geometry, so
    // the second row is not needed.
    EXPECT_TRUE(CVdi3805Graphics::createBtrFromTgaNr(id, L"ZZ", L"KeyForm", L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
                                                     EDetailMode::e02_Coarse));
    EXPECT_EQ(entitiesOf(id), 1);
    EXPECT_EQ(id.database(), &db);
    EXPECT_EQ(liveBlocks(db), before + 1);

    // Variant table 2: its only row has fine geometry alone, and the key form makes no retry.
    AcDbObjectId untouched = id;
    EXPECT_FALSE(CVdi3805Graphics::createBtrFromTgaNr(untouched, L"ZZ", L"KeyForm", L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.2",
                                                      EDetailMode::e02_Coarse));
    EXPECT_TRUE(untouched.isNull()) << "the null id of the failed build";
    EXPECT_EQ(liveBlocks(db), before + 1) << "the empty block is erased";
    // An unknown data set leaves the out parameter alone.
    AcDbObjectId kept = id;
    // The search for the data set comes first, and when it fails the id is not written. The failed
    // build above did reach the assignment, so there the old id was replaced by null.
    EXPECT_FALSE(CVdi3805Graphics::createBtrFromTgaNr(kept, L"ZZ", L"Nope", L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
                                                      EDetailMode::e02_Coarse));
    EXPECT_EQ(kept, id);
    // 920 form and the table form: no geometry of the level, no block.
    EXPECT_TRUE(CVdi3805Graphics::createBtrFrom970TableWrapper(&db, table(set, L"970-4"),
                                                               EDetailMode::e02_Coarse, false, nullptr)
                    .isNull());
    EXPECT_EQ(liveBlocks(db), before + 1);
    // This has to happen before db goes out of scope.
    acdbHostApplicationServices()->setWorkingDatabase(previous);
}

// A retry fills the other detail level into the same block when the asked one has no geometry:
// coarse and fine swap, with or without manufacturer detail; the symbol level has none.
TEST_F(Vdi3805TablesTest, ARetryFillsTheOtherDetailLevelIntoTheSameBlock)
{
    // Builds a product whose single geometry record has the type given in kind, 970_03 for fine or
    // 970_02 for coarse, so that one of the two levels is always empty.
    const auto product = [](const char* name, const char* kind) {
        return loadSet(name, {{0, "100-1", "Gruppe"},
                              {1, "110-1", "Produkt"},
                              {2, "700-1", "Variante"},
                              {3, "720-1", "3"},
                              {0, "970-3", "Geometrie"},
                              {1, kind, geometry("G", "QUAD", {"10", "10", "10"})}});
    };
    CMatTable* fineOnly = product("RetryFine", "970_03-1");
    CMatTable* coarseOnly = product("RetryCoarse", "970_02-1");
    const wchar_t* tga = L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1";
    // Each swap is tested with the retry on, and the two plain levels also with it off, where the
    // same data must give nothing. The symbol, space and manufacturer detail modes have no partner
    // level, so for them the retry flag changes nothing.
    struct Case {
        CMatTable* set;
        EDetailMode::Type mode;
        bool retry;
        bool built;
    } cases[] = {
        {fineOnly, EDetailMode::e02_Coarse, true, true},
        {fineOnly, EDetailMode::e02_Coarse, false, false},
        {fineOnly, EDetailMode::e02_CoarseNoHrstDtl, true, true},
        {coarseOnly, EDetailMode::e03_Fine, true, true},
        {coarseOnly, EDetailMode::e03_FineNoHrstDtl, true, true},
        {coarseOnly, EDetailMode::e03_Fine, false, false},
        {fineOnly, EDetailMode::e05_Symbol, true, false},
        {coarseOnly, EDetailMode::e11_ProductSpace, true, false},
        {coarseOnly, EDetailMode::e12_OperatingSpace, true, false},
        {fineOnly, EDetailMode::e13_PlacementSpace, true, false},
        {coarseOnly, EDetailMode::e14_InstallationSpace, true, false},
        {fineOnly, EDetailMode::e20_Herstellerdetail, true, false},
    };
    for (const Case& c : cases) {
        AcDbDatabase db;
        const int before = liveBlocks(db);
        const AcDbObjectId id = CVdi3805Graphics::createBtrFromTgaNr(&db, c.set, tga, c.mode, c.retry);
        EXPECT_EQ(!id.isNull(), c.built) << EDetailMode::name(c.mode) << " retry " << c.retry;
        // A retry that also finds nothing must erase the block it was meant to fill, so the count
        // goes back to what it was.
        EXPECT_EQ(liveBlocks(db), before + (c.built ? 1 : 0)) << EDetailMode::name(c.mode) << ": one block or none";
    }
}

// The retry keeps the manufacturer detail of the level asked for: without it (4 and 5) a
// reference to a logo table stays out of the other level as well.
TEST_F(Vdi3805TablesTest, ARetryWithoutManufacturerDetailLeavesLogosOut)
{
    // The logo table 970-8 gets the same record type as the product's own geometry. So if the logo
    // is absent from the block, the detail mode has kept it out and not a lack of geometry at that
    // level.
    const auto product = [](const char* name, const std::string& kind) {
        return loadSet(name, {{0, "100-1", "Gruppe"},
                              {1, "110-1", "Produkt"},
                              {2, "700-1", "Variante"},
                              {3, "720-1", "3"},
                              {0, "970-3", "Geometrie"},
                              {1, kind + "-1", geometry("G", "QUAD", {"10", "10", "10"})},
                              {1, kind + "-2", geometry("G", "RFER", {"", "", "", "8"})},
                              {0, "970-8", "Firmen-Logo"},
                              {1, kind + "-1", geometry("G", "QUAD", {"5", "5", "5"})}});
    };
    CMatTable* fineOnly = product("LogoRetryFine", "970_03");
    CMatTable* coarseOnly = product("LogoRetryCoarse", "970_02");
    // 2 is the product's own QUAD plus the logo brought in through the RFER record with index 8; 1
    // is the QUAD alone. The last case finds its level at once and needs no retry, which shows
    // that the direct way leaves the logo out too.
    struct Case {
        CMatTable* set;
        EDetailMode::Type mode;
        int entities;
    } cases[] = {
        {fineOnly, EDetailMode::e02_Coarse, 2},          {fineOnly, EDetailMode::e02_CoarseNoHrstDtl, 1},
        {coarseOnly, EDetailMode::e03_Fine, 2},          {coarseOnly, EDetailMode::e03_FineNoHrstDtl, 1},
        {coarseOnly, EDetailMode::e02_CoarseNoHrstDtl, 1},
    };
    for (const Case& c : cases) {
        AcDbDatabase db;
        const AcDbObjectId id =
            CVdi3805Graphics::createBtrFromTgaNr(&db, c.set, L"1.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1", c.mode, true);
        // Leaving out the logo must not empty the block: the QUAD remains, so a block is expected
        // in each case.
        ASSERT_FALSE(id.isNull()) << EDetailMode::name(c.mode);
        EXPECT_EQ(entitiesOf(id), c.entities) << EDetailMode::name(c.mode);
    }
}

}  // namespace
