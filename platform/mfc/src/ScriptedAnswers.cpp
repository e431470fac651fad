/*
 * Queues menu and folder answers in advance and hands them out first in, first out. It also holds
 * one prompt callback and the first script error until that is taken. A take function that returns
 * false leaves its argument unchanged.
 */
#include <mfc/ScriptedAnswers.h>

#include <deque>
#include <mutex>

namespace qenmfc {

namespace {

struct Answers {
    std::mutex mutex;
    std::deque<UINT> menus;
    std::deque<CString> folders;
    Prompt prompt;
    CString error;
    // Kept apart from the text, so an error with an empty message still counts.
    bool hasError = false;
};

Answers& answers()
{
    static auto* a = new Answers;  // outlives the statics of every module
    return *a;
}

}  // namespace

void pushMenuAnswer(UINT command)
{
    std::lock_guard lock(answers().mutex);
    answers().menus.push_back(command);
}

void pushFolderAnswer(const CString& folder)
{
    std::lock_guard lock(answers().mutex);
    answers().folders.push_back(folder);
}

bool takeMenuAnswer(UINT& command)
{
    std::lock_guard lock(answers().mutex);
    if (answers().menus.empty())
        return false;
    command = answers().menus.front();
    answers().menus.pop_front();
    return true;
}

bool takeFolderAnswer(CString& folder)
{
    std::lock_guard lock(answers().mutex);
    if (answers().folders.empty())
        return false;
    folder = answers().folders.front();
    answers().folders.pop_front();
    return true;
}

// The prompt is not cleared; only setPrompt changes it.
void clearScriptedAnswers()
{
    std::lock_guard lock(answers().mutex);
    answers().menus.clear();
    answers().folders.clear();
    answers().hasError = false;
    answers().error.Empty();
}

void setPrompt(Prompt prompt)
{
    std::lock_guard lock(answers().mutex);
    answers().prompt = std::move(prompt);
}

bool askPrompt(const CString& question, const std::vector<CString>& choices, CString& answer)
{
    // The callback is copied under the lock and called after it is released, so a prompt may
    // itself call pushMenuAnswer without deadlocking.
    Prompt prompt;
    {
        std::lock_guard lock(answers().mutex);
        prompt = answers().prompt;
    }
    return prompt && prompt(question, choices, answer);
}

void reportScriptError(const CString& text)
{
    std::lock_guard lock(answers().mutex);
    // The first error wins: after reports A and B, takeScriptError gives A, then false.
    if (!answers().hasError)
        answers().error = text;
    answers().hasError = true;
}

bool takeScriptError(CString& text)
{
    std::lock_guard lock(answers().mutex);
    if (!answers().hasError)
        return false;
    text = answers().error;
    answers().hasError = false;
    answers().error.Empty();
    return true;
}

}  // namespace qenmfc
