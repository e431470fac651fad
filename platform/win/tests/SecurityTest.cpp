/*
 * Checks the Win32 security calls on accounts, access lists and file descriptors against fixed
 * sizes, counts and error codes. The last test takes a file's descriptor from its self-relative
 * form to the absolute one, adds an entry, stores it and reads it back, then switches the
 * QEN_SECURITY_FILE environment variable to show where the stored data lives. fileW, descriptorOf
 * and daclIn serve that test: they make the file, read its descriptor and find the access list
 * inside it.
 */
#include <win/FileApi.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/Security.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring fileW(const std::string& relative) {
  return qenwin::toWindowsPath(qentest::writeFile(relative, "x").string());
}

// Asks twice: the first call passes no buffer and must fail with ERROR_INSUFFICIENT_BUFFER,
// leaving the size in needed, and the second fills a buffer of that size. The result is
// self-relative, so its parts lie inside the vector.
std::vector<BYTE> descriptorOf(const std::wstring& path) {
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, nullptr, 0, &needed));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  std::vector<BYTE> sd(needed);
  EXPECT_TRUE(GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, sd.data(), needed, &needed));
  return sd;
}

// The returned pointer points into sd, so it holds only while that vector is neither destroyed nor
// resized. Null means that the descriptor has no DACL or a null one.
PACL daclIn(std::vector<BYTE>& sd) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  EXPECT_TRUE(GetSecurityDescriptorDacl(sd.data(), &present, &acl, &defaulted));
  return present ? acl : nullptr;
}

}  // namespace

TEST(Security, AccountsByIdentifierAndName) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_POWER_USERS, 0, 0, 0, 0,
                                       0, 0, &sid));
  // A SID takes 8 bytes and 4 more for each subauthority: 8 + 2 * 4 = 16.
  EXPECT_EQ(16u, GetLengthSid(sid));
  wchar_t name[32], domain[32];
  DWORD nameLength = 3, domainLength = 32;
  SID_NAME_USE use{};
  EXPECT_FALSE(LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  // Three characters were too few, so the failed call reports the size needed: 11 characters of
  // the name and the closing zero.
  EXPECT_EQ(12u, nameLength);
  // nameLength now holds the 12 from the failed call, which is enough for the name.
  ASSERT_TRUE(LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use));
  EXPECT_EQ(std::wstring(L"Power Users"), name);
  EXPECT_EQ(std::wstring(L"BUILTIN"), domain);
  EXPECT_EQ(SidTypeAlias, use);

  // Room for the longest SID, with 15 subauthorities: 8 + 15 * 4 = 68 bytes.
  BYTE back[68];
  DWORD size = sizeof(back);
  // The lookups write a length back into domainLength, so it is set to the full buffer again
  // before each further call.
  domainLength = 32;
  // Names match whatever their case, and the domain may stand before a backslash.
  ASSERT_TRUE(LookupAccountNameW(nullptr, L"builtin\\POWER USERS", back, &size, domain, &domainLength, &use));
  EXPECT_TRUE(EqualSid(sid, back));
  FreeSid(sid);
  size = sizeof(back);
  domainLength = 32;
  EXPECT_FALSE(LookupAccountNameW(nullptr, L"PowerUsers", back, &size, domain, &domainLength, &use));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NONE_MAPPED), GetLastError());
  domainLength = 32;
  ASSERT_TRUE(LookupAccountNameW(nullptr, L"everyone", back, &size, domain, &domainLength, &use));
  // One subauthority: 8 + 4 = 12 bytes.
  EXPECT_EQ(12u, GetLengthSid(back));
}

TEST(Security, ListsInsertAndMeasureTheirEntries) {
  BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  std::vector<BYTE> buffer(40);
  auto* acl = reinterpret_cast<PACL>(buffer.data());
  ASSERT_TRUE(InitializeAcl(acl, 40, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 1, everyone));
  ACL_SIZE_INFORMATION info{};
  ASSERT_TRUE(GetAclInformation(acl, &info, sizeof(info), AclSizeInformation));
  EXPECT_EQ(1u, info.AceCount);
  // The list's own header takes 8 bytes and the entry 20 (4 of header, 4 of mask, 12 of SID), so
  // 28 of the 40 bytes are used and 12 are free.
  EXPECT_EQ(28u, info.AclBytesInUse);
  EXPECT_EQ(12u, info.AclBytesFree);
  // Another entry needs 20 bytes and only 12 are left.
  EXPECT_FALSE(AddAccessDeniedAce(acl, ACL_REVISION, 2, everyone));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED), GetLastError());

  buffer.assign(64, 0);
  // assign may have moved the storage, so the pointer is taken anew.
  acl = reinterpret_cast<PACL>(buffer.data());
  InitializeAcl(acl, 64, ACL_REVISION);
  AddAccessAllowedAce(acl, ACL_REVISION, 1, everyone);
  std::vector<BYTE> deny(20);
  LPVOID first = nullptr;
  GetAce(acl, 0, &first);
  // Allowing and denying entries have the same layout, so a copy with another type byte makes a
  // valid denying entry.
  std::memcpy(deny.data(), first, 20);
  reinterpret_cast<ACE_HEADER*>(deny.data())->AceType = ACCESS_DENIED_ACE_TYPE;
  // Index 0 inserts at the front and moves the allowing entry to index 1.
  ASSERT_TRUE(AddAce(acl, ACL_REVISION, 0, deny.data(), 20));
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  EXPECT_EQ(ACCESS_DENIED_ACE_TYPE, static_cast<ACE_HEADER*>(ace)->AceType);
  ASSERT_TRUE(GetAce(acl, 1, &ace));
  EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, static_cast<ACE_HEADER*>(ace)->AceType);
  EXPECT_FALSE(GetAce(acl, 2, &ace));
}

TEST(Security, DescriptorsOfPathsAreKeptInTheSecurityFile) {
  const std::wstring file = fileW("a.txt");
  std::vector<BYTE> sd = descriptorOf(file);
  PACL acl = daclIn(sd);
  ASSERT_NE(nullptr, acl);
  EXPECT_EQ(3u, acl->AceCount);  // the default list
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityW(L"C:\\missing", DACL_SECURITY_INFORMATION, nullptr, 0, &needed));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  // Absolute form: the sizes first, then the parts.
  DWORD a = 0, d = 0, s = 0, o = 0, g = 0;
  EXPECT_FALSE(MakeAbsoluteSD(sd.data(), nullptr, &a, nullptr, &d, nullptr, &s, nullptr, &o, nullptr, &g));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(sizeof(SECURITY_DESCRIPTOR), a);
  EXPECT_EQ(acl->AclSize, d);
  EXPECT_EQ(16u, o);
  std::vector<BYTE> abs(a), dacl(d), owner(o);
  // descriptorOf asks for the owner and the DACL only, so the group and the system list get no
  // buffer. The absolute descriptor points into dacl and owner, which must outlive its use.
  ASSERT_TRUE(MakeAbsoluteSD(sd.data(), abs.data(), &a, reinterpret_cast<PACL>(dacl.data()), &d, nullptr, &s,
                             owner.data(), &o, nullptr, &g));
  auto* absolute = reinterpret_cast<SECURITY_DESCRIPTOR*>(abs.data());
  BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  // The entry to add takes 20 bytes. AclSize has to be raised with the buffer, or the list would
  // still count as full.
  std::vector<BYTE> bigger(d + 20);
  std::memcpy(bigger.data(), dacl.data(), d);
  reinterpret_cast<PACL>(bigger.data())->AclSize = static_cast<WORD>(bigger.size());
  ASSERT_TRUE(AddAccessDeniedAce(reinterpret_cast<PACL>(bigger.data()), ACL_REVISION, 1, everyone));
  // The descriptor keeps a pointer to bigger and no copy, so bigger must live until the last
  // SetFileSecurityW below.
  ASSERT_TRUE(SetSecurityDescriptorDacl(absolute, TRUE, reinterpret_cast<PACL>(bigger.data()), FALSE));

  // Found by name in "ADVAPI32"; only inheritance and protection bits.
  using Fn = BOOL (*)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL, SECURITY_DESCRIPTOR_CONTROL);
  auto setControl = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"advapi32"), "SetSecurityDescriptorControl"));
  ASSERT_NE(nullptr, setControl);
  EXPECT_FALSE(setControl(absolute, SE_DACL_PRESENT, 0));
  ASSERT_TRUE(setControl(absolute, SE_DACL_AUTO_INHERIT_REQ, SE_DACL_AUTO_INHERIT_REQ));
  ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, absolute));

  std::vector<BYTE> again = descriptorOf(file);
  EXPECT_EQ(4u, daclIn(again)->AceCount);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(again.data(), &control, &revision);
  // SE_SELF_RELATIVE is set because the descriptor comes back as one block, although an absolute
  // one was stored.
  EXPECT_EQ(SE_DACL_PRESENT | SE_DACL_AUTO_INHERIT_REQ | SE_SELF_RELATIVE, control);

  // Another security file knows nothing of it; many changes keep the file small.
  const std::string kept = qentest::testPath("security.dat").string();
  // The next read must follow the new value, so the same path shows the default list of three
  // again.
  setenv("QEN_SECURITY_FILE", qentest::testPath("other.dat").c_str(), 1);
  std::vector<BYTE> other = descriptorOf(file);
  EXPECT_EQ(3u, daclIn(other)->AceCount);
  setenv("QEN_SECURITY_FILE", kept.c_str(), 1);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, absolute));
  std::vector<BYTE> last = descriptorOf(file);
  EXPECT_EQ(4u, daclIn(last)->AceCount);
  const std::string text = qentest::readFile(kept);
  // 300 changes to one path must leave fewer than 100 lines, so a line for each change would fail
  // here.
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 100);
}
