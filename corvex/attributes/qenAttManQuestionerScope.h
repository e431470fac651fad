#pragma once
// Tells the attribute manager who is asking while the scope lives: the constructor saves the
// current questioner and makes its argument current, the destructor makes the saved one current
// again. One value is saved process-wide, so scopes do not nest: after two nested scopes end, the
// questioner is the one the inner scope replaced. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <cstdint>

// Who asks; the attribute manager tests only for eQuestionerNoAnalysis.
enum enQuestioner : std::int32_t {
    eQuestionerDefault = 0,
    // The analysis parameters of the outside module are left out of attribute maps.
    eQuestionerNoAnalysis = 1,
};

class CORVEX_API qenAttManQuestionerScope {
public:
    explicit qenAttManQuestionerScope(enQuestioner questioner);
    ~qenAttManQuestionerScope();
    qenAttManQuestionerScope(const qenAttManQuestionerScope&) = delete;
    qenAttManQuestionerScope& operator=(const qenAttManQuestionerScope&) = delete;

    static enQuestioner curQuestioner();
};
