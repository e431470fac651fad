/*
 * Checks how group entries are added to the access lists of files and folders. The tests call
 * IUAddPredefinedUsergroupToFileACL or its folder-tree counterpart, then read the security
 * descriptor back through the Win32 API and compare it entry by entry. daclOf turns a stored list
 * into plain values, sidOf supplies the expected account SIDs, and setDacl prepares a special
 * starting list. A list has to be read before the call when the test compares old and new entries.
 */
#include "OstrelTestUtil.h"

#include <win/Security.h>

#include <cstring>
#include <filesystem>

using namespace ostreltest;

namespace {

// One access control entry copied out of its descriptor, so it stays valid after the buffer is
// gone. The defaulted comparison covers type, flags, size, mask and the SID bytes, so equal
// entries are equal in full.
struct Entry {
    BYTE type, flags;
    WORD size;
    DWORD mask;
    std::vector<BYTE> sid;
    bool operator==(const Entry&) const = default;
};

struct Dacl {
    bool present = false;
    bool autoInheritRequested = false;
    std::vector<Entry> entries;
};

std::vector<BYTE> sidOf(const wchar_t* account)
{
    // 68 bytes is the largest size a SID can have, so one lookup is enough. The vector is then
    // shortened to the reported size, because unused bytes at the end would break the comparison
    // with an entry's SID.
    std::vector<BYTE> sid(68);
    DWORD size = 68, domainLength = 64;
    wchar_t domain[64];
    SID_NAME_USE use;
    EXPECT_TRUE(LookupAccountNameW(nullptr, account, sid.data(), &size, domain, &domainLength, &use));
    sid.resize(size);
    return sid;
}

Dacl daclOf(const std::wstring& path)
{
    Dacl out;
    DWORD needed = 0;
    // The call without a buffer only asks for the size in needed; the second call fetches the
    // descriptor. acl points into sd, so sd has to live until the entries are copied.
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> sd(needed);
    EXPECT_TRUE(GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, sd.data(), needed, &needed));
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(sd.data(), &present, &acl, &defaulted);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd.data(), &control, &revision);
    // A descriptor without a DACL and one with a null DACL both give present = false, with no
    // entries. An empty but existing list gives present = true.
    out.present = present && acl;
    out.autoInheritRequested = control & SE_DACL_AUTO_INHERIT_REQ;
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        LPVOID ace = nullptr;
        GetAce(acl, i, &ace);
        // Allowed and denied entries share the same layout, so one cast serves both. The SID
        // starts in place at SidStart and its length comes from GetLengthSid, not from the
        // structure.
        const auto* a = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        const auto* sid = reinterpret_cast<const BYTE*>(&a->SidStart);
        out.entries.push_back(Entry{a->Header.AceType, a->Header.AceFlags, a->Header.AceSize, a->Mask,
                                    std::vector<BYTE>(sid, sid + GetLengthSid(const_cast<BYTE*>(sid)))});
    }
    return out;
}

// Writes a DACL made of the entries (type, account, mask) to the path.
void setDacl(const std::wstring& path, const std::vector<std::tuple<BYTE, const wchar_t*, DWORD>>& entries)
{
    // The descriptor built below keeps a pointer into this buffer, so the buffer must outlive
    // SetFileSecurityW. Entries are appended in the order given; a caller who wants denials first
    // has to list them first.
    std::vector<BYTE> list(512);
    auto* acl = reinterpret_cast<PACL>(list.data());
    ASSERT_TRUE(InitializeAcl(acl, 512, ACL_REVISION));
    for (const auto& [type, account, mask] : entries) {
        std::vector<BYTE> sid = sidOf(account);
        ASSERT_TRUE(type == ACCESS_DENIED_ACE_TYPE ? AddAccessDeniedAce(acl, ACL_REVISION, mask, sid.data())
                                                   : AddAccessAllowedAce(acl, ACL_REVISION, mask, sid.data()));
    }
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    ASSERT_TRUE(SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, &sd));
}

class AccessRights : public OstrelTest {};

}  // namespace

TEST_F(AccessRights, TheGroupsEntryHeadsTheList)
{
    // "/x.txt" has six characters, so cutting them off leaves the folder path without a separator
    // at its end.
    const std::wstring folder = winPath("Shared/x.txt").substr(0, winPath("Shared/x.txt").size() - 6);
    const Dacl before = daclOf(folder);
    ASSERT_TRUE(before.present);
    ASSERT_EQ(1, IUAddPredefinedUsergroupToFileACL(folder.c_str(), L"users", 0xFFFFFFFF));
    const Dacl after = daclOf(folder);
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ(before.entries.size() + 1, after.entries.size());
    // Flags 3 is object inherit (1) plus container inherit (2), so new files and subfolders
    // receive the entry too. The size 24 is 4 bytes of header, 4 of mask and 16 of SID.
    const Entry expected{ACCESS_ALLOWED_ACE_TYPE, 3, 24, 0xFFFFFFFF, sidOf(L"Users")};
    EXPECT_EQ(expected, after.entries[0]);
    // S-1-5-32-545 byte by byte: revision 1, two sub-authorities, authority 5, then 32 and 0x221 =
    // 545 in little-endian order. That makes 8 + 2 * 4 = 16 bytes.
    EXPECT_EQ(std::vector<BYTE>({1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 2, 0, 0}), after.entries[0].sid);
    // The old entries follow unchanged and in their old order, shifted by one place.
    EXPECT_TRUE(std::equal(before.entries.begin(), before.entries.end(), after.entries.begin() + 1));
    EXPECT_TRUE(after.autoInheritRequested);

    // The name of the group table, never the account's name with its blank.
    EXPECT_EQ(0, IUAddPredefinedUsergroupToFileACL(folder.c_str(), L"Power Users", 1));
    EXPECT_EQ(0, IUAddPredefinedUsergroupToFileACL(folder.c_str(), L"Nobody", 1));
    // A refused group name returns 0 and leaves the stored list as it was.
    EXPECT_EQ(after.entries, daclOf(folder).entries);
    // Upper and lower case in the group name do not matter: "EVERYONE", "guests" and "users" above
    // are all found.
    const std::vector<std::pair<const wchar_t*, std::vector<BYTE>>> groups{
        {L"PowerUsers", sidOf(L"Power Users")}, {L"EVERYONE", sidOf(L"Everyone")},
        {L"Administrators", sidOf(L"BUILTIN\\Administrators")}, {L"guests", sidOf(L"Guests")}};
    // The folder's list grows with each round, but the newest entry is first, so index 0 is the
    // one just added.
    for (const auto& [group, sid] : groups) {
        ASSERT_EQ(1, IUAddPredefinedUsergroupToFileACL(folder.c_str(), group, 5)) << group;
        EXPECT_EQ(sid, daclOf(folder).entries[0].sid) << group;
    }
    EXPECT_EQ(0, IUAddPredefinedUsergroupToFileACL(L"", L"Users", 1));
    EXPECT_EQ(0, IUAddPredefinedUsergroupToFileACL(winPath("missing").c_str(), L"Users", 1));
}

TEST_F(AccessRights, TwiceGivesTwoEntriesTheNewerFirst)
{
    const std::wstring file = writeFile("f.txt", "x");
    ASSERT_EQ(1, IUAddPredefinedUsergroupToFileACL(file.c_str(), L"Users", 1));
    ASSERT_EQ(1, IUAddPredefinedUsergroupToFileACL(file.c_str(), L"Users", 2));
    const Dacl d = daclOf(file);
    // Three entries from the new file plus two added ones. A second call for the same group
    // neither merges the masks nor replaces the first entry.
    ASSERT_EQ(5u, d.entries.size());
    EXPECT_EQ(2u, d.entries[0].mask);
    EXPECT_EQ(1u, d.entries[1].mask);
    EXPECT_EQ(d.entries[0].sid, d.entries[1].sid);
}

TEST_F(AccessRights, ADenyForEverybodyStaysInFront)
{
    const std::wstring file = writeFile("denied.txt", "x");
    setDacl(file, {{ACCESS_DENIED_ACE_TYPE, L"Everyone", FILE_ALL_ACCESS},
                   {ACCESS_ALLOWED_ACE_TYPE, L"Administrators", FILE_ALL_ACCESS}});
    // The allowed entry goes behind the denial and ahead of the existing allowed entry. Windows
    // evaluates a list from front to back, so an allowed entry placed first could grant rights
    // before the denial is reached.
    ASSERT_EQ(1, IUAddPredefinedUsergroupToFileACL(file.c_str(), L"Users", 0xFFFFFFFF));
    const Dacl d = daclOf(file);
    ASSERT_EQ(3u, d.entries.size());
    EXPECT_EQ(ACCESS_DENIED_ACE_TYPE, d.entries[0].type);
    EXPECT_EQ(sidOf(L"Everyone"), d.entries[0].sid);
    EXPECT_EQ(sidOf(L"Users"), d.entries[1].sid);
    EXPECT_EQ(sidOf(L"Administrators"), d.entries[2].sid);
}

TEST_F(AccessRights, WithoutADiscretionaryListNothingChanges)
{
    // false stores a descriptor without a DACL, true one whose DACL is null. A null DACL grants
    // full access to everyone, so adding a single entry would turn it into a list that shuts the
    // others out.
    for (const bool nullList : {false, true}) {
        const std::wstring file = writeFile(nullList ? "null.txt" : "none.txt", "x");
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&sd, nullList, nullptr, FALSE);
        ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, &sd));
        // The stored security data is compared as a whole, so the refused call may not even
        // rewrite it in another form.
        const std::string stored = qentest::readFile(qentest::testPath("security.dat"));
        EXPECT_EQ(0, IUAddPredefinedUsergroupToFileACL(file.c_str(), L"Users", 1));
        EXPECT_EQ(stored, qentest::readFile(qentest::testPath("security.dat")));
        EXPECT_FALSE(daclOf(file).present);
    }
}

TEST_F(AccessRights, ATreeChangesEveryFolderAndFileOnceAndFollowsNoLink)
{
    for (const char* f : {"Tree/a.txt", "Tree/One/b.txt", "Tree/One/Two/c.txt", "Tree/One/Two/d.txt", "Outside/o.txt"})
        writeFile(f, "x");
    std::filesystem::create_directory(qentest::testPath("Tree/One/Empty"));
    // The link inside the tree leads to a folder beside it, which shows whether the walk leaves
    // the tree.
    std::filesystem::create_directory_symlink(qentest::testPath("Outside"), qentest::testPath("Tree/One/Link"));
    IUAddPredefinedUsergroupToDir(winPath("Tree").c_str(), L"Users", 7);
    for (const char* p : {"Tree", "Tree/a.txt", "Tree/One", "Tree/One/b.txt", "Tree/One/Empty", "Tree/One/Two",
                          "Tree/One/Two/c.txt", "Tree/One/Two/d.txt"}) {
        const Dacl d = daclOf(winPath(p));
        // Three initial entries plus one. A folder or file visited twice would show 5, one left
        // out 3.
        EXPECT_EQ(4u, d.entries.size()) << p;
        EXPECT_EQ(7u, d.entries[0].mask) << p;
    }
    // Still the three initial entries, so the walk did not go through Tree/One/Link.
    EXPECT_EQ(3u, daclOf(winPath("Outside")).entries.size());
    EXPECT_EQ(3u, daclOf(winPath("Outside/o.txt")).entries.size());
}
