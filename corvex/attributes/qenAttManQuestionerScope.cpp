/*
 * Holds the current questioner in one file-wide variable and a single saved copy in another, which
 * the destructor writes back.
 */
#include "corvex/attributes/qenAttManQuestionerScope.h"

namespace {
enQuestioner g_current = eQuestionerDefault;
enQuestioner g_saved = eQuestionerDefault;
}  // namespace

qenAttManQuestionerScope::qenAttManQuestionerScope(enQuestioner questioner)
{
    g_saved = g_current;
    g_current = questioner;
}

qenAttManQuestionerScope::~qenAttManQuestionerScope() { g_current = g_saved; }

enQuestioner qenAttManQuestionerScope::curQuestioner() { return g_current; }
