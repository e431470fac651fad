// Replays every regression input and seed of every fuzz target (fuzz/regressions/<target>/,
// fuzz/corpus/<target>/): each must run through without a crash or sanitizer report.
#include "fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <qentest/RunPath.h>

namespace {

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, target] : qenfuzz::targets())
        names.push_back(name);
    return names;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FuzzReplay, RegressionInputsAndSeedsRunClean)
{
    const qenfuzz::Target target = qenfuzz::targets().at(GetParam());
    int inputs = 0;
    for (const char* kind : {"regressions", "corpus"}) {
        const std::filesystem::path dir = std::filesystem::path(QEN_FUZZ_INPUTS) / kind / GetParam();
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(target(bytes.data(), bytes.size()), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "every target has seeds";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });
