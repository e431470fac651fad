#pragma once
// The oval kinds of the graphics language: face (301), hole in the face before it (300) and
// open pipe that may taper (302). A flat oval of width b (along Y) and height a (along Z) lies
// in the element's YZ plane around the position; its outline comes from the connection
// geometry (four quarter arcs and their joining points); pipes run the length l along +X to a
// c × d oval.
#include "dravik/drawelements/CBasicDrawElement.h"

class DRAVIK_API COvalFaceDrawElement : public CBasicDrawElement {
public:
    COvalFaceDrawElement();

    // Fields 16 a, 17 b, 18 alignment (kept, not applied).
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a and b non-zero.
    bool isValid() const override;
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // The closed polygon through the element's vertices.
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    virtual void setWidth(double width);
    virtual void setHeight(double height);

protected:
    explicit COvalFaceDrawElement(int elementCode);
    void appendOval(CBasicDrawBuffer& buffer, int copy, bool hole);
};

class DRAVIK_API COvalHoleDrawElement : public COvalFaceDrawElement {
public:
    COvalHoleDrawElement();
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
};

class DRAVIK_API COvalPipeDrawElement : public COvalFaceDrawElement {
public:
    COvalPipeDrawElement();

    // Fields 16 a and c, 17 b and d, 18 l, 19 c, 20 d (empty: kept), 21 alignment.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a, b and l non-zero.
    bool isValid() const override;
    bool hasSilhouette() const override;
    // Start and end oval joined by quads; the ends stay open.
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // The two rings.
    void drawOutline(QenStreamAcad& stream, QenDispRepTData& data, const CBasicDrawBuffer& buffer, int copy) override;

    // b and d.
    void setWidth(double width) override;
    // a and c.
    void setHeight(double height) override;
    virtual void setEndWidth(double width);
    virtual void setEndHeight(double height);
    virtual void setLength(double length);
};
