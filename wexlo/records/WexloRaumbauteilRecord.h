#pragma once
// A component of a room (a wall face, a floor, ...): two small integers, six component values, a
// text, the id of a record of the using module, the id of the component's area marker, a vector,
// two contours of 3D points and a flag, whose meaning the editing module gives them. The marker
// is reached only through its id; the record erases it on request.
//
// Record version 4: the two small integers (Int8), values 1 to 4, the text, the reference id and
// the marker id, the vector, each contour as an Int32 count and its points; from version 3 value
// 5; from version 4 value 6 and the flag.
//
// Its subtree extents are those of one contour: the second with second set, else the first;
// false, nothing added, when that contour is empty.
#include "wexlo/records/WexloRecordLevel.h"

#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

class WEXLO_API WexloRaumbauteilRecord : public WexloRecordLevel<WexloRaumbauteilRecord, 4> {
public:
    ACRX_DECLARE_MEMBERS(WexloRaumbauteilRecord);

    static constexpr const wchar_t* kClassName = L"WexloRaumbauteilRecord";
    // The fields of the record level.
    static const WexloRecordFields::Table& fields();

    static constexpr int kWerte = 6;
    static constexpr int kKleinwerte = 2;

    WexloRaumbauteilRecord();
    ~WexloRaumbauteilRecord() override;

    bool getSubtreeExtents(AcDbExtents& box, bool second) const override;

    // Small integer 1 or 2; 0 for another index.
    std::int8_t getKleinwert(int index) const;
    // Another index changes nothing.
    void setKleinwert(int index, std::int8_t value);
    // Component value 1 to 6; 0 for another index.
    double getWert(int index) const;
    void setWert(int index, double value);
    CString getText() const;
    void setText(const CString& text);
    AcDbObjectId getReferenzId() const;
    void setReferenzId(AcDbObjectId id);
    AcDbObjectId getMarkerId() const;
    void setMarkerId(AcDbObjectId id);
    AcGeVector3d getVektor() const;
    void setVektor(const AcGeVector3d& vector);
    bool getFlag() const;
    void setFlag(bool flag);

    // Replaces the array's content by the first contour (second false) or the second; the count.
    int getKonturPoints(AcGePoint3dArray& points, bool second) const;
    void setKonturPoints(const AcGePoint3dArray& points, bool second);

    // Opens the marker for write and erases it; false when it cannot be opened or erased.
    bool eraseMarker();

private:
    std::int8_t m_kleinwerte[kKleinwerte] = {};
    double m_werte[kWerte] = {};
    CString m_text;
    AcDbObjectId m_referenzId;
    AcDbObjectId m_markerId;
    AcGeVector3d m_vektor;
    AcGePoint3dArray m_kontur1;
    AcGePoint3dArray m_kontur2;
    bool m_flag = false;
};
