/*
 * Reads one connection end of inline equipment from a graphics line and transfers it to a duct
 * end. setDataFromLine lets the base class take the common fields and then reads on from there, so
 * the order of its reads is the order of the fields. The setters change the same record later.
 * applyToAnschluss writes type, placement, size and connector to the end it is given, refreshes
 * the connector data last and leaves the element itself unchanged.
 */
#include "dravik/drawelements/CAnschlussElement.h"

#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/qenDbDuctAnschluss.h"

#include <acad/AcDbHostApplicationServices.h>

CAnschlussElement::CAnschlussElement() : CBasicDrawElement(2) {}

bool CAnschlussElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    // The base call also starts the field reader on this line, so the reads below continue at
    // field 16.
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    switch (nextInt()) {
    case 0: verbindungsTyp = Bauteilverbindung; break;
    case 1: verbindungsTyp = KanalflanschRechteckig; break;
    case 2: verbindungsTyp = KanalflanschRund; break;
    case 3: verbindungsTyp = KanalflanschOval; break;
    default: verbindungsTyp = KeinVerbindungsTyp; break;
    }
    connectorText = nextField();
    // One size serves both directions: 400 with an empty width gives 400 x 400, while 400 and 600
    // give height a = 400 and width b = 600.
    a = b = nextDouble();
    nextDoubleOrKeep(b);
    return true;
}

bool CAnschlussElement::isValid() const
{
    return a != 0.0 && b != 0.0 && verbindungsTyp != KeinVerbindungsTyp;
}

void CAnschlussElement::copyFrom(const CBasicDrawElement& other)
{
    CBasicDrawElement::copyFrom(other);
    // An element of another class supplies only the base record; type and text then keep their
    // values.
    if (const auto* same = dynamic_cast<const CAnschlussElement*>(&other)) {
        verbindungsTyp = same->verbindungsTyp;
        connectorText = same->connectorText;
    }
}

bool CAnschlussElement::isShellElement() const
{
    return false;
}

bool CAnschlussElement::isAnschlussElement() const
{
    return true;
}

bool CAnschlussElement::applyToAnschluss(qenDbDuctAnschluss& end) const
{
    end.setVerbindungsTyp(static_cast<eVerbindungsTyp>(verbindungsTyp));
    end.setPosition(position);
    end.setCoords(yAxis, zAxis);
    // A round end takes a as its diameter and ignores b.
    if (end.istRund()) {
        end.setDurchmesser(a);
        end.setDn(a);
    } else {
        end.setBreite(b);
        end.setHoehe(a);
    }
    switch (verbindungsTyp) {
    case KanalflanschRechteckig:
        if (connectorText.IsEmpty()) {
            end.setAnschlussTyp(eKeinVerbinder);
        } else {
            const AcDbObjectId record = qenDbVerbinderDict::instance()->getAtLayerkuerzel(
                connectorText, acdbHostApplicationServices()->workingDatabase());
            end.setRecIdVerbinder(record);
            end.setAnschlussTyp(eVerbinderDefinition);
        }
        break;
    case KanalflanschRund:
    case KanalflanschOval: {
        const bool round = verbindungsTyp == KanalflanschRund;
        if (connectorText == L"MUFFE") {
            end.setAnschlussTyp(eMuffe);
            round ? end.selectMuffeRund() : end.selectMuffeOval();
        } else if (connectorText == L"SCHAFT" || connectorText.IsEmpty()) {
            // Any text other than these sets no connector type here.
            end.setAnschlussTyp(eSchaft);
            round ? end.selectSchaftRund() : end.selectSchaftOval();
        }
        break;
    }
    default:
        break;
    }
    end.updateVerbinderData();
    return true;
}

void CAnschlussElement::setVerbindungsTyp(int typ)
{
    verbindungsTyp = typ;
}

void CAnschlussElement::setConnectorText(const CString& text)
{
    connectorText = text;
}

void CAnschlussElement::setHeight(double height)
{
    a = height;
}

void CAnschlussElement::setWidth(double width)
{
    b = width;
}
