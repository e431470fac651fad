// Dimension styles: the built-in styles of a new drawing, the current style, the dictionary's
// operations, and the style record's DWG and DXF filing with its older version.
#include "CorvexTestDocument.h"

#include "corvex/annotation/CQenBemDict.h"
#include "corvex/annotation/CQenBemDictRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>

#include <memory>

namespace {

// Checks the dictionary of dimension styles and the records it holds. Constructing the dictionary
// object fills a new drawing with its styles; the tests then switch, add, replace, rename and
// remove entries and follow which one carries the current flag. Records returned by the dictionary
// are open and have to be closed by the caller, since one left open would block a later change.
// The filing tests work on records outside the dictionary, through memory filers.
class DimensionStyleTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        // The record class has to be registered and the class hierarchy built before the base
        // fixture sets up the document whose dictionary will hold such records.
        CQenBemDictRecord::rxInit();
        acrxBuildClassHierarchy();
        CorvexDocumentTest::SetUp();
    }
    // A missing style also gives false, so a false answer alone does not prove that the style
    // exists.
    static bool isCurrent(CQenBemDict& styles, const wchar_t* name)
    {
        CQenBemDictRecord* record = styles.get(name, AcDb::kForRead);
        if (record == nullptr)
            return false;
        const bool current = record->isAktuell();
        record->close();
        return current;
    }
};

TEST_F(DimensionStyleTest, ANewDrawingGetsElevenStylesWithTheBuildingServicesStyleCurrent)
{
    CQenBemDict styles;
    ASSERT_FALSE(styles.dictId().isNull());
    CStringArray names;
    ASSERT_TRUE(styles.getAllNames(names));
    ASSERT_EQ(names.GetSize(), 11);
    EXPECT_EQ(styles.getAktName(), L"Haustechnik_025");
    // Returned open for reading, hence the close() after the checks; the same holds for each get()
    // below.
    CQenBemDictRecord* current = styles.getAktuell(AcDb::kForRead);
    ASSERT_NE(current, nullptr);
    EXPECT_DOUBLE_EQ(current->textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(current->arrowSize(), 2.5);
    EXPECT_EQ(current->arrowKind(), 0);
    EXPECT_EQ(current->decimals(), 0);
    EXPECT_DOUBLE_EQ(current->rounding(), 1.0);
    EXPECT_EQ(current->mmMode(), 1);
    current->close();

    CQenBemDictRecord* standard = styles.get(L"Standard", AcDb::kForRead);
    ASSERT_NE(standard, nullptr);
    EXPECT_DOUBLE_EQ(standard->textHeight(), 3.5);
    EXPECT_EQ(standard->arrowKind(), 1);
    EXPECT_DOUBLE_EQ(standard->rounding(), 5.0);
    EXPECT_FALSE(standard->isAktuell());
    standard->close();
    CQenBemDictRecord* architecture = styles.get(L"Architektur_070", AcDb::kForRead);
    ASSERT_NE(architecture, nullptr);
    EXPECT_DOUBLE_EQ(architecture->textHeight(), 7.0);
    EXPECT_EQ(architecture->arrowKind(), 0);
    EXPECT_EQ(architecture->mmMode(), 0);
    architecture->close();

    // A second construction adds none.
    CQenBemDict again;
    // The same dictionary is found again, and the names are counted anew to show that the built-in
    // styles were not doubled.
    EXPECT_EQ(again.dictId(), styles.dictId());
    CStringArray second;
    again.getAllNames(second);
    EXPECT_EQ(second.GetSize(), 11);
}

TEST_F(DimensionStyleTest, ColoursDefaultToTheDrawingVariables)
{
    {
        // Without the drawing variables the colours are 256, ByLayer in the host's colour index.
        CQenBemDictRecord plain;
        EXPECT_EQ(plain.extLineColor(), 256);
        EXPECT_EQ(plain.textColor(), 256);
    }
    // The colours are taken when a record is constructed, so each step sets its variable first and
    // then makes a new record.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"COLOR_025", 3, eVarSaveDwg), 0);
    {
        CQenBemDictRecord lines;
        EXPECT_EQ(lines.extLineColor(), 3);
        EXPECT_EQ(lines.dimLineColor(), 3);
        EXPECT_EQ(lines.arrowColor(), 3);
        EXPECT_EQ(lines.textColor(), 3);  // no TEXTFARBE: the line colour
    }
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"TEXTFARBE", 7, eVarSaveDwg), 0);
    CQenBemDictRecord both;
    // TEXTFARBE changes the text colour alone; the lines stay at 3 from COLOR_025.
    EXPECT_EQ(both.extLineColor(), 3);
    EXPECT_EQ(both.textColor(), 7);
}

TEST_F(DimensionStyleTest, OnlyOneStyleIsCurrent)
{
    CQenBemDict styles;
    EXPECT_TRUE(styles.neu(L"Haustechnik_025").isNull());  // taken
    // Without the create flag an unknown name gives a null id, and the current style stays as it
    // was.
    EXPECT_TRUE(styles.setAktuell(L"Fehlt").isNull());
    const AcDbObjectId standard = styles.setAktuell(L"Standard");
    ASSERT_FALSE(standard.isNull());
    EXPECT_TRUE(isCurrent(styles, L"Standard"));
    EXPECT_FALSE(isCurrent(styles, L"Haustechnik_025"));
    // Making the current style current again is no error and returns the same id.
    EXPECT_EQ(styles.setAktuell(L"Standard"), standard);  // already current
    EXPECT_EQ(styles.getAktName(), L"Standard");

    // A record arriving flagged current becomes the only current style.
    auto* flagged = new CQenBemDictRecord();
    flagged->setAktuell(true);
    // Adding the flagged record must also take the flag from Standard, otherwise two styles would
    // be current at once.
    ASSERT_FALSE(styles.neu(L"Eigen", flagged).isNull());
    EXPECT_FALSE(isCurrent(styles, L"Standard"));
    EXPECT_EQ(styles.getAktName(), L"Eigen");
    // Created on demand.
    ASSERT_FALSE(styles.setAktuell(L"Neu", true).isNull());
    EXPECT_EQ(styles.getAktName(), L"Neu");
    EXPECT_FALSE(isCurrent(styles, L"Eigen"));

    // Stored over an entry, renamed, removed.
    EXPECT_TRUE(styles.speichern(L"Standard", nullptr, false).isNull());
    auto* replacement = new CQenBemDictRecord();
    replacement->setTextHeight(9.0);
    // Storing over an entry does not overwrite the old record: the new one gets its own id and the
    // old one is erased, so an id kept from before no longer leads to the style.
    const AcDbObjectId stored = styles.speichern(L"Standard", replacement, false);
    ASSERT_FALSE(stored.isNull());
    EXPECT_NE(stored, standard);
    EXPECT_TRUE(standard.isErased());
    EXPECT_TRUE(styles.setName(L"Standard", L"Grundstil"));
    // The first call moved the entry to Grundstil, so there is no Standard left to rename.
    EXPECT_FALSE(styles.setName(L"Standard", L"Anders"));
    CQenBemDictRecord* renamed = styles.get(L"Grundstil", AcDb::kForRead);
    ASSERT_NE(renamed, nullptr);
    // The height 9.0 shows that the stored replacement was renamed, not a fresh record made under
    // the new name.
    EXPECT_DOUBLE_EQ(renamed->textHeight(), 9.0);
    renamed->close();
    EXPECT_TRUE(styles.loeschen(L"Grundstil"));
    // The id from speichern still named the record after the renaming, so removing Grundstil
    // erases that same object.
    EXPECT_TRUE(stored.isErased());
    EXPECT_FALSE(styles.loeschen(L"Grundstil"));
}

TEST_F(DimensionStyleTest, AVersionOneRecordGetsFiveOvershootsAndIsWrittenAsVersionTwo)
{
    AcDbDwgMemoryFiler old;
    HostObjectFields base;
    ASSERT_EQ(base.dwgOutFields(&old), Acad::eOk);
    // In this layout the first colour follows the host fields directly, with no version word
    // before it. The order runs from the extension line (1) to the text (4).
    for (int colour : {1, 2, 3, 4})
        old.writeInt32(colour);
    old.writeDouble(2.0);   // arrow size
    old.writeDouble(10.0);  // rounding
    old.writeInt32(2);
    old.writeDouble(3.0);  // text height
    old.writeDouble(1.5);  // overshoot
    old.writeDouble(0.5);  // text distance
    old.writeInt32(2);
    old.writeInt32(1);
    old.writeBool(true);
    old.rewind();
    CQenBemDictRecord record;
    ASSERT_EQ(record.dwgInFields(&old), Acad::eOk);
    EXPECT_EQ(record.version(), 1);
    EXPECT_EQ(record.extLineColor(), 1);
    EXPECT_EQ(record.textColor(), 4);
    // The old record has no extension-line length, so it is derived from the overshoot: 5 * 1.5 =
    // 7.5.
    EXPECT_DOUBLE_EQ(record.extLineLength(), 7.5);
    EXPECT_EQ(record.arrowKind(), 2);
    EXPECT_TRUE(record.isAktuell());

    AcDbDwgMemoryFiler out;
    ASSERT_EQ(record.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    // Reads past the host fields so that the next integer is the first word of the style's own
    // part.
    ASSERT_EQ(base.dwgInFields(&out), Acad::eOk);
    std::int32_t word = 0;
    ASSERT_EQ(out.readInt32(&word), Acad::eOk);
    // The newer layout has 302 where the older one has its first colour; colour indexes end at
    // 256, so the two cannot be confused.
    EXPECT_EQ(word, 302);
    out.rewind();
    CQenBemDictRecord back;
    ASSERT_EQ(back.dwgInFields(&out), Acad::eOk);
    EXPECT_EQ(back.version(), 2);
    // Now the length is read from the record itself; the derived 7.5 must survive the change of
    // layout.
    EXPECT_DOUBLE_EQ(back.extLineLength(), 7.5);
    EXPECT_DOUBLE_EQ(back.overshoot(), 1.5);
    EXPECT_EQ(back.mmMode(), 1);

    // A record that breaks off changes nothing.
    AcDbDwgMemoryFiler cut;
    ASSERT_EQ(base.dwgOutFields(&cut), Acad::eOk);
    cut.writeInt32(302);
    // One colour, then the end of the data. The 5 must not reach the object, which keeps its 1:
    // values may be taken over once the whole record has been read.
    cut.writeInt32(5);
    cut.rewind();
    EXPECT_NE(back.dwgInFields(&cut), Acad::eOk);
    EXPECT_EQ(back.extLineColor(), 1);
}

TEST_F(DimensionStyleTest, DxfCarriesEveryFieldAfterTheMarker)
{
    CQenBemDictRecord record;
    record.setDecimals(3);
    record.setExtLineLength(8.0);
    record.setAktuell(true);
    AcDbDxfMemoryFiler filer;
    ASSERT_EQ(record.dxfOutFields(&filer), Acad::eOk);
    // Back to the first group, as the filer stands behind the last one after writing.
    filer.rewind();
    CQenBemDictRecord back;
    ASSERT_EQ(back.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.decimals(), 3);
    EXPECT_DOUBLE_EQ(back.extLineLength(), 8.0);
    EXPECT_TRUE(back.isAktuell());
}

}  // namespace
