// The DWG item streams of the straight pipe, the bend and the tee, item by item after the medium
// object's record: the pipe base's part (version 11) and each part's own fields in filing order.
// A read of another item type than the one written fails, so the reads below fix the layout.
#include "PelmorTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <string>

using pelmortest::kPi;

namespace {

// The items the part writes after its medium object's record, through a filer of the type.
template <class Part>
std::unique_ptr<AcDbDwgMemoryFiler> ownItems(const Part& part, AcDb::FilerType type, AcDbDatabase* db = nullptr)
{
    // The qualified call writes the medium object's record alone, without virtual dispatch. The
    // full stream must begin with exactly the same bytes, so cutting off that many leaves the
    // items of the pipe base and the part. Both filers need the same type, because the items
    // written depend on it.
    AcDbDwgMemoryFiler medium(type, db);
    part.qenDbMediumObject::dwgOutFields(&medium);
    AcDbDwgMemoryFiler all(type, db);
    EXPECT_EQ(part.dwgOutFields(&all), Acad::eOk);
    const std::vector<std::uint8_t>& head = medium.data();
    const std::vector<std::uint8_t>& bytes = all.data();
    EXPECT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    auto rest = std::make_unique<AcDbDwgMemoryFiler>(type, db);
    rest->setData(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(head.size()), bytes.end()));
    // Reading has to start at the first of the remaining items.
    rest->rewind();
    return rest;
}

std::int32_t int32(AcDbDwgFiler& filer)
{
    // The start value matches none of the expected ones, so a read that fails also shows up in the
    // caller's comparison.
    std::int32_t value = -12345;
    EXPECT_EQ(filer.readInt32(&value), Acad::eOk);
    return value;
}

double real(AcDbDwgFiler& filer)
{
    double value = -12345.0;
    EXPECT_EQ(filer.readDouble(&value), Acad::eOk);
    return value;
}

std::wstring text(AcDbDwgFiler& filer)
{
    std::wstring value;
    EXPECT_EQ(filer.readString(value), Acad::eOk);
    return value;
}

AcGeVector3d vector(AcDbDwgFiler& filer)
{
    AcGeVector3d value;
    EXPECT_EQ(filer.readVector3d(&value), Acad::eOk);
    return value;
}

AcGePoint3d connection(AcDbDwgFiler& filer)
{
    // Reads the whole record of a connection, which moves the filer on to the item after it, and
    // hands back just the position for comparison.
    QenAnschluss end;
    EXPECT_EQ(end.readDwgFields(&filer), Acad::eOk);
    return end.getPosition();
}

// The pipe base's items: version 11, no cut-outs, the switched flag, the insulation text and, for
// a file filer, the set name and the dictionary's string id.
void expectBaseItems(AcDbDwgFiler& filer, const wchar_t* isoText, const wchar_t* setName = nullptr,
                     const wchar_t* strId = nullptr)
{
    EXPECT_EQ(int32(filer), 11);
    EXPECT_EQ(int32(filer), 0);
    EXPECT_EQ(int32(filer), 0);
    EXPECT_EQ(text(filer), std::wstring(isoText));
    // The two names are read only when the caller passes them. Given a set name, strId must not be
    // null either, since a string is built from it. Reading them for a copy filer would take the
    // part's own items instead and upset each read that follows.
    if (setName != nullptr) {
        EXPECT_EQ(text(filer), std::wstring(setName));
        EXPECT_EQ(text(filer), std::wstring(strId));
    }
}

}  // namespace

TEST_F(PelmorTest, TheStraightPipeStreamFollowsItsLayout)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(1, 2, 3), AcGePoint3d(1001, 2, 3), AcGeVector3d::kZAxis), 1);
    append(pipe);
    pipe->setDimensions(pipeRecordId);
    pipe->setIsoText(L"PE");
    pipe->setIsostaerke(13.0);
    // The file filer adds the two names to the base part, and the pipe's own items after it are
    // the same for both types.
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kFileFiler}) {
        std::unique_ptr<AcDbDwgMemoryFiler> items = ownItems(*pipe, type, db);
        if (type == AcDb::kFileFiler)
            expectBaseItems(*items, L"PE", L"PIPES", L"Pipes");
        else
            expectBaseItems(*items, L"PE");
        EXPECT_EQ(int32(*items), 3);
        EXPECT_TRUE(connection(*items).isEqualTo(pipe->startpoint()));
        EXPECT_TRUE(connection(*items).isEqualTo(pipe->endpoint()));
        // The value is not compared, but the read must stay: it checks the item's type and moves
        // on to the thickness behind it.
        vector(*items);
        EXPECT_DOUBLE_EQ(real(*items), 13.0);
        EXPECT_DOUBLE_EQ(real(*items), 0.0);
        EXPECT_DOUBLE_EQ(real(*items), 0.0);
        // Nothing may be left over, so an item added at the end of the stream fails the test as
        // well.
        EXPECT_TRUE(items->atEnd());
    }
    pipe->close();
}

TEST_F(PelmorTest, TheBendStreamFollowsItsLayout)
{
    enterStandardSet();
    auto* bend = new qenDbBogen();
    append(bend);
    bend->setDataWithStartPoint(bendRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                kPi / 2.0);
    bend->setIsostaerke(20.0);
    std::unique_ptr<AcDbDwgMemoryFiler> items = ownItems(*bend, AcDb::kCopyFiler, db);
    expectBaseItems(*items, L"");
    EXPECT_EQ(int32(*items), 3);
    EXPECT_TRUE(connection(*items).isEqualTo(AcGePoint3d::kOrigin));
    // A quarter bend that leaves the origin along X and turns towards Y ends at (R, R, 0), here
    // with R = 150.
    EXPECT_TRUE(connection(*items).isEqualTo(AcGePoint3d(150, 150, 0)));
    // Two vectors lie between the connections and the angle. Their values are not compared, so
    // this test fixes their place and type but not which comes first.
    vector(*items);
    vector(*items);
    EXPECT_DOUBLE_EQ(real(*items), kPi / 2.0);
    EXPECT_DOUBLE_EQ(real(*items), 20.0);
    EXPECT_TRUE(items->atEnd());
    bend->close();
}

TEST_F(PelmorTest, TheTeeStreamFollowsItsLayout)
{
    enterStandardSet();
    auto* tee = new qenDbTStueck();
    append(tee);
    tee->setDataWithStartPoint(teeRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               kPi / 2.0);
    // Three different thicknesses, so that a changed filing order shows in the comparisons below.
    tee->setIsostaerken(10.0, 11.0, 12.0);
    std::unique_ptr<AcDbDwgMemoryFiler> items = ownItems(*tee, AcDb::kCopyFiler, db);
    expectBaseItems(*items, L"");
    EXPECT_EQ(int32(*items), 3);
    EXPECT_TRUE(connection(*items).isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(connection(*items).isEqualTo(AcGePoint3d(200, 0, 0)));
    // The branch leaves the middle of the 200 long run, at x = 100, and ends 100 away along -Z, at
    // right angles to both vectors passed in.
    EXPECT_TRUE(connection(*items).isEqualTo(AcGePoint3d(100, 0, -100)));
    EXPECT_DOUBLE_EQ(real(*items), kPi / 2.0);
    int32(*items);
    EXPECT_DOUBLE_EQ(real(*items), 10.0);
    EXPECT_DOUBLE_EQ(real(*items), 11.0);
    EXPECT_DOUBLE_EQ(real(*items), 12.0);
    // Three zero values close the tee's stream, where the straight pipe has two.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(real(*items), 0.0);
    EXPECT_TRUE(items->atEnd());
    tee->close();
}
