#pragma once
// The six layer parts of a layer name, storey E, plant A, trade G, plan type P, component K and
// medium M, and their value form: the layer key of each part's record (empty: part absent).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <array>

namespace FrameworkHelpers {

enum ELayerPart { eGeschoss = 0, eAnlage = 1, eGewerk = 2, ePlanart = 3, eKomponente = 4, eMedium = 5 };
inline constexpr int kLayerPartCount = 6;

class CORVEX_API qenLayerParts {
public:
    qenLayerParts() = default;
    qenLayerParts(const CString& storey, const CString& plant, const CString& trade, const CString& planType,
                  const CString& component, const CString& medium);

    CString& operator[](ELayerPart part) { return m_texts[static_cast<std::size_t>(part)]; }
    const CString& operator[](ELayerPart part) const { return m_texts[static_cast<std::size_t>(part)]; }

    // The six texts in the order E, A, G, P, K, M joined by ':'; a text beginning with '?' (a
    // pattern's unknown part) is written empty.
    CString ToString() const;

    bool operator==(const qenLayerParts& other) const { return m_texts == other.m_texts; }

private:
    std::array<CString, kLayerPartCount> m_texts;
};

// The records of the six parts, in the same order.
using qenLayerPartIds = std::array<AcDbObjectId, kLayerPartCount>;

}  // namespace FrameworkHelpers
