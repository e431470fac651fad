// The text-file line of every kind of project-structure row: the layout written, how it reads
// back, and the colour, list and key rules of the kinds.
#include "LayerPartTestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using LayerPartLineTest = LayerPartTest;

// One row kind: make returns a new filled record that the caller owns, and line is both the text
// expected from it and the input for reading it back.
struct LineCase {
    const char* name;
    std::function<qenLayerPartsBaseRecord*()> make;
    const wchar_t* line;
};

// Turns a typed fill function into a factory for the base type, so that all kinds fit in one
// table. R has to be named at the call, since it cannot be deduced from a generic lambda.
template <class R>
std::function<qenLayerPartsBaseRecord*()> maker(std::function<void(R&)> fill)
{
    // Captured by value because fill is a parameter and is gone by the time the factory runs.
    return [fill] {
        auto* record = new R();
        fill(*record);
        return record;
    };
}

CString lineOf(const qenLayerPartsBaseRecord& record)
{
    CString line;
    // Zero means that the record refused to write. EXPECT is used because ASSERT needs a function
    // returning void; after a failure the line is still returned and compared.
    EXPECT_NE(record.setDataToString(line), 0);
    return line;
}

}  // namespace

TEST_F(LayerPartLineTest, EachKindWritesItsLayoutAndReadsItBack)
{
    const std::vector<LineCase> cases{
        {"plant", maker<qenAnlageRecord>([](auto& r) {
             // The record ends its line with a bare \n; the CR LF appears in the saved file.
             r.setBezeichnung(L"Lüftung");
             r.setLayerkuerzel(L"L1");
         }),
         L"Lüftung:L1\n"},
        {"component", maker<qenKomponenteRecord>([](auto& r) {
             r.setBezeichnung(L"Rohr");
             r.setLayerkuerzel(L"RO");
             // A component writes its colour as red, green and blue even when set by index: index
             // 1 is red and gives 255,0,0. The weight is written in millimetres, 0.35.
             r.setColor(indexColor(1));
             r.setLineWeight(AcDb::kLnWt035);
         }),
         L"Rohr:RO:255,0,0:0.35\n"},
        {"medium", maker<qenMediumRecord>([](auto& r) {
             r.setBezeichnung(L"Vorlauf");
             r.setLayerkuerzel(L"VL");
             // A medium keeps the index as a plain number, here 3. The fields left unset show
             // their defaults: Continuous, VonLayer, number 0 and two empty texts.
             r.setColor(indexColor(3));
         }),
         L":Vorlauf:VL:3:Continuous:VonLayer:0::\n"},
        {"medium true colour", maker<qenMediumRecord>([](auto& r) {
             r.setBezeichnung(L"Vorlauf");
             r.setLayerkuerzel(L"VL");
             r.setColor(trueColor(10, 20, 30));
             r.setLinetypeName(L"DASHED");
             r.setLineWeight(AcDb::kLnWtByBlock);
             r.setNumber(7);
             r.setText1(L"eins");
             r.setText2(L"zwei");
         }),
         L":Vorlauf:VL:10,20,30:DASHED:VonBlock:7:eins:zwei\n"},
        {"plan type", maker<qenPlanartRecord>([](auto& r) {
             r.setBezeichnung(L"Grundriss");
             r.setLayerkuerzel(L"GR");
             r.setFactor(1.5);
             // Weight 1 is the middle one of three, so 0.50 stands between two VonLayer. The
             // factor has two decimals, and a colour set by index leaves the last field empty; the
             // true colour of the next case is written there.
             r.setLineWeight(1, AcDb::kLnWt050);
             r.setColor(indexColor(5));
         }),
         L"Grundriss:GR:1.50:VonLayer:0.50:VonLayer:\n"},
        {"plan type true colour", maker<qenPlanartRecord>([](auto& r) {
             r.setBezeichnung(L"Schnitt");
             r.setLayerkuerzel(L"SC");
             r.setColor(trueColor(1, 2, 3));
         }),
         L"Schnitt:SC:1.00:VonLayer:VonLayer:VonLayer:1,2,3\n"},
        {"trade", maker<qenGewerkRecord>([](auto& r) {
             r.setBezeichnung(L"Heizung");
             r.setLayerkuerzel(L"HZG");
             // Each list item is followed by a bar. Groups are listed when active, while
             // catalogues and media are listed when switched off; the empty field between them is
             // the list of parts sets.
             r.setCmdGrpActive(L"A", true);
             r.setCmdGrpActive(L"B", true);
             r.setCatalogActive(L"K1", false);
             r.setMediumActive(L"VL", false);
             r.setMediumActive(L"RL", false);
         }),
         L"Heizung:A|B|:HZG:K1|::VL|RL|\n"},
        {"storey", maker<qenGeschossRecord>([](auto& r) {
             r.setBezeichnung(L"Erdgeschoss");
             r.setLayerkuerzel(L"EG");
             r.setHoehe(-3000);
             r.setUkhbOffset(150);
             r.setOkabhTiefe(80);
             r.setDeckenstaerke(250);
             r.setFlag(0, 0);
             r.setFlag(2, 5);
         }),
         L"0:Erdgeschoss:EG:-3000:150:80:250:1:5\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<qenLayerPartsBaseRecord> record(c.make());
        EXPECT_STREQ(lineOf(*record), c.line);
        // A fresh record of the kind reads the line and writes it again unchanged.
        const std::unique_ptr<qenLayerPartsBaseRecord> back(static_cast<qenLayerPartsBaseRecord*>(record->isA()->create()));
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back->setDataFromString(c.line), 0);
        // Lines are compared and not the records, because a component set by index comes back with
        // a true colour yet writes the same text.
        EXPECT_STREQ(lineOf(*back), c.line);
        EXPECT_STREQ(back->getBezeichnung(), record->getBezeichnung());
    }
}

TEST_F(LayerPartLineTest, ColourFieldsFollowTheirKind)
{
    // A component set by index reads back as the true colour it shows.
    qenKomponenteRecord component;
    ASSERT_NE(component.setDataFromString(L"Rohr:RO:255,0,0:VonLayer\r\n"), 0);
    EXPECT_TRUE(component.color().isByColor());
    EXPECT_EQ(component.color().red(), 255);
    EXPECT_EQ(component.color().green(), 0);
    // Parts outside 0 to 255 are clamped: 300 becomes 255, -4 becomes 0 and 7 stays. This line
    // also has no line end, unlike the one before.
    ASSERT_NE(component.setDataFromString(L"Rohr:RO:300,-4,7:VonLayer"), 0);
    EXPECT_EQ(component.color().red(), 255);
    EXPECT_EQ(component.color().green(), 0);
    EXPECT_EQ(component.color().blue(), 7);
    // The record still holds 255,0,7 from the line before, so an empty field sets the colour anew
    // and does not keep the old one.
    ASSERT_NE(component.setDataFromString(L"Rohr:RO::VonLayer"), 0);
    // Colour index 0, which the host holds as by block.
    EXPECT_FALSE(component.color().isByColor());
    EXPECT_EQ(component.color().colorIndex(), 0);

    qenMediumRecord medium;
    ASSERT_NE(medium.setDataFromString(L":Vorlauf:VL:3:Continuous:VonLayer:0::"), 0);
    EXPECT_TRUE(medium.color().isByACI());
    EXPECT_EQ(medium.color().colorIndex(), 3);

    // An empty plan-type colour field keeps by block.
    qenPlanartRecord planType;
    ASSERT_NE(planType.setDataFromString(L"Grundriss:GR:1.50:VonLayer:0.50:VonLayer:"), 0);
    EXPECT_TRUE(planType.color().isByBlock());
    EXPECT_DOUBLE_EQ(planType.factor(), 1.5);
    EXPECT_EQ(planType.lineWeight(1), AcDb::kLnWt050);
    // A plain number is read as a colour index although the writer leaves index colours out, and a
    // factor without decimals is accepted.
    ASSERT_NE(planType.setDataFromString(L"Grundriss:GR:2:VonLayer:0.50:VonLayer:7"), 0);
    EXPECT_EQ(planType.color().colorIndex(), 7);
}

TEST_F(LayerPartLineTest, KeysAndListsReadAsTheFileSaysAndBadLinesAreRejected)
{
    qenMediumRecord medium;
    ASSERT_NE(medium.setDataFromString(L":Ohne Medium:OHNE:7:Continuous:VonLayer:0::"), 0);
    EXPECT_STREQ(medium.getLayerkuerzel(), L"$OHNE$");

    qenGewerkRecord trade;
    // An entry from before the read; its absence from the list below shows that reading replaces
    // the list and does not add to it.
    trade.setCatalogActive(L"alt", false);
    // The active groups end at the first empty piece, so A||B| yields just A. The last list shows
    // that the closing bar may be left out: M2 is still taken.
    ASSERT_NE(trade.setDataFromString(L"Heizung:A||B|:HZG:K1|K1|:P1|:M1|M2"), 0);
    EXPECT_EQ(trade.getActiveCmdGrps(), (qenGewerkRecord::StringList{L"A"}));
    // The other lists take every piece in order, duplicates included.
    EXPECT_EQ(trade.getDeActivatedCatalogs(), (qenGewerkRecord::StringList{L"K1", L"K1"}));
    EXPECT_EQ(trade.getDeActivatedPartsSets(), (qenGewerkRecord::StringList{L"P1"}));
    EXPECT_EQ(trade.getDeActivatedMedia(), (qenGewerkRecord::StringList{L"M1", L"M2"}));

    // A line of another field count leaves the record as it was.
    qenAnlageRecord plant;
    plant.setBezeichnung(L"vorher");
    for (const wchar_t* line : {L"", L"nur", L"a:b:c"}) {
        EXPECT_EQ(plant.setDataFromString(line), 0) << CString(line).GetString();
        EXPECT_STREQ(plant.getBezeichnung(), L"vorher");
    }

    // Values that would read back differently are refused.
    qenGewerkRecord emptyItem;
    // An empty group would be written as a lone bar, and reading the groups stops at an empty
    // piece, so it could not come back.
    emptyItem.setCmdGrpActive(L"", true);
    // Filled beforehand to show that a refused write empties the caller's string.
    CString line = L"x";
    EXPECT_EQ(emptyItem.setDataToString(line), 0);
    EXPECT_TRUE(line.IsEmpty());
    qenGeschossRecord storey;
    // A line break inside the key would cut the row into two lines of the file.
    storey.setLayerkuerzel(L"E\nG");
    EXPECT_EQ(storey.setDataToString(line), 0);
}
