/*
 * Pins down the string helpers of halcore: token lists joined and split by CQenSubStr, the field,
 * prefix and wildcard functions of qenStrUtil, writing lines to a file, turning MSVC decorated
 * names into g++ symbols, and text formatting. The wildcard and symbol tests are tables of input
 * and expected output run through one loop, so a new case there is a new row. The tests share no
 * objects and can run in any order.
 */
#include <halcore/CQenSubStr.h>
#include <halcore/StringFormat.h>
#include <halcore/qenStrUtil.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

// One builder and one reader serve several lists in turn: AddInit and GetInit start afresh, so
// nothing of "a|b|c" may show up in the second list.
TEST(QenSubStr, BuildsAndReadsBackTokens)
{
    CQenSubStr builder;
    builder.AddInit(L'|');
    builder.Add(L"a");
    builder.Add(L"b");
    builder.Add(L"c");
    EXPECT_EQ(builder.AddEnd(), L"a|b|c");

    builder.AddInit(L'|');
    builder.Add(L"a");
    builder.Add(L"");
    builder.Add(L"c");
    // AddEnd is called again for the reader below, so it has to hand out the text without using it
    // up.
    ASSERT_EQ(builder.AddEnd(), L"a||c");

    CQenSubStr reader;
    reader.GetInit(builder.AddEnd(), L'|');
    CString t;
    ASSERT_TRUE(reader.Get(t));
    EXPECT_EQ(t, L"a");
    ASSERT_TRUE(reader.Get(t));
    EXPECT_EQ(t, L"");
    ASSERT_TRUE(reader.Get(t));
    EXPECT_EQ(t, L"c");
    // The return value tells the end, not the text: the empty token between the two separators
    // counted as a success above. Past the end Get keeps failing, however often it is called.
    EXPECT_FALSE(reader.Get(t));
    EXPECT_FALSE(reader.Get(t));

    // Numbers, as the five integers of a record are written and read.
    builder.AddInit(L':');
    builder.Add(L"head");
    for (int v : {1, -2, 30, 0, 5})
        builder.Add(v);
    builder.Add(2.5);
    reader.GetInit(builder.AddEnd(), L':');
    ASSERT_TRUE(reader.Get(t));
    for (int v : {1, -2, 30, 0, 5}) {
        // 99 is none of the written numbers, so a Get that reports success without storing
        // anything fails the comparison.
        int got = 99;
        ASSERT_TRUE(reader.Get(got));
        EXPECT_EQ(got, v);
    }
    double d = 0;
    ASSERT_TRUE(reader.Get(d));
    EXPECT_EQ(d, 2.5);

    // An empty text holds no token at all, rather than one empty token.
    reader.GetInit(L"", L';');
    EXPECT_FALSE(reader.Get(t));

    // A token shorter than the one before, and empty tokens after the last separators.
    reader.GetInit(L"longest:x::", L':');
    // The two separators at the end make four tokens: longest, x and two empty ones. Reading x
    // after longest shows that the longer token leaves no rest in t.
    for (const wchar_t* expected : {L"longest", L"x", L"", L""}) {
        ASSERT_TRUE(reader.Get(t));
        EXPECT_EQ(t, expected);
    }
    EXPECT_FALSE(reader.Get(t));
    EXPECT_EQ(t, L"");
}

// '*' stands for a run of characters, also an empty one, and '?' for exactly one. The pattern must
// cover the whole text: "a*c" fails on "abcd" because d is left over. Case is ignored by default,
// but ß is not spread to SS. In "mississippi" the last star has to go on past the first p, since
// "pi" fits at the second one.
TEST(StrUtil, Wildcards)
{
    const struct {
        const wchar_t* text;
        const wchar_t* pattern;
        bool match;
    } cases[] = {
        {L"Halcore_140x64.so", L"Halcore_*.so", true},
        {L"halcore_140x64.so", L"HALCORE_*", true},
        {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},
        {L"abc", L"*", true},
        {L"", L"*", true},
        {L"", L"?", false},
        {L"aXbXc", L"a*b*c", true},
        {L"abcd", L"a*c", false},
        {L"a*c", L"a*c", true},
        {L"mississippi", L"m*iss*pi", true},
        {L"Straße", L"STRASSE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qenStrUtil::MatchesWildcardPattern(c.text, c.pattern), c.match)
            << CW2A(c.text).str() << " ~ " << CW2A(c.pattern).str();
    // With the last argument false case counts, and A no longer fits a.
    EXPECT_FALSE(qenStrUtil::MatchesWildcardPattern(L"ABC", L"a*", false));
}

// GetSubStr counts fields from 1, substr from 0: index 1 of "1A2F|3B" is the second field. An
// index outside the text gives an empty string, just as a field that is really empty does (the
// third of "a;b;;d"), so a caller cannot tell the two apart by the result.
TEST(StrUtil, Fields)
{
    EXPECT_EQ(qenStrUtil::GetSubStr(L"a;b;;d", 1, L';'), L"a");
    EXPECT_EQ(qenStrUtil::GetSubStr(L"a;b;;d", 3, L';'), L"");
    EXPECT_EQ(qenStrUtil::GetSubStr(L"a;b;;d", 4, L';'), L"d");
    EXPECT_EQ(qenStrUtil::GetSubStr(L"a;b;;d", 5, L';'), L"");
    EXPECT_EQ(qenStrUtil::GetSubStr(L"a;b", 0, L';'), L"");
    EXPECT_EQ(substr(L"1A2F|3B", 1, L'|'), L"3B");
    EXPECT_EQ(substr(L"12.50", 0, L'.'), L"12");
    EXPECT_EQ(substr(L"12", 1, L'.'), L"");

    EXPECT_TRUE(qenStrUtil::BeginsWith(L"Halcore_140x64", L"HALCORE_", true));
    // Without the third argument the prefix has to agree in case as well.
    EXPECT_FALSE(qenStrUtil::BeginsWith(L"Halcore_140x64", L"HALCORE_"));
    EXPECT_FALSE(qenStrUtil::BeginsWith(L"Hal", L"Halcore"));
    EXPECT_EQ(qenStrUtil::GetLastChar(L"C:\\A\\"), L'\\');
    // An empty text gives the null character, so the result can be compared without looking at the
    // length first.
    EXPECT_EQ(qenStrUtil::GetLastChar(L""), L'\0');
    // Digits from separate places run together: 100 and 2 become 1002, and the minus is lost.
    EXPECT_EQ(qenStrUtil::removeAllNonNumeric(L"DN 100-x2"), L"1002");
    EXPECT_EQ(qenStrUtil::SubStrLeftFromLastOccurence(L"C:\\A\\b.dwg", L"\\"), L"C:\\A");
    EXPECT_EQ(qenStrUtil::SubStrRightFromLastOccurence(L"C:\\A\\b.dwg", L"\\"), L"b.dwg");
    // If the separator is missing, the whole text comes back, here and in the search for the first
    // occurrence below.
    EXPECT_EQ(qenStrUtil::SubStrRightFromLastOccurence(L"b.dwg", L"\\"), L"b.dwg");
    // A separator of several characters is cut out as one piece: the last "--" starts at index 4,
    // so the four characters "a--b" remain.
    EXPECT_EQ(qenStrUtil::SubStrLeftFromLastOccurence(L"a--b--c", L"--"), L"a--b");
    EXPECT_EQ(qenStrUtil::SubStrRightFromLastOccurence(L"Rohr\\DN 50", L'\\'), L"DN 50");  // a character
    EXPECT_EQ(qenStrUtil::SubStrLeftFromLastOccurence(L"a.b.c", L'.'), L"a.b");
    EXPECT_EQ(qenStrUtil::SubStrLeftFromFirstOccurence(L"DUCT_X_Y", L'_'), L"DUCT");
    EXPECT_EQ(qenStrUtil::SubStrLeftFromFirstOccurence(L"DUCT", L'_'), L"DUCT");
    // A separator at the very start leaves an empty text, unlike a missing one. An empty separator
    // is treated as missing.
    EXPECT_EQ(qenStrUtil::SubStrLeftFromFirstOccurence(L"_X", L"_"), L"");
    EXPECT_EQ(qenStrUtil::SubStrLeftFromFirstOccurence(L"a--b--c", L"--"), L"a");
    EXPECT_EQ(qenStrUtil::SubStrLeftFromFirstOccurence(L"abc", L""), L"abc");
}

TEST(StrUtil, WritesStringList)
{
    CStringArray lines;
    lines.Add(L"erste");
    lines.Add(L"zweite Zeile: Größe");
    const auto path = qentest::testPath("list.txt");
    ASSERT_TRUE(qenStrUtil::writeStringlistToFile(CString(path.c_str()), lines));
    // A bare newline ends the last line too, which is why the line appended below starts on its
    // own.
    EXPECT_EQ(qentest::readFile(path), "erste\nzweite Zeile: Größe\n");
    CStringList more;
    more.AddTail(L"dritte");
    // The final true appends, so the two lines already written stay. The new line is plain ASCII
    // and has the same bytes in code page 1252 as in UTF-8.
    ASSERT_TRUE(qenStrUtil::writeStringlistToFile(CString(path.c_str()), more, 1252, true));
    EXPECT_EQ(qentest::readFile(path), "erste\nzweite Zeile: Größe\ndritte\n");
    // A missing folder is not created on the way; the call reports false.
    EXPECT_FALSE(qenStrUtil::writeStringlistToFile(L"/no/such/folder/x.txt", lines));
}

// MSVC writes the innermost name first, g++ the outermost, so f@S@N becomes N, S, f. The return
// type is dropped: in acedGetVarDouble N is the double it returns, and just the const wchar_t*
// argument is left as PKw. A name without a leading question mark passes unchanged. An empty
// string means that the name has no translation, either because its kind is not handled or because
// the text breaks off.
TEST(StrUtil, DecoratedNamesBecomeGccSymbols)
{
    // Both schemes shorten repeats, but count differently. In setUCS the MSVC digit 1 repeats the
    // second argument, counted from 0. g++ counts the parts as well: the point, const point and
    // the reference to it take S_, S0_ and S1_, the vector takes S2_ to S4_, so the repeated
    // argument is S4_. In h the digits 3 and 4 are names instead: h, S, N, ErrorStatus, Acad are 0
    // to 4.
    const struct {
        const char* msvc;
        const char* gcc;
    } cases[] = {
        {"?getOrthomode@@YAHXZ", "_Z12getOrthomodev"},
        {"?setOrthomode@@YAXH@Z", "_Z12setOrthomodei"},
        {"?acedGetVarDouble@@YANPB_W@Z", "_Z16acedGetVarDoublePKw"},
        {"?acedActiveViewportId@@YA?AVAcDbObjectId@@XZ", "_Z20acedActiveViewportIdv"},
        {"?acedVports2VportTableRecords@@YA?AW4ErrorStatus@Acad@@XZ", "_Z28acedVports2VportTableRecordsv"},
        {"?activateAnschlussOsnap@@YAH_NPBVQenAnschluss@@000@Z", "_Z22activateAnschlussOsnapbPK12QenAnschlussbbb"},
        {"?getViewDir@ViewUtil@@YA?AVAcGeVector3d@@H@Z", "_ZN8ViewUtil10getViewDirEi"},
        {"?qenAcdbRToS@@YAHNHHPAD@Z", "_Z11qenAcdbRToSdiiPc"},
        {"?registerModule@BaseUiWrappers@@YAXPEAUHINSTANCE__@@@Z", "_ZN14BaseUiWrappers14registerModuleEP11HINSTANCE__"},
        {"?setUCS@@YAXABVAcGePoint3d@@ABVAcGeVector3d@@11@Z", "_Z6setUCSRK11AcGePoint3dRK12AcGeVector3dS4_S4_"},
        {"?f@S@N@@QEBAXH@Z", "_ZNK1N1S1fEi"},
        {"?g@S@N@@SAX_JPEBD1@Z", "_ZN1N1S1gElPKcS2_"},
        {"?h@S@N@@QEAAXW4ErrorStatus@Acad@@PEAW434@@Z", "_ZN1N1S1hEN4Acad11ErrorStatusEPS2_"},
        {"?vf@@YAHPEBDZZ", "_Z2vfPKcz"},
        {"?refs@@YAXAEAHAEBHAEAPEAH_K@Z", "_Z4refsRiRKiRPim"},
        {"acrxEntryPoint", "acrxEntryPoint"},
        {"??0CFoo@@QEAA@XZ", ""},                    // constructor
        {"??$max@H@@YAHHH@Z", ""},                   // function template
        {"?nt@@YAXV?$A@$0A@@@@Z", ""},               // non-type template argument
        {"?cb@@YAXP6AXH@Z@Z", ""},                   // function pointer
        {"?broken@@YAH", ""},
    };
    // The MSVC name goes into the message because several rows expect the same empty result.
    for (const auto& c : cases)
        EXPECT_EQ(qenStrUtil::translateDecoratedName(c.msvc), c.gcc) << c.msvc;
}

// Decorations made by a compiler for the MSVC target from declarations of the class library's
// shapes (ATL::CStringT<C, StrTraitMFC_DLL<C, ATL::ChTraitsCRT<C>>>, CArray<T, const T&>,
// std::map with its defaults); the g++ symbols from the same declarations over our types.
TEST(StrUtil, DecoratedTemplateNamesBecomeGccSymbols)
{
    // CStringT keeps just its character type, as the g++ class has no traits argument; CArray and
    // std::map keep their arguments. MSVC restarts its count of names inside a template: in
    // exportParameter V1@ is qenAttribute, because CArray is 0 there. For g++ the bare template
    // name is a substitution too: in f1 S_ is CStringT and S0_ is CStringT<wchar_t>, so the char
    // string is written S_IcE and its repeat is S4_.
    const struct {
        const char* msvc;
        const char* gcc;
    } cases[] = {
        {"?resetProject@CBlockNameMapper@@SAXW4enModuletype@CADWrapper@@@Z",
         "_ZN16CBlockNameMapper12resetProjectEN10CADWrapper12enModuletypeE"},
        {"?getInsertNameOrTecId@CBlockNameMapper@@SA?AV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@"
         "ATL@@W4enModuletype@CADWrapper@@AEBV23@@Z",
         "_ZN16CBlockNameMapper20getInsertNameOrTecIdEN10CADWrapper12enModuletypeERK8CStringTIwE"},
        {"?getTecInfoFor@TecUtils@@SAPEAVTecInfo@@W4enModuletype@CADWrapper@@AEBV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?"
         "$ChTraitsCRT@_W@ATL@@@@@ATL@@@Z",
         "_ZN8TecUtils13getTecInfoForEN10CADWrapper12enModuletypeERK8CStringTIwE"},
        {"?exportParameter@ParameterExport@@SAHAEBV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@"
         "AEAV?$map@HPEAV?$CArray@VqenAttribute@@AEBV1@@@U?$less@H@std@@V?$allocator@U?$pair@$$CBHPEAV?$CArray@"
         "VqenAttribute@@AEBV1@@@@std@@@3@@std@@@Z",
         "_ZN15ParameterExport15exportParameterERK8CStringTIwERSt3mapIiP6CArrayI12qenAttributeRKS6_ESt4lessIiESaISt4"
         "pairIKiSA_EEE"},
        {"?f1@@YAXAEBV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@PEAV12@AEBV?$CStringT@DV?$"
         "StrTraitMFC_DLL@DV?$ChTraitsCRT@D@ATL@@@@@2@V32@@Z",
         "_Z2f1RK8CStringTIwEPS0_RKS_IcES4_"},
        {"?f2@@YAXAEAV?$CArray@HAEBH@@V?$CArray@NAEBN@@AEBV1@@Z", "_Z2f2R6CArrayIiRKiES_IdRKdERKS2_"},
        {"?f3@@YAXAEAV?$map@HHU?$less@H@std@@V?$allocator@U?$pair@$$CBHH@std@@@2@@std@@U?$pair@HH@2@PEAU32@@Z",
         "_Z2f3RSt3mapIiiSt4lessIiESaISt4pairIKiiEEES2_IiiEPS8_"},
        {"?f@?$S@H@N@@SAXU12@AEBH@Z", "_ZN1N1SIiE1fES1_RKi"},  // member of a namespace's template
        {"?g@@YAXPEAU?$S@U?$S@H@N@@@N@@AEAU?$S@H@2@@Z", "_Z1gPN1N1SINS0_IiEEEERS1_"},
        {"?h@@YAXAEAU?$pair@V?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@V12@@std@@V?$CStringT@_WV?"
         "$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@@Z",
         "_Z1hRSt4pairI8CStringTIwES1_ES1_"},
        {"?broken@@YAXV?$CArray@H@Z", ""},  // arguments without their end
    };
    for (const auto& c : cases)
        EXPECT_EQ(qenStrUtil::translateDecoratedName(c.msvc), c.gcc) << c.msvc;
}

// A placeholder such as 2!%s takes the argument of that number wherever it stands; one without a
// number takes the next in turn. Bars and other text around the placeholders are copied as they
// are.
TEST(Format, FormatTextAndFriends)
{
    EXPECT_EQ(FormatText(L"<1!%s|2!%s>", L"DN 100", CString(L"100")), L"<DN 100|100>");
    EXPECT_EQ(FormatText(L"<1!%s||2!%s>", L"a", L"b"), L"<a||b>");
    EXPECT_EQ(FormatText(L"2!%s vor 1!%s", L"eins", L"zwei"), L"zwei vor eins");
    EXPECT_EQ(FormatText(L"%.20g", 2.5), L"2.5");
    // The int 16 has to be converted to a double for %.20g, as printf itself would misread an int
    // there.
    EXPECT_EQ(FormatText(L"%.20g-%.20g", 6.0, 16), L"6-16");
    // The text "12.25" is converted to a number because the placeholder asks for one. 12.25 lies
    // exactly between 12.2 and 12.3 and goes to the even digit.
    EXPECT_EQ(FormatText(L"1!%.1f mm, 100%%", L"12.25"), L"12.2 mm, 100%");
    EXPECT_EQ(FormatText(L"1!%s", 2.5), L"2.5");
    EXPECT_EQ(FormatText(L"[%s][%d]"), L"[][0]");  // unused parameters
    EXPECT_EQ(FormatText(L"Der Parameter \"1!%s\" ist doppelt (\"2!%s\").", L"X", L"X"),
              L"Der Parameter \"X\" ist doppelt (\"X\").");

    EXPECT_EQ(sformat(L"%s=%d", L"n", 5), L"n=5");
    EXPECT_EQ(sformat("%s=%.1f", "ä", 0.25), L"ä=0.2");
    // 1 << 40 needs more than 32 bits, so a value cut to an int would show up. I64 is the
    // Microsoft spelling of the 64-bit size.
    EXPECT_EQ(CString(CStringFormat(L"%I64d mm", static_cast<long long>(1) << 40)), L"1099511627776 mm");

    EXPECT_EQ(StringUtils::DoubleToString(2.5), L"2.5");
    EXPECT_EQ(StringUtils::DoubleToString(0.1), L"0.1");
    EXPECT_EQ(StringUtils::DoubleToString(100), L"100");
    // Rounding to two places gives 2.50, then the zeros at the end are dropped. A small negative
    // number that rounds to zero loses its sign as well.
    EXPECT_EQ(StringUtils::DoubleToString(2.504, 2), L"2.5");
    EXPECT_EQ(StringUtils::DoubleToString(-0.0001, 2), L"0");
    EXPECT_EQ(StringUtils::DoubleToString(12, 3), L"12");
}
