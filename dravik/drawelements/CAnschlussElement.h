#pragma once
// Connection element of the graphics language (code 2): describes one connection end of the
// inline equipment. It draws nothing; the equipment applies it to a new end of its own and
// deletes it. The end faces along the element's X axis.
#include "dravik/drawelements/CBasicDrawElement.h"

class qenDbDuctAnschluss;

class DRAVIK_API CAnschlussElement : public CBasicDrawElement {
public:
    CAnschlussElement();

    // Fields 16 profile (0 component joint, 1 rectangular, 2 round, 3 oval duct flange; other:
    // unset), 17 connector text, 18 size (a and b), 19 width (empty: kept).
    bool setDataFromLine(const CString& line, AcDbDictionary* materials) override;
    // a and b non-zero and a connection type.
    bool isValid() const override;
    void copyFrom(const CBasicDrawElement& other) override;
    bool isShellElement() const override;
    bool isAnschlussElement() const override;

    // Type, position and axes, section size, and the connector by the text: a rectangular end
    // takes the connector definition of that layer key from the working drawing, a round or
    // oval end a sleeve ("MUFFE") or a spigot ("SCHAFT" or empty); then the connector data are
    // refreshed. True.
    bool applyToAnschluss(qenDbDuctAnschluss& end) const;

    void setVerbindungsTyp(int typ);
    void setConnectorText(const CString& text);
    void setHeight(double height);
    void setWidth(double width);

    int verbindungsTyp = -1;
    CString connectorText;
};
