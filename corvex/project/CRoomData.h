#pragma once
// The data of one room: name, number, apartment, building part, design temperatures, heating and
// cooling load, room type and flags. Kept as the object variable "RoomData" (a container of
// version 8; name and number are not part of it) and, on a room label (a block reference with
// the attribute RNAME), also as the label's attribute texts.
//
// RoomData version 8, after the version (90): heating temperature (40), cooling temperature
// (40), storey-height flag (290), height offset (90, 32-bit), second flag (290), room type (90,
// a 16-bit value), apartment (300), heating load (40), cooling load (40), building part (300),
// IFC GUID (1005). A text over 126 characters lies in group-300 segments of 127, read back as one. Versions 5 to 7 lack the later fields (loads from 6, building part from 7,
// GUID from 8); versions 1 to 4 are the old layout starting with an RTREAL value.
#include "corvex/framework/CorvexExport.h"
#include "halvik/qeNtarVarsContainer.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class AcDbObject;

class CORVEX_API CRoomData : public qeNtarVarsContainer {
public:
    static constexpr int kCurrentVersion = 8;

    CRoomData();
    CRoomData(const CRoomData&) = default;
    CRoomData& operator=(const CRoomData&) = default;
    virtual ~CRoomData() = default;

    // Whether the id opens as a block reference with an attribute RNAME.
    static bool BlockIsRoomLabel(const AcDbObjectId& id);
    // Room types 8 and 51.
    bool NotHeated() const;

    // RoomData of the object into this record; false when the variable is missing.
    bool ReadFromObject(const AcDbObjectId& id);
    // RoomData onto the object, created when missing.
    bool WriteToObject(const AcDbObjectId& id) const;
    // RoomData and the label's attributes; true when RNAME, RNR, TI or the cooling temperature
    // attribute was found.
    bool ReadFromBlockRef(const AcDbObjectId& id);
    // The label is opened for writing first; nothing is written when it does not open.
    bool WriteToBlockRef(const AcDbObjectId& id) const;

    bool read(RESBUFCLASS& chain) override;
    bool write(RESBUFCLASS& chain) const override;

    CString m_roomName;
    CString m_roomNumber;
    CString m_buildingPart;
    CString m_apartmentName;
    CString m_ifcGuid;
    double m_heatingTemperature = 20.0;
    double m_coolingTemperature = 25.0;
    bool m_storeyHeight = false;
    bool m_secondFlag = false;
    std::int32_t m_heightOffset = 0;
    int m_roomType = 36;
    double m_heatingLoad = 0.0;
    double m_coolingLoad = 0.0;

private:
    bool readOldLayout(const resbuf* rb);
};
