// Access rights for predefined groups: an allow entry added to the discretionary list of a file
// or folder, or of a whole folder tree.
#include <ostrel/IU.h>

#include "App.h"

#include <halcore/CFindFiles.h>
#include <win/FileApi.h>
#include <win/Module.h>
#include <win/Security.h>
#include <win/Version.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

using SetControlFn = BOOL (*)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL, SECURITY_DESCRIPTOR_CONTROL);

// The identifier of a predefined group, empty for other names or when a lookup fails.
std::vector<BYTE> groupSid(const wchar_t* group)
{
    // The names are fixed English keywords, compared without case; they need not match what the
    // system calls the groups.
    static const struct {
        const wchar_t* name;
        DWORD alias;
    } builtIn[] = {{L"Administrators", DOMAIN_ALIAS_RID_ADMINS},
                   {L"PowerUsers", DOMAIN_ALIAS_RID_POWER_USERS},
                   {L"Users", DOMAIN_ALIAS_RID_USERS},
                   {L"Guests", DOMAIN_ALIAS_RID_GUESTS}};
    std::vector<BYTE> result;
    PSID sid = nullptr;
    if (_wcsicmp(group, L"Everyone") == 0) {
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        // The identifier of Everyone (S-1-1-0) is the same on every system, so it is built
        // directly without a lookup.
        if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid))
            return result;
        // Copied into the vector because FreeSid releases the block that the system allocated.
        result.assign(static_cast<BYTE*>(sid), static_cast<BYTE*>(sid) + GetLengthSid(sid));
        FreeSid(sid);
        return result;
    }
    for (const auto& g : builtIn) {
        if (_wcsicmp(group, g.name) != 0)
            continue;
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        // Built from two parts, the built-in domain and the alias: Administrators becomes
        // S-1-5-32-544.
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, g.alias, 0, 0, 0, 0, 0, 0, &sid))
            return result;
        std::vector<wchar_t> name(1024), domain(1024);
        DWORD nameLength = 1024, domainLength = 1024;
        SID_NAME_USE use;
        // The system gives the group's own name here, which depends on the language of Windows.
        // The lookup by that name further down then yields the identifier that is returned.
        const BOOL named = LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use);
        // Freed before the result is tested, so that the early return does not leak it.
        FreeSid(sid);
        if (!named)
            return result;
        DWORD sidLength = 0;
        domainLength = 0;
        // With null buffers this call is expected to fail; it only reports the sizes, so its
        // result is ignored and the size is tested instead.
        LookupAccountNameW(nullptr, name.data(), nullptr, &sidLength, nullptr, &domainLength, &use);
        if (sidLength == 0)
            return result;
        result.resize(sidLength);
        domain.resize(domainLength + 1);
        if (!LookupAccountNameW(nullptr, name.data(), result.data(), &sidLength, domain.data(), &domainLength, &use))
            result.clear();
        return result;
    }
    return result;
}

bool ntFiveOrLater()
{
    OSVERSIONINFOW info{};
    // GetVersionExW refuses a structure whose size is not set.
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5;
}

// Where the new allow entry goes: after the explicit deny entries at the head of the list, so
// that the list stays in canonical order and a deny still holds.
DWORD insertPosition(PACL acl, DWORD count)
{
    // With the entries deny, deny, allow the answer is 2; with no explicit deny at the head it is
    // 0. An inherited deny ends the search too, as explicit entries come before inherited ones.
    DWORD position = 0;
    for (; position < count; ++position) {
        LPVOID ace = nullptr;
        if (!GetAce(acl, position, &ace))
            break;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERITED_ACE))
            break;
    }
    return position;
}

}  // namespace

// Reads the discretionary list, copies it into a larger one, inserts the allow entry and writes
// the list back. Nothing on disk changes before the last call, so each earlier return leaves the
// rights as they were.
int IUAddPredefinedUsergroupToFileACL(const wchar_t* path, const wchar_t* group, unsigned int accessMask)
{
    CModuleStateScope scope;
    if (!path || !*path || !group || !PathFileExistsW(path))
        return 0;
    std::vector<BYTE> sid = groupSid(group);
    if (sid.empty())
        return 0;

    DWORD needed = 0;
    // Asks only for the size; the call fails by design and fills needed.
    GetFileSecurityW(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return 0;
    std::vector<BYTE> relative(needed);
    if (!GetFileSecurityW(path, DACL_SECURITY_INFORMATION, relative.data(), needed, &needed))
        return 0;

    DWORD absoluteSize = 0, daclSize = 0, saclSize = 0, ownerSize = 0, groupSize = 0;
    // The first call just fills in the five sizes. The absolute form is needed because the list of
    // a self-relative descriptor cannot be exchanged.
    MakeAbsoluteSD(relative.data(), nullptr, &absoluteSize, nullptr, &daclSize, nullptr, &saclSize, nullptr,
                   &ownerSize, nullptr, &groupSize);
    // The absolute descriptor points into these vectors, so they must live until it has been
    // written. Each has at least one byte, which gives the call a valid pointer for an absent part
    // too.
    std::vector<BYTE> absolute(absoluteSize ? absoluteSize : 1), dacl(daclSize ? daclSize : 1),
        sacl(saclSize ? saclSize : 1), owner(ownerSize ? ownerSize : 1), primary(groupSize ? groupSize : 1);
    if (!MakeAbsoluteSD(relative.data(), absolute.data(), &absoluteSize, reinterpret_cast<PACL>(dacl.data()), &daclSize,
                        reinterpret_cast<PACL>(sacl.data()), &saclSize, owner.data(), &ownerSize, primary.data(),
                        &groupSize))
        return 0;

    BOOL present = FALSE, defaulted = FALSE;
    PACL old = nullptr;
    // A missing or null list grants everyone full access. A new list with a single allow entry
    // would take that away, so nothing is changed.
    if (!GetSecurityDescriptorDacl(absolute.data(), &present, &old, &defaulted) || !present || !old)
        return 0;
    ACL_SIZE_INFORMATION info{};
    if (!GetAclInformation(old, &info, sizeof(info), AclSizeInformation))
        return 0;

    // SidStart is already the first DWORD of the identifier and is subtracted to avoid counting it
    // twice: 12 - 4 + 16 gives 24 bytes for a built-in group.
    const DWORD aceSize = static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
    // Leaves room for two entries and rounds up to a multiple of 4, as an access list must be
    // DWORD aligned: 100 bytes in use and an entry of 24 give 148.
    const DWORD newSize = (info.AclBytesInUse + 2 * aceSize + 3) & ~3u;
    std::vector<BYTE> list(newSize);
    auto* acl = reinterpret_cast<PACL>(list.data());
    if (!InitializeAcl(acl, newSize, ACL_REVISION))
        return 0;
    for (DWORD i = 0; i < info.AceCount; ++i) {
        LPVOID ace = nullptr;
        // MAXDWORD appends, so the old entries keep their order.
        if (!GetAce(old, i, &ace) || !AddAce(acl, ACL_REVISION, MAXDWORD, ace, static_cast<ACE_HEADER*>(ace)->AceSize))
            return 0;
    }
    std::vector<BYTE> entry(aceSize);
    auto* allow = reinterpret_cast<ACCESS_ALLOWED_ACE*>(entry.data());
    allow->Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    // Both flags together pass the entry on to files and to folders created below a folder.
    allow->Header.AceFlags = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    allow->Header.AceSize = static_cast<WORD>(aceSize);
    allow->Mask = accessMask;
    std::memcpy(&allow->SidStart, sid.data(), sid.size());
    // The position is searched in the copy, which holds exactly the AceCount old entries at this
    // point.
    if (!AddAce(acl, ACL_REVISION, insertPosition(acl, info.AceCount), entry.data(), aceSize))
        return 0;

    // The descriptor keeps only a pointer to acl, so list must outlive the write below.
    if (!SetSecurityDescriptorDacl(absolute.data(), TRUE, acl, FALSE))
        return 0;
    if (ntFiveOrLater()) {
        if (HMODULE advapi = GetModuleHandleW(L"ADVAPI32.dll")) {
            // Looked up at run time and optional: without the function, or when it fails, the list
            // is still written, just without the request for automatic inheritance.
            if (auto setControl = reinterpret_cast<SetControlFn>(GetProcAddress(advapi, "SetSecurityDescriptorControl")))
                setControl(absolute.data(), SE_DACL_AUTO_INHERIT_REQ, SE_DACL_AUTO_INHERIT_REQ);
        }
    }
    // Only the discretionary list is written; owner, group and audit list stay untouched.
    return SetFileSecurityW(path, DACL_SECURITY_INFORMATION, absolute.data()) ? 1 : 0;
}

// Handles the folder itself, then its subfolders by recursion, then its files. Failures of single
// entries are not reported and do not stop the walk.
void IUAddPredefinedUsergroupToDir(const wchar_t* folder, const wchar_t* group, unsigned int accessMask)
{
    CModuleStateScope scope;
    if (!folder || !*folder)
        return;
    IUAddPredefinedUsergroupToFileACL(folder, group, accessMask);
    const CFindFiles entries(folder, L"*");
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries.IsDirectory(i) && !entries.IsLink(i))
            IUAddPredefinedUsergroupToDir(entries.GetFilePath(i), group, accessMask);
    for (int i = 0; i < entries.GetCount(); ++i)
        if (!entries.IsDirectory(i))
            IUAddPredefinedUsergroupToFileACL(entries.GetFilePath(i), group, accessMask);
}
