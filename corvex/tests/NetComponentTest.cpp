// The net component: its record (versions, the packed type pair, thickness and transform
// repairs), its ends taken from the body block in SWP order, transforms that keep the base
// transform free of scale and refuse mirrors, the connected-entity answers, keyed values, the
// bill of materials, attribute definitions and the adoption of a neighbour's properties.
#include "NetComponentTestFixture.h"
#include "VirtualSlot.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGePlane.h>

#include <cstdint>
#include <limits>

namespace {

// The medium entity's record: what comes before the component's own fields.
class MediumRecordHead : public qenDbMediumObject {
public:
    // A public constructor lets the tests create the base entity alone, to write its part of a
    // record or to read past it.
    MediumRecordHead() = default;
};

// Exposes the attribute definitions.
class NetComponentProbe : public qenDbNetComponent {
public:
    using qenDbNetComponent::getCadAttDefs;
};

// A component record written by hand after the medium entity's record.
struct ComponentRecord {
    AcDbDwgMemoryFiler filer{AcDb::kCopyFiler};
    // The parameters are the values the tests vary. By default the packed types are -1, the
    // thickness is 0 and the matrix is finite, so a test names just what it wants to disturb. The
    // order of the writes below must match the reader's order exactly.
    explicit ComponentRecord(int version, double isoDicke = 0.0, std::int32_t types = -1,
                             double corner = 1.0, bool insulationData = false)
    {
        MediumRecordHead head;
        // The component's own version comes after the complete base record, so the base part has
        // to be written first.
        EXPECT_EQ(head.dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        // Three reserved reals with different values, so a swapped or skipped one shows when it is
        // read back by index.
        filer.writeDouble(1.5);
        filer.writeDouble(2.5);
        filer.writeDouble(3.5);
        filer.writeDouble(isoDicke);
        filer.writeInt32(150);
        filer.writeInt32(types);
        filer.writeInt32(1);
        QenAnschluss end;
        end.setPosition(AcGePoint3d(5, 0, 0));
        end.writeDwgFields(&filer);
        // The matrix goes out row by row: the corner value at (0, 0), 1.0 on the rest of the
        // diagonal, 7.0 at (1, 3) as a shift along Y, and 0.0 elsewhere.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                filer.writeDouble(row == 0 && column == 0 ? corner : row == column ? 1.0 : row == 1 && column == 3 ? 7.0 : 0.0);
        // Five null block ids end the part that all versions share; a version 1 record stops after
        // them.
        for (int i = 0; i < 5; ++i)
            filer.writeHardPointerId(AcDbHardPointerId());
        if (version == 2) {
            // Version 2 adds a flag, and the insulation data follow only when it is 1.
            filer.writeInt32(insulationData ? 1 : 0);
            if (insulationData) {
                filer.writeInt32(1);
                filer.writeInt32(2);
                filer.writeInt32(3);
                for (const wchar_t* text : {L"Hst", L"MMD", L"ART"})
                    filer.writeString(text);
                // The first real comes back as the quantity and the last as the weight. Different
                // numbers keep the three apart.
                filer.writeDouble(2.0);
                filer.writeString(L"m");
                filer.writeDouble(3.0);
                filer.writeString(L"m2");
                filer.writeDouble(4.0);
                for (const wchar_t* text : {L"kurz", L"lang", L"pos", L"dim"})
                    filer.writeString(text);
            }
        }
        // The reader starts at the first value only after this rewind; without it the filer would
        // stand at its end.
        filer.rewind();
    }
};

CString productDataOf(const wchar_t* text) { return CString(text); }

}  // namespace

TEST_F(NetComponentTest, ARecordOfVersionOneEndsAfterTheInsulationBlock)
{
    // The packed value holds the type in its low 16 bits and the subtype in its high 16 bits, so
    // 0x00030002 reads as type 2 and subtype 3.
    ComponentRecord record(1, 25.0, static_cast<std::int32_t>(0x00030002));
    qenDbNetComponent component;
    ASSERT_EQ(component.dwgInFields(&record.filer), Acad::eOk);
    std::int32_t more = 0;
    // Nothing is left in the filer, and the read above succeeded, so the reader consumed the
    // record exactly and did not look for the flag that version 2 adds.
    EXPECT_EQ(record.filer.readInt32(&more), Acad::eEndOfObject);
    // The version read is kept, not raised to the current one.
    EXPECT_EQ(component.version(), 1);
    EXPECT_DOUBLE_EQ(component.reservedReal(2), 3.5);
    EXPECT_DOUBLE_EQ(component.isoDicke(), 25.0);
    EXPECT_EQ(component.getBauteilClass(), 150);
    EXPECT_EQ(component.getBauteilTyp(), 2);
    EXPECT_EQ(component.getBauteilSubTyp(), 3);
    ASSERT_EQ(component.getAnschlussCount(false), 1);
    // An end read from a record must point back to the component that now owns it.
    EXPECT_EQ(component.getAnschluss(0)->getParent(), &component);
    EXPECT_TRUE(component.startpoint().isEqualTo(AcGePoint3d(5, 0, 0)));
    EXPECT_EQ(component.insulationData(), nullptr);
}

TEST_F(NetComponentTest, VersionTwoAddsTheInsulationPartsData)
{
    ComponentRecord record(2, 0.0, -1, 1.0, true);
    qenDbNetComponent component;
    ASSERT_EQ(component.dwgInFields(&record.filer), Acad::eOk);
    const qenBauteildaten* data = component.insulationData();
    ASSERT_NE(data, nullptr);
    // The head data were written as 1, 2, 3, and getBst answers with the third.
    EXPECT_EQ(data->getBst(), 3);
    EXPECT_EQ(data->getHersteller(), CString(L"Hst"));
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 2.0);
    EXPECT_DOUBLE_EQ(data->getGewicht(), 4.0);
    // This is the last field of the record, so a right value here shows that no earlier field was
    // skipped.
    EXPECT_EQ(data->getDimText(), CString(L"dim"));
}

TEST_F(NetComponentTest, ANewerRecordIsRejectedInDwgAndDxf)
{
    // Version 3 is one above the newest known version. The status eMakeMeProxy lets the host keep
    // the object as a proxy instead of reading fields it does not know.
    ComponentRecord record(3);
    qenDbNetComponent component;
    EXPECT_EQ(component.dwgInFields(&record.filer), Acad::eMakeMeProxy);

    MediumRecordHead head;
    AcDbDxfMemoryFiler dxf(AcDb::kCopyFiler);
    ASSERT_EQ(head.dxfOutFields(&dxf), Acad::eOk);
    // In DXF the subclass marker has to precede the version, as it opens the component's own
    // section after the base fields.
    dxf.writeString(AcDb::kDxfSubclass, L"qenDbNetComponent");
    dxf.writeInt32(AcDb::kDxfInt32, 3);
    dxf.rewind();
    qenDbNetComponent fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eMakeMeProxy);
}

TEST_F(NetComponentTest, ReadRepairsThicknessAndTransform)
{
    struct Case {
        double written;
        double read;
    };
    // The valid range runs from 1 to 1000 with both limits included. A value outside becomes 0 and
    // is not clamped: 0.5 does not turn into 1, nor 1000.5 into 1000.
    for (const Case& c : {Case{0.5, 0.0}, Case{1000.5, 0.0}, Case{1.0, 1.0}, Case{1000.0, 1000.0}}) {
        ComponentRecord record(2, c.written);
        qenDbNetComponent component;
        ASSERT_EQ(component.dwgInFields(&record.filer), Acad::eOk);
        EXPECT_DOUBLE_EQ(component.isoDicke(), c.read) << c.written;
    }
    // One cell that is not finite discards the whole transform. The record also holds the valid
    // shift of 7 along Y, yet the result is the plain identity, and the read still succeeds.
    for (const double corner : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ComponentRecord record(2, 0.0, -1, corner);
        qenDbNetComponent component;
        ASSERT_EQ(component.dwgInFields(&record.filer), Acad::eOk);
        AcGeMatrix3d base;
        component.getCurBaseTransformation(base);
        EXPECT_TRUE(base.isEqualTo(AcGeMatrix3d::kIdentity));
    }
    // The counterpart: with a finite corner the same record keeps its shift.
    ComponentRecord finite(2);
    qenDbNetComponent component;
    ASSERT_EQ(component.dwgInFields(&finite.filer), Acad::eOk);
    AcGeMatrix3d base;
    component.getCurBaseTransformation(base);
    EXPECT_DOUBLE_EQ(base(1, 3), 7.0);
}

TEST_F(NetComponentTest, TheWrittenRecordHasItsFieldsInOrder)
{
    qenDbNetComponent* component = straight();
    component->setBauteilClass(120);
    component->setIsoDicke(30.0);
    qenBauteildaten data;
    data.setHeadData(1, 2, 3, L"Iso");
    component->setInsulation(AcDbObjectId::kNull, &data);
    // From here on the component belongs to the database and is reached through its id, not
    // through the old pointer.
    const AcDbObjectId id = addToModelSpace(component);
    AcDbObjectPointer<qenDbNetComponent> open(id, AcDb::kForRead);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(open->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    // Reading the base part moves the filer to the component's version number, where the reads by
    // hand begin.
    MediumRecordHead head;
    ASSERT_EQ(head.dwgInFields(&filer), Acad::eOk);
    std::int32_t version = 0, cls = 0, types = 0, count = 0;
    double reserved = 0.0, iso = 0.0;
    filer.readInt32(&version);
    // The reserved reals are read into one variable and dropped, because only their place in the
    // order matters here.
    for (int i = 0; i < 3; ++i)
        filer.readDouble(&reserved);
    filer.readDouble(&iso);
    filer.readInt32(&cls);
    filer.readInt32(&types);
    filer.readInt32(&count);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(version, 2);
    EXPECT_DOUBLE_EQ(iso, 30.0);
    EXPECT_EQ(cls, 120);
    // Each -1 fills its 16 bits with 0xFFFF, and both halves together give 0xFFFFFFFF.
    EXPECT_EQ(static_cast<std::uint32_t>(types), 0xFFFFFFFFu);  // type and subtype -1
    EXPECT_EQ(count, 2);

    // And the whole record reads back.
    filer.rewind();
    qenDbNetComponent back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    // The halves have to be read with their sign, otherwise 0xFFFF would come back as 65535
    // instead of -1.
    EXPECT_EQ(back.getBauteilTyp(), -1);
    EXPECT_EQ(back.getBauteilSubTyp(), -1);
    EXPECT_EQ(back.getAnschlussCount(false), 2);
    ASSERT_NE(back.insulationData(), nullptr);
    EXPECT_EQ(back.insulationData()->getHersteller(), CString(L"Iso"));
}

TEST_F(NetComponentTest, SetMainDataTakesTheEndsOfTheBodyBlockInSwpOrder)
{
    // The block lists its markers as 3, -1, 1 with a circle among them. Neither this order nor the
    // foreign entity may show in the component's ends.
    const AcDbObjectId body =
        addBlock(L"VALVE", {marker(AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis, 3),
                            marker(AcGePoint3d(2, 0, 0), AcGeVector3d::kXAxis, -1), circle(5.0),
                            marker(AcGePoint3d(3, 0, 0), AcGeVector3d::kXAxis, 1)});
    auto* component = new qenDbNetComponent();
    // The drawing unit is set first, because setMainData applies it to the positions as it takes
    // the ends.
    component->setObjZeinh(2.0);
    ASSERT_EQ(component->setMainData(body, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull,
                                     AcDbObjectId::kNull),
              1);
    ASSERT_EQ(component->getAnschlussCount(false), 3);
    // Positive numbers come first in rising order and -1 goes last, so a plain ascending sort
    // would be wrong.
    const int expected[] = {1, 3, -1};
    // The positions follow the sorted ends: 3 * 2 = 6 for number 1, 1 * 2 = 2 for number 3 and 2 *
    // 2 = 4 for number -1.
    const double x[] = {6, 2, 4};  // positions under the drawing unit 2
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(component->getAnschluss(i)->getSwpNr(), expected[i]);
        EXPECT_TRUE(component->getAnschluss(i)->getPosition().isEqualTo(AcGePoint3d(x[i], 0, 0)));
        EXPECT_EQ(component->getAnschluss(i)->getParent(), component);
    }
    EXPECT_EQ(component->getKoerperDetailBtrId(), body);

    // A block that does not open leaves no ends and keeps the ids.
    EXPECT_EQ(component->setMainData(AcDbObjectId::kNull, body, body, body, body), 0);
    EXPECT_EQ(component->getAnschlussCount(false), 0);
    EXPECT_EQ(component->getKoerperDetailBtrId(), body);
    // The other four ids were valid, yet the failed call stored none of them. A return of 0
    // therefore means that the ends are gone while the block ids are as before.
    EXPECT_TRUE(component->getKoerperVereinfachtBtrId().isNull());
    // The component never entered a drawing, so the test still owns it and deletes it.
    delete component;
}

TEST_F(NetComponentTest, ScalingGoesIntoTheDrawingUnitAndTheEnds)
{
    qenDbNetComponent* component = straight(100.0);
    ASSERT_EQ(component->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    // The factor moves into the drawing unit, 1 * 2 = 2, and the base transform stays without
    // scale. The graphics transform checked below puts both together again.
    EXPECT_DOUBLE_EQ(component->objZeinh(), 2.0);
    AcGeMatrix3d base;
    component->getCurBaseTransformation(base);
    EXPECT_TRUE(base.isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_TRUE(component->endpoint().isEqualTo(AcGePoint3d(200, 0, 0)));
    AcGeMatrix3d graphics;
    component->getCurGraphicsTransformation(graphics);
    EXPECT_TRUE(graphics.isEqualTo(AcGeMatrix3d::scaling(2.0)));
    // The length is given without the drawing unit: the ends lie 200 apart, and 200 / 2 gives the
    // 100 the component started with.
    EXPECT_DOUBLE_EQ(component->length(), 100.0);
    delete component;
}

TEST_F(NetComponentTest, AMirroredComponentInADrawingIsOnlyMovedAndReported)
{
    qenDbNetComponent* component = straight(100.0);
    // The component is moved while still outside a drawing. Its base transform then lies at x =
    // 10, so a mirror about x = 0 has something to shift.
    component->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
    const AcDbObjectId id = addToModelSpace(component);
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    {
        AcDbObjectPointer<qenDbNetComponent> open(id, AcDb::kForWrite);
        // The refusal is not an error: transformBy returns eOk, and the user learns of it from the
        // report read below.
        ASSERT_EQ(open->transformBy(mirror), Acad::eOk);
        AcGeMatrix3d base;
        open->getCurBaseTransformation(base);
        // The origin goes from x = 10 to its mirror image x = -10, but the axes are not flipped,
        // so the base transform stays a pure translation.
        EXPECT_TRUE(base.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(-10, 0, 0))));
        // The ends moved with it and kept their orientation.
        EXPECT_TRUE(open->startpoint().isEqualTo(AcGePoint3d(-10, 0, 0)));
        // A real mirror would have turned this normal to +X.
        EXPECT_TRUE(open->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
    }
    QenReportDict* reports = QenReportDict::getInstance(db, AcDb::kForRead);
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->reportIds().length(), 1);
    const AcDbObjectId reportId = reports->reportIds()[0];
    // The id is taken first, then the dictionary is closed, and only then is the report opened.
    reports->close();
    AcDbObjectPointer<QenReportRecord> report(reportId, AcDb::kForRead);
    ASSERT_EQ(report.openStatus(), Acad::eOk);
    EXPECT_EQ(report->text(), CString(L"Bauteil kann nicht gespiegelt werden. Bitte manuell ausrichten."));

    // Outside a drawing the mirror applies.
    qenDbNetComponent* loose = straight(100.0);
    // This component has no database, so the mirror is carried out in full and the far end goes
    // from x = 100 to x = -100.
    loose->transformBy(mirror);
    EXPECT_TRUE(loose->endpoint().isEqualTo(AcGePoint3d(-100, 0, 0)));
    delete loose;
}

TEST_F(NetComponentTest, ReferenceKindsPerEnd)
{
    // Ends 0 and 1 face away from each other and form the main run; end 2 is the branch at a right
    // angle.
    qenDbNetComponent* component = componentWithEnds({{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis},
                                                      {AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis},
                                                      {AcGePoint3d(0.5, 1, 0), AcGeVector3d::kYAxis}});
    struct Case {
        enBezugType kind;
        int atTwo;
    };
    // Setting end 0 also decides the other two. End 1 gets the mirror image, and end 2 keeps the
    // first part of the kind with Mitte as the second: eUntenLinks gives eUntenMitte, eMitteRechts
    // gives eMitteMitte.
    for (const Case& c : {Case{eUntenLinks, eUntenMitte}, Case{eObenRechts, eObenMitte}, Case{eMitteRechts, eMitteMitte}}) {
        component->setBezugAt(0, c.kind);
        EXPECT_EQ(component->getBezugAt(0), c.kind);
        EXPECT_EQ(component->getBezugAt(1), qenBezug::spiegelbild(c.kind, true));
        EXPECT_EQ(component->getBezugAt(2), c.atTwo) << c.kind;
    }
    EXPECT_EQ(component->getBezugAt(3), eMitteMitte);
    // Index 3 is past the last end. Setting it is refused with 0, and reading it gives the centre
    // instead of failing.
    EXPECT_EQ(component->setBezugAt(3, eObenLinks), 0);
    EXPECT_EQ(component->setBezugAt(1, eObenLinks), 1);
    // It works in the other direction too: a kind set at end 1 arrives mirrored at end 0.
    EXPECT_EQ(component->getBezugAt(0), qenBezug::spiegelbild(eObenLinks, true));
    delete component;
}

TEST_F(NetComponentTest, ThePointOfTheComponent)
{
    // Without ends the point is the origin of the base transform, here moved to (3, 4, 5).
    qenDbNetComponent none;
    none.transformBy(AcGeMatrix3d::translation(AcGeVector3d(3, 4, 5)));
    EXPECT_TRUE(none.getPoint().isEqualTo(AcGePoint3d(3, 4, 5)));

    std::unique_ptr<qenDbNetComponent> one(componentWithEnds({{AcGePoint3d(7, 0, 0), AcGeVector3d::kXAxis}}));
    EXPECT_TRUE(one->getPoint().isEqualTo(AcGePoint3d(7, 0, 0)));

    std::unique_ptr<qenDbNetComponent> parallel(straight(100.0));
    // The two axes lie on one line and have no single intersection, so the midpoint of the ends is
    // used: (0 + 100) / 2 = 50.
    EXPECT_TRUE(parallel->getPoint().isEqualTo(AcGePoint3d(50, 0, 0)));
    EXPECT_EQ(parallel->hasStartAndEndPoint(), 1);

    // An angle: the axes meet at the corner.
    std::unique_ptr<qenDbNetComponent> bend(componentWithEnds(
        {{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis}, {AcGePoint3d(10, 10, 0), AcGeVector3d::kYAxis}}));
    // The first axis is the line y = 0 and the second x = 10; they cross at (10, 0, 0), which is
    // neither an end nor the midpoint (5, 5, 0).
    EXPECT_TRUE(bend->getPoint().isEqualTo(AcGePoint3d(10, 0, 0)));

    // A tee: its main axis meets the branch axis.
    std::unique_ptr<qenDbNetComponent> tee(componentWithEnds({{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis},
                                                              {AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis},
                                                              {AcGePoint3d(4, 5, 0), AcGeVector3d::kYAxis}}));
    // The branch axis x = 4 meets the main axis y = 0 at (4, 0, 0). The midpoint of the main ends
    // would be x = 5, so the branch decides.
    EXPECT_TRUE(tee->midpoint().isEqualTo(AcGePoint3d(4, 0, 0)));
    tee->getAnschluss(2)->setVerbindungsTyp(Bauteilverbindung);
    EXPECT_EQ(tee->hasAxisCenter(), 1);
}

TEST_F(NetComponentTest, KeyedValuesLiveInObjectVariablesAndTheArticleTexts)
{
    auto* component = straight();
    component->setKurztext(L"Kugelhahn");
    const AcDbObjectId id = addToModelSpace(component);
    // The component is opened for writing because the calls below also store values on it.
    AcDbObjectPointer<qenDbNetComponent> open(id, AcDb::kForWrite);

    CString text = L"x";
    // Code 14 is answered from the component's short text, with no variable made for it.
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(14), &text), 1);
    EXPECT_EQ(text, CString(L"Kugelhahn"));
    std::int64_t wide = 99;
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(609), &wide), 0);
    // A failed query still writes to its output: the 99 is replaced by 0, so a caller must not
    // rely on keeping a default.
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(0), &text), 0);

    // A text code: absent, then set (made) and read back from "WHAT_3".
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(3), &text), 0);
    // The variable still held Kugelhahn from the first query. A missing text empties it, and the
    // return of 0 tells absent from empty.
    EXPECT_TRUE(text.IsEmpty());
    CString value = L"Hersteller-Serie";
    EXPECT_EQ(open->setArbitraryData(static_cast<qenArbData::enWhat>(3), &value), 1);
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(3), &text), 1);
    EXPECT_EQ(text, value);
    CString direct;
    // The value is stored as a variable of the object whose name is WHAT_ followed by the code, so
    // it can also be read without the keyed access.
    EXPECT_TRUE(GetQeNtarVarsPtr()->get(L"WHAT_3", direct, open.object()));
    EXPECT_EQ(direct, value);

    double real = 12.5;
    EXPECT_EQ(open->setArbitraryData(static_cast<qenArbData::enWhat>(200), &real), 1);
    // The variable is reset before reading back, so 12.5 can come only from the stored value. Code
    // 200 works with a double, code 3 with a text and code 400 with an int; the pointer has to
    // match the code.
    real = 0.0;
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(200), &real), 1);
    EXPECT_DOUBLE_EQ(real, 12.5);
    int number = 4;
    EXPECT_EQ(open->setArbitraryData(static_cast<qenArbData::enWhat>(400), &number), 1);
    number = 0;
    EXPECT_EQ(open->getArbitraryData(static_cast<qenArbData::enWhat>(400), &number), 1);
    EXPECT_EQ(number, 4);
    // Not every code can be written; 608 is refused with 0.
    EXPECT_EQ(open->setArbitraryData(static_cast<qenArbData::enWhat>(608), &value), 0);
}

TEST_F(NetComponentTest, BillOfMaterialsWithoutAndWithProductData)
{
    auto* component = straight();
    component->setArtikelNummer(L"A-1");
    component->setGewicht(3.5);
    const AcDbObjectId id = addToModelSpace(component);
    AcDbObjectPointer<qenDbNetComponent> open(id, AcDb::kForWrite);
    {
        // The caller owns the data returned. Without a ProductData variable they come from the
        // component itself, with a quantity of 1 and the unit St. as defaults.
        const std::unique_ptr<qenBauteildaten> data(open->getBauteilDaten(eBtDataMain));
        ASSERT_NE(data, nullptr);
        EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
        EXPECT_EQ(data->getStlEinheit(), CString(L"St."));
        EXPECT_EQ(data->getArtikelnummer(), CString(L"A-1"));
        EXPECT_DOUBLE_EQ(data->getGewicht(), 3.5);
    }
    qenBauteildaten insulation;
    insulation.setHeadData(5, 6, 7, L"Iso");
    open->setInsulation(AcDbObjectId::kNull, &insulation);
    const CString tree = productDataOf(
        L"ProductData {\n    Menge=2\n    Mengeneinheit=m\n    Artikelnummer=PD-7\n    Kurztext=Pumpe\n"
        L"    Accessories {\n        Accessory {\n            HstName=Acme\n            Menge=4\n        }\n"
        L"        Accessory {\n            Artikelnummer=X\n        }\n    }\n}\n");
    // The variable is stored on the object, and from now on getBauteilDaten takes the main values
    // from this tree.
    ASSERT_NE(GetQeNtarVarsPtr()->make(L"ProductData", tree, open.object()), 0);
    const std::unique_ptr<qenBauteildaten> data(open->getBauteilDaten(eBtDataAll));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getArtikelnummer(), CString(L"PD-7"));
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 2.0);
    EXPECT_EQ(data->getStlEinheit(), CString(L"m"));
    EXPECT_EQ(data->getKurzText(), CString(L"Pumpe"));
    // The tree replaces the component's values and is not merged with them: it names no weight, so
    // the result is 0 and not the 3.5 set above.
    EXPECT_DOUBLE_EQ(data->getGewicht(), 0.0);
    std::vector<qenBauteildaten*> all;
    qenBauteildaten* root = data.get();
    root->getBauteilDatenWithChilds(all);
    // The list holds the root, the insulation and two accessories: 1 + 1 + 2 = 4.
    ASSERT_EQ(all.size(), 4u);
    // The child entries get owners of their own here. Entry 0 is the root, which data already
    // owns, and taking it as well would delete it twice.
    std::unique_ptr<qenBauteildaten> iso(all[1]);
    std::unique_ptr<qenBauteildaten> first(all[2]);
    std::unique_ptr<qenBauteildaten> second(all[3]);
    EXPECT_EQ(iso->getHersteller(), CString(L"Iso"));  // the insulation comes first
    EXPECT_EQ(first->getBt(), 100000);
    EXPECT_EQ(first->getHersteller(), CString(L"Acme"));
    EXPECT_DOUBLE_EQ(first->getStlMenge(), 4.0);
    // An accessory without Menge gets a quantity of 0, not the 1 that the component's own data use
    // as default.
    EXPECT_DOUBLE_EQ(second->getStlMenge(), 0.0);
    EXPECT_EQ(second->getArtikelnummer(), CString(L"X"));
}

TEST_F(NetComponentTest, AttributeDefinitionsGiveBlockDnAndShortestPressure)
{
    const AcDbObjectId body = addBlock(L"VENTIL_DN50", {circle(5.0)});
    // Builds a component, reads its definitions and drops it. The ends are handed over, so every
    // call needs newly made ones, and they are appended after setMainData because that call
    // replaces the ends.
    auto definitionsOf = [&](std::initializer_list<QenAnschluss*> ends) {
        NetComponentProbe component;
        component.setMainData(body, {}, {}, {}, {});
        for (QenAnschluss* end : ends)
            component.appendNewAnschluss(end, true);
        std::vector<qenCadAttDef> definitions;
        component.getCadAttDefs(definitions);
        return definitions;
    };
    // The result points into the vector given and is null for a missing key. The vector must stay
    // alive while it is used, and the tests check for null before they read the value.
    auto find = [](const std::vector<qenCadAttDef>& definitions, const wchar_t* key) -> const qenCadAttDef* {
        for (const qenCadAttDef& d : definitions)
            if (d.m_key == key)
                return &d;
        return nullptr;
    };
    auto flange = [](double dn, double pn, double minPn) {
        auto* end = new QenAnschluss();
        end->setVerbindungsTyp(Flanschverbindung);
        end->setDn(dn);
        end->setPn(pn);
        end->setMinPn(minPn);
        return end;
    };

    struct Case {
        double pn;
        double minPn;
        const wchar_t* expected;
    };
    // The pressure is written as short as possible. A minimum of 0 gives the nominal value alone,
    // 6 and 16 give the range 6-16, and equal values collapse to 10.
    for (const Case& c : {Case{0.6, 0.0, L"0.6"}, Case{16.0, 6.0, L"6-16"}, Case{10.0, 10.0, L"10"}}) {
        // The first end with a DN counts.
        const auto definitions = definitionsOf({flange(0.0, 99.0, 0.0), flange(50.0, c.pn, c.minPn)});
        ASSERT_NE(find(definitions, L"BLOCK_NAME"), nullptr);
        EXPECT_EQ(find(definitions, L"BLOCK_NAME")->m_value, CString(L"VENTIL_DN50"));
        EXPECT_TRUE(find(definitions, L"BLOCK_NAME")->isReadOnly());
        ASSERT_NE(find(definitions, L"QEN_3D_NOMINAL_DIAMETER"), nullptr);
        // The 50 comes from the second end, since the first has a DN of 0. Its pressure of 99 must
        // not appear in the text either.
        EXPECT_EQ(find(definitions, L"QEN_3D_NOMINAL_DIAMETER")->m_value, CString(L"50"));
        EXPECT_EQ(find(definitions, L"QEN_3D_NOMINAL_DIAMETER")->m_unit, 81001);
        ASSERT_NE(find(definitions, L"QEN_3D_NOMINAL_PRESSURE"), nullptr);
        EXPECT_EQ(find(definitions, L"QEN_3D_NOMINAL_PRESSURE")->m_value, CString(c.expected));
    }
    // Three ends: no dimension attributes.
    const auto three = definitionsOf({flange(50.0, 10.0, 0.0), flange(50.0, 10.0, 0.0), flange(50.0, 10.0, 0.0)});
    EXPECT_EQ(find(three, L"QEN_3D_NOMINAL_DIAMETER"), nullptr);
}

TEST_F(NetComponentTest, AdoptingFromANeighbour)
{
    // The neighbour: a component whose end 0 joins our end 1.
    std::unique_ptr<qenDbNetComponent> neighbour(
        componentWithEnds({{AcGePoint3d(105, 3, 0), -AcGeVector3d::kXAxis}}));
    QenAnschluss* theirs = neighbour->getAnschluss(0);
    // Neither component is in a drawing, so the object id is null. The index 1 is what ties their
    // end to our end 1.
    theirs->setConnection(AcDbObjectId::kNull, 1);
    theirs->setSystemDruck(6.0);
    std::unique_ptr<qenDbNetComponent> component(straight(100.0));
    component->setBauteilClass(300);
    CString message;

    // Each option set turns on one switch, so a message or a change can be traced to that switch
    // alone.
    qenPartsSetChangeOptions dimensions;
    dimensions.matchDimensions = 1;
    EXPECT_EQ(component->changePartsSetFrom(dimensions, neighbour.get(), theirs, message), 0);
    EXPECT_EQ(message, CString(L"Dimensionsänderung konnte nicht übernommen werden."));

    qenPartsSetChangeOptions pressure;
    pressure.copyPressure = 1;
    // The pressure is read from the neighbour's end. Without that end the call returns 0, although
    // the neighbour itself is given.
    EXPECT_EQ(component->changePartsSetFrom(pressure, neighbour.get(), nullptr, message), 0);  // needs the end
    component->getAnschluss(0)->setVerbindungsTyp(Flanschverbindung);
    component->getAnschluss(0)->setPn(4.0);
    // The message is emptied so that the text checked next must come from this call and not from
    // an earlier one.
    message.Empty();
    // The neighbour's system pressure of 6 exceeds the flange's PN of 4. The flange is at end 0,
    // away from the joint, so the check is not limited to the joined end.
    EXPECT_EQ(component->changePartsSetFrom(pressure, neighbour.get(), theirs, message), 0);
    EXPECT_EQ(message, CString(L"Systemdruckstufe ist zu hoch für die Flanschverbindungen."));
    // With PN 10 the pressure of 6 is admissible. The call succeeds and writes the value to end 1,
    // the joined one.
    component->getAnschluss(0)->setPn(10.0);
    EXPECT_EQ(component->changePartsSetFrom(pressure, neighbour.get(), theirs, message), 1);
    EXPECT_DOUBLE_EQ(component->getAnschluss(1)->getSystemDruck(), 6.0);

    // Not moved without the move switch: onto the neighbour's axis only.
    EXPECT_TRUE(component->endpoint().isEqualTo(AcGePoint3d(100, 3, 0)));
    qenPartsSetChangeOptions move;
    move.joinToConnection = 1;
    EXPECT_EQ(component->changePartsSetFrom(move, neighbour.get(), theirs, message), 1);
    // The earlier call shifted the component sideways to y = 3 and left x at 100. With the move
    // switch it also closes the gap along the axis, from 100 to 105.
    EXPECT_TRUE(component->endpoint().isEqualTo(AcGePoint3d(105, 3, 0)));
}

TEST_F(NetComponentTest, ExtentsComeFromTheDetailedBody)
{
    const AcDbObjectId body = addBlock(L"BOX", {circle(5.0)});
    qenDbNetComponent component;
    AcDbExtents none(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    // With no body block there is nothing to measure, and the call says so instead of returning
    // the box it was given.
    EXPECT_EQ(component.getGeomExtents(none), Acad::eInvalidExtents);
    component.setMainData(body, {}, {}, {}, {});
    component.setObjZeinh(2.0);
    AcDbExtents extents;
    ASSERT_EQ(component.getGeomExtents(extents), Acad::eOk);
    // The radius of 5 times the drawing unit of 2 gives 10. The unit was set after the body, so it
    // is applied when the extents are asked for.
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(-10, -10, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(10, 10, 0)));
}

TEST_F(NetComponentTest, ADamagedRecordKeepsTheEndsItHad)
{
    // Cut the record after the ends: the transform is missing.
    AcDbDwgMemoryFiler cut(AcDb::kCopyFiler);
    {
        MediumRecordHead head;
        head.dwgOutFields(&cut);
        // The values up to here are valid: version 2, three reserved reals and the thickness,
        // class, types, and a count of one end. The filer runs out right after that end.
        cut.writeInt32(2);
        for (int i = 0; i < 4; ++i)
            cut.writeDouble(0.0);
        cut.writeInt32(1);
        cut.writeInt32(-1);
        cut.writeInt32(1);
        QenAnschluss end;
        end.writeDwgFields(&cut);
        cut.rewind();
    }
    std::unique_ptr<qenDbNetComponent> component(straight(100.0));
    // The kind of error is left open; what matters is that a short record is not accepted.
    EXPECT_NE(component->dwgInFields(&cut), Acad::eOk);
    // One end had already been read when the record ran out, yet the component still has its own
    // two. The ends read may therefore replace the old ones only once the rest has been read.
    EXPECT_EQ(component->getAnschlussCount(false), 2);
    EXPECT_TRUE(component->endpoint().isEqualTo(AcGePoint3d(100, 0, 0)));

    // A negative end count is refused.
    AcDbDwgMemoryFiler negative(AcDb::kCopyFiler);
    MediumRecordHead head;
    head.dwgOutFields(&negative);
    negative.writeInt32(2);
    for (int i = 0; i < 4; ++i)
        negative.writeDouble(0.0);
    negative.writeInt32(1);
    negative.writeInt32(-1);
    // The count comes from the file and has to be checked before it drives a loop or an
    // allocation. The status is eInvalidInput, and the component's ends stay as they were.
    negative.writeInt32(-5);
    negative.rewind();
    EXPECT_EQ(component->dwgInFields(&negative), Acad::eInvalidInput);
    EXPECT_EQ(component->getAnschlussCount(false), 2);
}

TEST_F(NetComponentTest, TheSingleLineSymbolRunsFromEndZeroToEndOneInTheViewPlane)
{
    std::unique_ptr<qenDbNetComponent> component(straight(10.0));
    AcGeMatrix3d matrix;
    ASSERT_EQ(component->getEinstrichTransformation(AcGeVector3d::kZAxis, matrix), 1);
    EXPECT_TRUE((matrix * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d::kOrigin));
    // The symbol is drawn along its own Y axis with unit length, so (0, 1, 0) has to land on end
    // 1.
    EXPECT_TRUE((matrix * AcGePoint3d(0, 1, 0)).isEqualTo(AcGePoint3d(10, 0, 0)));
    // X is scaled by the same 10 and turned to -Y, so the symbol is rotated in the view plane and
    // neither distorted nor mirrored.
    EXPECT_TRUE((matrix * AcGePoint3d(1, 0, 0)).isEqualTo(AcGePoint3d(0, -10, 0)));

    std::unique_ptr<qenDbNetComponent> one(componentWithEnds({{AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis}}));
    // One end gives no direction to run along. The call still returns 1 and hands out the ordinary
    // graphics transform.
    ASSERT_EQ(one->getEinstrichTransformation(AcGeVector3d::kZAxis, matrix), 1);
    AcGeMatrix3d graphics;
    one->getCurGraphicsTransformation(graphics);
    EXPECT_TRUE(matrix.isEqualTo(graphics));
}

TEST_F(NetComponentTest, ExplodeGivesReferencesOfTheShownBlocksOrTheirEntities)
{
    const AcDbObjectId detailed = addBlock(L"DETAIL", {circle(10.0)});
    const AcDbObjectId inner = addBlock(L"INNER", {circle(2.0), circle(3.0)});
    auto* created = new qenDbNetComponent();
    // Only the body and the manufacturer detail get a block here, so exactly these two views have
    // something to give.
    created->setMainData(detailed, {}, {}, inner, {});
    created->setColorIndex(3);
    created->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 50, 0)));
    const AcDbObjectId id = addToModelSpace(created);
    AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);

    AcDbVoidPtrArray parts;
    ASSERT_EQ(component->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 2);  // body and manufacturer detail
    // The parts returned by explode belong to the caller and are deleted one by one.
    for (void* part : parts) {
        auto* reference = AcDbBlockReference::cast(static_cast<AcDbEntity*>(part));
        ASSERT_NE(reference, nullptr);
        EXPECT_TRUE(reference->position().isEqualTo(AcGePoint3d(0, 50, 0)));
        EXPECT_EQ(reference->colorIndex(), 3);
        delete reference;
    }

    // While this flag is set for the database, explode gives copies of the blocks' entities
    // instead of references: one circle from DETAIL and two from INNER, three in all. The flag is
    // cleared right after the call, as later explodes would see it too.
    CorvexDbData::instance(db)->setHlrCommandStarted();
    AcDbVoidPtrArray copies;
    ASSERT_EQ(component->explode(copies), Acad::eOk);
    CorvexDbData::instance(db)->setHlrCommandEnded();
    ASSERT_EQ(copies.length(), 3);
    for (void* part : copies) {
        auto* copy = AcDbCircle::cast(static_cast<AcDbEntity*>(part));
        ASSERT_NE(copy, nullptr);
        // The circles sit at the origin of their blocks, so the copies must already carry the
        // component's transform.
        EXPECT_TRUE(copy->center().isEqualTo(AcGePoint3d(0, 50, 0)));
        delete copy;
    }

    // Single line with a symbol: only the body view, as the symbol.
    const AcDbObjectId symbol = addBlock(L"SYMBOL", {circle(1.0)});
    {
        // The object is still open for reading, and it must be closed before it can be opened for
        // writing.
        component.close();
        AcDbObjectPointer<qenDbNetComponent> writable(id, AcDb::kForWrite);
        writable->setMainData(detailed, {}, symbol, inner, {});
    }
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->setBauteilDisplayMode(eBauteilEinStrich);
        // The configuration is a plain opened pointer, so nothing closes it at the end of the
        // scope. It has to be closed before explode consults the display mode.
        cfg->close();
    }
    component.open(id, AcDb::kForRead);
    AcDbVoidPtrArray single;
    ASSERT_EQ(component->explode(single), Acad::eOk);
    // The manufacturer detail is still set on the component, but single-line mode leaves it out.
    ASSERT_EQ(single.length(), 1);
    auto* reference = AcDbBlockReference::cast(static_cast<AcDbEntity*>(single[0]));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->blockTableRecord(), symbol);
    delete reference;

    // Without representations of the class: 431.
    QenDispRepMgr::instance()->unregisterAllViews(qenDbNetComponent::desc());
    // This comes last because the views are removed from a shared manager, and nothing after it in
    // this test could be drawn or exploded.
    AcDbVoidPtrArray none;
    EXPECT_EQ(component->explode(none), Acad::eNotHandled);
}

TEST(NetComponentSlots, TheTenHooksFollowTheMediumEntitysOperations)
{
    using N = qenDbNetComponent;
    // The hooks are expected directly behind getPcfComponentText in the table of virtual
    // functions. A virtual function added between the two would shift them all.
    const std::ptrdiff_t first = slotOf(&qenDbMediumObject::getPcfComponentText) + 1;
    const std::ptrdiff_t hooks[] = {slotOf(&N::netComponentHook1), slotOf(&N::netComponentHook2),
                                    slotOf(&N::netComponentHook3), slotOf(&N::netComponentHook4),
                                    slotOf(&N::netComponentHook5), slotOf(&N::netComponentHook6),
                                    slotOf(&N::netComponentHook7), slotOf(&N::netComponentHook8),
                                    slotOf(&N::netComponentHook9), slotOf(&N::netComponentHook10)};
    // Hook i + 1 must sit at first + i, which fixes the order of the declarations as well as the
    // absence of gaps.
    for (std::size_t i = 0; i < std::size(hooks); ++i)
        EXPECT_EQ(hooks[i], first + static_cast<std::ptrdiff_t>(i)) << "hook " << i + 1;
}
