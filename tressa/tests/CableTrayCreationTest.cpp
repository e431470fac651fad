// Creating cable-tray parts from a point and two directions: straight parts and their type, the
// centred forms, bends to either side, tees by their branch point and from their branch end.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDictionary.h>

namespace {

// A part of the type with the ends its kind needs.
std::unique_ptr<qenDbCableTray> part(elektroBauteilTyp typ, int ends)
{
    // The ends are added without position or size. They take the slots 0, 1, 2 in the order of the
    // calls, and the creation methods under test place them.
    auto tray = std::make_unique<qenDbCableTray>();
    for (int i = 0; i < ends; ++i)
        tray->addAnschluss();
    tray->setBauteilTyp(typ);
    return tray;
}

// A tee 600 long, all widths 200, height 60, branch 50 beyond the side, its axis 200 from end 0.
std::unique_ptr<qenDbCableTray> tee()
{
    auto tray = part(eTStueck, 3);
    // Parameters 0 and 1 are length and height; 2 and 4 are the widths of the two run ends and 8
    // that of the branch. Parameter 9 is how far the branch reaches beyond the side.
    const std::pair<int, double> values[] = {{0, 600.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}, {8, 200.0},
                                             {9, 50.0},  {10, 100.0}, {5, 0.0}};
    for (auto [index, value] : values)
        tray->setParameterDouble(index, value);
    return tray;
}

const AcGeVector3d kX = AcGeVector3d::kXAxis;
const AcGeVector3d kY = AcGeVector3d::kYAxis;

bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

}  // namespace

using CableTrayCreation = TressaTest;

// 900 still counts as short and 901 does not. Both parts start out as eKabelKanal, so the first
// case shows that the creation itself changes the type.
TEST_F(CableTrayCreation, AStraightPartIsShortUpToNineHundred)
{
    for (auto [length, typ] : {std::pair{900.0, eKabelKanalKurz}, std::pair{901.0, eKabelKanal}}) {
        auto tray = part(eKabelKanal, 2);
        tray->setParameterDouble(0, length);
        tray->setParameterDouble(1, 60.0);
        tray->setParameterDouble(2, 300.0);
        ASSERT_EQ(tray->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 1);
        EXPECT_EQ(tray->getBauteilTyp(), typ) << length;
        EXPECT_TRUE(near(tray->getKanalAnschluss(1)->getPosition(), AcGePoint3d(length, 0.0, 0.0)));
        EXPECT_TRUE(tray->getKanalAnschluss(0)->getNormal().isEqualTo(-kX)) << "normals point out of the part";
        EXPECT_TRUE(tray->getKanalAnschluss(1)->getNormal().isEqualTo(kX));
        // Parameter 2 holds 300, yet without a record it is not carried over to the ends, which
        // keep the 0 they were created with.
        EXPECT_EQ(tray->getKanalAnschluss(0)->getBreite(), 0.0) << "no record: the sizes stay";
    }
}

// Both cases set the same 300 x 60 in the parameters. Only a fixed record overrides them with its
// own 400 x 85; a variable one offers a range, so the parameters decide.
TEST_F(CableTrayCreation, AStraightPartTakesItsSizesFromTheParametersOrAFixedRecord)
{
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalFix");
    ASSERT_NE(dict, nullptr);
    AcDbObjectId dictId;
    {
        AcDbDictionaryPointer named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        // The dictionary has to be in the drawing before records are appended, since its id is
        // needed as their owner.
        ASSERT_EQ(named->setAt(L"FIX", dict, dictId), Acad::eOk);
    }
    auto* fixed = new qenDbCabletrayDataDictRecord();
    fixed->fix = true;
    // Level 1 is the height and level 2 the width, the same order as in the text of a fixed
    // catalogue.
    fixed->setLevelValue(1, 85.0);
    fixed->setLevelValue(2, 400.0);
    const AcDbObjectId fixedId = dict->appendRec(fixed);
    // An appended record stays open for write. It and the dictionary are closed before the trays
    // are created, because an object open for write cannot be opened again for reading.
    fixed->close();
    auto* variable = new qenDbCabletrayDataDictRecord();
    const AcDbObjectId variableId = dict->appendRec(variable);
    variable->close();
    dict->close();

    for (auto [record, width, height] : {std::tuple{fixedId, 400.0, 85.0}, std::tuple{variableId, 300.0, 60.0}}) {
        auto tray = part(eKabelKanal, 2);
        tray->setParameterDouble(0, 2000.0);
        tray->setParameterDouble(1, 60.0);
        tray->setParameterDouble(2, 300.0);
        ASSERT_EQ(tray->setDataWithStartPoint(record, AcGePoint3d::kOrigin, kX, kY), 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(tray->getKanalAnschluss(i)->getBreite(), width);
            EXPECT_EQ(tray->getKanalAnschluss(i)->getHoehe(), height);
        }
        EXPECT_EQ(tray->getPartRecId(), record);
        EXPECT_EQ(tray->getPartDictId(), dictId) << "the record's owner";
    }
}

// The point given is the middle of the part and not its start. With a length of 1000 along Y the
// ends lie at y = 0 and y = 1000.
TEST_F(CableTrayCreation, TheAxisPointFormCentresTheStraightPart)
{
    auto tray = part(eKabelKanal, 2);
    tray->setParameterDouble(0, 1000.0);
    const AcGePoint3d p(500.0, 500.0, 0.0);
    ASSERT_EQ(tray->setDataWithAxisPoint(AcDbObjectId::kNull, p, kY, -kX), 1);
    EXPECT_TRUE(near(tray->getKanalAnschluss(0)->getPosition(), p - kY * 500.0));
    EXPECT_TRUE(near(tray->getKanalAnschluss(1)->getPosition(), p + kY * 500.0));
    EXPECT_TRUE(near(tray->getMittelpunkt(), p));
}

// The tangent length is the inner radius 100 plus half the width of 200, times tan 45 degrees,
// which is 200. With the extension of 50 the corner lies 250 from the start, and end 1 lies 250 to
// the side of it.
TEST_F(CableTrayCreation, ANegativeAngleTurnsTheBendToTheOtherSide)
{
    std::vector<AcGePoint3d> ends;
    for (const double angle : {90.0, -90.0}) {
        auto bend = part(eBogen, 2);
        const std::pair<int, double> values[] = {{1, 60.0}, {2, 200.0}, {11, 100.0}, {15, angle}, {5, 50.0}, {6, 50.0}};
        for (auto [index, value] : values)
            bend->setParameterDouble(index, value);
        ASSERT_EQ(bend->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 1);
        // The sign only chooses the side. The parameter keeps the plain 90, so the direction of
        // the turn has to be read from the position of the ends.
        EXPECT_EQ(bend->getParameterDouble(15), 90.0);
        EXPECT_EQ(bend->getParameterInt(1), 0) << "a bend";
        EXPECT_DOUBLE_EQ(bend->tangentenLaenge(0), 200.0);
        ends.push_back(bend->getKanalAnschluss(1)->getPosition());
        // The normal of end 1 leaves along the turned run.
        EXPECT_NEAR(std::fabs(bend->getKanalAnschluss(1)->getNormal().y), 1.0, 1e-9);
    }
    // Corner 250 along X, end 1 250 to either side of it.
    EXPECT_TRUE(near(ends[0], AcGePoint3d(250.0, 250.0, 0.0)) || near(ends[0], AcGePoint3d(250.0, -250.0, 0.0)));
    EXPECT_TRUE(near(ends[1], AcGePoint3d(ends[0].x, -ends[0].y, 0.0)));

    auto angle = part(eWinkel, 2);
    angle->setParameterDouble(15, 45.0);
    ASSERT_EQ(angle->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 1);
    EXPECT_EQ(angle->getParameterInt(1), 2) << "an angle";
}

// The same tee is anchored in two ways, once by the point where run and branch axes meet and once
// by the end of its branch.
TEST_F(CableTrayCreation, ATeeByItsBranchPointAndFromItsBranchEnd)
{
    auto byCentre = tee();
    const AcGePoint3d p(1000.0, 0.0, 0.0);
    ASSERT_EQ(byCentre->setDataWithAxisPointAbzweig(AcDbObjectId::kNull, p, kX, kY), 1);
    EXPECT_TRUE(near(byCentre->getMittelpunkt(), p));
    // Parameter 23 is filled by the creation with the distance from end 0 to the branch axis, and
    // 24 with the branch angle in degrees.
    EXPECT_DOUBLE_EQ(byCentre->getParameterDouble(23), 200.0);
    EXPECT_DOUBLE_EQ(byCentre->getParameterDouble(24), 90.0);
    // The branch leaves on the -x side, w1 / 2 + parameter 9 from the run axis.
    EXPECT_TRUE(near(byCentre->getKanalAnschluss(2)->getPosition(), p - kY * 150.0));
    EXPECT_TRUE(byCentre->getKanalAnschluss(2)->getNormal().isEqualTo(-kY));
    EXPECT_TRUE(near(byCentre->getKanalAnschluss(0)->getPosition(), p - kX * 200.0));

    auto counterFlow = tee();
    // Here the direction leads from the branch end into the tee. The centre therefore lies 200 / 2
    // + 50 = 150 further along X.
    ASSERT_EQ(counterFlow->setDataWithGegenstromStartPointAbzweig(AcDbObjectId::kNull, p, kX, kY), 1);
    EXPECT_TRUE(near(counterFlow->getKanalAnschluss(2)->getPosition(), p)) << "anchored at the branch end";
    EXPECT_TRUE(near(counterFlow->getMittelpunkt(), p + kX * 150.0));
}

// A tee needs three ends. The calls have to find that out before they place the first one, or the
// part would be left half moved.
TEST_F(CableTrayCreation, MissingEndsOrAnUnknownKindChangeNothing)
{
    auto tray = part(eTStueck, 2);
    // A position no layout from the origin would produce, so any write to end 0 shows.
    tray->getKanalAnschluss(0)->setPosition(AcGePoint3d(7.0, 7.0, 7.0));
    EXPECT_EQ(tray->setDataWithStartPointAbzweig(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 0);
    EXPECT_EQ(tray->setDataWithAxisPointAbzweig(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 0);
    EXPECT_TRUE(near(tray->getKanalAnschluss(0)->getPosition(), AcGePoint3d(7.0, 7.0, 7.0)));

    // Two ends would do for a straight part, but without a type the kind of layout is undecided
    // and the call gives 0.
    qenDbCableTray untyped;
    untyped.addAnschluss();
    untyped.addAnschluss();
    EXPECT_EQ(untyped.setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 0);
}
