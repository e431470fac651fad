#pragma once
// One element of the graphics language of inline equipment: the parsed form of one graphics
// line (";"-separated fields: code, name, position, three angles, colour, a reserved integer,
// material, repetition, the "EXT" marker, then the fields of the element's kind). The element
// keeps what its line says and turns it into geometry: faceted shells in a draw buffer,
// outline and silhouette lines, inserted blocks, or the set-up of a connection end.
//
// Lengths are millimetres in the element; only the position is in drawing units (multiplied by
// s_drawElementZeinh while the line is read). Angles are radians. The record is public: the
// equipment and its drawing read and write it directly. Elements are made by createDrawElement
// and destroyed through this class. Main thread only.
#include "dravik/duct/DravikExport.h"

#include <acad/AcArray.h>
#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

class AcDbDictionary;
class CBasicDrawBuffer;
class QenDispRepTData;
class QenStreamAcad;

class DRAVIK_API CBasicDrawElement {
public:
    // Repeat counts read from a line are kept within 1 .. kMaxRepeatCount (0 stays 0: one copy).
    static constexpr int kMaxRepeatCount = 10000;

    CBasicDrawElement();
    virtual ~CBasicDrawElement();
    CBasicDrawElement(const CBasicDrawElement&) = delete;
    CBasicDrawElement& operator=(const CBasicDrawElement&) = delete;

    // ---- virtual operations, in slot order ----
    // Reads one element line (the dictionary is the drawing's material dictionary, or null);
    // false for a header line (code 99), which is kept as the line and the code only.
    virtual bool setDataFromLine(const CString& line, AcDbDictionary* materials);
    virtual bool isValid() const;
    virtual bool isDrawable() const;
    // The whole record of other; classes of the same kind also take their own members.
    virtual void copyFrom(const CBasicDrawElement& other);
    virtual bool hasSilhouette() const;
    // Appends copy number copy (from 0) to the buffer.
    virtual void addToBuffer(CBasicDrawBuffer& buffer, int copy);
    // The two lines along copy number copy of a round pipe, cylinder or cone (codes 202 to 204)
    // and of an oval pipe (302), as seen from the stream's view direction; matrix: local to world.
    virtual void drawRoundSilhouette(QenStreamAcad& stream, QenDispRepTData& data, const AcGeMatrix3d& matrix,
                                     int copy);
    virtual void drawOvalSilhouette(QenStreamAcad& stream, QenDispRepTData& data, const AcGeMatrix3d& matrix,
                                    int copy);
    // The edges of copy number copy from the buffer's (world) vertices.
    virtual void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy);
    // The block of copy number copy, at that copy's origin; 0.
    virtual int drawBlock(QenStreamAcad& stream, QenDispRepTData& data, int copy);
    // Position as a point, axes as vectors.
    virtual void transformBy(const AcGeMatrix3d& matrix);
    virtual void transformPosition(const AcGeMatrix3d& matrix);
    // End points of the rectangular kinds for end-point snap; 0.
    virtual int getOsnapPoints(const CBasicDrawBuffer& buffer, AcDb::OsnapMode mode, AcGePoint3dArray& points) const;
    virtual bool isShellElement() const;
    virtual bool isBlockElement() const;
    virtual bool isAnschlussElement() const;
    virtual bool isInsertAlignmentElement() const;
    virtual AcDbObjectId getBlockId() const;
    virtual void setBlockId(const AcDbObjectId& id);
    // Axes unchanged.
    virtual void setPosition(const AcGePoint3d& point);
    // "xy", "xz" or "yz" sets that angle (radians); the axes are rebuilt whatever the key.
    virtual void setRotation(const CString& key, double angle);
    // "l", "a", "b", "c", "d", "e", "f", "h", "m", "n", "r1" .. "r4", "w" (exact case): 0;
    // any other key changes nothing and answers 1.
    virtual int setParameter(const CString& key, double value);
    virtual void setColor(const AcCmColor& color);

    // Sets repeatVector from repeatDirection ("x", "-x", "y", "-y", "z", "-z"; anything else
    // leaves it) and answers it.
    AcGeVector3d getDirectionVector();
    // The axes from the three angles: turned about Z by angleXY, then about Y by angleXZ, then
    // about X by angleYZ.
    void updateAxes();
    // Copies the equipment draws: repeatCount, at least one.
    int copyCount() const { return repeatCount < 1 ? 1 : repeatCount; }
    // Origin of copy k: position + unit × k × repeatSpacing × repeatVector.
    AcGePoint3d copyOrigin(int copy) const;

    // ---- the record, in declaration order ----
    int firstVertex = 0;
    int endVertex = 0;
    int firstFace = 0;
    int endFace = 0;
    int firstEdge = 0;
    int endEdge = 0;
    CString lineText;
    int code = 0;
    CString name;
    AcGePoint3d position;
    double angleXY = 0.0;
    double angleXZ = 0.0;
    double angleYZ = 0.0;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
    AcGeVector3d zAxis = AcGeVector3d::kZAxis;
    AcCmColor color;
    int reservedInt = -1;
    AcDbObjectId materialId;
    CString materialName;
    int alignment = 0;
    int repeatCount = 1;
    double repeatSpacing = 0.0;
    CString repeatDirection;
    AcGeVector3d repeatVector{0.0, 0.0, 0.0};
    double l = 0.0, a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0, f = 0.0, h = 0.0, m = 0.0, n = 0.0;
    double r1 = 0.0, r2 = 0.0, r3 = 0.0, r4 = 0.0, w = 0.0;
    CString blockName;
    AcDbObjectId blockId;
    AcGeScale3d scale;

protected:
    explicit CBasicDrawElement(int elementCode);

    // The next field of the line being read, and the same as a number (lenient; 0 when empty).
    static CString nextField();
    static int nextInt();
    static double nextDouble();
    // The next field as a number; the value stays when the field is empty.
    static void nextDoubleOrKeep(double& value);
    static void nextIntOrKeep(int& value);
    // A scale value: 1.0 when the field is empty.
    static double nextScaleValue();
    // Scale modes 0 to 2, which every block kind shares ((1, 1, 1), (S2, S1, 1), (S2, S1, S3));
    // false (scale untouched) for any other mode.
    static bool applyCommonScaleMode(int mode, double s1, double s2, double s3, AcGeScale3d& result);

    // Cached lines between buffer vertices: i to j, and the closed polygon through count
    // vertices from first. Vertices outside the buffer draw nothing.
    static void drawEdge(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int i, int j);
    static void drawClosedPolygon(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int first, int count);

    // Section outlines through the shared work objects: s_scratchAnschluss at p in the
    // element's YZ plane (X axis -Y, Y axis Z, so its normal is -X) as a round section of the
    // diameter or an oval one of width (along Y) and height (along Z), made the only connection
    // of s_anschlussGeo.
    void setUpRoundSection(const AcGePoint3d& p, double diameter) const;
    void setUpOvalSection(const AcGePoint3d& p, double width, double height) const;
    // The outline of the section set up last, grown by offset, with request points asked for,
    // appended to the buffer; the first index, and in count the number of points appended.
    static int appendSectionOutline(CBasicDrawBuffer& buffer, double offset, int request, int& count);
    // Quads between two rings of count vertices from ringA and ringB, closing back to the
    // start: flags 1 on the ring edges, alongFlag on the edges along the pipe.
    static void appendRingStrip(CBasicDrawBuffer& buffer, int ringA, int ringB, int count, int alongFlag);
    // The flag of the edges along round and oval pipes: silhouette after a hide or shade
    // command drew the buffer, else invisible.
    static int alongEdgeFlag(const CBasicDrawBuffer& buffer);

    // Records the ranges' starts (copy 0) and, after each copy, their ends.
    void beginCopy(const CBasicDrawBuffer& buffer, int copy);
    void endCopy(const CBasicDrawBuffer& buffer);
    // The vertex range of one copy: every copy adds as many vertices, so the element's range
    // splits evenly; false (first = end) for a copy the range does not hold.
    bool copyVertices(int copy, int& first, int& end) const;

private:
    void setColorFromField(const CString& field);
};

// The equipment's list of elements for one display type.
using CBasicDrawElementList = AcArray<CBasicDrawElement*>;

// A new element of the class of the code, constructed with its defaults, owned by the caller;
// null for any other code (99 included).
DRAVIK_API CBasicDrawElement* createDrawElement(int code);

// What a graphics line is: the equipment's header (field 1 is 99), an element line (field 15
// is "EXT" in any case), or a line to ignore.
enum enGraphicsLineKind { eGraphicsHeaderLine, eGraphicsElementLine, eGraphicsIgnoredLine };
DRAVIK_API enGraphicsLineKind graphicsLineKind(const CString& line);
