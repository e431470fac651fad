#pragma once
// Insert-alignment element of the graphics language (code 3): the point by which the inline
// equipment is aligned when it is inserted into a duct run. It draws nothing; the equipment
// turns a new end of its own into that point and deletes the element.
#include "dravik/drawelements/CBasicDrawElement.h"

class QenAnschluss;

class DRAVIK_API CInsertAlignmentElement : public CBasicDrawElement {
public:
    CInsertAlignmentElement();

    bool isValid() const override;
    bool isShellElement() const override;
    bool isInsertAlignmentElement() const override;

    // No connection type, usage "SWP", the element's position, X axis = its Y axis and Y axis
    // = its Z axis; true.
    bool applyToAnschluss(QenAnschluss& end) const;
};
