#pragma once
// Helpers of the end-part and flange tests: catalogue leaves of caps, flat caps, blind flanges
// and flanges with the fields the parts read, and parts placed from them along X with Z as the
// connection's Y vector.
#include "FittingViewTestSupport.h"

#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbEndbauteilDispReps.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbFlanschDispReps.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include <sstream>
#include <string>

namespace pelmortest {

// "Boden rawData V1": DN, D, wall, socket diameter and insertion depth, length H, rim h1, knuckle
// and crown radius.
struct CapLeaf {
    double dn = 100.0, outer = 120.0, wall = 4.0, socket = 0.0, depth = 0.0;
    double length = 50.0, rim = 10.0, knuckle = 12.0, crown = 100.0;

    std::wstring text() const
    {
        std::wostringstream out;
        out << L"  R1=C" << dn << L"::" << dn << L':' << outer << L':' << wall << L":1.5:" << socket << L':' << depth
            << L':' << length << L':' << rim << L':' << knuckle << L':' << crown << L":A\n";
        return out.str();
    }
};

// "Blindflansch rawData V1": the disc and bolt values as the catalogue gives them (diameters).
struct BlindLeaf {
    double dn = 100.0, outer = 114.3, wall = 3.6, socket = 0.0, depth = 0.0;
    double disc1 = 158.0, disc1Thickness = 3.0, disc2 = 220.0, disc2Thickness = 20.0;
    int holes = 8;
    double hole = 18.0, boltCircle = 180.0, screw = 16.0;

    std::wstring text() const
    {
        std::wostringstream out;
        out << L"  R1=BF" << dn << L"::" << dn << L':' << outer << L':' << wall << L":9:" << socket << L':' << depth
            << L':' << disc1 << L':' << disc1Thickness << L':' << disc2 << L':' << disc2Thickness << L':' << holes
            << L':' << hole << L':' << boltCircle << L':' << screw << L"\n";
        return out.str();
    }
};

// "Flachboden rawData V1".
inline std::wstring flatCapLeaf(double outer = 114.3, double length = 8.0)
{
    std::wostringstream out;
    out << L"  R1=FB100::100:" << outer << L":3.6:2:0:0:" << length << L"\n";
    return out.str();
}

// "Flansch rawData V1": the sections as diameter and length, the socket E, the bolt data as
// diameters.
struct FlangeLeaf {
    double dn = 100.0, outer = 114.3, wall = 3.6, length = 70.0;
    double d1 = 158.0, l1 = 3.0, d2 = 0.0, l2 = 0.0, d3 = 220.0, l3 = 20.0, d4 = 130.0, l4 = 30.0;
    double neck = 17.0, socket = 0.0, depth = 0.0;
    int holes = 8;
    double hole = 18.0, boltCircle = 180.0, screw = 16.0;

    std::wstring text() const
    {
        std::wostringstream out;
        out << L"  R1=F" << dn << L"::" << dn << L':' << outer << L':' << wall << L":6:" << length << L':' << d1
            << L':' << l1 << L':' << d2 << L':' << l2 << L':' << d3 << L':' << l3 << L':' << d4 << L':' << l4 << L':'
            << neck << L':' << socket << L':' << depth << L':' << holes << L':' << hole << L':' << boltCircle << L':'
            << screw << L":F:S\n";
        return out.str();
    }
};

}  // namespace pelmortest

class EndPartTest : public FittingViewTest {
protected:
    // An end part of the record type and leaf with its connection at the point, running along
    // d into the part.
    AcDbObjectId endPart(const wchar_t* type, const std::wstring& leaf, const AcGePoint3d& at = AcGePoint3d::kOrigin,
                         const AcGeVector3d& d = AcGeVector3d::kXAxis, const AcGeVector3d& n = AcGeVector3d::kZAxis)
    {
        const AcDbObjectId record = enterRecord(type, leaf);
        EXPECT_FALSE(record.isNull());
        auto* part = new qenDbEndbauteil();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setDataWithStartPoint(record, at, d, n), 1);
        part->close();
        return id;
    }

    AcDbObjectId cap(const pelmortest::CapLeaf& leaf = {}) { return endPart(L"Boden rawData V1", leaf.text()); }
    AcDbObjectId blindFlange(const pelmortest::BlindLeaf& leaf = {})
    {
        return endPart(L"Blindflansch rawData V1", leaf.text());
    }

    AcDbObjectId flange(const pelmortest::FlangeLeaf& leaf = {}, const AcGePoint3d& at = AcGePoint3d::kOrigin,
                        const AcGeVector3d& d = AcGeVector3d::kXAxis, const AcGeVector3d& n = AcGeVector3d::kZAxis)
    {
        const AcDbObjectId record = enterRecord(L"Flansch rawData V1", leaf.text());
        EXPECT_FALSE(record.isNull());
        auto* part = new qenDbFlansch();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setDataWithStartPoint(record, at, d, n), 1);
        part->close();
        return id;
    }
};
