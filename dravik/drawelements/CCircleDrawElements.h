#pragma once
// The round kinds of the graphics language: face (201), hole in the face before it (200), open
// pipe or cone (202), pipe with a symbol block in its middle (203), closed cylinder or cone
// (204) and flat ring (205). Sections lie in the element's YZ plane around the position, with
// s_circleSegments outline points; pipes run the length l along +X from diameter d to e.
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenBlockElementData.h"

class DRAVIK_API CCircleFaceDrawElement : public CBasicDrawElement {
public:
    CCircleFaceDrawElement();

    // Field 16 d.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // d non-zero.
    bool isValid() const override;
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // The closed polygon through the element's vertices.
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    virtual void setDiameter(double diameter);

protected:
    explicit CCircleFaceDrawElement(int elementCode);
    // The outline of one copy as a face or a hole loop.
    void appendDisc(CBasicDrawBuffer& buffer, int copy, bool hole);
    // Two closed polygons, each through one half of the copy's vertices (rings).
    void drawTwoRings(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int copy) const;
};

class DRAVIK_API CCircleHoleDrawElement : public CCircleFaceDrawElement {
public:
    CCircleHoleDrawElement();
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
};

class DRAVIK_API CCirclePipeDrawElement : public CCircleFaceDrawElement {
public:
    CCirclePipeDrawElement();

    // Fields 16 d and e, 17 l, 18 e (empty: kept), 19 f.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // d and l non-zero.
    bool isValid() const override;
    bool hasSilhouette() const override;
    // Start and end ring (the end following a round body of diameter f) joined by quads; the
    // ends stay open.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    // d and e.
    void setDiameter(double diameter) override;
    virtual void setEndDiameter(double diameter);
    virtual void setLength(double length);

protected:
    explicit CCirclePipeDrawElement(int elementCode);
    // Both rings and the quads of one copy; the first index of each ring and their point count
    // (0 when a size is 0 and nothing was appended).
    int appendPipe(CBasicDrawBuffer& buffer, int copy, double bodyDiameter, int& endRing);
};

class DRAVIK_API CCircleCylinderDrawElement : public CCirclePipeDrawElement {
public:
    CCircleCylinderDrawElement();
    // Fields 16 d and e, 17 l, 18 e (empty: kept); no f.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // The pipe with a flat end, closed by two caps.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
};

class DRAVIK_API CCircleSymbolPipeDrawElement : public CCirclePipeDrawElement, public qenBlockElementData {
public:
    CCircleSymbolPipeDrawElement();

    // Fields 16 d and e, 17 l, 18 block name, 19 scale mode, 20 to 22 scale values (1.0 when
    // empty), 23 visibility mode; then the scale from the scale mode.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // d, l, a block name and three non-zero scale factors.
    bool isValid() const override;
    void copyFrom(const CBasicDrawElement& other) override;
    // The pipe, then one more block copy in the buffer.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // Stores the matrix as blockTransform; position and axes stay.
    void transformBy(const AcGeMatrix3d& matrix) override;
    bool isBlockElement() const override;
    // The symbol in the middle of the pipe, turned about the axis towards the viewer (visibility
    // modes 0 and 1) or hidden by modes 2 and 3. 3 for an entity that is not inline equipment or
    // without block id, else 0.
    int drawBlock(QenStreamAcad& stream, QenDispRepTData& data, int copy) override;

    virtual void setBlockName(const CString& block);
    virtual void setScale(const AcGeScale3d& blockScale);
    virtual AcGeScale3d getScale() const;
};

class DRAVIK_API CCircleRahmenDrawElement : public CCircleFaceDrawElement {
public:
    CCircleRahmenDrawElement();

    // Fields 16 d (inner diameter), 17 r1 (ring width).
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // d and r1 non-zero.
    bool isValid() const override;
    // The outer circle as a face, the inner one as its hole.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    virtual void setFrameWidth(double width);
};
