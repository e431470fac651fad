// Connector definitions and the connectors of connection ends: default entries, text lines and
// files, the choice by size, sleeves and spigots from the parts set, kind and end cap, stored-id
// queries, names, tooltips, data-row codes, quantities and the records of the take-off.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/equipment/qenDbVariant.h"
#include "dravik/reporting/kanalAufmassEntry.h"

#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbXrecord.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Each wide character is cut down to one char, so the text survives only while it is plain ASCII.
// Keys such as "SB20" pass unchanged; an umlaut would not, which matters if a new message prints a
// designation.
std::string narrow(const CString& text)
{
    const std::wstring& w = text.str();
    return std::string(w.begin(), w.end());
}

}  // namespace

// The helpers hand out object ids, not pointers: what they create is closed again before they
// return, so a test can open it in the mode it needs. Objects left open for write would make those
// later opens fail.
class DuctConnectorTest : public DuctCatalogTest {
protected:
    qenDbVerbinderDict* definitions() { return qenDbVerbinderDict::instance(); }

    // Adds a material under its name to the given drawing, which may be a side database instead of
    // the working one. The id stays valid after both objects are closed and can be compared with
    // the id a connector record has looked up by name.
    AcDbObjectId addMaterial(AcDbDatabase* in, const wchar_t* name)
    {
        AcDbDictionary* materials = nullptr;
        EXPECT_EQ(in->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
        auto* material = new AcDbMaterial();
        material->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(materials->setAt(name, material, id), Acad::eOk);
        material->close();
        materials->close();
        return id;
    }

    // The key serves twice: as the layer key the entry is found by, and as the tail of the
    // designation, so key "SB20" gives "Rahmenverbinder SB20". Name tests rely on that wording.
    // Weight, colour and line weight keep what the record's constructor gives them;
    // calcVerbinderGewicht is later checked against such a default weight of 0.25.
    AcDbObjectId definition(const wchar_t* key, double limit, int width = 20)
    {
        auto* record = new qenDbVerbinderDictRecord();
        record->setLayerkuerzel(key);
        record->setBezeichnung(CString(L"Rahmenverbinder ") + key);
        record->groesseMax = limit;
        record->rahmenbreite = width;
        return definitions()->appendRec(key, record, db, false);
    }

    // A parts set in the drawing with one dictionary of the variant under the group, filled.
    AcDbObjectId partsSet(const wchar_t* variant, const wchar_t* group, const std::wstring& data, AcDbObjectId& dictId)
    {
        // The set has no name in the drawing yet, because it is added to the database without a
        // dictionary entry. Tests that look a set up by name enter it in the parts sets root
        // themselves.
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(db->addAcDbObject(setId, set), Acad::eOk);
        // The new dictionary stays open after appendDict, so it can still be filled through this
        // pointer once the set is closed. The caller learns its id through dictId, while the
        // function result is the id of the set.
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
        dictId = set->appendDict(dict, group);
        set->close();
        auto node = tree(data);
        dict->setFromNodes(nullptr, nullptr, node.get(), variant, L"C:\\Daten\\Sets\\set.partsData");
        dict->close();
        return setId;
    }

    // Gives the null id for a dictionary without first-level records, so a data text that was not
    // understood shows up as a failed id comparison and not as an access past the end.
    static AcDbObjectId firstRecord(const AcDbObjectId& dictId)
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        return ids.empty() ? AcDbObjectId::kNull : ids.front();
    }
};

// ---- connector definitions ----------------------------------------------------------------------

TEST_F(DuctConnectorTest, DefaultEntriesAreMadeInTheGivenDrawingAndOnlyTheFirstIsReset)
{
    // Side databases are declared ahead of the object pointers that open records in them. Locals
    // are destroyed in reverse order, so the records are closed before their database goes.
    AcDbDatabase side(true, true);
    // The material has to exist before the defaults are made, because the entries store its id,
    // not its name. SB20 and SB30 are expected to hold this id, the two placeholders "-" and "+"
    // the null id.
    const AcDbObjectId zink = addMaterial(&side, L"Zinkblech");
    definitions()->createDefaultRecords(&side);
    EXPECT_EQ(definitions()->getCount(&side), 4);
    EXPECT_EQ(definitions()->getCount(db), 0) << "the working drawing is not touched";
    struct Entry {
        const wchar_t* key;
        const wchar_t* designation;
        int width;
        double limit;
        double weight;
        int lineWeight;
        bool material;
    };
    // The limit of 0 on "-" and "+" keeps them out of a choice by size, since no real size is
    // reached by 0. SB20 serves up to 800 and SB30 up to 10000.
    for (const Entry& e : {Entry{L"-", L"ohne Rahmenverbinder", 0, 0.0, 0.0, 0, false},
                           Entry{L"+", L"automatische Zuweisung", 0, 0.0, 0.0, 0, false},
                           Entry{L"SB20", L"Rahmenverbinder SB20", 20, 800.0, 0.25, 25, true},
                           Entry{L"SB30", L"Rahmenverbinder SB30", 30, 10000.0, 0.25, 25, true}}) {
        AcDbObjectPointer<qenDbVerbinderDictRecord> record(definitions()->getAtLayerkuerzel(e.key, &side), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk) << narrow(e.key);
        EXPECT_EQ(record->getBezeichnung(), e.designation);
        EXPECT_EQ(record->rahmenbreite, e.width);
        EXPECT_EQ(record->groesseMax, e.limit);
        EXPECT_EQ(record->gewichtProMeter, e.weight);
        EXPECT_EQ(record->linienstaerke, e.lineWeight);
        EXPECT_EQ(record->farbe.colorIndex(), 7);
        EXPECT_EQ(record->materialId, e.material ? zink : AcDbObjectId::kNull);
    }
    // Two fields are changed in two entries, so the second run of the defaults can show four
    // outcomes: for "-" the designation returns but the width stays 99, and for SB20 both changes
    // stay.
    for (const wchar_t* key : {L"-", L"SB20"}) {
        AcDbObjectPointer<qenDbVerbinderDictRecord> record(definitions()->getAtLayerkuerzel(key, &side), AcDb::kForWrite);
        record->setBezeichnung(L"geaendert");
        record->rahmenbreite = 99;
    }
    definitions()->createDefaultRecords(&side);
    EXPECT_EQ(definitions()->getCount(&side), 4);
    CString name;
    EXPECT_EQ(definitions()->getRecName(definitions()->getAtLayerkuerzel(L"-", &side), name), Acad::eOk);
    EXPECT_EQ(name, L"ohne Rahmenverbinder");
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> minus(definitions()->getAtLayerkuerzel(L"-", &side), AcDb::kForRead);
        EXPECT_EQ(minus->rahmenbreite, 99) << "only the designation is reset";
    }
    AcDbObjectPointer<qenDbVerbinderDictRecord> sb20(definitions()->getAtLayerkuerzel(L"SB20", &side), AcDb::kForRead);
    EXPECT_EQ(sb20->getBezeichnung(), L"geaendert");
    EXPECT_EQ(sb20->rahmenbreite, 99);
    // The string still holds the designation read before, so finding it empty shows that the call
    // clears its output even when it fails. Callers cannot keep an old name by ignoring the
    // status.
    EXPECT_EQ(definitions()->getRecName(AcDbObjectId::kNull, name), Acad::eInvalidInput);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(DuctConnectorTest, TextLinesGiveEveryFieldAndFilesRoundTripInWindows1252)
{
    // The record below lives on the stack and belongs to no drawing, yet the material name in its
    // text line must resolve to this id in the fixture's drawing.
    const AcDbObjectId m = addMaterial(db, L"M");
    qenDbVerbinderDictRecord record;
    // The fields are separated by colons: designation, key, frame width, size limit, weight per
    // metre, colour, line weight and material name. The colour is an RGB triple when it has
    // commas. The line weight is written in millimetres and kept in hundredths, so 0.50 becomes
    // 50.
    EXPECT_EQ(record.setDataFromString(L"D:SB40:40:20000:0.5:255,0,0:0.50:M"), 1);
    EXPECT_EQ(record.getBezeichnung(), L"D");
    EXPECT_EQ(record.getLayerkuerzel(), L"SB40");
    EXPECT_EQ(record.rahmenbreite, 40);
    EXPECT_EQ(record.groesseMax, 20000.0);
    EXPECT_EQ(record.gewichtProMeter, 0.5);
    EXPECT_TRUE(record.farbe.isByColor());
    EXPECT_EQ(record.farbe.red(), 255);
    EXPECT_EQ(record.farbe.green(), 0);
    EXPECT_EQ(record.linienstaerke, 50);
    EXPECT_EQ(record.materialId, m);
    // The same record is filled again on purpose, so leftovers would be visible. The width "x" is
    // no number and gives 0, the colour "3" without commas is an index, and the line stops before
    // the material, whose id stays from the first call.
    EXPECT_EQ(record.setDataFromString(L"E:K:x:::3"), 1);
    EXPECT_EQ(record.farbe.colorIndex(), 3);
    EXPECT_EQ(record.rahmenbreite, 0);
    EXPECT_EQ(record.materialId, m) << "a missing material leaves the id";

    definitions()->createDefaultRecords(db);
    // The umlaut and the sharp s in the designation make the encoding of the file observable. The
    // four default entries alone are plain ASCII and would look the same in UTF-8.
    auto* extra = new qenDbVerbinderDictRecord();
    extra->setDataFromString(L"Größe SB40:SB40:40:20000:0.5:255,0,0:0.50:M");
    definitions()->appendRec(L"SB40", extra, db, false);
    // The path is widened character by character, which holds for ASCII paths. The narrow form is
    // kept because the shell command below needs it too.
    const std::string file = qentest::testPath("verbinder.txt").string();
    const CString path(std::wstring(file.begin(), file.end()).c_str());
    ASSERT_TRUE(definitions()->saveToFile(path, db));

    // Python reads the file as Windows-1252.
    const std::string command = "/usr/bin/python3 -c \"import sys; t=open(sys.argv[1], encoding='cp1252').read(); "
                                "print(t.splitlines()[1], t.count('Größe SB40:SB40:40:'), t.splitlines()[-1][:5])\" '" +
                                file + "'";
    // Python prints the second line of the file, the number of matches for the SB40 entry and the
    // first five characters of the last line. A file in UTF-8 would decode to other characters for
    // "ö" and "ß", the count would be 0 and the comparison below would fail.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // The result is stored first so that the pipe is closed before the assertion, which would
    // leave the test at once on failure.
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(line), "LVB: 1 ENDE_\n");

    AcDbDatabase side(true, true);
    ASSERT_TRUE(definitions()->loadFromFile(path, &side));
    // Four default entries and the added SB40. The side drawing got no defaults of its own, so all
    // five come from the file.
    EXPECT_EQ(definitions()->getCount(&side), 5);
    // Materials are left out of the comparison: an id belongs to one database, so equal materials
    // in two drawings still have different ids.
    for (const wchar_t* key : {L"-", L"+", L"SB20", L"SB30", L"SB40"}) {
        AcDbObjectPointer<qenDbVerbinderDictRecord> a(definitions()->getAtLayerkuerzel(key, db), AcDb::kForRead);
        AcDbObjectPointer<qenDbVerbinderDictRecord> b(definitions()->getAtLayerkuerzel(key, &side), AcDb::kForRead);
        ASSERT_EQ(b.openStatus(), Acad::eOk) << narrow(key);
        EXPECT_EQ(b->getBezeichnung(), a->getBezeichnung());
        EXPECT_EQ(b->rahmenbreite, a->rahmenbreite);
        EXPECT_EQ(b->groesseMax, a->groesseMax);
        EXPECT_EQ(b->gewichtProMeter, a->gewichtProMeter);
        EXPECT_EQ(b->linienstaerke, a->linienstaerke);
        EXPECT_EQ(b->farbe.isByColor(), a->farbe.isByColor());
        EXPECT_EQ(b->farbe.colorIndex(), a->farbe.colorIndex());
        EXPECT_EQ(b->farbe.red(), a->farbe.red());
    }
}

TEST_F(DuctConnectorTest, ChoiceBySizeTakesTheSmallestReachingLimitWhateverTheKeyOrder)
{
    // Placeholders with limit 0 stand in the same dictionary, as in a real drawing, and must not
    // win although 0 is the smallest limit present.
    for (const wchar_t* key : {L"+", L"-"})
        definition(key, 0.0, 0);
    definition(L"SB20", 800.0);
    const AcDbObjectId sb30 = definition(L"SB30", 10000.0, 30);
    const AcDbObjectId sb20 = definitions()->getAtLayerkuerzel(L"SB20", db);
    // For a given size, below is the largest limit the size has passed and reached is the limit of
    // the chosen record. Either is 0 when there is no such limit.
    struct Case {
        double size;
        AcDbObjectId id;
        double below;
        double reached;
    };
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            // Both start at -1, a value no case expects, so the comparison fails if the call
            // leaves one of them unwritten.
            double below = -1, reached = -1;
            EXPECT_EQ(definitions()->selectVerbinderBySize(db, c.size, below, reached), c.id) << c.size;
            EXPECT_EQ(below, c.below) << c.size;
            EXPECT_EQ(reached, c.reached) << c.size;
        }
    };
    // 500 fits under 800, with nothing passed before it. 900 has passed 800 and takes the 10000
    // entry. 12000 is beyond every limit: the largest entry is still returned, and reached = 0 is
    // the sign that it does not really fit.
    check({{500, sb20, 0, 800}, {900, sb30, 800, 10000}, {12000, sb30, 10000, 0}});
    // "SB100" iterates before "SB20": the choice stays the smallest limit that reaches the size.
    const AcDbObjectId sb100 = definition(L"SB100", 20000.0, 100);
    // With the new entry, 30000 falls back to SB100 and not to SB30, so the fallback follows the
    // largest limit too. The results for 500 and 900 must not move.
    check({{500, sb20, 0, 800}, {900, sb30, 800, 10000}, {30000, sb100, 20000, 0}});
    double below = 0, reached = 0;
    // Without a drawing there is no dictionary to search, and the answer is the null id.
    EXPECT_EQ(definitions()->selectVerbinderBySize(nullptr, 500, below, reached), AcDbObjectId::kNull);
}

// ---- connection ends ----------------------------------------------------------------------------

TEST_F(DuctConnectorTest, KindThreeOnACappedEndIsParkedUntilTheCapGoes)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    // The order of these three calls matters: the record and the cap are in place before the kind
    // is set, so the kind meets an end that is already closed.
    end->setRecIdVerbinder(sb20);
    end->setHasDeckel(true);
    end->setAnschlussTyp(eVerbinderDefinition);
    EXPECT_EQ(end->getAnschlussTyp(), eKeinVerbinder);
    // The requested kind is remembered in a flag of its own beside the cap bit, while the kind
    // reads as none and the frame width as 0. Code that tests the kind alone cannot tell a parked
    // connector from an absent one.
    EXPECT_EQ(end->getFlags(), qenDbDuctAnschluss::kDeckel | qenDbDuctAnschluss::kVerbinderParked);
    EXPECT_EQ(end->getRahmenbreite(), 0.0);
    // Taking the cap off restores the kind without another setAnschlussTyp. The record id was held
    // all along, which is what allows the width of 20 to be read again.
    end->setHasDeckel(false);
    EXPECT_EQ(end->getAnschlussTyp(), eVerbinderDefinition);
    EXPECT_EQ(end->getRahmenbreite(), 20.0) << "refreshed from the record";
    EXPECT_EQ(end->getRecIdVerbinder(), sb20);
}

TEST_F(DuctConnectorTest, FrameConnectorsFollowTheSizeAndFallBackToTheChoiceBySize)
{
    definition(L"+", 0.0, 0);
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    const AcDbObjectId sb30 = definition(L"SB30", 10000.0, 30);
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    // No record is given: setting this kind is enough to start the choice by size. The end is
    // 400x200, and 400 is reached by the limit 800.
    end->setAnschlussTyp(eRahmenverbinder);
    EXPECT_EQ(end->getRecIdVerbinder(), sb20);
    EXPECT_EQ(end->getRahmenbreite(), 20.0);
    // A new width runs the choice again. 900 passes 800, so SB30 follows, and the end stores the
    // passed and the reached limit for later queries.
    end->setBreite(900.0);
    EXPECT_EQ(end->getRecIdVerbinder(), sb30);
    EXPECT_EQ(end->getGroesseUnter(), 800.0);
    EXPECT_EQ(end->getGroesseErreicht(), 10000.0);

    // A record of neither connector class: kind 4 by size, the cap and tangential bits kept.
    AcDbObjectId xrecordId;
    {
        // An id that opens correctly but leads to a foreign class is a different case from a null
        // id: the end has to look at the class of the object before it reads connector fields from
        // it.
        auto* xrecord = new AcDbXrecord();
        ASSERT_EQ(db->addAcDbObject(xrecordId, xrecord), Acad::eOk);
        xrecord->close();
    }
    end->setRecIdVerbinder(xrecordId);
    // setFlags replaces the whole word, so the start state is exactly these bits. After the update
    // the kind bit is exchanged for the frame connector bit, kTangential is still there and 0x020
    // is gone.
    end->setFlags(qenDbDuctAnschluss::kVerbinderBit | qenDbDuctAnschluss::kTangential | 0x020);
    EXPECT_TRUE(end->updateVerbinderData());
    EXPECT_EQ(end->getFlags(), qenDbDuctAnschluss::kRahmenverbinderBit | qenDbDuctAnschluss::kTangential);
    // The foreign id is overwritten by the choice by size. The end is still 900 wide from above,
    // which leads to SB30 and its width of 30.
    EXPECT_EQ(end->getRecIdVerbinder(), sb30);
    EXPECT_EQ(end->getRahmenbreite(), 30.0);
    end->setRecIdVerbinder(xrecordId);
    // Same start with the cap bit: here kDeckel survives, 0x200 does not, and the kind bit is
    // exchanged although the end is capped.
    end->setFlags(qenDbDuctAnschluss::kDeckel | qenDbDuctAnschluss::kVerbinderBit | 0x200);
    EXPECT_TRUE(end->updateVerbinderData());
    EXPECT_EQ(end->getFlags(), qenDbDuctAnschluss::kDeckel | qenDbDuctAnschluss::kRahmenverbinderBit)
        << "the cap stays";

    // Towards inline equipment the choice answers null and keeps the record.
    auto* variant = new qenDbVariant();
    const AcDbObjectId variantId = addToModelSpace(variant);
    end->setConnection(variantId, 0);
    // The null result here means that nothing was chosen, not that the end lost its connector. A
    // caller must not write it back unchecked, because the stored record is still SB30.
    EXPECT_EQ(end->selectRahmenverbinderRechteckig(), AcDbObjectId::kNull);
    EXPECT_EQ(end->getRecIdVerbinder(), sb30);
}

TEST_F(DuctConnectorTest, SleevesComeFromThePartsSetOfTheParent)
{
    AcDbObjectId dictId;
    partsSet(L"RundMuffeV2", L"RundMuffeSchaft", L"D {\n Items {\n  R=M1::160:0:0.5:0:40:60\n }\n}\n", dictId);
    const AcDbObjectId sleeve = firstRecord(dictId);
    auto duct = straightDuct(100, 1500.0, KanalflanschRund, 160.0, 160.0);
    // The material record leads to the parts set in which the end searches its connector. Any
    // record of that set would do for this; the sleeve row itself is used because the set contains
    // nothing else.
    duct->setMaterialId(sleeve);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    // The row gives diameter 160 and the two lengths 40 and 60. The end has diameter 160 as well,
    // so setting the kind finds the row and stores both its id and the id of its dictionary.
    end->setAnschlussTyp(eMuffe);
    EXPECT_EQ(end->getRecIdVerbinder(), sleeve);
    EXPECT_EQ(end->storedDictIdVerbinder(), dictId);
    EXPECT_EQ(end->getVerbinderLaenge1(), -40.0) << "negated on a straight duct";
    EXPECT_EQ(end->getVerbinderLaenge2(), 60.0);
    // The same length of 40 that is stored with a minus sign comes back positive here, so the sign
    // concerns geometry and not the size of the sleeve.
    EXPECT_EQ(end->getLaengeMuffeSchaft(), 40.0);
    end->setDurchmesser(160.0);
    EXPECT_EQ(end->getRecIdVerbinder(), sleeve) << "the same size selects nothing";
    // The change goes through the duct this time. The set has no row for 200, so the old sleeve is
    // dropped and its lengths go back to 0, which avoids a 160 sleeve on a 200 duct.
    duct->setAnschlussDurchmesser(200.0, 0.0, 0);
    EXPECT_EQ(end->getRecIdVerbinder(), AcDbObjectId::kNull) << "no sleeve of that size";
    EXPECT_EQ(end->getVerbinderLaenge1(), 0.0);
    EXPECT_EQ(end->selectSchaftRund(), AcDbObjectId::kNull) << "not the end's kind";
}

TEST_F(DuctConnectorTest, QueriesNeverWriteToTheEndOfAPartOpenForRead)
{
    AcDbObjectId spigotDict;
    // Two sets are needed: the one with the spigot is reached through the duct's material, while
    // the sleeve of the other one is stored directly on end 0. That lets the two dictionary ids be
    // told apart.
    partsSet(L"RundSchaftV2", L"RundMuffeSchaft", L"D {\n Items {\n  R=S1::160:0:0.5:0:45:60\n }\n}\n", spigotDict);
    const AcDbObjectId spigot = firstRecord(spigotDict);
    AcDbObjectId otherDict;
    partsSet(L"RundMuffe", L"RundMuffeSchaft", L"D {\n Items {\n  R=160:0:1:2:\n }\n}\n", otherDict);
    const AcDbObjectId sleeve = firstRecord(otherDict);
    auto owned = straightDuct(100, 1500.0, KanalflanschRund, 160.0, 160.0);
    owned->setMaterialId(spigot);
    owned->getKanalAnschluss(0)->setRecIdVerbinder(sleeve);
    // After release the raw pointer belongs to the drawing and must not be used again. From here
    // the duct is reached by its id, with the open mode under control.
    const AcDbObjectId ductId = addToModelSpace(owned.release());
    // The end's record moves to another dictionary behind its back.
    {
        AcDbObjectPointer<qenPartsDataDictRecord> record(sleeve, AcDb::kForWrite);
        // Changing the owner makes the dictionary id stored on end 0 out of date without any call
        // on the end.
        record->setOwnerId(spigotDict);
    }
    {
        // The block ends the read access before the duct is opened for write further down; with
        // this one still open, that second open would fail.
        AcDbObjectPointer<qenDbDuct> duct(ductId, AcDb::kForRead);
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
        // The query answers with the present owner of the record, while the stored id keeps the
        // old value. Computing the right answer and remembering it are separate steps, and the
        // second needs an object open for write.
        EXPECT_EQ(end->getDictIdVerbinder(), spigotDict);
        EXPECT_EQ(end->storedDictIdVerbinder(), otherDict);
        // The result is ignored on purpose: the call is made for its possible side effect, and the
        // stored dictionary id is checked after it.
        end->getSetIdVerbinder();
        EXPECT_EQ(end->storedDictIdVerbinder(), otherDict);
        qenDbDuctAnschluss* free = duct->getKanalAnschluss(1);
        // End 1 has no record, so the length is looked up in the set of the duct's material: row
        // S1 has diameter 160 and length 45.
        EXPECT_EQ(free->getLaengeMuffeSchaft(), 45.0) << "the spigot of the parts set";
        EXPECT_TRUE(free->getRecIdVerbinder().isNull()) << "not kept by a part open for read";
    }
    // With write access the same queries give the same answers and also store them: the corrected
    // dictionary on end 0 and the spigot found for end 1.
    AcDbObjectPointer<qenDbDuct> duct(ductId, AcDb::kForWrite);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getDictIdVerbinder(), spigotDict);
    EXPECT_EQ(duct->getKanalAnschluss(0)->storedDictIdVerbinder(), spigotDict);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getLaengeMuffeSchaft(), 45.0);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getRecIdVerbinder(), spigot);
}

TEST_F(DuctConnectorTest, ConnectorDataAreTakenAgainWhenADrawingIsRead)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto duct = straightDuct(1, 1500.0);
    duct->getKanalAnschluss(0)->setRecIdVerbinder(sb20);
    duct->getKanalAnschluss(0)->setAnschlussTyp(eVerbinderDefinition);
    // The handle is taken because it is saved with the object and stays the same in the file.
    // Object ids are valid for one open database and would be useless in the one read back.
    const AcDbHandle handle = addToModelSpace(duct.release()).handle();
    auto read = saveAndRead("connectors.dwg");
    AcDbObjectId id;
    ASSERT_EQ(read->getAcDbObjectId(id, false, handle), Acad::eOk);
    AcDbObjectPointer<qenDbDuct> back(id, AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->getKanalAnschluss(0)->getAnschlussTyp(), eVerbinderDefinition);
    // Width and name have to come from the definition inside the drawing that was read, so the
    // reference from the end to its record must have been translated on loading.
    EXPECT_EQ(back->getKanalAnschluss(0)->getRahmenbreite(), 20.0);
    EXPECT_EQ(back->getKanalAnschluss(0)->getVerbinderName(), L"Rahmenverbinder SB20");
}

TEST_F(DuctConnectorTest, PartnersHandTheirConnectorOverUnlessTheyAreNoDuctParts)
{
    const AcDbObjectId sb30 = definition(L"SB30", 10000.0, 30);
    auto partner = straightDuct(1, 1000.0);
    partner->getKanalAnschluss(1)->setRecIdVerbinder(sb30);
    partner->getKanalAnschluss(1)->setAnschlussTyp(eVerbinderDefinition);
    const AcDbObjectId partnerId = addToModelSpace(partner.release());
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    // The second argument is the index of the partner's end. End 1 was given the connector above,
    // and its end 0 has none, so a wrong index would be noticed.
    end->setConnection(partnerId, 1);
    // Taking over covers the record, the kind and the frame width in one call, so the end needs no
    // separate refresh afterwards.
    EXPECT_EQ(end->setVerbinderFromConnectedEntity(), Acad::eOk);
    EXPECT_EQ(end->getRecIdVerbinder(), sb30);
    EXPECT_EQ(end->getAnschlussTyp(), eVerbinderDefinition);
    EXPECT_EQ(end->getRahmenbreite(), 30.0);

    auto* marker = new qenDbVariant();
    // A connected object of this type is refused with the same status as a missing connection, so
    // the caller cannot tell the two apart from the result.
    marker->setBauteilTyp(200);
    end->setConnection(addToModelSpace(marker), 0);
    EXPECT_EQ(end->setVerbinderFromConnectedEntity(), Acad::eInvalidInput);
    end->setConnection(AcDbObjectId::kNull, 0);
    EXPECT_EQ(end->setVerbinderFromConnectedEntity(), Acad::eInvalidInput);
}

TEST_F(DuctConnectorTest, NamesAndTooltipsDescribeTheConnector)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    for (auto [kind, name] : {std::pair{eKeinVerbinder, L"ohne Verbinder"}, std::pair{eMuffe, L"Muffenverbinder"},
                              std::pair{eSchaft, L"Schaftverbinder"}, std::pair{eVerbinderDefinition, L""}}) {
        // Clearing the flags removes the kind of the previous round, so each name depends on the
        // current kind alone. Kinds with a fixed text need no record; a definition without one has
        // an empty name.
        end->setFlags(0);
        end->setAnschlussTyp(kind);
        EXPECT_EQ(end->getVerbinderName(), name);
    }
    // The kind is still eVerbinderDefinition from the last round of the loop, so adding the record
    // is enough to get its designation.
    end->setRecIdVerbinder(sb20);
    EXPECT_EQ(end->getVerbinderName(), L"Rahmenverbinder SB20");
    // The mode is a sum of bits, and each adds a line in a fixed order: 1 gives the duct shape, 2
    // the size and 4 the connector name. It is static, shared by all ends, and therefore set back
    // to 0 afterwards.
    qenDbDuctAnschluss::setModeTooltip(1 | 2 | 4);
    EXPECT_EQ(end->getVerbindungsBezeichnung(), L"Kanal rechteckig\n400x200\nRahmenverbinder SB20");
    auto round = straightDuct(100, 1500.0, KanalflanschRund, 160.0, 160.0);
    qenDbDuctAnschluss::setModeTooltip(1 | 2);
    EXPECT_EQ(round->getKanalAnschluss(0)->getVerbindungsBezeichnung(), L"Kanal rund\n160 mm");
    qenDbDuctAnschluss::setModeTooltip(0);

    qenDbDuctAnschluss::setLastUsedVerbinder(sb20, eVerbinderDefinition);
    EXPECT_EQ(qenDbDuctAnschluss::lastUsedRecIdVerbinder(), sb20);
    // The "+" entry must exist before the next call, because a null record with no kind falls back
    // to it and to the frame connector kind. What was last used is static as well.
    const AcDbObjectId plus = definition(L"+", 0.0, 0);
    qenDbDuctAnschluss::setLastUsedVerbinder(AcDbObjectId::kNull, eKeinVerbinder);
    EXPECT_EQ(qenDbDuctAnschluss::lastUsedRecIdVerbinder(), plus);
    EXPECT_EQ(qenDbDuctAnschluss::lastUsedLapVerbinder(), eRahmenverbinder);
}

TEST_F(DuctConnectorTest, DataRowCodesFollowTheConnectorName)
{
    // The second field is the fitting length given to the end, the third the code expected for
    // that name and length.
    struct Case {
        const wchar_t* name;
        double fitting;
        int code;
    };
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    int n = 0;
    // The code depends on the number, the suffix and the fitting length. "SB20 VA" gives 24
    // without a fitting length and 25 with 5; "SB30 Gemeinsamer Rahmen" gives 53 although its
    // length is 1. Upper and lower case are equal and "SB 30" may have a space. An unlisted number
    // such as SB50, or a name without SB, gives 0.
    for (const Case& c : {Case{L"Rahmenverbinder SB20", 21, 21}, Case{L"SB20 VA", 0, 24}, Case{L"SB20 VA", 5, 25},
                          Case{L"SB20 gemeinsamer Rahmen", 0, 52}, Case{L"SB 30", 0, 30}, Case{L"SB30 va", 1, 35},
                          Case{L"SB30 Gemeinsamer Rahmen", 1, 53}, Case{L"SB40 VA", 1, 41},
                          Case{L"SB40 gemeinsamer rahmen", 0, 54}, Case{L"SB50", 0, 0}, Case{L"Profil 20", 0, 0}}) {
        auto* record = new qenDbVerbinderDictRecord();
        record->setBezeichnung(c.name);
        // The keys run K0, K1 and so on, which keeps the entries apart even where designations
        // repeat. They also show that the code is read from the designation, since the key holds
        // nothing useful.
        const CString key = CString(L"K") + CString(std::to_wstring(n++).c_str());
        const AcDbObjectId id = definitions()->appendRec(key, record, db, false);
        end->setRecIdVerbinder(id);
        end->setFlags(qenDbDuctAnschluss::kVerbinderBit);
        end->setPasslaenge(c.fitting);
        EXPECT_EQ(qenDbDuctAnschluss::getVerbinderDatenformatCode(*end, 1), c.code) << narrow(c.name);
        EXPECT_EQ(qenDbDuctAnschluss::getVerbinderDatenformatCode(*end, 2), 0);
    }
    // The last record is still on the end; clearing the kind alone is enough to get 0.
    end->setFlags(0);
    EXPECT_EQ(qenDbDuctAnschluss::getVerbinderDatenformatCode(*end, 1), 0) << "kind 0";
}

TEST_F(DuctConnectorTest, AreasCircumferencesWeightsAndEndCaps)
{
    auto rect = straightDuct(1, 1500.0, KanalflanschRechteckig, 400.0, 200.0);
    qenDbDuctAnschluss* cap = rect->getKanalAnschluss(0);
    // Sizes are in millimetres and areas in square metres: 400 x 200 gives 0.08.
    EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussFlaeche(*cap, 0.0), 0.08, 1e-12);
    // The thickness counts on both sides of each dimension: 200 + 2 * 10 = 220 and 400 + 2 * 10 =
    // 420, together 1280 mm.
    EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussUmfang(*cap, 10.0), 2 * 220 + 2 * 420, 1e-9);
    EXPECT_EQ(cap->getDeckelMassen(false, 0.0).stueckliste.bauteilTyp, -1) << "no cap: as constructed";
    cap->setHasDeckel(true);
    kanalAufmassEntry entry = cap->getDeckelMassen(false, 0.0);
    EXPECT_EQ(entry.stueckliste.bauteilTyp, 21);
    EXPECT_EQ(entry.kuerzel, L"BO");
    EXPECT_EQ(entry.stueckliste.stlText, L" 400x200");
    EXPECT_NEAR(entry.flaeche, 0.08, 1e-12);
    // The real area of 0.08 is kept beside a billed area that is raised to a minimum: 1.0 here,
    // and 0.5 when the first argument is true. That argument also turns the size text round to
    // 200x400.
    EXPECT_EQ(entry.abrechnungsFlaeche, 1.0);
    entry = cap->getDeckelMassen(true, 0.0);
    EXPECT_EQ(entry.abrechnungsFlaeche, 0.5);
    EXPECT_EQ(entry.stueckliste.stlText, L" 200x400");
    // A positive thickness is insulation outside and enlarges the cap: 400 + 100 by 200 + 100
    // gives 0.5 * 0.3 = 0.15 square metres, billed as the minimum of 0.5.
    entry = cap->getDeckelMassen(true, 50.0);
    EXPECT_EQ(entry.isoDicke, 50.0);
    EXPECT_NEAR(entry.isoFlaeche, 0.5 * 0.3, 1e-12);
    EXPECT_EQ(entry.isoAbrechnungsFlaeche, 0.5);
    // A negative thickness means insulation inside. It is reported as a positive 20, and the cap
    // shrinks: 400 - 40 by 200 - 40 gives 0.36 * 0.16 = 0.0576, billed as 1.0.
    entry = cap->getDeckelMassen(false, -20.0);
    EXPECT_EQ(entry.isoDicke, 20.0);
    EXPECT_NEAR(entry.innenIsoFlaeche, 0.36 * 0.16, 1e-12);
    EXPECT_EQ(entry.innenIsoAbrechnungsFlaeche, 1.0);

    auto round = straightDuct(100, 1500.0, KanalflanschRund, 200.0, 200.0);
    qenDbDuctAnschluss* end = round->getKanalAnschluss(0);
    // For a round end the area ignores the thickness: both values give pi * 0.1 * 0.1. The
    // circumference below does use it, with a diameter of 200 + 2 * 10 = 220.
    for (double thickness : {0.0, 10.0})
        EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussFlaeche(*end, thickness), 0.0314159, 1e-7);
    EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussUmfang(*end, 10.0), 220.0 * std::numbers::pi, 1e-9);
    end->setHasDeckel(true);
    // A round cap is recorded with its own type, text and short code, and both its areas stay 0,
    // so no minimum area is applied to it.
    entry = end->getDeckelMassen(false, 0.0);
    EXPECT_EQ(entry.stueckliste.bauteilTyp, 115);
    EXPECT_EQ(entry.stueckliste.stlText, L"Runder Enddeckel 200");
    EXPECT_EQ(entry.kuerzel, L"RBO");
    EXPECT_EQ(entry.flaeche, 0.0);
    EXPECT_EQ(entry.abrechnungsFlaeche, 0.0);

    // The oval is a 200 x 200 square between two half circles of diameter 200. The area is 40000 +
    // 31416 square millimetres, and the outline is the full circle plus two straight pieces of
    // 200.
    auto oval = straightDuct(50, 1500.0, KanalflanschOval, 400.0, 200.0);
    EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussFlaeche(*oval->getKanalAnschluss(0), 0.0),
                (200.0 * 200.0 + 200.0 * 200.0 * std::numbers::pi / 4) / 1e6, 1e-12);
    EXPECT_NEAR(qenDbDuctAnschluss::calcAnschlussUmfang(*oval->getKanalAnschluss(0), 0.0),
                200.0 * std::numbers::pi + 400.0, 1e-9);

    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    cap->setRecIdVerbinder(sb20);
    // The outline is 2 * 400 + 2 * 200 = 1200 mm, or 1.2 m, times 0.25 per metre. The cap on this
    // end does not change the weight, and without a record it is 0.
    EXPECT_NEAR(qenDbDuctAnschluss::calcVerbinderGewicht(*cap), 1.2 * 0.25, 1e-12);
    cap->setRecIdVerbinder(AcDbObjectId::kNull);
    EXPECT_EQ(qenDbDuctAnschluss::calcVerbinderGewicht(*cap), 0.0);
}

TEST_F(DuctConnectorTest, CloningWithinOneDrawingLeavesTheConnector)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto source = straightDuct(1, 1500.0);
    source->getKanalAnschluss(0)->setRecIdVerbinder(sb20);
    source->getKanalAnschluss(0)->setAnschlussTyp(eVerbinderDefinition);
    auto clone = straightDuct(1, 1500.0);
    *clone->getKanalAnschluss(0) = *source->getKanalAnschluss(0);
    // Source and destination are the same drawing, so the stored id is valid for the clone as it
    // stands. Both contexts must leave it alone and put nothing into the map.
    for (AcDb::DeepCloneType context : {AcDb::kDcInsert, AcDb::kDcCopy}) {
        AcDbIdMapping map;
        map.setDeepCloneContext(context);
        map.setDestDb(db);
        EXPECT_EQ(source->getKanalAnschluss(0)->deepClone(clone->getKanalAnschluss(0), map, true), Acad::eOk);
        EXPECT_EQ(clone->getKanalAnschluss(0)->getRecIdVerbinder(), sb20);
        EXPECT_EQ(map.size(), 0u);
    }
}

// ---- the part's catalogue record and the take-off record -----------------------------------------

TEST_F(DuctConnectorTest, ArticlesAreRectangularArticleRecordsAndEveryOtherRecordButTheStar)
{
    // The sets cover the cases that decide an article: a fixed rectangular record with a name, one
    // named by the star, a variable rectangular record and a round one with the star.
    AcDbObjectId fixDict, variabelDict, rundDict;
    partsSet(L"RechteckKanalFix", L"RechteckKanal", L"D {\n Items {\n  R=K1::200:300:0.8:5:0:0:1500:1:\n  S=*::200:400:0:0:0:0:0:0:\n }\n}\n", fixDict);
    partsSet(L"RechteckKanalVariabel", L"RechteckKanal", L"D {\n Items {\n  R=x:0.8:1500:100:100:500:500:50:50\n }\n}\n", variabelDict);
    partsSet(L"RundRohrStarr", L"RundRohr", L"D {\n Items {\n  R=*:250:0:0.6:1:2:3000:1:T\n }\n}\n", rundDict);
    std::vector<AcDbObjectId> fix;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(fixDict, AcDb::kForRead);
        dict->getL1RecordIds(fix);
    }
    auto duct = straightDuct(1, 1500.0);
    EXPECT_EQ(duct->isArticle(true), 0) << "no record";
    struct Case {
        AcDbObjectId record;
        int withStar;
        int withoutStar;
    };
    // The named fixed record counts either way. A star counts only when the argument is true, for
    // rectangular and round records alike. The variable rectangular record is no article in either
    // case.
    for (const Case& c : {Case{fix[0], 1, 1}, Case{fix[1], 1, 0}, Case{firstRecord(variabelDict), 0, 0},
                          Case{firstRecord(rundDict), 1, 0}}) {
        duct->setMaterialId(c.record);
        EXPECT_EQ(duct->isArticle(true), c.withStar);
        EXPECT_EQ(duct->isArticle(false), c.withoutStar);
    }

    // These are the start values a take-off record has before a part fills it. The type -1 is also
    // what getDeckelMassen returns for an end without a cap, so it can be tested as "nothing
    // recorded".
    const kanalAufmassEntry entry(true);
    EXPECT_TRUE(entry.oenorm);
    EXPECT_EQ(entry.stueckliste.bauteilTyp, -1);
    EXPECT_EQ(entry.stueckliste.menge, 1.0);
    EXPECT_TRUE(entry.formstueck);
    EXPECT_FALSE(entry.ohneFlaeche);
    EXPECT_EQ(entry.abrechnungsGruppe, -1);
    EXPECT_EQ(entry.flaeche, 0.0);
    EXPECT_TRUE(entry.verbinderId[3].isNull());
    EXPECT_FALSE(entry.hatPasslaenge[0]);
    EXPECT_TRUE(entry.stueckliste.stlText.IsEmpty());
}

TEST_F(DuctConnectorTest, InsertingIntoAnotherDrawingCarriesTheConnectorDefinitionAlong)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto source = straightDuct(1, 1500.0);
    source->getKanalAnschluss(0)->setRecIdVerbinder(sb20);
    source->getKanalAnschluss(0)->setAnschlussTyp(eVerbinderDefinition);
    AcDbDatabase other(true, true);
    // The second pass uses a new clone and a new map but the same destination drawing. The first
    // has to bring the definition over; the second finds it there by its key.
    for (int pass = 0; pass < 2; ++pass) {
        auto clone = straightDuct(1, 1500.0);
        *clone->getKanalAnschluss(0) = *source->getKanalAnschluss(0);
        AcDbIdMapping map;
        map.setDeepCloneContext(AcDb::kDcInsert);
        map.setOrigDb(db);
        map.setDestDb(&other);
        EXPECT_EQ(source->getKanalAnschluss(0)->deepClone(clone->getKanalAnschluss(0), map, true), Acad::eOk);
        const AcDbObjectId there = definitions()->getAtLayerkuerzel(L"SB20", &other);
        ASSERT_FALSE(there.isNull());
        EXPECT_EQ(definitions()->getCount(&other), 1) << "found again, not cloned twice";
        // compute searches by the key of the pair and fills in the value. The entry must be
        // present in the second pass too, although nothing is copied then, because the clone's
        // reference is translated through the map.
        AcDbIdPair pair(sb20, AcDbObjectId::kNull, false);
        ASSERT_TRUE(map.compute(pair));
        EXPECT_EQ(pair.value(), there);
        AcDbObjectPointer<qenDbVerbinderDictRecord> record(there, AcDb::kForRead);
        EXPECT_EQ(record->rahmenbreite, 20);
    }
}

TEST_F(DuctConnectorTest, RectangularEndsOnAFrameCatalogueRecordChooseFromThatCatalogue)
{
    // In both rows the size limit is followed by the frame width, and the last three numbers are
    // weight, colour and line weight. F1 reaches 800 with width 20, F2 reaches 10000 with width
    // 30.
    AcDbObjectId dictId;
    partsSet(L"Profilrahmen", L"Rahmenverbinder",
             L"D {\n Items {\n  R1=F1::-:-:800:20:0:0.25:7:0.25:\n  R2=F2::SB30:x:10000:30:0:0.3:5:0.35:\n }\n}\n", dictId);
    std::vector<AcDbObjectId> frames;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        dict->getL1RecordIds(frames);
    }
    ASSERT_EQ(frames.size(), 2u);
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
    end->setRecIdVerbinder(frames[0]);
    end->setFlags(qenDbDuctAnschluss::kRahmenverbinderBit);
    // The record on the end decides where the search takes place: it belongs to this catalogue, so
    // its neighbours are the candidates and the definitions of the drawing are not used.
    EXPECT_EQ(end->selectRahmenverbinderRechteckig(), frames[0]);
    EXPECT_TRUE(end->updateVerbinderData());
    // F1 carries "-" where F2 has "SB30", and it is named as no connector at all, although it has
    // a limit and a width and takes part in the choice by size.
    EXPECT_EQ(end->getVerbinderName(), L"ohne Rahmenverbinder");
    end->setBreite(900.0);
    EXPECT_EQ(end->getRecIdVerbinder(), frames[1]);
    EXPECT_EQ(end->getGroesseUnter(), 800.0);
    EXPECT_EQ(end->getGroesseErreicht(), 10000.0);
    EXPECT_TRUE(end->updateVerbinderData());
    EXPECT_EQ(end->getRahmenbreite(), 30.0);
    // Colour, line weight and weight come from the row of F2. The line weight 0.35 is kept as 35,
    // and the outline of 2.2 m times 0.3 gives 0.66.
    EXPECT_EQ(end->getVerbinderColor().colorIndex(), 5);
    EXPECT_EQ(end->getVerbinderLineWeight(), 35);
    EXPECT_EQ(end->getVerbinderName().Right(5), L" SB30");
    EXPECT_NEAR(qenDbDuctAnschluss::calcVerbinderGewicht(*end), (2 * 900 + 2 * 200) / 1000.0 * 0.3, 1e-12);
    // This differs from the choice among definitions, which answers with the largest entry when
    // the size is beyond all limits. In a catalogue the end is left without a record.
    end->setBreite(12000.0);
    EXPECT_EQ(end->getRecIdVerbinder(), AcDbObjectId::kNull) << "no frame connector reaches 12000";
}

TEST_F(DuctConnectorTest, DefinitionsAreCopiedIntoAnotherDictionaryUnderTheirKey)
{
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    AcDbDatabase side(true, true);
    definitions()->createDefaultRecords(&side);
    const AcDbObjectId before = definitions()->getAtLayerkuerzel(L"SB20", &side);
    ASSERT_FALSE(before.isNull());
    // getDict hands over an open dictionary, and the caller has to close it. The target is opened
    // for write because cloneRecord changes it.
    AcDbDictionary* source = definitions()->getDict(db, AcDb::kForRead);
    AcDbDictionary* target = definitions()->getDict(&side, AcDb::kForWrite);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(definitions()->cloneRecord(sb20, source, target), Acad::eOk);
    // A null record is refused while both dictionaries stay usable, and the count checked below
    // shows that nothing was added.
    EXPECT_EQ(definitions()->cloneRecord(AcDbObjectId::kNull, source, target), Acad::eInvalidInput);
    target->close();
    source->close();
    // Keeping the id is the important part: ends in the side drawing that refer to this entry go
    // on pointing at a valid record, now with the new data.
    EXPECT_EQ(definitions()->getAtLayerkuerzel(L"SB20", &side), before) << "the existing entry took the data";
    AcDbObjectPointer<qenDbVerbinderDictRecord> copied(before, AcDb::kForRead);
    ASSERT_EQ(copied.openStatus(), Acad::eOk);
    EXPECT_EQ(copied->groesseMax, 800.0);
    EXPECT_EQ(copied->getBezeichnung(), L"Rahmenverbinder SB20");
    EXPECT_EQ(definitions()->getCount(&side), 4);

    // Adding a definition needs the dictionary of the working drawing, so it happens after both
    // dictionaries were closed, and they are opened again for the second copy. This key is new to
    // the target, so the count goes from 4 to 5.
    const AcDbObjectId sb50 = definition(L"SB50", 50000.0, 50);
    source = definitions()->getDict(db, AcDb::kForRead);
    target = definitions()->getDict(&side, AcDb::kForWrite);
    EXPECT_EQ(definitions()->cloneRecord(sb50, source, target), Acad::eOk);
    target->close();
    source->close();
    EXPECT_EQ(definitions()->getCount(&side), 5);
    AcDbObjectPointer<qenDbVerbinderDictRecord> added(definitions()->getAtLayerkuerzel(L"SB50", &side), AcDb::kForRead);
    ASSERT_EQ(added.openStatus(), Acad::eOk);
    EXPECT_EQ(added->rahmenbreite, 50);
}

TEST_F(DuctConnectorTest, TooltipsGiveTheTopAndBottomLevelsOfTheSection)
{
    auto duct = straightDuct(1, 1500.0);
    // Bit 8 adds the top level and bit 16 the bottom level. The numbers depend on where the duct
    // lies, so the test checks the labels and their order and not the values.
    qenDbDuctAnschluss::setModeTooltip(1 | 8 | 16);
    const CString text = duct->getKanalAnschluss(0)->getVerbindungsBezeichnung();
    // The shared mode is reset as soon as the text is taken, because the assertion below can leave
    // the test early and would carry the mode into other tests.
    qenDbDuctAnschluss::setModeTooltip(0);
    const int first = text.Find(L'\n');
    ASSERT_GT(first, 0);
    EXPECT_EQ(text.Left(first), L"Kanal rechteckig");
    EXPECT_EQ(text.Mid(first + 1, 3), L"OK=");
    EXPECT_GT(text.Find(L"\nUK="), first);
}

TEST_F(DuctConnectorTest, ACollarKeepsNoConnectorAtItsFirstEndEvenWhereDefinitionsExist)
{
    definition(L"+", 0.0, 0);
    const AcDbObjectId sb20 = definition(L"SB20", 800.0, 20);
    auto collar = straightDuct(4, 300.0);
    // The index -1 does not name a single end: end 0 receives the connector too, so the update has
    // something to remove.
    collar->setAnschlussTyp(eRahmenverbinder, -1);
    ASSERT_EQ(collar->getKanalAnschluss(0)->getRecIdVerbinder(), sb20);
    // The update takes the record from end 0 but leaves its kind as frame connector. A kind of
    // eRahmenverbinder is therefore no proof that a record is there.
    collar->updateRahmenverbinder();
    EXPECT_EQ(collar->getKanalAnschluss(0)->getRecIdVerbinder(), AcDbObjectId::kNull);
    EXPECT_EQ(collar->getKanalAnschluss(1)->getRecIdVerbinder(), sb20);
    EXPECT_EQ(collar->getKanalAnschluss(0)->getAnschlussTyp(), eRahmenverbinder);
}

TEST_F(DuctConnectorTest, InsertingIntoAnotherDrawingCarriesTheFrameCatalogueAlong)
{
    AcDbObjectId dictId;
    const AcDbObjectId setId = partsSet(L"Profilrahmen", L"Rahmenverbinder",
                                        L"D {\n ID=PR\n Items {\n  R1=F1::SB20:x:800:20:0:0.25:7:0.25:\n }\n}\n", dictId);
    {
        // Entering the set under a name is what lets it be found in a drawing by findPartsSet. The
        // block closes the root and the set again before cloning needs them.
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForWrite);
        AcDbObjectId entered;
        ASSERT_EQ(root->setAt(L"Rahmen_1", set.object(), entered), Acad::eOk);
        root->close();
    }
    const AcDbObjectId frame = firstRecord(dictId);
    auto source = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = source->getKanalAnschluss(0);
    end->setRecIdVerbinder(frame);
    end->setFlags(qenDbDuctAnschluss::kRahmenverbinderBit);
    // Giving the record alone was enough: the end also stored the set above the record's
    // dictionary, and cloning has to carry all three levels over.
    ASSERT_EQ(end->storedSetIdVerbinder(), setId);
    AcDbDatabase other(true, true);
    auto clone = straightDuct(1, 1500.0);
    *clone->getKanalAnschluss(0) = *end;
    AcDbIdMapping map;
    map.setDeepCloneContext(AcDb::kDcInsertCopy);
    map.setOrigDb(db);
    map.setDestDb(&other);
    EXPECT_EQ(end->deepClone(clone->getKanalAnschluss(0), map, true), Acad::eOk);
    const AcDbObjectId otherSet = qenPartsSetsManager::findPartsSet(L"Rahmen_1", &other);
    ASSERT_FALSE(otherSet.isNull());
    // Record, dictionary and set each need an entry in the map, since the end stores an id for all
    // of them and every one must lead into the destination.
    for (const AcDbObjectId& from : {frame, dictId, setId}) {
        AcDbIdPair pair(from, AcDbObjectId::kNull, false);
        ASSERT_TRUE(map.compute(pair));
        EXPECT_EQ(pair.value().database(), &other);
    }
    AcDbIdPair pair(frame, AcDbObjectId::kNull, false);
    map.compute(pair);
    AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> copied(pair.value(), AcDb::kForRead);
    ASSERT_EQ(copied.openStatus(), Acad::eOk);
    EXPECT_EQ(copied->groesseMax, 800.0);
    // Two steps up from the copied record, through its dictionary, must end at the set found by
    // name. A copy left under some other owner would pass the earlier checks but fail here.
    EXPECT_EQ(ownerIdFrom(ownerIdFrom(pair.value())), otherSet);
}

TEST_F(DuctConnectorTest, InsertingIntoADrawingWithTheSetAddsTheMissingDictionaryOrRecordThere)
{
    AcDbObjectId dictId;
    const AcDbObjectId setId = partsSet(L"Profilrahmen", L"Rahmenverbinder",
                                        L"D {\n ID=PR\n Items {\n  R1=F1::SB20:x:800:20:0:0.25:7:0.25:\n"
                                        L"  R2=F2::SB30:x:10000:30:0:0.25:7:0.25:\n }\n}\n", dictId);
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForWrite);
        AcDbObjectId entered;
        ASSERT_EQ(root->setAt(L"Rahmen_1", set.object(), entered), Acad::eOk);
        root->close();
    }
    std::vector<AcDbObjectId> frames;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        dict->getL1RecordIds(frames);
    }
    ASSERT_EQ(frames.size(), 2u);
    AcDbDatabase other(true, true);
    // The destination has a set of that name, at first without the frame-connector catalogue.
    AcDbObjectId otherSet;
    {
        // The destination set is entered under the same name as the source set but has no
        // dictionaries, so the name matches and the contents are missing.
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&other, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        auto* set = new qenPartsSet();
        ASSERT_EQ(root->setAt(L"Rahmen_1", set, otherSet), Acad::eOk);
        set->close();
        root->close();
    }
    // Each call inserts one end with a fresh map and returns where the record and its dictionary
    // ended up. The check on the set inside shows that the existing one is reused and no second
    // set is made.
    auto insert = [&](const AcDbObjectId& frame) {
        auto source = straightDuct(1, 1500.0);
        qenDbDuctAnschluss* end = source->getKanalAnschluss(0);
        end->setRecIdVerbinder(frame);
        end->setFlags(qenDbDuctAnschluss::kRahmenverbinderBit);
        auto clone = straightDuct(1, 1500.0);
        *clone->getKanalAnschluss(0) = *end;
        AcDbIdMapping map;
        map.setDeepCloneContext(AcDb::kDcInsert);
        map.setOrigDb(db);
        map.setDestDb(&other);
        EXPECT_EQ(end->deepClone(clone->getKanalAnschluss(0), map, true), Acad::eOk);
        AcDbIdPair pair(frame, AcDbObjectId::kNull, false);
        EXPECT_TRUE(map.compute(pair));
        AcDbIdPair dictPair(dictId, AcDbObjectId::kNull, false);
        EXPECT_TRUE(map.compute(dictPair));
        AcDbIdPair setPair(setId, AcDbObjectId::kNull, false);
        EXPECT_TRUE(map.compute(setPair));
        EXPECT_EQ(setPair.value(), otherSet) << "the set of the same name";
        return std::pair{pair.value(), dictPair.value()};
    };
    const auto [first, firstDict] = insert(frames[0]);
    AcDbObjectId likeThis;
    {
        AcDbObjectPointer<qenPartsSet> set(otherSet, AcDb::kForRead);
        // The search uses the source dictionary as a pattern and returns the matching one inside
        // this set. The map must name the same dictionary, otherwise the clone would refer to a
        // catalogue outside the set.
        likeThis = set->containsADictLikeThis(dictId);
    }
    ASSERT_FALSE(likeThis.isNull()) << "the catalogue is entered in the set";
    EXPECT_EQ(firstDict, likeThis);
    {
        AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> copied(first, AcDb::kForRead);
        ASSERT_EQ(copied.openStatus(), Acad::eOk);
        EXPECT_EQ(copied->groesseMax, 800.0);
        // The owner shows that the record was placed in the set's own dictionary and not just
        // copied somewhere into the drawing.
        EXPECT_EQ(copied->ownerId(), likeThis);
    }

    // A destination whose catalogue lacks the record of that size gets it appended there.
    AcDbDatabase third(true, true);
    AcDbObjectId thirdDict;
    {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&third, AcDb::kForWrite);
        ASSERT_NE(root, nullptr);
        auto* set = new qenPartsSet();
        AcDbObjectId thirdSet;
        ASSERT_EQ(root->setAt(L"Rahmen_1", set, thirdSet), Acad::eOk);
        root->close();
        // This catalogue is built by hand with the 800 row alone, so the set and the dictionary
        // exist and just the 10000 row of the source is absent.
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"Profilrahmen");
        thirdDict = set->appendDict(dict, L"Rahmenverbinder");
        set->close();
        auto node = tree(L"D {\n ID=PR\n Items {\n  R1=F1::SB20:x:800:20:0:0.25:7:0.25:\n }\n}\n");
        dict->setFromNodes(nullptr, nullptr, node.get(), L"Profilrahmen", L"C:\\Daten\\Sets\\set.partsData");
        dict->close();
    }
    auto source = straightDuct(1, 1500.0);
    qenDbDuctAnschluss* end = source->getKanalAnschluss(0);
    end->setRecIdVerbinder(frames[1]);
    end->setFlags(qenDbDuctAnschluss::kRahmenverbinderBit);
    auto clone = straightDuct(1, 1500.0);
    *clone->getKanalAnschluss(0) = *end;
    AcDbIdMapping map;
    map.setDeepCloneContext(AcDb::kDcInsert);
    map.setOrigDb(db);
    map.setDestDb(&third);
    EXPECT_EQ(end->deepClone(clone->getKanalAnschluss(0), map, true), Acad::eOk);
    AcDbIdPair pair(frames[1], AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(pair));
    AcDbIdPair dictPair(dictId, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(dictPair));
    // The source dictionary is mapped to the one that was already there, so its existing records
    // keep their ids and no parallel catalogue appears.
    EXPECT_EQ(dictPair.value(), thirdDict);
    AcDbObjectPointer<qenPartsDataDict> dict(thirdDict, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    // getAt finds a frame record by its size limit. The appended 10000 row must be the very record
    // the map gives for the source row, and the 800 row must still be in place beside it.
    EXPECT_EQ(dict->getAt(10000.0), pair.value());
    EXPECT_FALSE(dict->getAt(800.0).isNull());
}
