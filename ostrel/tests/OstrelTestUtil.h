#pragma once
// Helpers of Ostrel's tests: descriptions written into the test's folder, buffers of the
// installer's size and the message boxes the library showed.
#include <ostrel/IU.h>

#include <qentest/TestEnv.h>

#include <win/Path.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreltest {

// A path below the test's folder in Windows form.
inline std::wstring winPath(const std::string& relative)
{
    return qenwin::toWindowsPath(qentest::testPath(relative).string());
}

// Writes a file below the test's folder and answers its Windows path.
inline std::wstring writeFile(const std::string& relative, const std::string& content)
{
    return qenwin::toWindowsPath(qentest::writeFile(relative, content).string());
}

struct Buffer {
    wchar_t text[IU_OUT_SIZE] = L"";
    operator wchar_t*() { return text; }
    std::wstring str() const { return text; }
};

// Texts of the message boxes shown since the last call.
inline std::vector<std::wstring> takeMessages()
{
    std::vector<std::wstring> texts;
    for (const auto& m : qenwin::UiService::instance().messages())
        texts.push_back(m.text);
    qenwin::UiService::instance().clear();
    return texts;
}

// Every test starts without description, aliases or messages.
class OstrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IUDestroyParsedInfo();
        qenwin::UiService::instance().clear();
    }
    void TearDown() override { IUDestroyParsedInfo(); }
};

}  // namespace ostreltest
