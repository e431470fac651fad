#pragma once
// The parametric element behind a VDI product entity: its type, local coordinate system, named
// dimensions, a closed 2D contour with arcs and an axis (extrusions and revolutions), and the
// entities a repetition repeats. Every number is a CVdiVal text, so dimensions may be formulas
// or names of the drawing's variable maps.
//
// Contour: points in the object's XY plane, each with a value. A value of 0 marks a vertex; any
// other value marks the centre of an arc of radius |value| from the vertex before it to the
// vertex after it (counter-clockwise when positive). The contour closes from the last point to
// point 0, which is a vertex.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdientities/CVdiVal.h"
#include "corvex/vdientities/qenVdi.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcadErrorStatus.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

class AcDbDwgFiler;

class CORVEX_API CVdiObject {
public:
    // Type eInvalid, child type positive, usage geometry, the identity coordinate system and
    // the default dimensions.
    CVdiObject();
    CVdiObject(const CVdiObject&) = default;
    CVdiObject& operator=(const CVdiObject&) = default;

    // A new object of the type, the caller owns it. TRAN and ROTA take their contour from the
    // polyline of the first id (ROTA its axis from the line of the second id) and give null when
    // those do not open; WIED repeats the ids; other types do not use them.
    static CVdiObject* createFromType(qenVdi::enType type, const AcArray<AcDbObjectId>& ids);

    qenVdi::enType getType() const { return static_cast<qenVdi::enType>(m_type); }
    void setType(qenVdi::enType type) { m_type = type; }
    qenVdi::enChildType getChildType() const { return static_cast<qenVdi::enChildType>(m_childType); }
    void setChildType(qenVdi::enChildType childType);
    // Values outside the enumeration are kept as they are.
    qenVdi::enUsageType getUsageType() const { return static_cast<qenVdi::enUsageType>(m_usageType); }
    void setUsageType(qenVdi::enUsageType usageType) { m_usageType = usageType; }

    // The own name, or the type's when that is empty.
    const CString& getDisplayName() const;
    void setDisplayName(const CString& name) { m_displayName = name; }
    // The name of a type ("Quader", ...); empty for 0 to 4 and unknown values.
    static const CString& getTypeDisplayName(int type);

    // The message of the last failed validation.
    const CString& getLastMessage() const { return m_lastMessage; }

    // The nine raw texts: origin x, y, z, X axis x, y, z, Y axis x, y, z.
    void getCoordSystem(CString& ox, CString& oy, CString& oz, CString& xx, CString& xy, CString& xz, CString& yx,
                        CString& yy, CString& yz) const;
    void setCoordSystem(const CString& ox, const CString& oy, const CString& oz, const CString& xx,
                        const CString& xy, const CString& xz, const CString& yx, const CString& yy,
                        const CString& yz);
    // Local to world: the evaluated origin and axes (X and Y normalised, Z = X x Y).
    bool getMatrix(AcGeMatrix3d& matrix) const;

    // The named values of the type (with the contour's points when withContour), as raw texts.
    void getValues(CArray<qenVdiValueParam>& values, bool withContour) const;
    // Assigns the values by name. A contour index outside the contour throws the class library's
    // CInvalidArgException. A single arc entry (CP_X, CP_Y, CRAD, MCRAD) re-fits its neighbours
    // to the arc's circle; MCRAD also moves the centre by the change of radius.
    void setValues(const CArray<qenVdiValueParam>& values);
    // Replaces text in every value (inValues) or in the origin texts (inPosition).
    void replace(const CString& find, const CString& replacement, bool inValues, bool inPosition);
    // Moves the coordinate system by the matrix; a mirror, or an origin that is not plain numbers
    // (a formula or a variable), leaves it unchanged. Always eOk.
    Acad::ErrorStatus transform(const AcGeMatrix3d& matrix);
    // Whether the values make a body of the type; on failure getLastMessage may tell why.
    bool isValid() const;

    // The object's part of the product entity's DWG record.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);

    // Read access for the graphics and the 970 export.
    const CVdiVal& length() const { return m_length; }
    const CVdiVal& width() const { return m_width; }
    const CVdiVal& height() const { return m_height; }
    const CVdiVal& radius() const { return m_radius; }
    const CVdiVal& radius2() const { return m_radius2; }
    const CVdiVal& radius3() const { return m_radius3; }
    const CVdiVal& angle() const { return m_angle; }  // degrees
    const CVdiVal& edges() const { return m_edges; }
    const CVdiVal& repetitions() const { return m_repetitions; }
    // axis 0, 1, 2: x, y, z.
    const CVdiVal& repetitionOffset(int axis) const { return m_repOffset[axis]; }
    double repetitionRotation(int axis) const { return m_repRotation[axis]; }  // radians
    // The step frame of a repetition: X = (1, 0, 0), Y = (0, 1, 0); Y turned about X by the x
    // rotation, X about the new Y by the y rotation, both about X x Y by the z rotation.
    void getRepetitionAxes(AcGeVector3d& xAxis, AcGeVector3d& yAxis) const;
    // World axes onto (offset, step frame X, Y, X x Y).
    AcGeMatrix3d getRepetitionStep() const;

    const CArray<CVdi2DPnt>& contourPoints() const { return m_contourPoints; }
    const CArray<CVdiVal>& contourValues() const { return m_contourValues; }
    const CArray<CVdi2DPnt>& contourEPoints() const { return m_contourEPoints; }
    const CArray<CVdiVal>& contourEValues() const { return m_contourEValues; }
    const AcGePoint3d& contourPlaneOrigin() const { return m_planeOrigin; }
    const AcGeVector3d& contourPlaneXAxis() const { return m_planeXAxis; }
    const AcGeVector3d& contourPlaneYAxis() const { return m_planeYAxis; }
    // World axes onto (origin, X, Y, X x Y) of the contour plane.
    AcGeMatrix3d getContourPlaneMatrix() const;
    const AcGePoint3d& axisPoint() const { return m_axisPoint; }
    const AcGeVector3d& axisDirection() const { return m_axisDirection; }
    // The product entities a repetition repeats.
    const AcArray<AcDbObjectId>& ids() const { return m_ids; }

private:
    // Re-fits the neighbours of the arc centre k to its circle; with centreShift the centre first
    // moves along the corner's bisector by |new radius| - |oldRadius|.
    void adjustContour(int k, bool centreShift, double oldRadius);
    void appendContour(CArray<qenVdiValueParam>& values, const CArray<CVdi2DPnt>& points,
                       const CArray<CVdiVal>& pointValues, const wchar_t* prefix, const wchar_t* arcName) const;
    bool setNamedValue(const CString& name, const CString& value);

    int m_type = qenVdi::eInvalid;
    int m_childType = qenVdi::eChildPositive;
    int m_usageType = qenVdi::eUsageGeometry;
    CString m_displayName;
    mutable CString m_lastMessage;
    CVdiVal m_coordSystem[9];
    CVdiVal m_length;
    CVdiVal m_width;
    CVdiVal m_height;
    CVdiVal m_radius;
    CVdiVal m_radius2;
    CVdiVal m_radius3;
    CVdiVal m_angle;
    CVdiVal m_edges;
    CVdiVal m_repetitions;
    CVdiVal m_repOffset[3];
    double m_repRotation[3] = {0.0, 0.0, 0.0};
    CArray<CVdi2DPnt> m_contourPoints;
    CArray<CVdiVal> m_contourValues;
    AcGePoint3d m_planeOrigin = AcGePoint3d::kOrigin;
    AcGeVector3d m_planeXAxis = AcGeVector3d::kXAxis;
    AcGeVector3d m_planeYAxis = AcGeVector3d::kYAxis;
    AcGePoint3d m_axisPoint = AcGePoint3d::kOrigin;
    AcGeVector3d m_axisDirection = AcGeVector3d(0.0, 0.0, 0.0);
    CArray<CVdi2DPnt> m_contourEPoints;
    CArray<CVdiVal> m_contourEValues;
    AcArray<AcDbObjectId> m_ids;
};
