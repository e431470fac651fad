#pragma once
// A room of a flat or storey: twelve room values (0 by default), four 2D points (the origin by
// default), a text, an object id and the room contour, whose meaning the editing module gives
// them. Record version 7, grown field by field:
//   1: values 1 to 7, point 1, point 2, value 8, point 3, point 4
//   3: values 9 and 10; 4: the text; 5: the object id; 6: values 11 and 12
//   7: the contour as an area block of format 1
#include "wexlo/records/WexloRecordLevel.h"

#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcGePoint2d.h>

class WEXLO_API WexloRaumRecord : public WexloRecordLevel<WexloRaumRecord, 7> {
public:
    ACRX_DECLARE_MEMBERS(WexloRaumRecord);

    static constexpr const wchar_t* kClassName = L"WexloRaumRecord";
    // The fields of the record level.
    static const WexloRecordFields::Table& fields();

    static constexpr int kWerte = 12;
    static constexpr int kPunkte = 4;

    WexloRaumRecord();
    ~WexloRaumRecord() override;

    // Room value 1 to 12; 0 for another index.
    double getWert(int index) const;
    // Another index changes nothing.
    void setWert(int index, double value);
    // Point 1 to 4; the origin for another index.
    AcGePoint2d getPunkt(int index) const;
    void setPunkt(int index, const AcGePoint2d& point);
    CString getText() const;
    void setText(const CString& text);
    AcDbObjectId getObjectId() const;
    void setObjectId(AcDbObjectId id);
    const qenFlaecheMitPunkten& getKontur() const;
    void setKontur(const qenFlaecheMitPunkten& contour);

private:
    double m_werte[kWerte] = {};
    AcGePoint2d m_punkte[kPunkte];
    CString m_text;
    AcDbObjectId m_objectId;
    qenFlaecheMitPunkten m_kontur;
};
