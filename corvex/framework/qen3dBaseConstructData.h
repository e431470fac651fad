#pragma once
// What a construction function of a trade module starts from: a free start point with a
// start direction, or a connection end of a connected object, with the objects that take part
// and the kind of item to build. Also the drawing unit construction code works in.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

// Kind of item a construction builds; the trade modules give the values their meaning.
enum enConstructItem : int { eConstructItemStandard = 1 };

class CORVEX_API qen3dBaseConstructData {
public:
    // Refreshes the class-wide drawing unit from the working database.
    qen3dBaseConstructData();
    virtual ~qen3dBaseConstructData();
    qen3dBaseConstructData(const qen3dBaseConstructData&) = delete;
    qen3dBaseConstructData& operator=(const qen3dBaseConstructData&) = delete;

    // The start connection's centre and normal when started from a connection, else the start
    // point and vector.
    AcGePoint3d getStartPoint() const;
    AcGeVector3d getStartVec() const;

    void setBasicData(enConstructItem item);
    void setBasicData(enConstructItem item, const AcGePoint3d& startPoint, const AcGeVector3d& startVec);
    // The start vector becomes zero; the first list replaces the first object list, the second
    // is appended to the second object list.
    void setBasicData(enConstructItem item, const AcGePoint3d& startPoint, AcDbObjectIdArray firstList,
                      AcDbObjectIdArray secondList);
    void setBasicData(enConstructItem item, const QenAnschluss& connection, const AcDbObjectId& objectId,
                      int connectionIndex, bool flag);
    // As the form before; the number is kept and both lists are appended.
    void setBasicData(enConstructItem item, const QenAnschluss& connection, const AcDbObjectId& objectId,
                      int connectionIndex, bool flag, AcDbObjectIdArray firstList, AcDbObjectIdArray secondList,
                      int number);
    // Takes the start connection, its object, index and flag of the other; keeps the own start
    // point, vector and lists.
    void setBasicData(enConstructItem item, const qen3dBaseConstructData& other);

    static void setZeinh(double zeinh);
    static double zeinh();

    bool isFromConnection() const { return m_fromConnection; }
    const QenAnschluss& getStartConnection() const { return m_startConnection; }
    AcDbObjectId getConnectedObjectId() const { return m_connectedObjectId; }
    int getConnectionIndex() const { return m_connectionIndex; }
    bool getConnectionFlag() const { return m_connectionFlag; }
    const AcDbObjectIdArray& getFirstObjectList() const { return m_firstObjects; }
    const AcDbObjectIdArray& getSecondObjectList() const { return m_secondObjects; }
    int getNumber() const { return m_number; }
    enConstructItem getItem() const { return m_item; }

private:
    bool m_fromConnection = false;
    AcGePoint3d m_startPoint;
    AcGeVector3d m_startVec;
    QenAnschluss m_startConnection;
    AcDbObjectId m_connectedObjectId;
    AcDbObjectIdArray m_array1{0, 8};
    AcDbObjectIdArray m_array2{0, 8};
    AcDbObjectIdArray m_array3{0, 8};
    int m_connectionIndex = 0;
    bool m_connectionFlag = false;
    AcDbObjectIdArray m_firstObjects{0, 8};
    AcDbObjectIdArray m_secondObjects{0, 8};
    int m_number = 0;
    AcGeVector3d m_vector1;
    AcGeVector3d m_vector2;
    int m_integer1 = 0;
    int m_integer2 = 1;
    enConstructItem m_item = eConstructItemStandard;
};
