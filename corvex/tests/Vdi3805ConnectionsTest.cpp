// Connection records as connection entities of a product block: usage and medium from the
// connection codes, keywords and product groups, connection types, sizes, pressure ratings,
// frames and the attribute definitions of supply and return.
#include "VdiTestData.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/vdi/CVdi3805Graphics.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CFortranString.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace vditest;

namespace {

// A record outside the material library: fields from a list, no children, no parent.
class FakeRecord : public IVdi3805TableWrapper {
public:
    // The pieces of value follow the two fixed fields, so they count from field 3: "a;b" gives
    // field 3 = a and field 4 = b. An empty value still adds one empty field 3.
    explicit FakeRecord(const std::string& value)
    {
        m_fields = {L"970", L"1"};
        std::string part;
        // The separator added at the end flushes the last piece, which would otherwise stay in
        // part and be lost.
        for (char ch : value + ";") {
            if (ch == ';') {
                m_fields.push_back(CString(part.c_str()));
                part.clear();
            } else {
                part += ch;
            }
        }
    }
    bool isValid() const override { return true; }
    CString getTableName() const override { return L"970_01-1"; }
    // Field numbers start at 1, so field n sits at m_fields[n - 1]. A number outside the list
    // answers an empty string, from which getRawIntAt makes 0.
    CString getRawStringAt(int field) const override
    {
        return field >= 1 && field <= static_cast<int>(m_fields.size()) ? m_fields[field - 1] : CString();
    }
    int getRawIntAt(int field) const override { return _wtoi(getRawStringAt(field)); }
    CString getRawData(int) const override { return CString(); }
    POSITION getFirstChildPosition() const override { return nullptr; }
    std::shared_ptr<IVdi3805TableWrapper> getNextChild(POSITION&) const override { return nullptr; }
    std::shared_ptr<IVdi3805TableWrapper> getSiblingViaIndex(int) const override { return nullptr; }
    // Without a parent there is no table name to read a product group from;
    // ProductGroupOfTheDataSet relies on this with group 0.
    std::shared_ptr<IVdi3805TableWrapper> getParent() const override { return nullptr; }

private:
    std::vector<CString> m_fields;
};

// What the block holds after one connection record.
struct Made {
    // The defaults stay when the block holds no connection. Each connection found overwrites the
    // fields of the one before, so the single values mean something only while connections is 1,
    // which is why the tests check that count first.
    bool result = false;
    int connections = 0;
    eVerbindungsTyp type = KeinVerbindungsTyp;
    CString inOut, usage, medium;
    double dn = 0, width = 0, height = 0, pn = 0;
    int swp = 0, screws = 0;
    AcGePoint3d position;
    AcGeVector3d x, y;
    std::vector<std::wstring> attributeTags;
    std::vector<AcGePoint3d> attributePositions;
};

class Vdi3805ConnectionsTest : public ::testing::Test {
protected:
    // The class has to be registered before make() can tell connections from other entities
    // through AcDbAnschluss::cast.
    void SetUp() override { AcDbAnschluss::rxInit(); }
    void TearDown() override { CMatManager::UnloadAll(); }

    // The record in a 970 table of a data set, or below a table of that name when groupTable is given.
    Made make(const std::string& value, int group, int number = 1, const std::string& groupTable = {})
    {
        // TearDown unloads the sets only after the whole test, so several sets are loaded side by
        // side within one. The running number gives each a name of its own: Connection1,
        // Connection2 and so on.
        static int sets = 0;
        const std::string name = "Connection" + std::to_string(++sets);
        Vdi3805TablePtr record;
        if (groupTable.empty()) {
            record = table(loadSet(name, {{0, "970-3", "Geometrie"}, {1, "970_01-1", value}}), L"970-3.970_01-1");
        } else {
            // The group table takes level 0 and pushes the 970 table and the record one level
            // down, so the path to the record gains a leading part.
            CMatTable* set = loadSet(name, {{0, groupTable, "Gruppe"}, {1, "970-3", "Geometrie"}, {2, "970_01-1", value}});
            record = table(set, (CString(groupTable.c_str()) + L".970-3.970_01-1").GetString());
        }
        return make(record, group, number);
    }
    // The text of a copy the host hands over; the copy freed.
    static std::wstring released(ACHAR* copy)
    {
        // The text is copied before the buffer is freed. A null pointer gives an empty string, and
        // free accepts null.
        const std::wstring text = copy != nullptr ? copy : L"";
        std::free(copy);
        return text;
    }
    Made make(const Vdi3805TablePtr& record, int group, int number = 1)
    {
        // The ASSERT_ macros return without a value and cannot stand in a function returning Made,
        // so a missing record is reported here and the defaults are returned by hand below.
        EXPECT_TRUE(record);
        Made made;
        if (!record)
            return made;
        AcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(m_db.getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        // The name *U asks for an anonymous block, which the database numbers itself, so repeated
        // calls in one test can each add a block to the same m_db.
        block->setName(L"*U");
        AcDbObjectId blockId;
        EXPECT_EQ(blocks->add(blockId, block), Acad::eOk);
        blocks->close();
        // The order of the last two arguments differs from make(): here the connection number
        // comes before the product group. Both are int, so the compiler would not notice a swap.
        // The block is still open from its creation, so that entities can be appended.
        made.result = CVdi3805Graphics::createAnschluss(block, record, number, group);
        AcDbBlockTableRecordIterator* it = nullptr;
        block->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbEntity* e = nullptr;
            // continue still runs it->step() in the loop head, so an entity that cannot be opened
            // is passed over without stalling the loop.
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk)
                continue;
            if (auto* c = AcDbAnschluss::cast(e)) {
                ++made.connections;
                made.type = c->getVerbindungsTyp();
                made.inOut = c->getEingangAusgang();
                made.usage = c->getVerwendung();
                made.medium = c->getBerechnungsTyp();
                made.dn = c->getDn();
                made.width = c->getBreite();
                // For a round flange this value carries the flange thickness, see
                // FlangePressureRatingsAndTokens.
                made.height = c->getHoehe();
                made.pn = c->getPn();
                made.swp = c->getSwpNr();
                made.screws = c->getScrewCount();
                c->getCoords(made.position, made.x, made.y);
            } else if (auto* a = AcDbAttributeDefinition::cast(e)) {
                const std::wstring tag = released(a->tag());
                made.attributeTags.push_back(tag);
                // Appended together with the tag, so index i in both vectors means the same
                // attribute definition.
                made.attributePositions.push_back(a->position());
                // Checked for every attribute definition in every test that calls make(): the
                // default text and the prompt both repeat the tag.
                EXPECT_EQ(released(a->textString()), tag);
                EXPECT_EQ(released(a->prompt()), tag);
            }
            e->close();
        }
        // The caller owns the iterator; it goes before the block it walks is closed.
        delete it;
        block->close();
        return made;
    }

    // The test framework creates a new fixture object for each test, so blocks from one test are
    // not seen by the next.
    AcDbDatabase m_db;
};

// Both sides of a comparison go through this, so a failed check prints readable text and compares
// contents, not pointers.
std::string narrow(const CString& text)
{
    return CStringA(text).GetString();
}

TEST_F(Vdi3805ConnectionsTest, UsageAndMediumFromCodesKeywordsAndProductGroups)
{
    // code goes into field 5 and usage27 into field 27. A code with an entry of its own decides
    // the usage; otherwise the description in field 27 does, and last the code itself. The medium
    // may come from a keyword inside a longer text: "Zuluft Anschluss" in group 7 gives ZUL.
    struct Case {
        const char* code;
        const char* usage27;
        int group;
        const wchar_t* usage;
        const wchar_t* medium;
    } cases[] = {
        {"HV", "", 3, L"Vorlauf Heizung", L"VL"},
        {"HV", "", 7, L"Vorlauf Heizung", L"VL"},  // the table's medium whatever the group
        {"VL", "", 6, L"Verbrennungsluft", L"VL"},  // no medium of its own: the code is a keyword
        {"VL", "", 7, L"Verbrennungsluft", L"UDF"},
        {"XY", "Zuluft Anschluss", 7, L"Zuluft Anschluss", L"ZUL"},
        {"XY", "", 7, L"XY", L"UDF"},             // neither description nor keyword: the code itself
        {"XY", "Kaltwasser", 20, L"Kaltwasser", L"KW"},
        {"XY", "Abluft", 2, L"Abluft", L"UDF"},  // a group without lists
        {"WWV", "", 3, L"Warmwasser-Vorlauf", L"VL"},  // the later of the two entries
        {"ELE", "", 0, L"Elektro", L"UDF"},             // the last entry
    };
    for (const Case& c : cases) {
        const Made made = make(connection({{4, "E"}, {5, c.code}, {6, "GLAT"}, {9, "20"}, {27, c.usage27}}), c.group);
        EXPECT_TRUE(made.result);
        // Stops the test here, as the checks below would otherwise compare the defaults of Made.
        ASSERT_EQ(made.connections, 1) << c.code;
        EXPECT_EQ(narrow(made.usage), narrow(c.usage)) << c.code << " " << c.group;
        EXPECT_EQ(narrow(made.medium), narrow(c.medium)) << c.code << " " << c.group;
        EXPECT_EQ(narrow(made.inOut), "E");
    }
}

// Product group 0: the name of the table above the record's 970 table; none at all (a record
// outside the material library) tries every keyword list.
TEST_F(Vdi3805ConnectionsTest, ProductGroupOfTheDataSet)
{
    const std::string zuluft = connection({{5, "XY"}, {6, "GLAT"}, {27, "Zuluft"}});
    // The same record text gives ZUL below this table name and UDF below the next one, so the
    // difference comes from the table name alone.
    EXPECT_EQ(narrow(make(zuluft, 0, 1, "VDI-Ventilatoren").medium), "ZUL");
    EXPECT_EQ(narrow(make(zuluft, 0, 1, "VDI-Pumpen").medium), "UDF");
    EXPECT_EQ(narrow(make(zuluft, 7, 1, "VDI-Pumpen").medium), "ZUL") << "the number comes first";
    const Made muff = make(connection({{5, "XY"}, {6, "MUFF"}, {7, "228T1"}}), 0, 1, "VDI-Luftfilter");
    // The product group found by name also steers the connection type: the same kind and standard
    // give Innengewinde in group 4.
    EXPECT_EQ(muff.type, KanalflanschRund);
    struct Case {
        const char* usage;
        const wchar_t* medium;
    } cases[] = {{"Abluft", L"ABL"}, {"Kaltwasser", L"KW"}, {"Vorlauf", L"VL"}, {"Regen", L"RW"}, {"Foo", L"UDF"}};
    for (const Case& c : cases) {
        // The record goes straight to the second make(), past the material library. Abluft finds
        // ABL here although group 2 above gives UDF for it, because no single group limits the
        // search.
        const Made made = make(std::make_shared<FakeRecord>(connection({{5, "XY"}, {6, "GLAT"}, {27, c.usage}})), 0);
        EXPECT_EQ(narrow(made.medium), narrow(c.medium)) << c.usage;
    }
}

TEST_F(Vdi3805ConnectionsTest, ConnectionTypesFromKindStandardAndProductGroup)
{
    // The kind is field 6 and the standard field 7. For MUFF and NIPP the standard and the group
    // both matter: 228T1 is an inner thread in group 4 but a round duct flange in group 10. The
    // rows of the L kinds leave the standard empty, so there the kind alone settles the type.
    struct Case {
        const char* kind;
        const char* standard;
        int group;
        eVerbindungsTyp type;
    } cases[] = {
        {"MUFF", "228T1", 4, Innengewinde},
        {"MUFF", "13T5", 4, VerschraubungInnengewinde},
        {"MUFF", "228T1", 10, KanalflanschRund},
        {"MUFF", "13T", 4, SteckverbindungRundAussen},  // only whole entries count
        {"NIPP", "13T10", 4, Aussengewinde},
        {"NIPP", "13T9", 4, VerschraubungAussengewinde},
        {"NIPP", "", 4, SteckverbindungRundInnen},
        {"NIPP", "3502", 35, KanalflanschRund},
        {"GLAT", "", 4, Schweissverbindung},
        {"ZWFL", "2501PN6", 4, Flanschverbindung},
        {"LTRL", "", 7, KanalflanschRechteckig},
        {"LREM", "", 7, KanalMuffeRechteckig},
        {"LTRN", "", 7, KanalNippelRechteckig},
        {"LOVF", "", 7, KanalflanschOval},
        {"LOVM", "", 7, KanalMuffeOval},
        {"LOVN", "", 7, KanalNippelOval},
        {"LRUL", "", 7, KanalflanschRund},
        {"LRUM", "", 7, KanalMuffeRund},
        {"LRUN", "", 7, KanalNippelRund},
        {"XXXX", "", 7, KeinVerbindungsTyp},
    };
    for (const Case& c : cases) {
        const Made made = make(connection({{5, "HV"}, {6, c.kind}, {7, c.standard}, {9, "100"}}), c.group);
        ASSERT_EQ(made.connections, 1) << c.kind;
        EXPECT_EQ(made.type, c.type) << c.kind << " " << c.standard << " " << c.group;
    }
}

TEST_F(Vdi3805ConnectionsTest, AirSizesRoundToStandardSizesOnlyForOuterDiameters)
{
    // Rounding goes upwards: 199 becomes 200 and 212 becomes 224. Both 1185 and 1200 end at 1250,
    // so 1200 is no step of its own, and 50 is lifted to 63. The marker in field 8 is read in
    // either case, da or DA; with di the 199 stays as it is.
    struct Case {
        const char* kind;
        const char* size;
        const char* d;
        double dn;
    } cases[] = {
        {"LRUM", "da", "199", 200}, {"LRUM", "da", "212", 224},  {"LRUM", "DA", "1200", 1250},
        {"LRUM", "da", "1185", 1250}, {"LRUM", "da", "50", 63},   {"LRUM", "di", "199", 199},
        {"MUFF", "da", "199", 199},  // not an air kind
    };
    for (const Case& c : cases) {
        const Made made = make(connection({{5, "ZUL"}, {6, c.kind}, {8, c.size}, {9, c.d}}), 7);
        ASSERT_EQ(made.connections, 1);
        EXPECT_DOUBLE_EQ(made.dn, c.dn) << c.kind << " " << c.size << " " << c.d;
    }
    // A rectangular section: width and height.
    const Made rect = make(connection({{5, "ZUL"}, {6, "LREF"}, {9, "99"}, {21, "400"}, {22, "200"}}), 7);
    // Width and height come from fields 21 and 22. The 99 in field 9 is there to show that it does
    // not end up in either.
    EXPECT_DOUBLE_EQ(rect.width, 400);
    EXPECT_DOUBLE_EQ(rect.height, 200);
}

TEST_F(Vdi3805ConnectionsTest, FlangePressureRatingsAndTokens)
{
    {
        // Each capture has a block of its own, so the search for a missing ERROR does not meet the
        // message the next case provokes.
        const LogCapture log;
        // The rating is found behind further parts of the designation: of 11, B1 and PN16 only the
        // last one counts.
        const Made made = make(connection({{5, "HV"}, {6, "RUFL"}, {7, "EN1092-1/11/B1/PN16"}, {9, "50"}}), 3);
        EXPECT_DOUBLE_EQ(made.pn, 16);
        EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    }
    {
        const LogCapture log;
        const Made made = make(connection({{5, "HV"}, {6, "RUFL"}, {7, "DIN 2633"}, {9, "50"}}), 3);
        EXPECT_DOUBLE_EQ(made.pn, 0);
        EXPECT_NE(log.text().find("  ERROR: Flanschverbindung mit falscher Verbindungsart. Kann PN nicht ermitteln. "
                                  "SOLL: 2501PN... oder EN1092-...; IST: DIN 2633\n"),
                  std::string::npos)
            << log.text();
    }
    EXPECT_DOUBLE_EQ(make(connection({{5, "HV"}, {6, "OVFL"}, {7, "2501PN40"}}), 3).pn, 40);
    // An EN designation without "/PN" is no rating.
    EXPECT_DOUBLE_EQ(make(connection({{5, "HV"}, {6, "RUFL"}, {7, "EN1092-1"}}), 3).pn, 0);

    // The flange tokens: thickness and screw count; the DN token names a size, the designation's
    // rating stays.
    const Made tokens =
        make(connection({{5, "HV"}, {6, "RUFL"}, {7, "EN1092-1/PN16_RN1_DN100_FS20_LK8x18"}, {9, "100"}}), 3);
    // The 100 in DN100 must not replace the 16 read from PN16.
    EXPECT_DOUBLE_EQ(tokens.pn, 16);
    EXPECT_DOUBLE_EQ(tokens.dn, 100);
    EXPECT_DOUBLE_EQ(tokens.height, 20) << "the flange thickness";
    // LK8x18 holds the count before the x and is followed by a second number, so 8 is taken and
    // not 18.
    EXPECT_EQ(tokens.screws, 8);
    // Upper-case X, and without all five tokens nothing is taken.
    EXPECT_EQ(make(connection({{5, "HV"}, {6, "RUFL"}, {7, "EN1092-1/PN10_RN1_DN80_FS18_LK12X18"}}), 3).screws, 12);
    // The RN token is missing, so FS18 and LK12x18 are ignored together, while PN10 is still read
    // from the designation.
    const Made partial = make(connection({{5, "HV"}, {6, "RUFL"}, {7, "EN1092-1/PN10_DN80_FS18_LK12x18"}}), 3);
    // Compared with a fresh entity, so the check holds whatever default count the class sets.
    EXPECT_EQ(partial.screws, AcDbAnschluss().getScrewCount());
    EXPECT_DOUBLE_EQ(partial.pn, 10);
}

TEST_F(Vdi3805ConnectionsTest, InOutDesignations)
{
    // "B" on a flange or an air connection becomes "U" and keeps its usage; on a thread it stays
    // and the usage becomes "SWP".
    const Made flange = make(connection({{4, "B"}, {5, "HV"}, {6, "RUFL"}, {7, "2501PN16"}}), 3);
    EXPECT_EQ(narrow(flange.inOut), "U");
    EXPECT_EQ(narrow(flange.usage), "Vorlauf Heizung");
    const Made air = make(connection({{4, "B"}, {5, "ZUL"}, {6, "LRUF"}}), 7);
    EXPECT_EQ(narrow(air.inOut), "U");
    // The code HV would give "Vorlauf Heizung" as in the flange case above. Only the usage is
    // replaced; the medium VL is still the one of HV.
    const Made thread = make(connection({{4, "B"}, {5, "HV"}, {6, "MUFF"}, {7, "228T1"}}), 3);
    EXPECT_EQ(narrow(thread.inOut), "B");
    EXPECT_EQ(narrow(thread.usage), "SWP");
    EXPECT_EQ(narrow(thread.medium), "VL");

    // A hidden connection warns and is still made.
    const LogCapture log;
    const Made hidden = make(connection({{4, "V"}, {5, "HR"}, {6, "GLAT"}}), 3);
    EXPECT_EQ(hidden.connections, 1);
    EXPECT_EQ(narrow(hidden.inOut), "V");
    EXPECT_NE(log.text().find("  WARNING: createAnschluss(): Es wird ein versteckter Anschluss verwendet. Bitte "
                              "prüfen, ob alles wie erwartet funktioniert und dann diese Meldung entfernen."),
              std::string::npos)
        << log.text();
}

TEST_F(Vdi3805ConnectionsTest, FrameSocketDepthAndSupplyAttributes)
{
    // Direction +X, second axis +Y: the entity's X axis is the second axis, its normal the
    // direction; the SWP number is the connection number.
    const Made weld = make(connection({{5, "HV"}, {6, "GLAT"}, {11, "25.7"}}), 3, 4);
    // The 4 is the number handed to make(), which leaves it at 1 when it is not given.
    EXPECT_EQ(weld.swp, 4);
    EXPECT_TRUE(weld.position.isEqualTo({100, 0, 0})) << "no socket: no depth";
    EXPECT_TRUE(weld.x.isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(weld.y.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(weld.x.crossProduct(weld.y).isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(weld.attributeTags.empty()) << "HV is no supply code";

    // A socket moves back against the direction by the whole part of field 11.
    const Made socket = make(connection({{5, "V"}, {6, "MUFF"}, {7, "228T1"}, {11, "25.7"}}), 3);
    // The unmoved point is (100, 0, 0). Of 25.7 only 25 is used, so x becomes 100 - 25 = 75;
    // rounding would give 74.
    EXPECT_TRUE(socket.position.isEqualTo({75, 0, 0}));
    ASSERT_EQ(socket.attributeTags.size(), 1u);
    EXPECT_EQ(socket.attributeTags[0], L"VLA1.00K");
    EXPECT_TRUE(socket.attributePositions[0].isEqualTo({75, 0, 0})) << "at the moved point";
    EXPECT_EQ(make(connection({{5, "R"}, {6, "GLAT"}}), 3).attributeTags, std::vector<std::wstring>{L"RLA1.00K"});

    // An air kind moves too, except for pipes and fittings.
    EXPECT_TRUE(make(connection({{5, "ZUL"}, {6, "LRUF"}, {11, "40"}}), 7).position.isEqualTo({60, 0, 0}));
    // The same record as in the line before: only group 29 in place of 7 keeps the point at 100
    // instead of 60.
    EXPECT_TRUE(make(connection({{5, "ZUL"}, {6, "LRUF"}, {11, "40"}}), 29).position.isEqualTo({100, 0, 0}));
}

TEST_F(Vdi3805ConnectionsTest, FormulaVariablesInTextFields)
{
    // The variables live in the class, not in an object, so they outlast a test. Clearing before
    // and after keeps values of other tests out and these from leaking.
    CFortranString::clear();
    CFortranString::setMacro(L"NORM", L"2501PN25");
    CFortranString::setMacro(L"USE", L"Vorlauf Kessel");
    CFortranString::setArrayMacro(L"NORMS", {L"DIN", L"2501PN10"});
    // "$ norm " finds NORM, so blanks around the name and its case do not matter. The medium VL
    // follows from the word Vorlauf in the replaced text, which shows that the keywords are
    // searched after the replacement.
    const Made made = make(connection({{5, "XY"}, {6, "RUFL"}, {7, "$ norm "}, {27, "$USE"}}), 3);
    EXPECT_DOUBLE_EQ(made.pn, 25) << "the standard read through its variable";
    EXPECT_EQ(narrow(made.usage), "Vorlauf Kessel");
    EXPECT_EQ(narrow(made.medium), "VL");
    // Array indexes start at 1: entry 2 is 2501PN10 and gives 10, while entry 1 is DIN.
    EXPECT_DOUBLE_EQ(make(connection({{5, "HV"}, {6, "RUFL"}, {7, "$norms(2)"}}), 3).pn, 10);
    // A bracket left open reads the raw text.
    const LogCapture log;
    EXPECT_DOUBLE_EQ(make(connection({{5, "HV"}, {6, "RUFL"}, {7, "$NORMS(1"}}), 3).pn, 0);
    // The message quotes the raw text. Had the variable been resolved in spite of the open
    // bracket, it would name DIN instead.
    EXPECT_NE(log.text().find("IST: $NORMS(1\n"), std::string::npos) << log.text();
    // The checks above are EXPECT_ ones, which do not leave the test, so this line is reached
    // after a failed check too.
    CFortranString::clear();
}

}  // namespace
