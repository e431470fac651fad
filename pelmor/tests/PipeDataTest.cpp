// The pipe parts data: records read from catalogue leaves, the connection types and hose flag of
// the dictionaries, the socket tables and the block-file names of the fitting records.
#include "PelmorTestFixture.h"

#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

#include <cfloat>

using namespace pelmortest;

TEST_F(PelmorTest, AStraightPipeLeafOfVersionTwoFillsTheRecord)
{
    std::vector<AcDbObjectId> ids;
    // Nearly all fields differ, so one that is shifted by a place shows up. After the text P50
    // come the nominal width 50, the diameters 60.3 and 63 and the wall 2.9. The group 40:61:30:70
    // belongs to end A and 41:62:31:71 to end E, with the socket length first, the insertion depth
    // third and the socket diameter last.
    enterSet(db, L"PIPES",
             {{L"Rohre rawData V2",
               catalogue(L"", L"  R1=P50:50:60.3:63:2.9:5.5:0:6000:40:61:30:70:41:62:31:71:Muffe:Spitzende\n")}},
             &ids);
    ASSERT_EQ(ids.size(), 1u);
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->getRecordText(), CString(L"P50"));
    EXPECT_DOUBLE_EQ(record->getLevelValue(1), 50.0);
    EXPECT_DOUBLE_EQ(record->outerDiameter, 60.3);
    EXPECT_DOUBLE_EQ(record->envelopeDiameter, 63.0);
    EXPECT_DOUBLE_EQ(record->wallThickness, 2.9);
    EXPECT_DOUBLE_EQ(record->fixedLength, 0.0);
    EXPECT_DOUBLE_EQ(record->barLength, 6000.0);
    EXPECT_DOUBLE_EQ(record->socketLengthA, 40.0);
    EXPECT_DOUBLE_EQ(record->insertionDepthA, 30.0);
    EXPECT_DOUBLE_EQ(record->socketOuterDiameterA, 70.0);
    EXPECT_DOUBLE_EQ(record->socketLengthE, 41.0);
    EXPECT_DOUBLE_EQ(record->insertionDepthE, 31.0);
    EXPECT_DOUBLE_EQ(record->socketOuterDiameterE, 71.0);
    EXPECT_EQ(record->getAnsDesc(0), CString(L"Muffe"));
    EXPECT_EQ(record->getAnsDesc(1), CString(L"Spitzende"));
    // A pipe answers its wall thickness as numeric value; a tee answers 0.
    EXPECT_DOUBLE_EQ(record->getNumericValue(), 2.9);
}

TEST_F(PelmorTest, PipesStayInCatalogueOrder)
{
    std::vector<AcDbObjectId> ids;
    // R2 has the smaller nominal width, 50, but comes second; sorting by width would put it first,
    // and the check for 100 would fail.
    enterSet(db, L"PIPES",
             {{L"Rohre rawData V2", catalogue(L"", pipeLeaf(L"R1") +
                                                    L"  R2=P50:50:60.3:0:2.9:5.5:0:6000:0:0:0:0:0:0:0:0:A:E\n")}},
             &ids);
    AcDbObjectPointer<qenDbRohrDataDictRecord> first(recordAt(ids[0], 0), AcDb::kForRead);
    ASSERT_EQ(first.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(first->getLevelValue(1), 100.0);
}

TEST_F(PelmorTest, OnlyFlexiblePipeCataloguesAreHoseSystems)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"PIPES",
             {{L"Rohre rawData V2", catalogue(L"", pipeLeaf(L"R1"))},
              {L"Flexrohre rawData V1", catalogue(L"", L"  R1=F50:50:60:1:2:200:150:300:25000:A:E\n")}},
             &ids);
    ASSERT_EQ(ids.size(), 2u);
    // Both catalogues fill the same dictionary class, so the hose flag has to come from the
    // catalogue's kind, not from the C++ type. The ids follow the order in which the catalogues
    // were passed.
    AcDbObjectPointer<qenDbRohrDataDict> pipes(ids[0], AcDb::kForRead);
    AcDbObjectPointer<qenDbRohrDataDict> hoses(ids[1], AcDb::kForRead);
    ASSERT_EQ(pipes.openStatus(), Acad::eOk);
    ASSERT_EQ(hoses.openStatus(), Acad::eOk);
    EXPECT_FALSE(pipes->isSchlauchSystem());
    EXPECT_TRUE(hoses->isSchlauchSystem());
    AcDbObjectPointer<qenDbRohrDataDictRecord> hose(recordAt(ids[1], 0), AcDb::kForRead);
    ASSERT_EQ(hose.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(hose->bendRadiusNominal, 200.0);
    EXPECT_DOUBLE_EQ(hose->bendRadiusMin, 150.0);
    EXPECT_DOUBLE_EQ(hose->bendRadiusLimit, 300.0);
    EXPECT_DOUBLE_EQ(hose->barLength, 25000.0);
}

TEST_F(PelmorTest, ConnectionTypesOutsideTheFourAnswerMinusOne)
{
    qenDbRohrDataDict dict;
    // A new dictionary has no type stored at index 0, and 4 and -1 lie outside its range; all
    // three answer -1, so a caller cannot tell an unset connection from a wrong index.
    EXPECT_EQ(static_cast<int>(dict.getVerbindungstypAt(0)), -1);
    EXPECT_EQ(static_cast<int>(dict.getVerbindungstypAt(4)), -1);
    EXPECT_EQ(static_cast<int>(dict.getVerbindungstypAt(-1)), -1);
    qenDbFlanschDataDict flanges;
    EXPECT_EQ(static_cast<int>(flanges.getVerbindungstypAt(0)), 0);
}

TEST_F(PelmorTest, ASocketTableMatchesTheNominalWidthExactly)
{
    // The three vectors are parallel: the row of 50.0 is index 1, which gives depth 30 and
    // diameter 66.
    qenSocketTable table;
    table.dn = {40.0, 50.0};
    table.insertionDepth = {25.0, 30.0};
    table.socketDiameter = {55.0, 66.0};
    // Starting at -1 shows that a miss leaves the depth as the caller passed it.
    double depth = -1.0, diameter = -1.0;
    // No tolerance: a width off by 0.0000001 misses, so callers must pass the same double as the
    // table holds.
    EXPECT_FALSE(table.lookup(50.0000001, depth, diameter));
    EXPECT_DOUBLE_EQ(depth, -1.0);
    EXPECT_TRUE(table.lookup(50.0, depth, diameter));
    EXPECT_DOUBLE_EQ(depth, 30.0);
    EXPECT_DOUBLE_EQ(diameter, 66.0);
}

TEST_F(PelmorTest, BlockFileNamesStayInsideTheBlockFolder)
{
    const CString folder(L"/sets/3D/");
    EXPECT_EQ(qenPipeDataDictRecord::blockFilePath(L"T100", folder, true), CString(L"/sets/3D/T100.dwg"));
    EXPECT_EQ(qenPipeDataDictRecord::blockFilePath(L"T100.dwg", folder, false), CString(L"/sets/3D/T100.dwg"));
    // An empty path is the refusal. It covers the empty name, absolute names, drive letters and
    // parent steps with either slash, so a caller has to check for it before using the result.
    EXPECT_TRUE(qenPipeDataDictRecord::blockFilePath(L"", folder, true).IsEmpty());
    EXPECT_TRUE(qenPipeDataDictRecord::blockFilePath(L"/etc/passwd", folder, true).IsEmpty());
    EXPECT_TRUE(qenPipeDataDictRecord::blockFilePath(L"C:\\x", folder, true).IsEmpty());
    EXPECT_TRUE(qenPipeDataDictRecord::blockFilePath(L"../../secret", folder, true).IsEmpty());
    EXPECT_TRUE(qenPipeDataDictRecord::blockFilePath(L"a\\..\\..\\b", folder, true).IsEmpty());
    // Two dots inside a name are ordinary characters; only as a path step of their own are they
    // refused.
    EXPECT_FALSE(qenPipeDataDictRecord::blockFilePath(L"a..b", folder, true).IsEmpty());
}

TEST_F(PelmorTest, ABendLeafFillsRadiusAndAnglesInRadians)
{
    enterStandardSet();
    AcDbObjectPointer<qenDbBogenDataDictRecord> record(bendRecordId, AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->getLevelValue(1), 100.0);
    EXPECT_DOUBLE_EQ(record->getBogenRadius(), 150.0);
    EXPECT_DOUBLE_EQ(record->getDurchmesser(), 114.3);
    EXPECT_NEAR(record->getMaxAngle(), kPi, 1e-12);
    EXPECT_NEAR(record->getMinAngle(), 0.0, 1e-12);
    EXPECT_EQ(record->isAngleVariable(), 0);
    // The level value stays in degrees while the minimum and maximum are in radians.
    EXPECT_DOUBLE_EQ(record->getLevelValue(2), 90.0);
    EXPECT_DOUBLE_EQ(record->getNumericValue(), 3.6);
    AcDbObjectPointer<qenPartsDataDict> dict(bendDictId, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    EXPECT_EQ(dict->getLeveldataCount(), 2);
}

TEST_F(PelmorTest, ABendLeafWithoutAngleIsVariableAndAZeroMaximumIsHalfACircle)
{
    std::vector<AcDbObjectId> ids;
    // In the leaf, 0:15:0 holds the fixed angle, the minimum and the maximum in degrees: the first
    // 0 makes the bend variable, 15 becomes about 0.262 radians, and the maximum of 0 becomes pi.
    enterSet(db, L"PIPES",
             {{L"Boegen rawData",
               catalogue(L"", L"  R1=B50::50:60.3:2.9:1:0:15:0:100:0:0:0:0:0:0:0:0:0:0:0:A:E\n")}},
             &ids);
    AcDbObjectPointer<qenDbBogenDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_NE(record->isAngleVariable(), 0);
    EXPECT_NEAR(record->getMinAngle(), 15.0 * kPi / 180.0, 1e-12);
    EXPECT_NEAR(record->getMaxAngle(), kPi, 1e-12);
    AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    // One level instead of two: with a variable angle only the nominal width is left to choose by.
    EXPECT_EQ(dict->getLeveldataCount(), 1);
}

TEST_F(PelmorTest, ATeeLeafFillsTheThreeConnections)
{
    enterStandardSet();
    AcDbObjectPointer<qenDbTStueckDataDictRecord> record(teeRecordId, AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    for (int level = 1; level <= 3; ++level)
        EXPECT_DOUBLE_EQ(record->getLevelValue(level), 100.0);
    EXPECT_DOUBLE_EQ(record->outerDiameterT, 114.3);
    EXPECT_DOUBLE_EQ(record->legLengthE, 100.0);
    EXPECT_EQ(record->getAnsDesc(2), CString(L"T"));
    EXPECT_DOUBLE_EQ(record->getNumericValue(), 0.0);
    AcDbObjectPointer<qenDbTStueckDataDict> dict(teeDictId, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    EXPECT_NEAR(dict->angleT(), kPi / 2.0, 1e-12);
}

TEST_F(PelmorTest, TheDictionariesReadBackFromTheDrawing)
{
    enterStandardSet(750.0);
    // The saved drawing is a second database, so the lookup starts again from the set's name; the
    // fixture's ids belong to the first one. Declared before the object pointers, it is destroyed
    // after they have closed their objects.
    std::unique_ptr<AcDbDatabase> read = saveAndRead("pipedata.dwg");
    // findPartsSet gives an open object and no smart pointer, so it must be closed by hand once
    // the id is copied out.
    qenPartsSet* set = qenPartsSetsManager::findPartsSet(L"PIPES", read.get(), AcDb::kForRead);
    ASSERT_NE(set, nullptr);
    const AcDbObjectId pipeDict = set->getDataDictId(L"Pipes");
    set->close();
    ASSERT_FALSE(pipeDict.isNull());
    AcDbObjectPointer<qenPartsDataDict> dict(pipeDict, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    std::vector<AcDbObjectId> recordIds;
    dict->getL1RecordIds(recordIds);
    ASSERT_FALSE(recordIds.empty());
    AcDbObjectPointer<qenPartsDataDictRecord> record(recordIds.front(), AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->getLevelValue(1), 100.0);
    if (auto* pipe = qenDbRohrDataDictRecord::cast(record.object())) {
        // 750 is the value handed to enterStandardSet, so it has survived the trip through the
        // file.
        EXPECT_DOUBLE_EQ(pipe->fixedLength, 750.0);
        EXPECT_DOUBLE_EQ(pipe->outerDiameter, 114.3);
    }
}
