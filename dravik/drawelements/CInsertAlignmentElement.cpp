/*
 * Turns an alignment point into a connection end. The element needs only a placement, so isValid
 * tests no size, and applyToAnschluss writes position and axes into an end the caller owns.
 */
#include "dravik/drawelements/CInsertAlignmentElement.h"

#include "corvex/framework/QenAnschluss.h"

CInsertAlignmentElement::CInsertAlignmentElement() : CBasicDrawElement(3) {}

bool CInsertAlignmentElement::isValid() const
{
    return true;
}

bool CInsertAlignmentElement::isShellElement() const
{
    return false;
}

bool CInsertAlignmentElement::isInsertAlignmentElement() const
{
    return true;
}

bool CInsertAlignmentElement::applyToAnschluss(QenAnschluss& end) const
{
    end.setVerbindungsTyp(KeinVerbindungsTyp);
    end.setVerwendung(L"SWP");
    end.setPosition(position);
    end.setCoords(yAxis, zAxis);
    return true;
}
