/*
 * Feeds broken and extreme descriptions to the parser: cut off, with altered bytes, badly encoded,
 * oversized or deeply nested. parseAndQuery loads a text and runs a series of queries whose
 * answers are mostly ignored, since a damaged text may have lost the nodes asked for. The tests
 * share the loaded description, the collected messages and the log, so these are cleared before a
 * result is judged.
 */
#include "OstrelTestUtil.h"

#include <halcore/CLogger.h>

#include <random>
#include <string>

using namespace ostreltest;

namespace {

// parseAndQuery asks for the names F1, F2 and P, and a test below searches for "Haupt", so these
// have to stay in the text.
const std::string kFixture = R"(INSTALLATION {
    Version=1.0
    FEATURE {
        Name=F1
        Text=Haupt
        CopyPkg=P
        FEATURE {
            Name=F2
            Text=Neben
        }
    }
    COPY_PACKAGE {
        Name=P
        Size=1.000
        COPY {
            Source=a
            Target=b
            Flags=COMP_NORMAL
        }
    }
}
)";

class DamagedDescription : public OstrelTest {
protected:
    // Parses the bytes and runs every query; the answer of IUParseFile.
    int parseAndQuery(const std::string& bytes)
    {
        // Messages and description of the previous text are dropped, so no query can be answered
        // from an earlier round.
        qenwin::UiService::instance().clear();
        IUDestroyParsedInfo();
        const int rc = IUParseFile(writeFile("d/Product.inf", bytes).c_str());
        EXPECT_TRUE(rc == 0 || rc == 1);
        Buffer o[8];
        for (const wchar_t* kind : {L"FEATURE", L"COPY_PACKAGE", L"COPY", L"FEATURE_PACKAGES"}) {
            // For COPY the first buffer is also an input, the index of the entry. The preceding
            // query has overwritten it, so it is set again each time.
            wcscpy(o[0], L"0");
            IUGetNodeAttributes(kind, kind[0] == L'C' ? L"P" : L"F1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
        }
        IUGetAttribute(L"FEATURE", L"F2", L"Text", o[0]);
        IUGetAttribute(L"INSTALLATION", nullptr, L"Version", o[0]);
        return rc;
    }

    // Looks for a log entry that names the file and a line and carries a position. It searches the
    // whole log, so the caller has to clear the log before parsing.
    static bool loggedReadFailure()
    {
        for (const auto& e : CLogger::GetInstance()->GetEntries()) {
            const std::wstring text = e.message.GetString();
            if (text.find(L"Product.inf") != std::wstring::npos && text.find(L"line ") != std::wstring::npos &&
                !e.position.IsEmpty())
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(DamagedDescription, EveryTruncationIsReadOrRefusedWithALogLine)
{
    ASSERT_EQ(parseAndQuery(kFixture), 1);
    for (size_t n = 0; n < kFixture.size(); ++n) {
        CLogger::GetInstance()->ClearEntries();
        const std::string cut = kFixture.substr(0, n);
        // A description that was loaded but failed validation can still answer for Version, so a 0
        // from both calls points to a text that was not read. Cuts of up to 13 characters end
        // before the first brace and need no log line.
        const bool refused = parseAndQuery(cut) == 0 && IUGetAttribute(L"INSTALLATION", nullptr, L"Version", Buffer()) == 0;
        // A text that was not read at all (not merely invalid) says why.
        if (refused && cut.find('{') != std::string::npos) {
            EXPECT_TRUE(loggedReadFailure()) << n;
        }
    }
}

TEST_F(DamagedDescription, FlippedBytesNulAndBadUtf8)
{
    // The fixed seed gives the same 300 damaged texts on each run, so a failure can be repeated.
    std::mt19937 random(82);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = kFixture;
        for (int k = 0; k < 3; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        parseAndQuery(bytes);
    }
    std::string nul = kFixture;
    nul.insert(nul.find("Haupt"), 1, '\0');
    parseAndQuery(nul);
    // 0xC3 opens a two-byte sequence that 0x28 does not continue, and 0xFF and 0xFE never occur in
    // UTF-8.
    parseAndQuery("\xEF\xBB\xBFINSTALLATION {\n    Text=\xC3\x28\xFF\xFE\n}\n");
    // A UTF-16 mark, then a high surrogate without its partner. The length 8 is given because the
    // text contains zero bytes.
    parseAndQuery(std::string("\xFF\xFE\x00\xD8I\0N\0", 8));
}

TEST_F(DamagedDescription, HugeValuesAreCutNotOverrun)
{
    const std::string huge(1 << 20, 'v');
    ASSERT_EQ(parseAndQuery("INSTALLATION {\n    Version=" + huge + "\n    FEATURE {\n        Name=F1\n        Text=" + huge +
                            "\n        CopyPkg=" + huge + "\n    }\n}\n"),
              1);
    Buffer out;
    EXPECT_EQ(IUGetAttribute(L"INSTALLATION", nullptr, L"Version", out), 1);
    // Two limits apply: a general value fills the whole output buffer, while Text ends at 1023
    // characters.
    EXPECT_EQ(out.str().size(), static_cast<size_t>(IU_OUT_SIZE - 1));
    EXPECT_EQ(IUGetAttribute(L"FEATURE", L"F1", L"Text", out), 1);
    EXPECT_EQ(out.str().size(), 1023u);
}

namespace {

// The root and `levels` features, each inside the one before.
std::string nestedFeatures(int levels)
{
    std::string deep;
    // A level takes about 31 bytes with its closing brace, so 40 avoids growing the string
    // repeatedly.
    deep.reserve(static_cast<size_t>(levels) * 40);
    deep += "INSTALLATION {\n";
    for (int i = 0; i < levels; ++i)
        deep += "FEATURE {\nName=F" + std::to_string(i) + "\nText=T\n";
    // One brace more than there are levels, for the root.
    for (int i = 0; i <= levels; ++i)
        deep += "}\n";
    return deep;
}

}  // namespace

TEST_F(DamagedDescription, NestingUpToTheReadersLimitIsValidated)
{
    // 999 features and the root make 1000 nested nodes. F998 is the innermost, so F997 lists it as
    // its only child, and F0 lists F1 but nothing deeper.
    ASSERT_EQ(parseAndQuery(nestedFeatures(999)), 1);
    Buffer o6;
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"F997", nullptr, nullptr, nullptr, nullptr, nullptr, o6, nullptr, nullptr), 1);
    EXPECT_EQ(o6.str(), L"F998;");
    EXPECT_EQ(IUGetNodeAttributes(L"FEATURE", L"F0", nullptr, nullptr, nullptr, nullptr, nullptr, o6, nullptr, nullptr), 1);
    EXPECT_EQ(o6.str(), L"F1;");
}

TEST_F(DamagedDescription, DeepNestingIsRefused)
{
    // Nesting this deep has to end in an answer of 0, not in an exhausted stack.
    EXPECT_EQ(parseAndQuery(nestedFeatures(100000)), 0);
}
