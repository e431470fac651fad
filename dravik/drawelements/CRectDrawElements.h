#pragma once
// The rectangular kinds of the graphics language: face (101), hole in the face before it
// (100), open pipe that may taper (102), pipe with a symbol block on its four sides (103),
// closed box (104) and flat frame (105). A rectangle lies in the element's YZ plane: from the
// position it spans the width b along -Y and the height a along +Z; pipes run the length l
// along +X and end in a c × d rectangle centred on the start one.
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenBlockElementData.h"

class DRAVIK_API CRectFaceDrawElement : public CBasicDrawElement {
public:
    CRectFaceDrawElement();

    // Fields 16 a, 17 b, 18 alignment.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a and b non-zero.
    bool isValid() const override;
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    virtual void setWidth(double width);
    virtual void setHeight(double height);

protected:
    explicit CRectFaceDrawElement(int elementCode);
    // The origin of the copy moved by the placement mode: 1 by b/2 along Y, 2 by a/2 against
    // Z, 4 both; for a pipe also 3 by l/2 along X and 5 centred in all three directions.
    AcGePoint3d placedOrigin(int copy, int mode, bool pipe) const;
    // The four corners at p (width b, height a), appended; the first index.
    int appendRectangle(CBasicDrawBuffer& buffer, const AcGePoint3d& p, double height, double width) const;
};

class DRAVIK_API CRectHoleDrawElement : public CRectFaceDrawElement {
public:
    CRectHoleDrawElement();
    // The face's corners at the copy's origin (no alignment) as a hole loop.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
};

class DRAVIK_API CRectPipeDrawElement : public CRectFaceDrawElement {
public:
    CRectPipeDrawElement();

    // Fields 16 a and c, 17 b and d, 18 l, 19 c, 20 d (empty: kept), 21 alignment.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a, b and l non-zero.
    bool isValid() const override;
    // The four side faces; the ends stay open.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // Both rectangles and the four edges along the pipe.
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    void setWidth(double width) override;
    void setHeight(double height) override;
    virtual void setEndWidth(double width);
    virtual void setEndHeight(double height);
    virtual void setLength(double length);

protected:
    explicit CRectPipeDrawElement(int elementCode);
    // The eight corners and four side faces of one copy; the first vertex index, or -1 when a
    // size is 0 (nothing appended).
    int appendPipe(CBasicDrawBuffer& buffer, int copy, int placement) const;
};

class DRAVIK_API CRectBoxDrawElement : public CRectPipeDrawElement {
public:
    CRectBoxDrawElement();
    // The pipe closed by its two end faces.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
};

class DRAVIK_API CRectSymbolPipeDrawElement : public CRectPipeDrawElement, public qenBlockElementData {
public:
    CRectSymbolPipeDrawElement();

    // Fields 16 a and c, 17 b and d, 18 l, 19 block name, 20 scale mode, 21 to 23 scale values
    // (1.0 when empty), 24 visibility mode; then the scale from the scale mode.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // The pipe's sizes, a block name and three non-zero scale factors.
    bool isValid() const override;
    void copyFrom(const CBasicDrawElement& other) override;
    // The pipe (without alignment), then one more block copy in the buffer.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // Stores the matrix as blockTransform; position and axes stay.
    void transformBy(const AcGeMatrix3d& matrix) override;
    bool isBlockElement() const override;
    // The symbol on each of the four side faces, stretched to the face (or sized by scale
    // mode 3); faces hidden by the visibility mode are left out unless proxy graphics are saved
    // or medium objects display all. 3 for an entity that is not inline equipment or without
    // block id, else 0.
    int drawBlock(QenStreamAcad& stream, QenDispRepTData& data, int copy) override;

    virtual void setBlockName(const CString& block);
    virtual void setScale(const AcGeScale3d& blockScale);
    virtual AcGeScale3d getScale() const;
};

class DRAVIK_API CRectRahmenDrawElement : public CRectFaceDrawElement {
public:
    CRectRahmenDrawElement();

    // Fields 16 a, 17 b (inner size), 18 r1 (frame width).
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a, b and r1 non-zero.
    bool isValid() const override;
    // The outer rectangle as a face, the inner one as its hole.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // Both rectangles.
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    virtual void setFrameWidth(double width);
};
