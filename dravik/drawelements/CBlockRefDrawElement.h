#pragma once
// Block reference of the graphics language (code 1): a block definition of the drawing placed
// at the element's local system, scaled by its scale mode. The equipment drawing gives it its
// block id, stores the equipment's transform in it and asks it to draw its block; in a draw
// buffer it only counts as one more block copy.
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenBlockElementData.h"

class DRAVIK_API CBlockRefDrawElement : public CBasicDrawElement, public qenBlockElementData {
public:
    CBlockRefDrawElement();

    // Fields 16 block name, 17 scale mode, 18 to 20 scale values (1.0 when empty), 21
    // visibility mode, 22 mirror with the air direction; then the scale from the scale mode.
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // A block name and three non-zero scale factors.
    bool isValid() const override;
    void copyFrom(const CBasicDrawElement& other) override;
    void addToBuffer(CBasicDrawBuffer& buffer, int copy) override;
    // The block at the element's frame, scaled by the scale; hidden by the visibility mode. 3
    // for an entity that is not inline equipment or without block id, else 0.
    int drawBlock(QenStreamAcad& stream, QenDispRepTData& data, int copy) override;
    // Stores the matrix as blockTransform; position and axes stay.
    void transformBy(const AcGeMatrix3d& matrix) override;
    bool isShellElement() const override;
    bool isBlockElement() const override;

    virtual void setBlockName(const CString& block);
    virtual void setScale(const AcGeScale3d& blockScale);
    virtual AcGeScale3d getScale() const;

    // Every occurrence of the current block name in the line (exact case) becomes the new name,
    // and so does the block name, so that the line stores the new block.
    void replaceBlockName(const CString& newName);
    // The same for any block kind (the symbol pipes keep their block in the same fields).
    static void replaceBlockNameOf(CBasicDrawElement& element, const CString& newName);

    bool mirrorWithAirDirection = false;
};
