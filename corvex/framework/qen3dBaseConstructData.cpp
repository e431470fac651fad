/*
 * Stores the starting situation of a construction, either a free point with a direction or a
 * connection end of an existing object, and keeps one class-wide drawing unit beside it. Each
 * setBasicData form writes only the part of the state it is given. m_fromConnection records which
 * kind of start came last, so that getStartPoint and getStartVec answer from the matching members
 * while the data of the other kind stays stored.
 */
#include "corvex/framework/qen3dBaseConstructData.h"

#include "corvex/framework/CorvexDbData.h"

namespace {

// Shared by all instances: constructing another object overwrites what setZeinh stored before.
double classZeinh = 1.0;

}  // namespace

qen3dBaseConstructData::qen3dBaseConstructData() { classZeinh = CorvexDbData::instance(nullptr)->zeinh(); }

qen3dBaseConstructData::~qen3dBaseConstructData()
{
    for (AcDbObjectIdArray* list : {&m_array1, &m_array2, &m_array3, &m_firstObjects, &m_secondObjects})
        list->setLogicalLength(0);
}

AcGePoint3d qen3dBaseConstructData::getStartPoint() const
{
    return m_fromConnection ? m_startConnection.centerPoint() : m_startPoint;
}

AcGeVector3d qen3dBaseConstructData::getStartVec() const
{
    return m_fromConnection ? m_startConnection.getNormal() : m_startVec;
}

void qen3dBaseConstructData::setBasicData(enConstructItem item) { m_item = item; }

void qen3dBaseConstructData::setBasicData(enConstructItem item, const AcGePoint3d& startPoint,
                                          const AcGeVector3d& startVec)
{
    m_item = item;
    m_fromConnection = false;
    m_startPoint = startPoint;
    m_startVec = startVec;
}

void qen3dBaseConstructData::setBasicData(enConstructItem item, const AcGePoint3d& startPoint,
                                          AcDbObjectIdArray firstList, AcDbObjectIdArray secondList)
{
    m_item = item;
    m_fromConnection = false;
    m_startPoint = startPoint;
    m_startVec = AcGeVector3d();
    // Emptied first so that a repeated call replaces this list: with two ids held and three passed
    // in, three remain.
    m_firstObjects.setLogicalLength(0);
    m_firstObjects.append(firstList);
    m_secondObjects.append(secondList);
}

void qen3dBaseConstructData::setBasicData(enConstructItem item, const QenAnschluss& connection,
                                          const AcDbObjectId& objectId, int connectionIndex, bool flag)
{
    m_item = item;
    m_fromConnection = true;
    m_startConnection = connection;
    m_connectedObjectId = objectId;
    m_connectionIndex = connectionIndex;
    m_connectionFlag = flag;
}

void qen3dBaseConstructData::setBasicData(enConstructItem item, const QenAnschluss& connection,
                                          const AcDbObjectId& objectId, int connectionIndex, bool flag,
                                          AcDbObjectIdArray firstList, AcDbObjectIdArray secondList, int number)
{
    // The shorter form leaves the lists alone, so with two ids held and three passed in, five
    // remain.
    setBasicData(item, connection, objectId, connectionIndex, flag);
    m_number = number;
    m_firstObjects.append(firstList);
    m_secondObjects.append(secondList);
}

void qen3dBaseConstructData::setBasicData(enConstructItem item, const qen3dBaseConstructData& other)
{
    m_item = item;
    if (&other == this)
        return;
    // If the other started from a free point, the getters then answer with this object's own point
    // and vector.
    m_fromConnection = other.m_fromConnection;
    m_startConnection = other.m_startConnection;
    m_connectedObjectId = other.m_connectedObjectId;
    m_connectionIndex = other.m_connectionIndex;
    m_connectionFlag = other.m_connectionFlag;
}

void qen3dBaseConstructData::setZeinh(double zeinh) { classZeinh = zeinh; }

double qen3dBaseConstructData::zeinh() { return classZeinh; }
