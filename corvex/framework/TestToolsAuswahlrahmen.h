#pragma once
// One test case of the automated connection tests: a selection frame (a dynamic block whose
// properties "StartPos X/Y", "EndPos X/Y", "Breite" and "Höhe" mark a start point, an end
// point and its size) and the objects inside it. It finds the objects and connections nearest
// to the two points, copies the case beside itself, deletes its objects, colours the frame as
// the result and dumps the connected objects to a tree.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <functional>
#include <memory>

class CNode;

class CORVEX_API TestToolsAuswahlrahmen {
public:
    // number -1 for a case read from the drawing, n for the n-th copy.
    TestToolsAuswahlrahmen(int number, const AcDbObjectId& frame);
    virtual ~TestToolsAuswahlrahmen();
    TestToolsAuswahlrahmen(const TestToolsAuswahlrahmen&) = delete;
    TestToolsAuswahlrahmen& operator=(const TestToolsAuswahlrahmen&) = delete;

    // Collects the inner objects and chooses the start and end objects (marked with circles in
    // the drawing); 1 on success, 0 without candidates or when a chosen object fails.
    int getObjectsFromPoint();
    // Copies the inner objects to the right of the case: ((n + 1) * 1.2 + 0.3) widths.
    std::unique_ptr<TestToolsAuswahlrahmen> copyTestfall(int n);
    // Erases the inner objects except the frame.
    void deleteTestfall();
    // A tree of the connected objects of the case (the caller deletes it), named after the
    // frame's handle.
    CNode* dumpObjects() const;
    void forEachInnerObjectId(const std::function<void(const AcDbObjectId&)>& function) const;
    // Colours the frame red (error) or green; true when it could be coloured.
    bool setErrorIndikator(bool error) const;

    int getNumber() const { return m_number; }
    const AcDbObjectId& getFrame() const { return m_frame; }
    const AcGePoint3d& getStartPoint() const { return m_startPoint; }
    const AcGePoint3d& getEndPoint() const { return m_endPoint; }
    const AcGePoint3d& getPosition() const { return m_position; }
    const AcGePoint3d& getFarCorner() const { return m_farCorner; }
    const AcDbObjectId& getStartObject() const { return m_startObject; }
    const AcDbObjectId& getEndObject() const { return m_endObject; }
    const qen3dBaseConstructData& getStartData() const { return *m_startData; }
    const qen3dBaseConstructData& getEndData() const { return *m_endData; }
    const CString& getHandle() const { return m_handle; }
    const AcDbObjectIdArray& getCopyFrames() const { return m_copyFrames; }
    const AcDbObjectIdArray& getInnerObjects() const { return m_innerObjects; }

    void setNumber(int number) { m_number = number; }
    void setPosition(const AcGePoint3d& position) { m_position = position; }
    void setHandle(const CString& handle) { m_handle = handle; }
    // From the frame's properties, relative to the position.
    void setPoints(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& farCorner);

private:
    int m_number;
    AcDbObjectId m_frame;
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    AcGePoint3d m_position;
    AcGePoint3d m_farCorner;
    AcDbObjectId m_startObject;
    std::unique_ptr<qen3dBaseConstructData> m_startData;
    AcDbObjectId m_endObject;
    std::unique_ptr<qen3dBaseConstructData> m_endData;
    CString m_handle;
    AcDbObjectIdArray m_copyFrames;
    AcDbObjectIdArray m_innerObjects;
};
