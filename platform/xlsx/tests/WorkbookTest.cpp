/*
 * Checks the workbook library from both sides: what it writes is read back by openpyxl and by
 * itself, and packages made by Python scripts are read by it. The fixture gives each test its own
 * directory, and the scripts and most workbooks live there. Python is the independent party: it
 * confirms written cells, builds inputs the library is not asked to write here, and patches the
 * sizes a package declares. Opening oversized parts happens in a forked child under an address
 * space bound, so that a runaway allocation ends as an exit code and not as the end of the test
 * run.
 */
#include <xlsx/OpenXLSX.hpp>

#include <gtest/gtest.h>
#include <qentest/TestEnv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace OpenXLSX;

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name in the path keeps tests of this fixture apart when they run at the same
        // time.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("xlsx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, since TearDown does not run after a
        // crash.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs a Python script and answers what it printed; an empty text when it failed.
    std::string python(const std::string& script)
    {
        // A second call in the same test overwrites the first script; that is fine because each
        // call waits for Python to end.
        const std::filesystem::path file = dir / "script.py";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before Python starts to read it.
        std::ofstream(file) << script;
        // The quotes keep a path with spaces as one shell argument, and 2>&1 puts a Python
        // traceback into the text that the failed expectation prints.
        const std::string command = std::string(QEN_PYTHON3).append(" '").append(file.string()).append("' 2>&1");
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        // A line longer than 511 characters arrives in several pieces, which the appending joins
        // again.
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        // A pipe that could not be opened gives -1, whose exit status part is 255, so it fails the
        // expectation below like a failed script.
        const int status = pipe ? pclose(pipe) : -1;
        // An EXPECT does not stop the test: after a failure the caller still gets the collected
        // output and goes on.
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        return out;
    }

    // Sets the uncompressed size the package declares for the part, in its central directory and
    // local header.
    void declareSize(const std::string& path, const std::string& part, std::uint64_t size)
    {
        // Walks the central directory entries by their signature PK 01 02. The name length is at
        // offset 28 and the name at 46; on a match the size at offset 24 is overwritten, then the
        // one at offset 22 of the local header, whose position the entry holds at offset 42. Both
        // have to change so that a reader sees the same false size whichever header it uses. The
        // compressed data stays as it was. The size is packed as 32 bits, so a larger value makes
        // the script fail.
        python("import struct\n"
               "p = r'''" + path + "'''\n"
               "b = bytearray(open(p, 'rb').read())\n"
               "i = b.find(b'PK\\x01\\x02')\n"
               "while i >= 0:\n"
               "    n = struct.unpack_from('<H', b, i + 28)[0]\n"
               "    if bytes(b[i + 46:i + 46 + n]) == b'" + part + "':\n"
               "        struct.pack_into('<I', b, i + 24, " + std::to_string(size) + ")\n"
               "        struct.pack_into('<I', b, struct.unpack_from('<I', b, i + 42)[0] + 22, " + std::to_string(size) + ")\n"
               "    i = b.find(b'PK\\x01\\x02', i + 4)\n"
               "open(p, 'wb').write(b)\n");
    }

    std::filesystem::path dir;
};

// AddressSanitizer reserves its shadow memory up front: a bound on the address space breaks it.
#if defined(__SANITIZE_ADDRESS__)
#define QEN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The inner #if stands on its own line because a compiler without __has_feature could not parse it
// in the same condition as the defined() test.
#define QEN_ADDRESS_SANITIZER 1
#endif
#endif

// Opens the workbook in a child process whose address space may grow by 100 MB at the most;
// the child's exit code: 0 refused with a message naming the part as too large, 1 opened,
// 2 refused otherwise, 3 out of memory.
int openWithin100MB(const std::string& path, const std::string& part)
{
    // The limit is set in the child only, so the test process keeps its own address space
    // unbounded.
    const pid_t child = ::fork();
    if (child == 0) {
#if !defined(QEN_ADDRESS_SANITIZER)
        // The first number in statm is the total size of the process in pages. If it cannot be
        // read, pages stays 0 and the bound is 100 MB in total.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // The child starts with everything the parent has mapped, so the bound is the present size
        // plus 100 MB. With 50000 pages of 4096 bytes that is 204800000 + 104857600 = 309657600
        // bytes.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (100u << 20);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
#endif
        // Each way out uses _exit, which skips the exit handlers and stream buffers copied from
        // the parent; with a plain return the child would carry on running the remaining tests.
        try {
            XLDocument document;
            document.open(path);
            ::_exit(1);
        } catch (const XLException& error) {
            ::_exit(std::string(error.what()) == "workbook part too large: " + part ? 0 : 2);
        } catch (const std::bad_alloc&) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus its number, for example 137 for SIGKILL, which
    // cannot be mistaken for the codes 0 to 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(WorkbookTest, AddressesBothWays)
{
    EXPECT_EQ(XLDocument::cellAddress(1, 1), "A1");
    EXPECT_EQ(XLDocument::cellAddress(12, 26), "Z12");
    EXPECT_EQ(XLDocument::cellAddress(3, 27), "AA3");
    // XFD is the last column: 24 * 676 + 6 * 26 + 4 = 16384.
    EXPECT_EQ(XLDocument::cellAddress(1, 16384), "XFD1");
    // Coordinates come as row first, then column: AB is 1 * 26 + 2 = 28.
    EXPECT_EQ(XLDocument::cellCoordinates("AB10"), std::make_pair(10u, static_cast<std::uint16_t>(28)));
    // The last two lie one past the edge: XFE is column 16385, and 1048577 is one more than the
    // 1048576 rows of a sheet.
    for (const char* bad : {"", "A", "12", "A0", "A1B", "XFE1", "A1048577"})
        EXPECT_THROW(XLDocument::cellCoordinates(bad), XLException) << bad;
}

TEST_F(WorkbookTest, WrittenCellsReadByOpenpyxlAndBack)
{
    const std::string path = (dir / "Prüfung.xlsx").string();
    {
        XLDocument document;
        document.create(path);
        XLWorkbook book = document.workbook();
        book.addWorksheet("QENTAR");
        // Works only after the sheet above was added, because the last remaining sheet cannot be
        // deleted, as the next line checks.
        book.deleteSheet("Sheet1");
        EXPECT_THROW(book.deleteSheet("QENTAR"), XLException);
        EXPECT_THROW(book.addWorksheet("QENTAR"), XLException);
        XLWorksheet sheet = book.worksheet("QENTAR");
        // The text needs both XML escaping and intact UTF-8 to survive the round trip.
        sheet.cell(1, 1) = XLCellValue("Länge <&>");
        sheet.cell(1, 2) = XLCellValue(7);
        sheet.cell(1, 3) = XLCellValue(2.5);
        sheet.cell(1, 4) = XLCellValue(true);
        // Text of blanks only is easily dropped by XML readers as insignificant whitespace.
        sheet.cell(2, 1) = XLCellValue("  ");
        // Column 30 is AD (26 + 4). The cell lies far from the others, so the extent checked below
        // differs from the number of cells written.
        sheet.cell(3, 30) = XLCellValue::error("#N/A");
        document.save();
        document.close();
    }
    const std::string out = python("import openpyxl\n"
                                   "wb = openpyxl.load_workbook(r'''" + path + "''')\n"
                                   "print(wb.sheetnames)\n"
                                   "ws = wb['QENTAR']\n"
                                   "for c in ('A1', 'B1', 'C1', 'D1', 'A2', 'AD3'):\n"
                                   "    print(repr(ws[c].value))\n");
    EXPECT_EQ(out, "['QENTAR']\n'Länge <&>'\n7\n2.5\nTrue\n'  '\n'#N/A'\n");

    XLDocument back;
    back.open(path);
    EXPECT_EQ(back.workbook().worksheetNames(), std::vector<std::string>{"QENTAR"});
    XLWorksheet sheet = back.workbook().worksheet("QENTAR");
    EXPECT_EQ(sheet.cell(1, 1).value().getString(), "Länge <&>");
    EXPECT_EQ(sheet.cell(1, 2).value().getInteger(), 7);
    EXPECT_EQ(sheet.cell(1, 3).value().getFloat(), 2.5);
    EXPECT_TRUE(sheet.cell(1, 4).value().getBool());
    EXPECT_EQ(sheet.cell(2, 1).value().getString(), "  ");
    EXPECT_EQ(sheet.cell(3, 30).value().type(), XLValueType::Error);
    EXPECT_EQ(sheet.cell(2, 2).value().type(), XLValueType::Empty);
    // The extent reaches to the outermost cell, AD3, although only six cells were written.
    EXPECT_EQ(sheet.rowCount(), 3u);
    EXPECT_EQ(sheet.columnCount(), 30);
    // Getters do not convert: asking the integer cell for a string throws.
    EXPECT_THROW(sheet.cell(1, 2).value().getString(), XLException);
}

TEST_F(WorkbookTest, ReadsOpenpyxlWorkbooksWithSharedAndInlineStrings)
{
    const std::string path = (dir / "in.xlsx").string();
    // Rewrites the second sheet while copying the package. It uses a namespace prefix on its
    // elements, and its strings part has an uncommon name that is reachable through the added
    // relationship. The cell without an address follows B2 and so becomes C2.
    python("import openpyxl, zipfile, shutil\n"
           "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'QENTAR'\n"
           "ws['A1'] = 'x'; ws['B1'] = 7; ws['C1'] = 2.5; ws['D1'] = False; ws['E1'] = ''\n"
           "wb.create_sheet('Other')\n"
           "wb.save(r'''" + path + ".tmp''')\n"
           "# The second sheet with shared strings, rich text and a formula result.\n"
           "src = zipfile.ZipFile(r'''" + path + ".tmp''')\n"
           "dst = zipfile.ZipFile(r'''" + path + "''', 'w')\n"
           "for item in src.infolist():\n"
           "    data = src.read(item.filename)\n"
           "    if item.filename == 'xl/worksheets/sheet2.xml':\n"
           "        data = b'<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">' \\\n"
           "               b'<x:sheetData><x:row r=\"2\"><x:c r=\"B2\" t=\"s\"><x:v>1</x:v></x:c>' \\\n"
           "               b'<x:c t=\"s\"><x:v>0</x:v></x:c><x:c r=\"E2\" t=\"str\"><x:f>A1</x:f><x:v>r</x:v></x:c>' \\\n"
           "               b'</x:row></x:sheetData></x:worksheet>'\n"
           "    if item.filename == 'xl/_rels/workbook.xml.rels':\n"
           "        data = data.replace(b'</Relationships>', b'<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"/xl/strings.xml\"/></Relationships>')\n"
           "    dst.writestr(item, data)\n"
           "dst.writestr('xl/strings.xml', '<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>eins</t></si><si><r><t>zw</t></r><r><t>ei</t></r></si></sst>')\n"
           "dst.close()\n");
    XLDocument document;
    document.open(path);
    EXPECT_EQ(document.workbook().worksheetNames(), (std::vector<std::string>{"QENTAR", "Other"}));
    XLWorksheet sheet = document.workbook().worksheet("QENTAR");
    EXPECT_EQ(sheet.cell("A1").value().getString(), "x");
    EXPECT_EQ(sheet.cell("B1").value().getInteger(), 7);
    EXPECT_EQ(sheet.cell("C1").value().getFloat(), 2.5);
    EXPECT_FALSE(sheet.cell("D1").value().getBool());
    // An ASSERT, since getString throws on a value of another type.
    ASSERT_EQ(sheet.cell("E1").value().type(), XLValueType::String);  // inline string without <is>
    EXPECT_EQ(sheet.cell("E1").value().getString(), "");
    XLWorksheet other = document.workbook().worksheet("Other");
    // Shared string 1 consists of two rich text runs, "zw" and "ei", which are joined.
    EXPECT_EQ(other.cell("B2").value().getString(), "zwei");
    EXPECT_EQ(other.cell("C2").value().getString(), "eins");
    // A formula cell gives its stored result, not the formula text A1.
    EXPECT_EQ(other.cell("E2").value().getString(), "r");
    EXPECT_THROW(document.workbook().worksheet("Missing"), XLException);
}

TEST_F(WorkbookTest, DamagedOrMissingFilesRaise)
{
    XLDocument document;
    EXPECT_THROW(document.open((dir / "missing.xlsx").string()), XLException);
    std::ofstream(dir / "junk.xlsx") << "no zip";
    EXPECT_THROW(document.open((dir / "junk.xlsx").string()), XLException);
    // A failed open leaves the document closed, which is also why save throws at the end of this
    // test.
    EXPECT_FALSE(document.isOpen());
    EXPECT_THROW(document.create((dir / "no" / "such" / "dir.xlsx").string()), XLException);
    EXPECT_THROW(document.save(), XLException);
}

TEST_F(WorkbookTest, PartsBeyondTheLimitsAreRefusedWithBoundedMemory)
{
    const std::string part = "xl/worksheets/sheet1.xml";
    // A small workbook whose sheet declares 4 GB.
    const std::string declared = (dir / "declared.xlsx").string();
    {
        XLDocument document;
        document.create(declared);
        document.workbook().worksheet("Sheet1").cell(1, 1) = XLCellValue(7);
        document.save();
    }
    // 0xFFFFFFF0 is 4294967280, just below 4 GiB and still within the 32-bit size field.
    declareSize(declared, part, 0xFFFFFFF0u);
    // Shows that the huge size is only declared and the file itself stays under 8 KiB.
    EXPECT_LT(std::filesystem::file_size(declared), 8u << 10);
    // Code 0 demands a refusal by the size message; running out of memory first would give 3.
    EXPECT_EQ(openWithin100MB(declared, part), 0);

    // A sheet that declares a few bytes and unpacks to more than a part may hold.
    const std::string liar = (dir / "liar.xlsx").string();
    // The blanks alone are one byte over MaxPartSize, yet they deflate to a small file.
    python("import zipfile\n"
           "z = zipfile.ZipFile(r'''" + liar + "''', 'w', zipfile.ZIP_DEFLATED)\n"
           "z.writestr('xl/workbook.xml', '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>')\n"
           "z.writestr('" + part + "', '<worksheet><sheetData>' + ' ' * " + std::to_string(XLDocument::MaxPartSize + 1) + " + '</sheetData></worksheet>')\n"
           "z.close()\n");
    declareSize(liar, part, 100);
    const int liarResult = openWithin100MB(liar, part);
    // Either kind of refusal will do here, but opening the file (1) or running out of memory (3)
    // fails.
    EXPECT_TRUE(liarResult == 0 || liarResult == 2) << liarResult;

    // Within the limits the same kind of sheet opens.
    const std::string fine = (dir / "fine.xlsx").string();
    python("import zipfile\n"
           "z = zipfile.ZipFile(r'''" + fine + "''', 'w', zipfile.ZIP_DEFLATED)\n"
           "z.writestr('xl/workbook.xml', '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>')\n"
           "z.writestr('" + part + "', '<worksheet><sheetData>' + ' ' * 1000000 + '</sheetData></worksheet>')\n"
           "z.close()\n");
    // Guards the refusals above against passing merely because the bound or this minimal package
    // prevents any opening.
    EXPECT_EQ(openWithin100MB(fine, part), 1);
}

// A sheet whose rows and cells are not in address order, with one cell given twice and cells
// without an address, reads every cell where its address puts it; the later of two wins.
TEST_F(WorkbookTest, CellsOutOfOrderAndRepeatedLandAtTheirAddresses)
{
    const std::string path = (dir / "order.xlsx").string();
    // Row 3 comes first with B3 before A3, and later again with a new B3. The cells of row 1 have
    // no address and count from column A. The row without a number follows row 3 and becomes 4,
    // and the bare cell after C4 becomes D4. The package holds no relationships, so the sheet has
    // to be found without them.
    python("import zipfile\n"
           "z = zipfile.ZipFile(r'''" + path + "''', 'w', zipfile.ZIP_DEFLATED)\n"
           "z.writestr('xl/workbook.xml', '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"A\" sheetId=\"1\"/></sheets></workbook>')\n"
           "z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData>'\n"
           "  '<row r=\"3\"><c r=\"B3\"><v>32</v></c><c r=\"A3\"><v>31</v></c></row>'\n"
           "  '<row r=\"1\"><c><v>11</v></c><c><v>12</v></c></row>'\n"
           "  '<row r=\"3\"><c r=\"B3\" t=\"str\"><v>later</v></c></row>'\n"
           "  '<row><c r=\"C4\"><v>43</v></c><c><v>44</v></c></row>'\n"
           "  '</sheetData></worksheet>')\n"
           "z.close()\n");
    XLDocument document;
    document.open(path);
    const XLWorksheet sheet = document.workbook().worksheet("A");
    EXPECT_EQ(sheet.cell(1, 1).value().getInteger(), 11);
    EXPECT_EQ(sheet.cell(1, 2).value().getInteger(), 12);
    EXPECT_EQ(sheet.cell(3, 1).value().getInteger(), 31);
    EXPECT_EQ(sheet.cell(3, 2).value().getString(), "later");
    EXPECT_EQ(sheet.cell(4, 3).value().getInteger(), 43);
    EXPECT_EQ(sheet.cell(4, 4).value().getInteger(), 44);
    // Row 2 is missing from the XML but lies inside the extent, and its cells read as empty.
    EXPECT_EQ(sheet.cell(2, 1).value().type(), XLValueType::Empty);
    EXPECT_EQ(sheet.rowCount(), 4u);
    EXPECT_EQ(sheet.columnCount(), 4u);
}

}  // namespace
