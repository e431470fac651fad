#pragma once
// The restriction of one parameter's values: none (kind 0), a numeric range (1), a regular
// expression (2) or a list of allowed values (3), with a one-line text form:
//   "0"; "1:<min %f>:<max %f>:<min inclusive>:<max inclusive>"; "2:<pattern>";
//   "3:" followed by each allowed value and ';'.
// Patterns and values keep everything after the first ':' ("2:^(?:a|b)$" and "3:http://x;y;"
// read back whole). A pattern is matched ECMAScript-style ignoring case, in polynomial time;
// values above kMaxPatternValueLength characters, patterns that do not compile (back-references
// included) and every regex_error count as invalid.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <vector>

class CORVEX_API qenCadValueRestriction {
public:
    enum EKind { eNone = 0, eRange = 1, ePattern = 2, eList = 3 };

    qenCadValueRestriction() = default;
    explicit qenCadValueRestriction(const CString& text) { deSerializeFromSimpleString(text); }
    qenCadValueRestriction(const qenCadValueRestriction&) = default;
    qenCadValueRestriction(qenCadValueRestriction&&) noexcept = default;
    qenCadValueRestriction& operator=(const qenCadValueRestriction&) = default;
    qenCadValueRestriction& operator=(qenCadValueRestriction&&) noexcept = default;

    CString serializeToSimpleString() const;
    // Clears first; an empty text is kind 0. True when the text had at least one part.
    bool deSerializeFromSimpleString(const CString& text);

    // Whether the value text passes the restriction (an unknown kind passes nothing).
    bool isValueValid(const CString& value) const;

    // Members, in this order.
    int m_kind = eNone;
    double m_min = -1.7976931348623157e308;
    double m_max = 1.7976931348623157e308;
    int m_minInclusive = 1;
    int m_maxInclusive = 1;
    CString m_pattern;
    std::vector<CString> m_allowedValues;

    // Longest value text a pattern is matched against; longer values are invalid.
    static constexpr int kMaxPatternValueLength = 4096;

private:
    void clear();
};
