// The parts-data cases of the pipe dictionaries as one table: socket tables, angle limits, the
// level count of raw-data bends, the tee branch angle, and special connection types in a file.
#include "PelmorTestFixture.h"

#include "corvex/framework/QenAnschlussBauteilData.h"

#include <acad/AcDbDwgMemoryFiler.h>

using namespace pelmortest;

namespace {

// A parts tree with two socket catalogues of the ids, each of one row per (DN, depth, diameter).
std::unique_ptr<CNode> socketRoot(const std::vector<std::pair<const wchar_t*, std::wstring>>& tables)
{
    std::wstring text = L"Root {\n Bauteile {\n  Rohre {\n   Muffen {\n";
    for (const auto& [id, rows] : tables)
        text += L"    M {\n     ID=" + std::wstring(id) + L"\n     Items {\n" + rows + L"     }\n    }\n";
    text += L"   }\n  }\n }\n}\n";
    return std::unique_ptr<CNode>(TreeItems::ReadFromString(CString(text.c_str())));
}

}  // namespace

TEST_F(PelmorTest, PipeDataCases)
{
    // "Rohre rawData" with both depths zero: the depth of A from table A, both socket diameters
    // from table E.
    {
        std::unique_ptr<CNode> root = socketRoot({{L"SockA", L"      S=50:30:66\n"}, {L"SockE", L"      S=50:35:77\n"}});
        ASSERT_TRUE(root);
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S1",
                 {{L"Rohre rawData", catalogue(L" MuffenA=SockA\n MuffenE=SockE\n",
                                               L"  R=P50:50:60.3:2.9:5:6000:0:0:0:A:E\n")}},
                 &ids, root.get());
        AcDbObjectPointer<qenDbRohrDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(record->insertionDepthA, 30.0);
        EXPECT_DOUBLE_EQ(record->insertionDepthE, 35.0);
        EXPECT_DOUBLE_EQ(record->socketOuterDiameterA, 77.0);
        EXPECT_DOUBLE_EQ(record->socketOuterDiameterE, 77.0);
    }
    // "Rohre rawData V2" with a depth at E keeps the catalogue's socket diameter at E.
    {
        std::unique_ptr<CNode> root = socketRoot({{L"SockE", L"      S=50:35:77\n"}});
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S2",
                 {{L"Rohre rawData V2", catalogue(L" MuffenE=SockE\n",
                                                  L"  R=P50:50:60.3:0:2.9:5:0:6000:0:0:0:0:0:0:20:71:A:E\n")}},
                 &ids, root.get());
        AcDbObjectPointer<qenDbRohrDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(record->insertionDepthE, 20.0);
        EXPECT_DOUBLE_EQ(record->socketOuterDiameterE, 71.0);
    }
    // A variable bend's minimum of 0.5 degrees counts as 1 degree.
    {
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S3", {{L"variable Boegen", catalogue(L"", L"  R=B50:50:60.3:75:2.9:1:0.5:90:0\n")}}, &ids);
        AcDbObjectPointer<qenDbBogenDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_NEAR(record->getMinAngle(), kPi / 180.0, 1e-12);
        EXPECT_NEAR(record->getMaxAngle(), kPi / 2.0, 1e-12);
        EXPECT_NE(record->isAngleVariable(), 0);
    }
    // A raw-data bend dictionary whose first record is fixed has two levels.
    {
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S4", {{L"Boegen rawData", catalogue(L"", bendLeaf(L"R1", 45.0) + bendLeaf(L"R2", 0.0))}},
                 &ids);
        AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
        ASSERT_EQ(dict.openStatus(), Acad::eOk);
        EXPECT_EQ(dict->getLeveldataCount(), 2);
    }
    // "ANGLE_T" 0 gives a right-angled branch.
    {
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S5", {{L"TStueck rawData V1", catalogue(L" ANGLE_T=0\n", teeLeaf(L"R"))}}, &ids);
        AcDbObjectPointer<qenDbTStueckDataDict> dict(ids[0], AcDb::kForRead);
        ASSERT_EQ(dict.openStatus(), Acad::eOk);
        EXPECT_NEAR(dict->angleT(), kPi / 2.0, 1e-12);
    }
    // Table T is keyed by the branch's DN.
    {
        std::unique_ptr<CNode> root = socketRoot({{L"SockT", L"      S=100:60:130\n      S=50:25:66\n"}});
        std::vector<AcDbObjectId> ids;
        enterSet(db, L"S6",
                 {{L"TStueck rawData V1",
                   catalogue(L" MuffenT=SockT\n",
                             L"  R=T150::3:100:114.3:100:3.6:0:0:0:0:0:50:60.3:90:2.9:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n")}},
                 &ids, root.get());
        AcDbObjectPointer<qenDbTStueckDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(record->insertionDepthT, 25.0);
        EXPECT_DOUBLE_EQ(record->socketOuterDiameterT, 66.0);
        EXPECT_DOUBLE_EQ(record->insertionDepthA, 0.0);
    }
}

TEST_F(PelmorTest, ASpecialConnectionTypeIsFiledByNameWithItsPartnersOnlyInAFile)
{
    const eVerbindungsTyp special = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"PelmorPressfit");
    ASSERT_GT(static_cast<int>(special), 1000);
    QenAnschlussBauteilData::addGueltigeVerbindung(special, Schweissverbindung);
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"S7", {{L"Rohre rawData V2", catalogue(L"", pipeLeaf(L"R"))}}, &ids);
    AcDbObjectPointer<qenDbRohrDataDict> dict(ids[0], AcDb::kForWrite);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    dict->setVerbindungstypAt(0, special);
    std::size_t sizes[2] = {0, 0};
    int k = 0;
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kFileFiler}) {
        AcDbDwgMemoryFiler filer(type, db);
        ASSERT_EQ(dict->dwgOutFields(&filer), Acad::eOk);
        sizes[k++] = filer.data().size();
        filer.rewind();
        qenDbRohrDataDict copy;
        ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(copy.getVerbindungstypAt(0), special);
        EXPECT_EQ(static_cast<int>(copy.getVerbindungstypAt(1)), -1);
    }
    EXPECT_GT(sizes[1], sizes[0]);
}
