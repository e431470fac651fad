// DWG and DXF records of connection data: field order, special types, older versions.
#include "corvex/framework/QenAnschlussBauteilData.h"

#include "ConnectionTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <halcore/CQenSubStr.h>

#include <string>
#include <utility>

namespace {

// Numbers of the same kind all differ, so two fields swapped in writing or reading cannot go
// unnoticed.
QenAnschlussBauteilData sample()
{
    QenAnschlussBauteilData d;
    d.setVerbindungsTyp(SteckverbindungRundAussen);
    d.setDn(100);
    d.setBreite(108);
    d.setHoehe(3.5);
    d.setPn(16);
    d.setMinPn(6);
    d.setScrewCount(8);
    d.setVerwendung(L"VL");
    d.setDimensionBezeichnung(L"DN 100 lang");
    d.setBerechnungsTyp(L"VOR");
    d.setSwpNr(2);
    return d;
}

// Uses EXPECT throughout, so one run reports every field that differs and not just the first.
void expectSameData(const QenAnschlussBauteilData& a, const QenAnschlussBauteilData& b)
{
    EXPECT_EQ(a.getDn(), b.getDn());
    EXPECT_EQ(a.getBreite(), b.getBreite());
    EXPECT_EQ(a.getHoehe(), b.getHoehe());
    EXPECT_EQ(a.getPn(), b.getPn());
    EXPECT_EQ(a.getMinPn(), b.getMinPn());
    EXPECT_EQ(a.getVerbindungsTyp(), b.getVerbindungsTyp());
    EXPECT_EQ(a.getSpezialKennung(), b.getSpezialKennung());
    EXPECT_EQ(a.getScrewCount(), b.getScrewCount());
    EXPECT_EQ(a.getVerwendung(), b.getVerwendung());
    EXPECT_EQ(a.getDimensionBezeichnung(), b.getDimensionBezeichnung());
    EXPECT_EQ(a.getBerechnungsTyp(), b.getBerechnungsTyp());
    EXPECT_EQ(a.getSwpNr(), b.getSwpNr());
}

// The read helpers return a value, which rules out ASSERT (it needs a void function). A failed
// read is reported by EXPECT and the test goes on.
std::int32_t readInt(AcDbDwgFiler& f)
{
    std::int32_t v = 0;
    EXPECT_EQ(f.readInt32(&v), Acad::eOk);
    return v;
}
double readDouble(AcDbDwgFiler& f)
{
    double v = 0;
    EXPECT_EQ(f.readDouble(&v), Acad::eOk);
    return v;
}
std::wstring readString(AcDbDwgFiler& f)
{
    std::wstring v;
    EXPECT_EQ(f.readString(v), Acad::eOk);
    return v;
}

}  // namespace

TEST(ConnectionDataFiling, DwgRecordFieldOrder)
{
    // The file filer is the one that gets partner keys for special types, so the check for the end
    // of the record below means something only with this type.
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
    ASSERT_EQ(sample().writeDwgData(&filer), Acad::eOk);
    filer.rewind();
    EXPECT_EQ(readInt(filer), 4);
    EXPECT_EQ(readDouble(filer), 100.0);
    EXPECT_EQ(readDouble(filer), 108.0);
    EXPECT_EQ(readDouble(filer), 3.5);
    EXPECT_EQ(readDouble(filer), 16.0);
    EXPECT_EQ(readDouble(filer), 6.0);
    EXPECT_EQ(readInt(filer), SteckverbindungRundAussen);
    // The screw count has no number field of its own. It travels as a key and value in a text, and
    // the next string likewise joins usage and dimension name with a ':'.
    EXPECT_EQ(readString(filer), L"SCREWCOUNT:8");
    EXPECT_EQ(readString(filer), L"VL:DN 100 lang");
    EXPECT_EQ(readString(filer), L"VOR");
    EXPECT_EQ(readInt(filer), 2);
    // The special key is written for a fixed type too, as an empty string, so the reader finds the
    // same number of fields in either case.
    EXPECT_EQ(readString(filer), L"");
    EXPECT_TRUE(filer.atEnd()) << "no partner keys for a fixed type";

    filer.rewind();
    QenAnschlussBauteilData back;
    ASSERT_EQ(back.readDwgData(&filer), Acad::eOk);
    expectSameData(back, sample());
}

TEST(ConnectionDataFiling, ScrewCountTextOfEveryRange)
{
    // Covers both limits of a 32-bit int. The smallest is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit an int before the minus is applied.
    const std::pair<int, const wchar_t*> cases[] = {
        {-1, L"SCREWCOUNT:-1"}, {0, L"SCREWCOUNT:0"}, {12, L"SCREWCOUNT:12"},
        {2147483647, L"SCREWCOUNT:2147483647"}, {-2147483647 - 1, L"SCREWCOUNT:-2147483648"}};
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        QenAnschlussBauteilData d = sample();
        d.setScrewCount(count);
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        ASSERT_EQ(d.writeDwgData(&filer), Acad::eOk);
        filer.rewind();
        // Skips the version, the five doubles and the connection type, 1 + 5 + 1 = 7 items, to
        // reach the key-value text. The item type picks the matching read call, as a read of the
        // wrong type would fail.
        for (int i = 0; i < 7; ++i)
            filer.nextItemType() == AcDbDwgMemoryFiler::kInt32 ? (void)readInt(filer) : (void)readDouble(filer);
        EXPECT_EQ(readString(filer), text);
        filer.rewind();
        QenAnschlussBauteilData back;
        ASSERT_EQ(back.readDwgData(&filer), Acad::eOk);
        EXPECT_EQ(back.getScrewCount(), count);
    }
}

TEST(ConnectionDataFiling, SpecialTypeIsWrittenAs1000WithItsKeyAndPartnersForFileFilers)
{
    loadConnectionTypes();
    const eVerbindungsTyp special = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUFILE-1");
    // The special type stands first in one pair and second in the other. Both partners have to
    // turn up in the record, whichever side they were entered on.
    QenAnschlussBauteilData::addGueltigeVerbindung(special, Schweissverbindung);
    QenAnschlussBauteilData::addGueltigeVerbindung(InnenLoetEnde, special);
    QenAnschlussBauteilData d = sample();
    d.setVerbindungsTyp(special);

    // The two filer types differ only at the end of the record: a file gets the partner list, a
    // copy stops after the key. The pairs are held statically, so a copy within the session finds
    // them there anyway.
    for (const AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler}) {
        AcDbDwgMemoryFiler filer(type);
        ASSERT_EQ(d.writeDwgData(&filer), Acad::eOk);
        filer.rewind();
        for (int i = 0; i < 6; ++i)
            filer.nextItemType() == AcDbDwgMemoryFiler::kInt32 ? (void)readInt(filer) : (void)readDouble(filer);
        // The record holds the fixed number 1000 in place of the type's own value. Which special
        // type is meant follows from the key further on, so the key must never be dropped.
        EXPECT_EQ(readInt(filer), 1000);
        // Passes over the three texts (screw count, usage with dimension name, calculation kind);
        // the number after them is the SWP number.
        for (int i = 0; i < 3; ++i)
            readString(filer);
        readInt(filer);
        EXPECT_EQ(readString(filer), L"RUFILE-1");
        if (type == AcDb::kFileFiler) {
            // The partners follow as a count and then their keys as text, in the order in which
            // the pairs were entered.
            EXPECT_EQ(readInt(filer), 2);
            EXPECT_EQ(readString(filer), L"Schweissverbindung");
            EXPECT_EQ(readString(filer), L"InnenLoetEnde");
        }
        EXPECT_TRUE(filer.atEnd()) << type;

        filer.rewind();
        QenAnschlussBauteilData back;
        ASSERT_EQ(back.readDwgData(&filer), Acad::eOk);
        // Reading looks the type up by its key again, so 1000 never shows up as the type of the
        // object.
        EXPECT_EQ(back.getVerbindungsTyp(), special);
        EXPECT_EQ(back.getSpezialKennung(), CString(L"RUFILE-1"));
    }
}

TEST(ConnectionDataFiling, FileRecordOfAnUnknownSpecialTypeEntersItsPairs)
{
    loadConnectionTypes();
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
    // Built by hand because both keys must be new to the type table; writing an object first would
    // already have entered them.
    filer.writeInt32(4);
    for (double v : {50.0, 0.0, 0.0, 10.0, 0.0})
        filer.writeDouble(v);
    filer.writeInt32(1000);
    filer.writeString(std::wstring(L"SCREWCOUNT:-1"));
    filer.writeString(std::wstring(L"UDF"));
    filer.writeString(std::wstring(L"UDF"));
    filer.writeInt32(1);
    filer.writeString(std::wstring(L"FROMFILE-7"));
    // Two partners follow, one of a built-in type and one special key that has no record of its
    // own. Reading has to enter that second key as a type as well, or its pair could not be
    // stored.
    filer.writeInt32(2);
    filer.writeString(std::wstring(L"Aussengewinde"));
    filer.writeString(std::wstring(L"OTHERFILE-8"));
    filer.rewind();
    QenAnschlussBauteilData d;
    ASSERT_EQ(d.readDwgData(&filer), Acad::eOk);
    EXPECT_EQ(d.getVerbindungsTyp(), QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"FROMFILE-7"));
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(d.getVerbindungsTyp(), Aussengewinde));
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(
        d.getVerbindungsTyp(), QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(L"OTHERFILE-8")));
}

TEST(ConnectionDataFiling, NewerVersionReadsAsFourOlderVersionsConvert)
{
    {  // version 7 is read with the layout of 4
        AcDbDwgMemoryFiler filer;
        filer.writeInt32(7);
        for (double v : {65.0, 70.0, 2.0, 25.0, 10.0})
            filer.writeDouble(v);
        filer.writeInt32(Schweissverbindung);
        filer.writeString(std::wstring(L"SCREWCOUNT:4"));
        filer.writeString(std::wstring(L"RL"));
        filer.writeString(std::wstring(L"RUE"));
        filer.writeInt32(5);
        filer.writeString(std::wstring(L""));
        filer.rewind();
        QenAnschlussBauteilData d;
        ASSERT_EQ(d.readDwgData(&filer), Acad::eOk);
        // The object reports the version whose layout was used, 4, and not the 7 found in the
        // record.
        EXPECT_EQ(d.getVersion(), 4);
        EXPECT_EQ(d.getDn(), 65.0);
        EXPECT_EQ(d.getPn(), 25.0);
        EXPECT_EQ(d.getScrewCount(), 4);
        EXPECT_EQ(d.getSwpNr(), 5);
        EXPECT_TRUE(filer.atEnd());
    }
    {  // version 2: pressures as integers, other keys of the key-value text ignored
        AcDbDwgMemoryFiler filer;
        // This layout has three doubles, then both pressures as integers, and it ends with the SWP
        // number: no special key follows.
        filer.writeInt32(2);
        for (double v : {80.0, 88.9, 3.2})
            filer.writeDouble(v);
        filer.writeInt32(16);
        filer.writeInt32(6);
        filer.writeInt32(Flanschverbindung);
        // Read in pairs: FARBE with the value rot is passed over, then SCREWCOUNT gives 12.
        filer.writeString(std::wstring(L"FARBE:rot:SCREWCOUNT:12"));
        filer.writeString(std::wstring(L"VL:DN 80 kurz"));
        filer.writeString(std::wstring(L"VOR"));
        filer.writeInt32(3);
        filer.rewind();
        QenAnschlussBauteilData d;
        ASSERT_EQ(d.readDwgData(&filer), Acad::eOk);
        EXPECT_EQ(d.getPn(), 16.0);
        EXPECT_EQ(d.getMinPn(), 6.0);
        EXPECT_EQ(d.getBreite(), 88.9);
        EXPECT_EQ(d.getScrewCount(), 12);
        EXPECT_EQ(d.getVerwendung(), CString(L"VL"));
        EXPECT_EQ(d.getDimensionBezeichnung(), CString(L"DN 80 kurz"));
        EXPECT_EQ(d.getBerechnungsTyp(), CString(L"VOR"));
        EXPECT_EQ(d.getSwpNr(), 3);
        EXPECT_EQ(d.getVersion(), 4);
    }
    {  // version 1: the width takes the DN
        AcDbDwgMemoryFiler filer;
        // The oldest layout has one diameter, the height, one integer pressure, the type and two
        // texts. The usage comes from the second text, KW; the first does not end up in it.
        filer.writeInt32(1);
        filer.writeDouble(40.0);
        filer.writeDouble(2.0);
        filer.writeInt32(10);
        filer.writeInt32(Innengewinde);
        filer.writeString(std::wstring(L"alt"));
        filer.writeString(std::wstring(L"KW"));
        filer.rewind();
        QenAnschlussBauteilData d;
        ASSERT_EQ(d.readDwgData(&filer), Acad::eOk);
        EXPECT_EQ(d.getDn(), 40.0);
        EXPECT_EQ(d.getBreite(), 40.0);
        EXPECT_EQ(d.getHoehe(), 2.0);
        EXPECT_EQ(d.getPn(), 10.0);
        EXPECT_EQ(d.getVerbindungsTyp(), Innengewinde);
        EXPECT_EQ(d.getVerwendung(), CString(L"KW"));
    }
    {  // a damaged record: an error, not garbage
        AcDbDwgMemoryFiler filer;
        // The version is valid, but a text stands where the first double is due. The read has to
        // stop with an error and leave the DN at its initial 0.
        filer.writeInt32(4);
        filer.writeString(std::wstring(L"kein double"));
        filer.rewind();
        QenAnschlussBauteilData d;
        EXPECT_NE(d.readDwgData(&filer), Acad::eOk);
        EXPECT_EQ(d.getDn(), 0.0);
    }
}

TEST(ConnectionDataFiling, DxfRecordRoundTripAndVersionOne)
{
    AcDbDxfMemoryFiler filer;
    ASSERT_EQ(sample().writeDxfData(&filer), Acad::eOk);
    ASSERT_EQ(filer.itemCount(), 11);
    resbuf* items = filer.items();
    // The order is version, three lengths, two pressures and the type, three texts, SWP number.
    // Pressures use code 90 here and so travel as integers, unlike in the DWG record.
    const int codes[] = {90, 40, 40, 40, 90, 90, 90, 1, 1, 1, 90};
    int i = 0;
    for (const resbuf* rb = items; rb != nullptr; rb = rb->rbnext, ++i)
        EXPECT_EQ(rb->restype, codes[i]) << i;
    // Releases the whole chain, so the list must not be walked after this point.
    acutRelRb(items);
    filer.rewind();
    QenAnschlussBauteilData back;
    ASSERT_EQ(back.readDxfData(&filer), Acad::eOk);
    EXPECT_EQ(back.getDn(), 100.0);
    EXPECT_EQ(back.getBreite(), 108.0);
    EXPECT_EQ(back.getHoehe(), 3.5);
    EXPECT_EQ(back.getPn(), 16.0);
    EXPECT_EQ(back.getMinPn(), 6.0);
    EXPECT_EQ(back.getVerbindungsTyp(), SteckverbindungRundAussen);
    EXPECT_EQ(back.getVerwendung(), CString(L"VL"));
    EXPECT_EQ(back.getBerechnungsTyp(), CString(L"VOR"));
    EXPECT_EQ(back.getSwpNr(), 2);

    // Pairs of group code and value, closed by 0. After the version come 25 as DN, 1.5 as height,
    // 6 as pressure, then 0 and the type 3, which is Aussengewinde.
    resbuf* v1 = acutBuildList(90, 1, 40, 25.0, 40, 1.5, 90, 6, 90, 0, 90, 3, 1, L"", 1, L"WW", 0);
    AcDbDxfMemoryFiler old;
    old.setItems(v1);
    acutRelRb(v1);
    QenAnschlussBauteilData d;
    ASSERT_EQ(d.readDxfData(&old), Acad::eOk);
    EXPECT_EQ(d.getDn(), 25.0);
    EXPECT_EQ(d.getHoehe(), 1.5);
    EXPECT_EQ(d.getPn(), 6.0);
    EXPECT_EQ(d.getVerbindungsTyp(), Aussengewinde);
    EXPECT_EQ(d.getVerwendung(), CString(L"WW"));
    EXPECT_EQ(d.getVersion(), 4);
}

// The screw count of the key-value text: the value after the key "SCREWCOUNT" of key-value pairs
// separated by ':', as the token reader of the common library splits and reads them.
TEST(ConnectionDataFiling, ScrewCountIsTheNumberAfterItsKeyAsTheTokenReaderReadsIt)
{
    // The reference to compare with: it walks the text as key, value, key, value. Position
    // decides, not the word alone: in "A:SCREWCOUNT:7" the word is the value of A and 7 becomes a
    // key without a value, so current stays as it was.
    const auto byTokens = [](const CString& text, int current) {
        CQenSubStr items;
        items.GetInit(text, L':');
        CString item, ignored;
        while (items.Get(item)) {
            int count = 0;
            if (item != L"SCREWCOUNT")
                items.Get(ignored);
            else if (items.Get(count))
                current = count;
        }
        return current;
    };
    // Gathers the awkward forms: empty, missing or repeated values, trailing letters, signs,
    // leading zeros and blanks, numbers too big for an int. The expected results are not spelled
    // out, because the token reader defines them.
    for (const wchar_t* text :
         {L"", L"SCREWCOUNT:4", L"SCREWCOUNT:-12", L"SCREWCOUNT:", L"SCREWCOUNT", L"A:5:SCREWCOUNT", L"A:SCREWCOUNT:7",
          L"SCREWCOUNT:3:SCREWCOUNT:9", L"SCREWCOUNT:4x", L"SCREWCOUNT:x", L"X:SCREWCOUNT:SCREWCOUNT:2", L"screwcount:5",
          L"::SCREWCOUNT:6", L"SCREWCOUNT:99999999999", L"SCREWCOUNT: 8", L"SCREWCOUNT:-",
          L"SCREWCOUNT:+5", L"SCREWCOUNT:007", L"SCREWCOUNT:999999999", L"SCREWCOUNT:-2147483648",
          L"SCREWCOUNT:-0"}) {
        // The start value 42 occurs in none of the texts, so a count left unchanged can be told
        // from one that was read as 0.
        EXPECT_EQ(QenAnschlussBauteilData::screwCountFromKeyValues(text, 42), byTokens(text, 42)) << text;
    }
}
