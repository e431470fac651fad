/*
 * Checks that chains of extended data keep their codes and values when XData turns them into a
 * CNode tree, into tree text, and onto drawing entities and back. Each test builds a chain or a
 * node by hand, passes it through XData and compares the outcome element by element. The fixture
 * prepares a registered application and one line entity, which only the entity test reads and
 * writes. buildExample and expectExample belong together, so a change to one needs the same change
 * in the other.
 */
#include "QeNtarVarsFixture.h"

#include "halvik/XData.h"

#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>

#include <cwchar>

#include <halcore/TreeItems.h>
#include <mfc/Format.h>

#include <cstring>
#include <memory>

namespace {

class XDataTest : public QeNtarVarsTest {
protected:
    void SetUp() override
    {
        // Has to run first, because db is used right after it.
        QeNtarVarsTest::SetUp();
        AcDbRegAppTable* table = nullptr;
        ASSERT_EQ(db->getRegAppTable(table, AcDb::kForWrite), Acad::eOk);
        auto* app = new AcDbRegAppTableRecord;
        // Extended data is accepted only under a registered application name; the entity test
        // shows an unregistered one being refused.
        app->setName(L"QENTEST");
        ASSERT_EQ(table->add(app), Acad::eOk);
        // After add the database owns the record, so it is closed and not deleted. The table was
        // opened for write and must be closed too before others can open it.
        app->close();
        table->close();
        line = addLine();
    }

    // The chain of the example: an application name, a text, 5, 100000 and 2.5.
    static void buildExample(RESBUFCLASS& chain)
    {
        chain.Add(1001, L"QENTEST");
        chain.Add(1000, L"a:b text");
        chain.Add(1070, 5);
        // 100000 does not fit in 16 bits, so a 1071 value handled like a 1070 one would be
        // noticed.
        chain.Add(1071, 100000L);
        chain.Add(1040, 2.5);
    }

    // The ASSERT macros leave only this helper, not the calling test. The final check for a null
    // rbnext makes surplus elements fail as well.
    static void expectExample(const RESBUFCLASS& chain)
    {
        const resbuf* rb = chain;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 1001);
        EXPECT_STREQ(rb->resval.rstring, L"QENTEST");
        rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 1000);
        EXPECT_STREQ(rb->resval.rstring, L"a:b text");
        rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 1070);
        EXPECT_EQ(rb->resval.rint, 5);
        rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 1071);
        EXPECT_EQ(rb->resval.rlong, 100000);
        rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 1040);
        // 2.5 has an exact binary form, so comparing without a tolerance is sound.
        EXPECT_EQ(rb->resval.rreal, 2.5);
        EXPECT_EQ(rb->rbnext, nullptr);
    }

    AcDbObjectId line;
};

}  // namespace

TEST_F(XDataTest, ChainSurvivesTheNodeForm)
{
    RESBUFCLASS chain;
    buildExample(chain);
    CNode node(L"xData");
    XData::SaveToNode(chain, &node);
    // The application name counts as an element too, which makes five leaves.
    EXPECT_EQ(node.NrOfLeaves(), 5);
    RESBUFCLASS loaded;
    EXPECT_EQ(XData::LoadFromNode(loaded, &node), 1);
    expectExample(loaded);

    // Through the tree text as well.
    CString text;
    node.WriteToString(text);
    std::unique_ptr<CNode> reread(TreeItems::ReadFromString(text));
    ASSERT_NE(reread, nullptr);
    RESBUFCLASS again;
    EXPECT_EQ(XData::LoadFromNode(again, reread.get()), 1);
    expectExample(again);
}

TEST_F(XDataTest, BinaryChunkIsOneLeafOfHexDigits)
{
    std::vector<char> bytes(200);
    // Multiples of 7 modulo 256 repeat only after 256 steps, so all 200 bytes differ and a shifted
    // segment shows up. Values from 0x80 upwards occur as well, for example 19 * 7 = 133.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    RESBUFCLASS chain;
    chain.Add(1001, L"QENTEST");
    ASSERT_EQ(chain.Add(1004, ads_binary{127, bytes.data()}), RTNORM);
    ASSERT_EQ(chain.Add(1004, ads_binary{73, bytes.data() + 127}), RTNORM);
    // One leaf per element: the two segments as two leaves; one leaf of all 200 bytes as well.
    CNode node(L"xData");
    CLeaf* whole = node.AddLeaf(CString(L"1004"));
    std::wstring hex;
    // Without the cast to unsigned char a negative char would be sign-extended, and 0x85 would
    // print as FFFFFF85 instead of two digits.
    for (char b : bytes)
        hex += qenmfc::format(L"%02X", static_cast<unsigned>(static_cast<unsigned char>(b)));
    // The leaf carries two values in this order: the byte count, then the digits.
    whole->SetFirstValue(200, L"%i");
    whole->SetNextValue(CString(hex.c_str()));
    whole->ExitSetValues();

    CNode saved(L"xData");
    RESBUFCLASS big;
    // Filled by hand to get one element of 200 bytes, longer than the 127-byte segments that
    // loading produces.
    resbuf* rb = acutNewRb(1004);
    rb->resval.rbinary.clen = 200;
    rb->resval.rbinary.buf = static_cast<char*>(std::malloc(200));
    std::memcpy(rb->resval.rbinary.buf, bytes.data(), 200);
    big = rb;
    XData::SaveToNode(big, &saved);
    ASSERT_EQ(saved.NrOfLeaves(), 1);
    POSITION pos = saved.GetFirstLeafPos();
    CLeaf* leaf = saved.GetNextLeaf(pos);
    EXPECT_EQ(leaf->GetName(), CString(L"1004"));
    CString count, digits;
    ASSERT_TRUE(leaf->GetValue(1, count));
    ASSERT_TRUE(leaf->GetValue(2, digits));
    EXPECT_EQ(count, CString(L"200"));
    EXPECT_EQ(digits.GetLength(), 400);
    EXPECT_EQ(digits, CString(hex.c_str()));

    RESBUFCLASS loaded;
    ASSERT_EQ(XData::LoadFromNode(loaded, &saved), 1);
    // Loading splits the 200 bytes again into 127 and 73, so a long element comes back as two.
    ASSERT_EQ(loaded.Length(), 2);
    const resbuf* first = loaded;
    EXPECT_EQ(first->resval.rbinary.clen, 127);
    EXPECT_EQ(first->rbnext->resval.rbinary.clen, 73);
    EXPECT_EQ(std::memcmp(first->resval.rbinary.buf, bytes.data(), 127), 0);
    EXPECT_EQ(std::memcmp(first->rbnext->resval.rbinary.buf, bytes.data() + 127, 73), 0);
    RESBUFCLASS fromWhole;
    ASSERT_EQ(XData::LoadFromNode(fromWhole, &node), 1);
    EXPECT_EQ(fromWhole.Length(), 2);
}

// A leaf that cannot be read is skipped without failing the whole load: of the six leaves here two
// become elements and the result is still 1.
TEST_F(XDataTest, LeavesThatCannotBeRead)
{
    CNode node(L"xData");
    node.AddLeaf(CString(L"1010"));                                       // point: no value
    node.AddLeaf(CString(L"abc"));                                        // no number
    node.AddLeaf(CString(L"1040"))->SetOnlyValue(CString(L"x"));         // no real
    node.AddLeaf(CString(L"1004"))->SetOnlyValue(CString(L"4"));         // no digits
    // Five bytes are announced but 0A0B holds only two, so the element is cut to clen 2.
    CLeaf* shortHex = node.AddLeaf(CString(L"1004"));                      // count above the digits
    shortHex->SetFirstValue(5, L"%i");
    shortHex->SetNextValue(CString(L"0A0B"));
    shortHex->ExitSetValues();
    CLeaf* marker = node.AddLeaf(CString(L"-3"));
    marker->SetFirstValue(0, L"%i");
    marker->ExitSetValues();
    RESBUFCLASS chain;
    EXPECT_EQ(XData::LoadFromNode(chain, &node), 1);
    ASSERT_EQ(chain.Length(), 2);
    const resbuf* rb = chain;
    EXPECT_EQ(rb->restype, 1004);
    EXPECT_EQ(rb->resval.rbinary.clen, 2);
    EXPECT_EQ(rb->rbnext->restype, -3);
    // The leaf was given the integer 0, yet the loaded element is expected to hold the text 1.
    EXPECT_STREQ(rb->rbnext->resval.rstring, L"1");

    RESBUFCLASS nothing;
    EXPECT_EQ(XData::LoadFromNode(nothing, nullptr), 0);
    CNode empty(L"xData");
    EXPECT_EQ(XData::LoadFromNode(nothing, &empty), 0);

    RESBUFCLASS point;
    const double p[3] = {1, 2, 3};
    point.Add(1010, p);
    point.Add(1011, p);
    CNode saved(L"xData");
    XData::SaveToNode(point, &saved);
    // Both points are written as leaves, so the 1010 element is lost while loading and not while
    // saving.
    EXPECT_EQ(saved.NrOfLeaves(), 2);
    RESBUFCLASS back;
    ASSERT_EQ(XData::LoadFromNode(back, &saved), 1);
    ASSERT_EQ(back.Length(), 1);  // the 1010 element disappears
    EXPECT_EQ(static_cast<resbuf*>(back)->restype, 1011);
    EXPECT_EQ(static_cast<resbuf*>(back)->resval.rpoint[2], 3.0);
}

TEST_F(XDataTest, NamesOutsideTheTableAndWideIntegersLoadNothing)
{
    // Names that would wrap into a code of the table, a 1070 value beyond 16 bits, and the
    // limits that still fit.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        // Serves as expected return value and as expected chain length, since a case yields at
        // most one element.
        int elements;
    } cases[] = {
        {L"66536", L"text", 0},    // 1000 + 65536
        {L"66540", L"4", 0},       // 1004 + 65536
        {L"-64536", L"text", 0},   // 1000 - 65536
        {L"4294968296", L"text", 0},  // 1000 + 2^32
        {L"1070", L"70000", 0},    // would become 4464
        {L"1070", L"-32769", 0},
        {L"1070", L"32767", 1},
        {L"1070", L"-32768", 1},
        {L"1000", L"text", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.name).GetString() << " = " << CString(c.value).GetString());
        CNode node(L"xData");
        node.AddLeaf(CString(c.name))->SetOnlyValue(CString(c.value));
        RESBUFCLASS chain;
        EXPECT_EQ(XData::LoadFromNode(chain, &node), c.elements);
        ASSERT_EQ(chain.Length(), c.elements);
        // Only the 1070 cases hold their value in rint; the 1000 case stores a string in the same
        // union.
        if (c.elements == 1 && static_cast<resbuf*>(chain)->restype == 1070) {
            EXPECT_EQ(static_cast<resbuf*>(chain)->resval.rint, std::wcstol(c.value, nullptr, 10));
        }
    }
}

// Follows the data from chain to entity, to node, to text and onto a second entity, with the
// refused inputs before and after.
TEST_F(XDataTest, EntityExtendedData)
{
    EXPECT_EQ(XData::SaveToNode(line), nullptr);
    EXPECT_EQ(XData::GetXData(line, nullptr), nullptr);
    EXPECT_EQ(XData::SetXData(line, CString()), 0);
    EXPECT_EQ(XData::SetXData(line, CString(L"no tree {")), 0);
    // The two failed calls above must not have left anything on the entity.
    EXPECT_EQ(XData::GetXData(line, nullptr), nullptr);

    RESBUFCLASS chain;
    buildExample(chain);
    // The cast selects the overload that takes a chain rather than the one that takes tree text.
    ASSERT_EQ(XData::SetXData(line, static_cast<const resbuf*>(chain)), 1);
    RESBUFCLASS read(XData::GetXData(line, L"QENTEST"));
    expectExample(read);

    // The returned node belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CNode> node(XData::SaveToNode(line));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), CString(L"xData"));
    CString text;
    node->WriteToString(text);

    const AcDbObjectId other = addLine();
    ASSERT_EQ(XData::SetXData(other, text), 1);
    RESBUFCLASS copied(XData::GetXData(other, L"QENTEST"));
    expectExample(copied);

    // An application that is not registered is refused by the host.
    RESBUFCLASS unknown;
    unknown.Add(1001, L"NOT_REGISTERED");
    unknown.Add(1000, L"x");
    EXPECT_EQ(XData::SetXData(other, static_cast<const resbuf*>(unknown)), 0);
    EXPECT_EQ(XData::SetXData(AcDbObjectId::kNull, static_cast<const resbuf*>(chain)), 0);
}
