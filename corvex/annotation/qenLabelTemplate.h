#pragma once
// The text templates of a label block: placeholders "<<" ... ">>" filled from a label's
// variables. A placeholder may carry a prefix ("text|", with '}' and ';' formatting parts), a
// suffix ("|text"), a unit placement ('+' before or after the name, with or without a blank)
// and a unit request (":U_unit_decimals", which prints the component's attribute converted from
// the variable name + "_UNIT" to that unit). An empty value drops its placeholder whole, prefix
// and suffix included; a "<<" without ">>" is dropped; a result that starts with ", " loses it.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <functional>
#include <map>

using qenLabelVariables = std::map<CString, CString>;

class CORVEX_API qenLabelTemplate {
public:
    // An attribute value of the labelled component by attribute name (for unit requests).
    using AttributeValue = std::function<CString(const CString& name)>;

    struct Result {
        CString text;
        bool isStatic = true;  // the text had no placeholder
        bool found = false;    // a variable (or, for a unit request, the attribute) was resolved
    };

    qenLabelTemplate(const qenLabelVariables& variables, AttributeValue attributeValue);

    // Direct lookup answers the variable named by text (static false). Otherwise the text goes
    // through the data-text translation first and its placeholders are filled.
    Result expand(const CString& text, bool directLookup) const;

private:
    // One placeholder's inside; appends to the result.
    void fill(CString inside, Result& result) const;
    bool variable(const CString& name, CString& value) const;

    const qenLabelVariables& m_variables;
    AttributeValue m_attributeValue;
};
