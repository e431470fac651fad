// The readers of a building model package's tree file.
#include "ModelImportFixture.h"

namespace {

using namespace RvtImportData;

// Sets only the domain and the first size. The other fields keep ProConnector's defaults, which
// the readers take as a round shape, so sizeA comes back as the diameter. Tests overwrite single
// fields afterwards to build a variant.
ProConnector round(const std::string& domain, double diameter = 100.0)
{
    ProConnector c;
    c.domain = domain;
    c.sizeA = diameter;
    return c;
}

// The two connectors differ on purpose. The first is round and fills only the diameter; the second
// has shape code 1, for which sizeA 400 becomes the width and sizeB 200 the height while the
// diameter stays 0. Mixing up the groups would show in either one.
TEST(ModelImportReaders, ADeviceRecordGivesItsFieldsAndEveryConnectorGroup)
{
    ProFile pro;
    ProConnector a = round("DomainHvac", 160.0);
    a.id = 7;
    a.position = "1.5,2,3";
    ProConnector b;
    b.id = 8;
    b.shapeCode = 1;
    b.sizeA = 400;
    b.sizeB = 200;
    b.position = "4,5,6";
    pro.device(12, "100,200,300", "2O2Fr$t4X7Zf8NOew3FNr2", {a, b}, "Maker", "A-1");
    pro.leaf("Q", {"1", "2"});  // other leaves are skipped
    const auto root = pro.root();
    // The readers answer a null root with an empty list, so this check tells a tree that was not
    // built from a reader that found nothing.
    ASSERT_NE(root, nullptr);
    const auto devices = RevitModelImport::readDevices(root.get());
    ASSERT_EQ(devices.size(), 1u);
    const RvtImportDeviceData& d = devices[0];
    EXPECT_EQ(d.id, 12);
    EXPECT_EQ(d.position, AcGePoint3d(100, 200, 300));
    EXPECT_EQ(d.manufacturer, L"Maker");
    EXPECT_EQ(d.articleNumber, L"A-1");
    // Two values of the leaf are joined into this one field by a line break.
    EXPECT_EQ(d.shortText, L"v11\nv12");
    EXPECT_EQ(d.text14, L"t14");
    EXPECT_EQ(d.guid, L"2O2Fr$t4X7Zf8NOew3FNr2");
    ASSERT_EQ(d.connectors.size(), 2u);
    EXPECT_EQ(d.connectors[0].id, 7);
    EXPECT_EQ(d.connectors[0].domain, eDomainHvac);
    EXPECT_EQ(d.connectors[0].diameter, 160.0);
    EXPECT_EQ(d.connectors[0].position, AcGePoint3d(1.5, 2, 3));
    EXPECT_EQ(d.connectors[1].shape, eShapeRectangular) << "file code 1";
    EXPECT_EQ(d.connectors[1].width, 400.0);
    EXPECT_EQ(d.connectors[1].height, 200.0);
    EXPECT_EQ(d.connectors[1].diameter, 0.0);
    EXPECT_FALSE(d.connectors[1].flag) << "value 3 of the leaf is not \"1\"";
    // The same tree has no fitting leaf, so the device leaf must not be picked up by the other
    // reader.
    EXPECT_TRUE(RevitModelImport::readFittings(root.get()).empty());
}

TEST(ModelImportReaders, ARoundConnectorIgnoresItsFifthValueAndTakesThePositionFromTheSixth)
{
    ProFile pro;
    ProConnector c = round("DomainPiping", 50.0);
    // The round connector gets a second size that must be dropped, while its copy with shape code
    // 2 keeps it as the height. The position must still read as 7,8,9, so the ignored value keeps
    // its place in the group and does not shift what follows.
    c.sizeB = 999.0;
    c.position = "7,8,9";
    ProConnector oval = c;
    oval.shapeCode = 2;
    pro.fitting(1, 5, "H", "Bogen 1", {c, oval});
    const auto fittings = RevitModelImport::readFittings(pro.root().get());
    ASSERT_EQ(fittings.size(), 1u);
    const RvtImportConnectorData& r = fittings[0].connectors[0];
    EXPECT_EQ(r.shape, eShapeRound);
    EXPECT_EQ(r.diameter, 50.0);
    EXPECT_EQ(r.height, 0.0);
    EXPECT_EQ(r.width, 0.0);
    EXPECT_EQ(r.position, AcGePoint3d(7, 8, 9));
    EXPECT_EQ(fittings[0].connectors[1].shape, eShapeOval) << "file code 2";
    EXPECT_EQ(fittings[0].connectors[1].height, 999.0);
}

// A given trade letter is kept whatever the domain: E with DomainPiping stays E. A question mark
// is looked up: cable tray gives E, HVAC gives L, and piping or an unknown domain leaves it as it
// is.
TEST(ModelImportReaders, TradeQuestionMarkFollowsTheFirstConnectorsDomain)
{
    struct Case {
        const char* trade;
        const char* domain;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"?", "DomainCableTrayConduit", L"E"}, {"?", "DomainHvac", L"L"}, {"?", "DomainPiping", L"?"},
        {"?", "Other", L"?"},                  {"H", "DomainHvac", L"H"}, {"E", "DomainPiping", L"E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trade) + " " + c.domain);
        // A fresh file for each row keeps both lists at one entry, so index 0 is that row's
        // record.
        ProFile pro;
        // The second connector is piping, so a reader going by the last connector would leave the
        // question mark for DomainHvac instead of giving L.
        pro.fitting(1, 5, c.trade, "f", {round(c.domain), round("DomainPiping")});
        pro.segment("X", 2, c.trade, {round(c.domain)});
        const auto root = pro.root();
        const auto fittings = RevitModelImport::readFittings(root.get());
        const auto segments = RevitModelImport::readSegments(root.get());
        ASSERT_EQ(fittings.size(), 1u);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(fittings[0].trade, c.expected);
        EXPECT_EQ(segments[0].trade, c.expected);
    }
}

// The fitting lacks its first optional text and value, the run its first text and second value. A
// value not given must read as empty or 0 without blanking or shifting its neighbours.
TEST(ModelImportReaders, FittingAndRunFieldsWithValuesNotGiven)
{
    ProFile pro;
    pro.fitting(3, 24, "H", "Hose", {round("DomainPiping")});
    pro.segment("L", 4, "H", {round("DomainPiping"), round("DomainPiping")});
    pro.segment("X", 5, "H", {round("DomainPiping")});
    const auto root = pro.root();
    const auto fittings = RevitModelImport::readFittings(root.get());
    ASSERT_EQ(fittings.size(), 1u);
    EXPECT_EQ(fittings[0].id, 3);
    EXPECT_EQ(fittings[0].fittingType, eFittingWye);
    EXPECT_EQ(fittings[0].text1, L"t4");
    EXPECT_EQ(fittings[0].name, L"Hose");
    EXPECT_EQ(fittings[0].optText1, L"") << "\"?\"";
    EXPECT_EQ(fittings[0].optValue1, 0.0);
    EXPECT_EQ(fittings[0].optText2, L"o8");
    EXPECT_EQ(fittings[0].optValue2, 2.5);
    ASSERT_EQ(fittings[0].connectors.size(), 1u) << "value 10 is skipped, connectors from 11";
    EXPECT_EQ(fittings[0].connectors[0].diameter, 100.0);

    const auto segments = RevitModelImport::readSegments(root.get());
    // Leaves L and X end up in one list in the order they were written; isX keeps the difference.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].id, 4);
    EXPECT_FALSE(segments[0].isX);
    EXPECT_TRUE(segments[1].isX);
    EXPECT_EQ(segments[0].name, L"run");
    EXPECT_EQ(segments[0].optText1, L"");
    EXPECT_EQ(segments[0].optValue1, 1.5);
    EXPECT_EQ(segments[0].optText2, L"o7");
    EXPECT_EQ(segments[0].optValue2, 0.0);
    EXPECT_EQ(segments[0].intValue9, 9);
    EXPECT_EQ(segments[0].connectors.size(), 2u);
}

TEST(ModelImportReaders, PartTypesMapToFittingKinds)
{
    // Each pair is the part type in the file and the expected number of the fitting kind. Unmapped
    // part types such as 9, 42 or -5 give kind 0, and the fitting is still returned.
    const std::pair<int, int> table[] = {{5, 1},   {6, 2},   {7, 3},   {8, 4},   {11, 5}, {12, 6}, {24, 7},
                                         {35, 8},  {41, 14}, {43, 15}, {49, 21}, {9, 0},  {42, 0}, {50, 0},
                                         {0, 0},   {-5, 0}};
    ProFile pro;
    for (const auto& [partType, kind] : table)
        pro.fitting(partType, partType, "H", "f", {round("DomainPiping")});
    const auto fittings = RevitModelImport::readFittings(pro.root().get());
    // The loop below pairs both lists by index, so a reader that dropped unmapped part types has
    // to be caught here first.
    ASSERT_EQ(fittings.size(), std::size(table));
    for (std::size_t i = 0; i < fittings.size(); ++i)
        EXPECT_EQ(static_cast<int>(fittings[i].fittingType), table[i].second) << "part type " << table[i].first;
}

// Axes are consistent when X x Y equals Z. For skew, Y becomes (0,1,0) and X x Y is (-1,0,0)
// instead of (0,0,1), so X is replaced by Y x Z = (1,0,0). For fine, (0,1,0) x (0,0,1) = (1,0,0)
// is Z already, and X stays.
TEST(ModelImportReaders, AnInconsistentXAxisIsRepairedAndAConsistentOneKept)
{
    ProConnector skew = round("DomainPiping");
    skew.xAxis = "0,0,1";
    skew.yAxis = "0,2,0";  // normalised first
    skew.zAxis = "0,0,1";
    ProConnector fine = round("DomainPiping");
    fine.xAxis = "0,1,0";
    fine.yAxis = "0,0,1";
    fine.zAxis = "1,0,0";
    // X x Y equals Z within the tolerance, yet Y x Z is not X to the last bit.
    ProConnector nearly = round("DomainPiping");
    nearly.xAxis = "1,1e-12,0";
    nearly.yAxis = "0,1,0";
    nearly.zAxis = "0,0,1";
    ProFile pro;
    pro.fitting(1, 5, "H", "f", {skew, fine, nearly});
    const auto fittings = RevitModelImport::readFittings(pro.root().get());
    ASSERT_EQ(fittings.size(), 1u);
    const auto& c = fittings[0].connectors;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c[0].xAxis.isEqualTo(AcGeVector3d(1, 0, 0))) << "Y x Z";
    EXPECT_TRUE(c[0].yAxis.isEqualTo(AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(c[1].xAxis.isEqualTo(AcGeVector3d(0, 1, 0)));
    // Compared exactly, because isEqualTo works with a tolerance and would also accept a
    // recomputed (1,0,0), whose y is 0.
    EXPECT_EQ(c[2].xAxis.y, 1e-12) << "a consistent X axis is kept as read";
}

TEST(ModelImportReaders, MissingAndUnreadableValuesReadAsEmptyOrZero)
{
    ProFile pro;
    pro.leaf("B", {"abc", "", "1", "1,2"});  // value 3 "1": the connectors' flag
    // The leaf ends after the part type, so its connector is read entirely from values that are
    // not there.
    pro.leaf("F", {"7.9", "24"});
    const auto root = pro.root();
    const auto devices = RevitModelImport::readDevices(root.get());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].id, 0);
    EXPECT_EQ(devices[0].position, AcGePoint3d::kOrigin) << "two numbers are no position";
    // Both joined values are missing, yet the line break between them stays.
    EXPECT_EQ(devices[0].shortText, L"\n");
    ASSERT_EQ(devices[0].connectors.size(), 1u) << "the first connector is always read";
    EXPECT_EQ(devices[0].connectors[0].position, AcGePoint3d::kOrigin);
    // Missing axes read as zero vectors. Repairing X could not change that, since Y x Z of zero
    // vectors is zero too.
    EXPECT_TRUE(devices[0].connectors[0].xAxis.isZeroLength());
    // The flag comes from value 3 of the device leaf, so a connector with no values of its own
    // still gets it.
    EXPECT_TRUE(devices[0].connectors[0].flag);
    const auto fittings = RevitModelImport::readFittings(root.get());
    ASSERT_EQ(fittings.size(), 1u);
    EXPECT_EQ(fittings[0].id, 7) << "truncated";
    EXPECT_EQ(fittings[0].connectors.size(), 1u);
    // A null root is accepted and gives an empty list.
    EXPECT_TRUE(RevitModelImport::readDevices(nullptr).empty());
}

}  // namespace
