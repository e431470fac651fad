/*
 * Runs the registry functions against a store kept in the file that QEN_REGISTRY_FILE names, and
 * checks both what the calls return and what the file holds. The helpers create keys, write values
 * and read them back through handles of their own, so a result does not depend on the handle that
 * wrote it. Changes reach the file when the open keys are closed or the process ends, which makes
 * closing handles part of several tests. The export tests turn a key into regedit text and compare
 * it with a fixed string or with the output of an outside reader.
 */
#include <win/CodePage.h>
#include <win/Path.h>
#include <win/Registry.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Creates the missing keys along the path too, and opens the key if it exists. The caller owns the
// handle and must close it. EXPECT is used because ASSERT cannot return from a function that
// yields a value; on failure the handle may be null.
HKEY create(HKEY root, const wchar_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  return key;
}

void setString(HKEY key, const wchar_t* name, const std::wstring& text) {
  // The size is in bytes and includes the terminating null: "first" is 6 characters, or 24 bytes
  // with a four-byte wchar_t. A failed ASSERT leaves just this helper, and the calling test goes
  // on.
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
}

void setDword(HKEY key, const wchar_t* name, DWORD value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
}

// The two marker strings let a test tell a missing key from a missing value. Text that does not
// fit the buffer with its null is also reported as no value. A null name reads the default value.
std::wstring getString(HKEY root, const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
  wchar_t buffer[256] = L"";
  DWORD size = sizeof(buffer), type = 0;
  const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? std::wstring(buffer) : L"<no value>";
}

// A null path lists the keys directly below root. A key that cannot be opened gives an empty list,
// the same as a key without sub-keys.
std::vector<std::wstring> subKeys(HKEY root, const wchar_t* path) {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // The length is both input and output, so it must be reset for each key; otherwise one short
    // name would make the buffer look too small for the next.
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  return names;
}

}  // namespace

TEST(Registry, NamesIgnoreCaseAndKeepIt) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\MixedCase\\");
  setString(key, L"Name", L"first");
  setString(key, L"NAME", L"second");  // the same value
  // beta is created before Alpha so that the listing below shows sorting by name, not order of
  // creation.
  HKEY b = create(key, L"beta"), a = create(key, L"Alpha"), again = nullptr;
  DWORD disposition = 0;
  // Another spelling of an existing path must open that key and create nothing, which the
  // disposition reports.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\wow6432node\\mixedcase\\ALPHA", 0,
                                           nullptr, 0, KEY_READ, nullptr, &again, &disposition));
  EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
  for (HKEY k : {a, b, again, key}) EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(k));

  EXPECT_EQ(L"second", getString(HKEY_LOCAL_MACHINE, L"software\\WOW6432NODE\\mixedCASE", L"name"));
  EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"beta"}), subKeys(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\MixedCase"));
  // The spelling of the first creation is kept, whatever case later calls used. The check also
  // needs a registry that was empty when the test began.
  EXPECT_EQ((std::vector<std::wstring>{L"Software"}), subKeys(HKEY_LOCAL_MACHINE, nullptr));
  HKEY none = nullptr;
  // The key exists under the machine root only, so the user root must not find it.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &none));
  // An empty name between two backslashes is refused as a bad path, not skipped, although a single
  // trailing backslash was accepted above.
  EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\\\Wow6432Node", 0, KEY_READ, &none));
}

TEST(Registry, InfoEnumerationAndEveryValueType) {
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Types");
  // The length must be given, since the text contains nulls: 3 + 1 + 3 + 1 and the final null make
  // 9 characters.
  const std::wstring multi(L"one\0two\0\0", 9);
  const ULONGLONG q = 0x1122334455667788ULL;
  const BYTE bin[] = {0, 1, 2, 0xFF};
  // The default value has an empty name, yet it counts and enumerates like the others.
  setString(key, nullptr, L"default");
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                                          static_cast<DWORD>(multi.size() * sizeof(wchar_t))));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&q), 8));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Binary", 0, REG_BINARY, bin, 4));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"None", 0, REG_NONE, nullptr, 0));
  setDword(key, L"D", 9);
  RegCloseKey(create(key, L"A much longer sub-key name"));

  DWORD subs = 0, longestKey = 0, values = 0, longestName = 0, longestData = 0;
  FILETIME written{};
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subs, &longestKey, nullptr, &values,
                                            &longestName, &longestData, nullptr, &written));
  EXPECT_EQ(1u, subs);
  // Lengths of names are in characters without the null, while the longest data below is in bytes.
  EXPECT_EQ(26u, longestKey);
  EXPECT_EQ(6u, values);
  EXPECT_EQ(6u, longestName);  // "Binary"
  // Nine characters of Multi beat the eight of "default" with its null.
  EXPECT_EQ(multi.size() * sizeof(wchar_t), longestData);
  // The high half passes zero about seven minutes after the start of 1601, so zero would mean that
  // no time was stored.
  EXPECT_NE(0u, written.dwHighDateTime);

  // Values enumerate in the order of creation, with their types and data.
  const std::vector<std::pair<std::wstring, DWORD>> expected{
      {L"", REG_SZ}, {L"Multi", REG_MULTI_SZ}, {L"Q", REG_QWORD}, {L"Binary", REG_BINARY}, {L"None", REG_NONE}, {L"D", REG_DWORD}};
  for (DWORD i = 0; i < expected.size(); ++i) {
    wchar_t name[16];
    DWORD length = 16, type = 0, size = 0;
    // With a null data pointer the call succeeds and does not copy the data.
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size));
    EXPECT_EQ(expected[i].first, std::wstring(name, length));
    EXPECT_EQ(expected[i].second, type);
  }
  wchar_t name[16];
  DWORD length = 16;
  // Six values have the indexes 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueW(key, 6, name, &length, nullptr, nullptr, nullptr, nullptr));
  // Room for one character and the null, too little for "Multi".
  length = 2;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr));

  ULONGLONG back = 0;
  DWORD size = 4, type = 0;
  // Four bytes are too few for a REG_QWORD. The call fails but sets size to the 8 bytes needed, so
  // the next call can use size as it stands.
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, L"q", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"q", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size));
  EXPECT_EQ(q, back);
  std::vector<wchar_t> m(16);
  size = static_cast<DWORD>(m.size() * sizeof(wchar_t));
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"MULTI", nullptr, &type, reinterpret_cast<BYTE*>(m.data()), &size));
  EXPECT_EQ(multi, std::wstring(m.data(), size / sizeof(wchar_t)));
  // All output pointers may be null when just the existence of a value is asked.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, L"missing", nullptr, nullptr, nullptr, nullptr));
  RegCloseKey(key);
}

TEST(Registry, DeletingValuesKeysAndTrees) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Del");
  RegCloseKey(create(key, L"Leaf"));
  RegCloseKey(create(key, L"Tree\\Deep\\Deeper"));
  setString(key, L"V", L"x");
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, L"v"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, L"v"));
  // RegDeleteKeyW refuses a key that still has sub-keys; Leaf has none and goes.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(key, L"Tree"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key, L"LEAF"));

  HKEY deep = nullptr;
  // Opened before its tree is deleted, to show that the handle outlives the key: other calls
  // answer ERROR_KEY_DELETED, but it still has to be closed, and only once.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(key, L"Tree\\Deep", 0, KEY_READ, &deep));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(key, L"tree"));
  EXPECT_EQ(ERROR_KEY_DELETED, RegQueryInfoKeyW(deep, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(deep));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(deep));
  EXPECT_TRUE(subKeys(HKEY_LOCAL_MACHINE, L"Software\\Del").empty());

  setString(key, L"W", L"y");
  RegCloseKey(create(key, L"Again"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(key, nullptr));  // empties the key, keeps it
  // Starting from 9 shows that the call wrote both zeros.
  DWORD subs = 9, values = 9;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subs, nullptr, nullptr, &values, nullptr,
                                            nullptr, nullptr, nullptr));
  EXPECT_EQ(0u, subs + values);
  // The tree of a whole root cannot be emptied.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteTreeW(HKEY_LOCAL_MACHINE, L""));
  RegCloseKey(key);
}

// HKEY_CLASSES_ROOT merges Software\Classes of both roots. The same key on both sides is needed to
// see which one wins.
TEST(Registry, ClassesRootIsTheUsersOverTheMachinesClasses) {
  HKEY machine = create(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.dwg");
  setString(machine, nullptr, L"machine");
  setString(machine, L"Only", L"machine only");
  RegCloseKey(machine);
  HKEY user = create(HKEY_CURRENT_USER, L"Software\\Classes\\.dwg");
  setString(user, nullptr, L"user");
  RegCloseKey(user);
  RegCloseKey(create(HKEY_CURRENT_USER, L"Software\\Classes\\.user"));

  EXPECT_EQ(L"user", getString(HKEY_CLASSES_ROOT, L".DWG", nullptr));
  // The merge works per value: the user's key has no "Only", so the machine's value shows through.
  EXPECT_EQ(L"machine only", getString(HKEY_CLASSES_ROOT, L".dwg", L"only"));
  // A key found on both sides is listed once.
  EXPECT_EQ((std::vector<std::wstring>{L".dwg", L".user"}), subKeys(HKEY_CLASSES_ROOT, nullptr));

  HKEY fresh = create(HKEY_CLASSES_ROOT, L".new");  // new keys go to the machine's side
  setString(fresh, nullptr, L"n");
  RegCloseKey(fresh);
  EXPECT_EQ(L"n", getString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.new", nullptr));
  HKEY existing = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, L".dwg", 0, KEY_WRITE, &existing));
  setString(existing, L"Written", L"w");  // the key exists on the user's side
  RegCloseKey(existing);
  EXPECT_EQ(L"w", getString(HKEY_CURRENT_USER, L"Software\\Classes\\.dwg", L"Written"));
  // The machine's key of the same name must stay untouched.
  EXPECT_EQ(L"<no value>", getString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.dwg", L"Written"));
}

TEST(Registry, KeptInTheFileNamedBySetting) {
  const std::filesystem::path file = qentest::testPath("registry.dat");
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Kept");
  // Tab and newline separate fields and lines in the file, so the name proves that such characters
  // are escaped on writing and restored on reading.
  setString(key, L"Tab\tand\nline%", L"v");
  EXPECT_FALSE(std::filesystem::exists(file));  // a key is still open
  RegCloseKey(key);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Searching backwards from position 0 can match at the start only, so this tests the prefix.
  EXPECT_EQ(0u, qentest::readFile(file).rfind("QENREG 1\n", 0));

  // Another registry file, then this one again: read from the file.
  const std::string other = qentest::testPath("other.dat").string();
  // The variable is looked at again by later calls, so changing it swaps the whole registry while
  // the process runs.
  setenv("QEN_REGISTRY_FILE", other.c_str(), 1);
  EXPECT_EQ(L"<no key>", getString(HKEY_CURRENT_USER, L"Software\\Kept", L"Tab\tand\nline%"));
  setenv("QEN_REGISTRY_FILE", file.c_str(), 1);
  EXPECT_EQ(L"v", getString(HKEY_CURRENT_USER, L"Software\\Kept", L"tab\tAND\nline%"));

  // Written by another process: read again.
  std::string text = qentest::readFile(file);
  // The last tab stands before the data of the last value, which is written as hex. Each w is 77
  // and three zero bytes, and with the null that makes 12 bytes or 24 digits.
  const size_t v = text.rfind('\t');
  text.replace(v + 1, std::string::npos, "770000007700000000000000\n");  // L"ww" as wchar_t
  qentest::writeFile("registry.dat", text);
  // The file changed behind the process, so the value read before must not be answered from
  // memory.
  EXPECT_EQ(L"ww", getString(HKEY_CURRENT_USER, L"Software\\Kept", L"Tab\tand\nline%"));

  // A damaged file answers an error and stays as it was.
  qentest::writeFile("registry.dat", "QENREG 1\nK\t5\t0\tbroken\n");
  HKEY k = nullptr;
  EXPECT_EQ(ERROR_REGISTRY_CORRUPT, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\X", 0, nullptr, 0, KEY_WRITE,
                                                    nullptr, &k, nullptr));
  // A file that cannot be read must not be replaced by a new, nearly empty registry.
  EXPECT_EQ("QENREG 1\nK\t5\t0\tbroken\n", qentest::readFile(file));
}

TEST(Registry, TestHookFailsTheNthWrite) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Hook");
  // Counting starts at this call: the first write passes, the second fails and the third passes
  // again, since the hook fires once. The failed value leaves no trace, so two values remain.
  qenwin::failRegistryWrite(2);
  setDword(key, L"First", 1);
  const DWORD two = 2;
  EXPECT_EQ(ERROR_WRITE_FAULT, RegSetValueExW(key, L"Second", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4));
  setDword(key, L"Third", 3);
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(2u, values);
  // Creating a key counts as a write too, and the failed creation must leave no sub-key behind.
  qenwin::failRegistryWrite(1);
  HKEY sub = nullptr;
  EXPECT_EQ(ERROR_WRITE_FAULT, RegCreateKeyExW(key, L"Sub", 0, nullptr, 0, KEY_WRITE, nullptr, &sub, nullptr));
  EXPECT_TRUE(subKeys(key, nullptr).empty());
  RegCloseKey(key);
}

TEST(RegistryExport, RegeditTextSortedInUtf16) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Exp");
  // Values and sub-keys are created out of order on purpose. In the export the default value comes
  // first, then names sorted without regard to case, so "b" stands before "Bin".
  setDword(key, L"b", 9);
  setString(key, L"A \"q\" \\", L"C:\\x");
  setString(key, nullptr, L"");
  const BYTE bin[] = {1, 2};
  RegSetValueExW(key, L"Bin", 0, REG_BINARY, bin, 2);
  RegCloseKey(create(key, L"zeta"));
  RegCloseKey(create(key, L"Alpha"));
  RegCloseKey(key);

  std::string bytes;
  // The path is given in lower case, but the headers must show the stored spelling.
  ASSERT_EQ(ERROR_SUCCESS, qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, L"software\\exp", bytes));
  // Stops the test here if the byte order mark is missing, as cutting off two bytes below would
  // throw on a shorter string.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  const std::wstring text = qenwin::utf16LeToWide(bytes.substr(2));
  // Quotes and backslashes are escaped in names and in text, and a DWORD is padded to eight
  // digits.
  EXPECT_EQ(L"Windows Registry Editor Version 5.00\r\n\r\n"
            L"[HKEY_LOCAL_MACHINE\\Software\\Exp]\r\n"
            L"@=\"\"\r\n"
            L"\"A \\\"q\\\" \\\\\"=\"C:\\\\x\"\r\n"
            L"\"b\"=dword:00000009\r\n"
            L"\"Bin\"=hex:01,02\r\n"
            L"\r\n"
            L"[HKEY_LOCAL_MACHINE\\Software\\Exp\\Alpha]\r\n\r\n"
            L"[HKEY_LOCAL_MACHINE\\Software\\Exp\\zeta]\r\n\r\n",
            text);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\Missing", bytes));
}

namespace {

// The lines the regedit reader of Win::Hivex prints for a key (see tests/fixture/RegImport.pl).
void describe(HKEY key, const std::string& path, std::vector<std::string>& lines) {
  // Names and data are printed as hex so that blanks, slashes and line breaks in them cannot blur
  // the fields: byte E4 gives digits 14 and 4, "e4". The unsigned type matters, as a negative char
  // would index outside the digits.
  auto hex = [](const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    return out;
  };
  auto utf8 = [](const std::wstring& text) { return qenwin::wideToCodePage(text, CP_UTF8); };
  lines.push_back("K " + path);
  wchar_t name[300];
  std::vector<BYTE> data(4096);
  for (DWORD i = 0;; ++i) {
    // Both sizes are overwritten by each call and must be reset. The loop ends on any error, not
    // just at the end of the list, so names and data used here have to fit these buffers.
    DWORD length = 300, type = 0, size = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    std::string bytes(data.begin(), data.begin() + size);
    // Text is held as wchar_t but exported as UTF-16, so it is converted to let both sides show
    // the same bytes.
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ)
      bytes = qenwin::wideToUtf16Le(std::wstring(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t)));
    lines.push_back("V " + path + " " + hex(utf8(std::wstring(name, length))) + " " + std::to_string(type) + " " + hex(bytes));
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = 300;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(key, name, 0, KEY_READ, &sub));
    // The path grows by the hex name at each level, so every line tells its full place in the
    // tree.
    describe(sub, path + "/" + hex(utf8(std::wstring(name, length))), lines);
    RegCloseKey(sub);
  }
}

}  // namespace

TEST(RegistryExport, ReadBackByTheRegeditReaderOfHivex) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Hivex");
  // ä and the euro sign check that text beyond ASCII survives the export.
  setString(key, nullptr, L"default \x00e4\x20ac");
  setString(key, L"with \"quotes\" and \\", L"C:\\Program Files\\\"x\"");
  setString(key, L"empty", L"");
  const std::wstring multi(L"first\0second line\0\0", 20);
  // A list without entries is a single null.
  const std::wstring emptyMulti(L"\0", 1);
  const std::wstring expand = L"%ProgramData%\\qeNtar";
  RegSetValueExW(key, L"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                 static_cast<DWORD>(multi.size() * sizeof(wchar_t)));
  RegSetValueExW(key, L"EmptyMulti", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(emptyMulti.data()),
                 static_cast<DWORD>(emptyMulti.size() * sizeof(wchar_t)));
  RegSetValueExW(key, L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                 static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
  setDword(key, L"Dword", 0xDEADBEEF);
  const ULONGLONG q = 0x0102030405060708ULL;
  RegSetValueExW(key, L"Qword", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&q), 8);
  std::vector<BYTE> big(100);
  // The cast keeps the low byte, so the values wrap: i = 37 gives 259, stored as 3.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  RegSetValueExW(key, L"Binary", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
  RegSetValueExW(key, L"None", 0, REG_NONE, nullptr, 0);
  const BYTE big5[] = {0, 0, 0, 1};
  RegSetValueExW(key, L"BigEndian", 0, REG_DWORD_BIG_ENDIAN, big5, 4);
  // Quotes and brackets in a key name must not confuse the reader, which finds keys by their
  // bracketed header lines.
  HKEY sub = create(key, L"Sub \"key\" [1]");
  setDword(sub, L"x", 1);
  RegCloseKey(create(sub, L"Leaf"));
  RegCloseKey(sub);

  std::vector<std::string> expected;
  describe(key, "", expected);
  // Values enumerate in order of creation, while the reader's output is compared as it stands. Its
  // lines therefore have to arrive in this sorted order.
  std::sort(expected.begin(), expected.end());
  RegCloseKey(key);

  const std::string reg = qentest::testPath("export.reg").string(), utf8 = qentest::testPath("export.txt").string(),
                    out = qentest::testPath("imported.txt").string();
  // This overload writes to a file and takes its name in Windows form.
  ASSERT_EQ(ERROR_SUCCESS, qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\Hivex",
                                                     qenwin::toWindowsPath(reg).c_str()));
  // Needs iconv, and below it perl with Win::Hivex, on the machine. The paths stand in single
  // quotes for the shell, so the test folder must not contain one; the quotes also keep the
  // backslashes of the key name.
  ASSERT_EQ(0, std::system(("iconv -f UTF-16LE -t UTF-8 '" + reg + "' > '" + utf8 + "'").c_str()));
  ASSERT_EQ(0, std::system(("perl '" + std::string(QEN_REG_IMPORT) + "' '" + utf8 + "' 'HKEY_LOCAL_MACHINE\\Software\\Hivex' > '" + out + "'").c_str()));
  std::string text = qentest::readFile(out);
  std::vector<std::string> imported;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    imported.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(expected, imported);
}

TEST(Registry, ChangesOfAnOpenKeyReachTheFileWhenTheProcessEnds) {
  const std::string file = qentest::testPath("child.dat").string();
  // The statement runs in a child process, so its environment and open handle do not touch this
  // one. It has to leave through std::exit, which still runs exit handlers and static destructors;
  // _exit would skip them.
  ASSERT_EXIT(
      {
        setenv("QEN_REGISTRY_FILE", file.c_str(), 1);
        HKEY key = create(HKEY_CURRENT_USER, L"Software\\Leaked");
        setDword(key, L"V", 5);
        std::exit(0);  // the handle is never closed
      },
      ::testing::ExitedWithCode(0), "");
  // Set again because the child's setting ended with it. Finding the key shows that the change was
  // saved without a close.
  setenv("QEN_REGISTRY_FILE", file.c_str(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Leaked", 0, KEY_READ, &key));
  RegCloseKey(key);
}
