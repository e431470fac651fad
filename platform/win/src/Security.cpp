// SIDs, account lookups, access-control lists and security descriptors.
#include <win/CRuntime.h>
#include <win/Module.h>
#include <win/Security.h>

#include "ErrnoMap.h"
#include "SecurityDetail.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using qenwin::detail::fail;

namespace {

// One built-in account. The authority is held as a single byte because the values used here fit
// the last of the six bytes a SID reserves for it.
struct Account {
  const wchar_t* name;
  const wchar_t* domain;
  SID_NAME_USE use;
  BYTE authority;
  std::vector<DWORD> subAuthorities;
};

// Built once on first use. Lookups walk it from the top and stop at the first match.
const std::vector<Account>& accounts() {
  static const std::vector<Account> table{
      {L"Everyone", L"", SidTypeWellKnownGroup, 1, {0}},
      {L"SYSTEM", L"NT AUTHORITY", SidTypeWellKnownGroup, 5, {18}},
      {L"Administrators", L"BUILTIN", SidTypeAlias, 5, {32, 544}},
      {L"Users", L"BUILTIN", SidTypeAlias, 5, {32, 545}},
      {L"Guests", L"BUILTIN", SidTypeAlias, 5, {32, 546}},
      {L"Power Users", L"BUILTIN", SidTypeAlias, 5, {32, 547}},
  };
  return table;
}

// Builds the binary SID: revision, count, six authority bytes with the highest first (hence index
// 7), then 32-bit sub-authorities. Administrators takes 8 + 4 * 2 = 16 bytes: 1, 2, five zeros, 5,
// then 32 and 544, that is S-1-5-32-544.
std::vector<BYTE> sidOf(const Account& a) {
  std::vector<BYTE> sid(8 + 4 * a.subAuthorities.size(), 0);
  sid[0] = 1;
  sid[1] = static_cast<BYTE>(a.subAuthorities.size());
  sid[7] = a.authority;
  std::memcpy(sid.data() + 8, a.subAuthorities.data(), 4 * a.subAuthorities.size());
  return sid;
}

BYTE* bytes(void* p) { return static_cast<BYTE*>(p); }

// The ACE after the last one, or null when the list is damaged.
BYTE* aceEnd(PACL acl) {
  // ACEs differ in length, so the end can only be found by stepping over AceCount entries.
  BYTE* p = bytes(acl) + sizeof(ACL);
  BYTE* const end = bytes(acl) + acl->AclSize;
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (p + sizeof(ACE_HEADER) > end) return nullptr;
    const WORD size = reinterpret_cast<ACE_HEADER*>(p)->AceSize;
    // An entry smaller than its own header would stop the walk from advancing properly, and one
    // reaching past AclSize would lead it out of the list.
    if (size < sizeof(ACE_HEADER) || p + size > end) return nullptr;
    p += size;
  }
  return p;
}

// Builds one ACE in a temporary buffer and lets AddAce() check the list and the space. Flags
// outside the low five bits are refused.
BOOL addAce(PACL acl, DWORD revision, BYTE type, DWORD flags, ACCESS_MASK mask, PSID sid) {
  if (!acl || !IsValidSid(sid) || (flags & ~0x1Fu)) return fail(ERROR_INVALID_PARAMETER);
  const DWORD sidLength = GetLengthSid(sid);
  // SidStart already stands for the first four bytes of the SID, so they are subtracted: a 16-byte
  // SID gives 12 - 4 + 16 = 24 bytes.
  std::vector<BYTE> ace(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sidLength);
  // Allowed and denied entries share this layout and differ in AceType, so one structure serves
  // both.
  auto* a = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace.data());
  a->Header.AceType = type;
  a->Header.AceFlags = static_cast<BYTE>(flags);
  a->Header.AceSize = static_cast<WORD>(ace.size());
  a->Mask = mask;
  std::memcpy(&a->SidStart, sid, sidLength);
  // MAXDWORD is above every possible AceCount, which makes AddAce() append.
  return AddAce(acl, revision, MAXDWORD, ace.data(), static_cast<DWORD>(ace.size()));
}

// Works before the form is known, because Revision and Control lie at the same place in both
// forms. The descriptor must not be null.
bool selfRelative(PSECURITY_DESCRIPTOR d) {
  return static_cast<SECURITY_DESCRIPTOR*>(d)->Control & SE_SELF_RELATIVE;
}

}  // namespace

namespace qenwin::detail {

// Compares the bare name without regard to case; a name with a domain in front, such as
// BUILTIN\Users, finds nothing here, unlike in LookupAccountNameW().
std::vector<BYTE> accountSid(const wchar_t* name) {
  for (const Account& a : accounts())
    if (_wcsicmp(a.name, name) == 0) return sidOf(a);
  return {};
}

// Copies the parts out, so the result stays valid after the descriptor is freed. The descriptor
// must already have passed IsValidSecurityDescriptor().
void readDescriptor(PSECURITY_DESCRIPTOR d, StoredDescriptor& out) {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(d);
  // The form is a property of the layout, not of the stored content; selfRelativeForm() sets the
  // bit again.
  out.control = sd->Control & ~SE_SELF_RELATIVE;
  // A malformed SID has length 0 here and so ends up as an empty vector, the same as none.
  auto copySid = [](PSID sid) {
    return sid ? std::vector<BYTE>(bytes(sid), bytes(sid) + GetLengthSid(sid)) : std::vector<BYTE>{};
  };
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  GetSecurityDescriptorOwner(d, &owner, &defaulted);
  out.owner = copySid(owner);
  // In the self-relative form the field is an offset from the start of the descriptor, 0 meaning
  // no group; in the absolute form it is a pointer.
  PSID group = selfRelative(d) ? (reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(d)->Group
                                      ? bytes(d) + reinterpret_cast<SECURITY_DESCRIPTOR_RELATIVE*>(d)->Group
                                      : nullptr)
                               : sd->Group;
  out.group = copySid(group);
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(d, &present, &dacl, &defaulted);
  // Copies AclSize bytes, free space included. A present but null DACL gives an empty vector, and
  // SE_DACL_PRESENT in control keeps it apart from no DACL at all.
  out.dacl = dacl ? std::vector<BYTE>(bytes(dacl), bytes(dacl) + dacl->AclSize) : std::vector<BYTE>{};
}

// Lays header and requested parts out in one block. With SYSTEM as owner and Administrators as
// group, the header fills 0 to 19, the owner starts at 20, the group at 32 and the DACL at 48.
std::vector<BYTE> selfRelativeForm(const StoredDescriptor& d, SECURITY_INFORMATION parts) {
  // Reserves room for the header first, since the offsets returned by append count from the start
  // of the block.
  std::vector<BYTE> out(sizeof(SECURITY_DESCRIPTOR_RELATIVE), 0);
  SECURITY_DESCRIPTOR_RELATIVE header{SECURITY_DESCRIPTOR_REVISION, 0, static_cast<WORD>(SE_SELF_RELATIVE), 0, 0, 0, 0};
  auto append = [&out](const std::vector<BYTE>& part) {
    const DWORD offset = static_cast<DWORD>(out.size());
    out.insert(out.end(), part.begin(), part.end());
    return offset;
  };
  if ((parts & OWNER_SECURITY_INFORMATION) && !d.owner.empty()) header.Owner = append(d.owner);
  if ((parts & GROUP_SECURITY_INFORMATION) && !d.group.empty()) header.Group = append(d.group);
  if (parts & DACL_SECURITY_INFORMATION) {
    // Carries over just the bits that describe the DACL, and only when it was asked for.
    header.Control |= d.control & (SE_DACL_PRESENT | SE_DACL_DEFAULTED | SE_DACL_AUTO_INHERIT_REQ |
                                   SE_DACL_AUTO_INHERITED | SE_DACL_PROTECTED);
    // Without a list the offset stays 0 while SE_DACL_PRESENT is set, which is how a null DACL is
    // expressed.
    if ((d.control & SE_DACL_PRESENT) && !d.dacl.empty()) header.Dacl = append(d.dacl);
  }
  // Comes last because the offsets are known only after the parts were appended.
  std::memcpy(out.data(), &header, sizeof(header));
  return out;
}

}  // namespace qenwin::detail

// Takes one to eight sub-authorities; arguments beyond count are ignored. The caller owns the
// result and releases it with FreeSid().
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                              DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid) {
  if (!authority || !sid || count == 0 || count > 8) return fail(ERROR_INVALID_PARAMETER);
  // Gathered in an array so that the first count of them can be copied as one block.
  const DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  BYTE* p = static_cast<BYTE*>(std::calloc(1, 8 + 4 * count));
  if (!p) return fail(ERROR_NOT_ENOUGH_MEMORY);
  p[0] = 1;
  p[1] = count;
  std::memcpy(p + 2, authority->Value, 6);
  std::memcpy(p + 8, subs, 4 * count);
  *sid = p;
  return TRUE;
}

PSID FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

// Looks at the revision and count bytes alone, so the caller must still provide as much memory as
// the count implies. Null is invalid, and the last error is left as it was.
BOOL IsValidSid(PSID sid) {
  return sid && bytes(sid)[0] == 1 && bytes(sid)[1] <= SID_MAX_SUB_AUTHORITIES;
}

// Two sub-authorities give 8 + 4 * 2 = 16; an invalid SID gives 0.
DWORD GetLengthSid(PSID sid) { return IsValidSid(sid) ? 8u + 4u * bytes(sid)[1] : 0u; }

BOOL EqualSid(PSID a, PSID b) {
  if (!IsValidSid(a) || !IsValidSid(b)) return fail(ERROR_INVALID_SID);
  // FALSE means both "different" and "failed", so the last error is cleared to let callers tell
  // them apart.
  SetLastError(ERROR_SUCCESS);
  return GetLengthSid(a) == GetLengthSid(b) && std::memcmp(a, b, GetLengthSid(a)) == 0;
}

BOOL CopySid(DWORD length, PSID destination, PSID source) {
  if (!IsValidSid(source)) return fail(ERROR_INVALID_SID);
  // length is the capacity of the destination and may exceed what the SID needs.
  if (!destination || length < GetLengthSid(source)) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(destination, source, GetLengthSid(source));
  return TRUE;
}

// Finds the account by comparing SIDs built from the table. Call it with null buffers to learn the
// sizes, then again with buffers that large.
BOOL LookupAccountSidW(LPCWSTR systemName, PSID sid, LPWSTR name, LPDWORD nameLength, LPWSTR domain,
                       LPDWORD domainLength, PSID_NAME_USE use) {
  if ((systemName && *systemName) || !IsValidSid(sid) || !nameLength || !domainLength)
    return fail(ERROR_INVALID_PARAMETER);
  for (const Account& a : accounts()) {
    const std::vector<BYTE> known = sidOf(a);
    // The lengths are compared first so that memcmp stays inside the caller's SID.
    if (known.size() != GetLengthSid(sid) || std::memcmp(known.data(), sid, known.size()) != 0) continue;
    const DWORD n = static_cast<DWORD>(std::wcslen(a.name)), d = static_cast<DWORD>(std::wcslen(a.domain));
    // On failure both lengths count the terminator, on success they do not: Users in BUILTIN asks
    // for 6 and 8 and then reports 5 and 7.
    if (!name || !domain || *nameLength < n + 1 || *domainLength < d + 1) {
      *nameLength = n + 1;
      *domainLength = d + 1;
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::wmemcpy(name, a.name, n + 1);
    std::wmemcpy(domain, a.domain, d + 1);
    *nameLength = n;
    *domainLength = d;
    if (use) *use = a.use;
    return TRUE;
  }
  return fail(ERROR_NONE_MAPPED);
}

// The counterpart of LookupAccountSidW() with the same two-call pattern; sidLength counts bytes,
// domainLength characters.
BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidLength, LPWSTR domain,
                        LPDWORD domainLength, PSID_NAME_USE use) {
  if ((systemName && *systemName) || !accountName || !sidLength || !domainLength) return fail(ERROR_INVALID_PARAMETER);
  std::wstring wanted = accountName;
  for (const Account& a : accounts()) {
    std::wstring qualified = std::wstring(a.domain) + L"\\" + a.name;
    // Accepts the bare name or domain\name, ignoring case. An account without a domain skips the
    // second form, or "\Everyone" would match.
    if (_wcsicmp(wanted.c_str(), a.name) != 0 && (!*a.domain || _wcsicmp(wanted.c_str(), qualified.c_str()) != 0))
      continue;
    const std::vector<BYTE> known = sidOf(a);
    const DWORD d = static_cast<DWORD>(std::wcslen(a.domain));
    // For Users this asks for 16 bytes and 8 characters; after success the domain length is 7,
    // without the terminator.
    if (!sid || !domain || *sidLength < known.size() || *domainLength < d + 1) {
      *sidLength = static_cast<DWORD>(known.size());
      *domainLength = d + 1;
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(sid, known.data(), known.size());
    std::wmemcpy(domain, a.domain, d + 1);
    *sidLength = static_cast<DWORD>(known.size());
    *domainLength = d;
    if (use) *use = a.use;
    return TRUE;
  }
  return fail(ERROR_NONE_MAPPED);
}

BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  // AclSize is a 16-bit field, which sets the upper bound, and the length must be a multiple of
  // four.
  if (!acl || length < sizeof(ACL) || length > 0xFFFF || (length & 3) ||
      (revision != ACL_REVISION && revision != ACL_REVISION_DS))
    return fail(ERROR_INVALID_PARAMETER);
  *acl = ACL{static_cast<BYTE>(revision), 0, static_cast<WORD>(length), 0, 0};
  return TRUE;
}

// The functions below rely on this check: once it passes, aceEnd() is not null and each AceSize
// can be followed.
BOOL IsValidAcl(PACL acl) {
  return acl && (acl->AclRevision == ACL_REVISION || acl->AclRevision == ACL_REVISION_DS) &&
         acl->AclSize >= sizeof(ACL) && aceEnd(acl) != nullptr;
}

BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass) {
  if (!IsValidAcl(acl) || !information) return fail(ERROR_INVALID_PARAMETER);
  if (informationClass == AclRevisionInformation && length >= sizeof(ACL_REVISION_INFORMATION)) {
    static_cast<ACL_REVISION_INFORMATION*>(information)->AclRevision = acl->AclRevision;
    return TRUE;
  }
  if (informationClass == AclSizeInformation && length >= sizeof(ACL_SIZE_INFORMATION)) {
    // With one 24-byte ACE in a 64-byte list, 8 + 24 = 32 bytes are in use and 32 are free.
    const auto inUse = static_cast<DWORD>(aceEnd(acl) - bytes(acl));
    *static_cast<ACL_SIZE_INFORMATION*>(information) = {acl->AceCount, inUse, acl->AclSize - inUse};
    return TRUE;
  }
  return fail(ERROR_INVALID_PARAMETER);
}

// Hands out a pointer into the list, not a copy; an AddAce() in front of that entry moves other
// data there.
BOOL GetAce(PACL acl, DWORD index, LPVOID* ace) {
  if (!IsValidAcl(acl) || !ace || index >= acl->AceCount) return fail(ERROR_INVALID_PARAMETER);
  BYTE* p = bytes(acl) + sizeof(ACL);
  for (DWORD i = 0; i < index; ++i) p += reinterpret_cast<ACE_HEADER*>(p)->AceSize;
  *ace = p;
  return TRUE;
}

// Inserts one or more packed ACEs before index start. The list of new entries and the free space
// are checked completely first, so a failure leaves the ACL untouched.
BOOL AddAce(PACL acl, DWORD revision, DWORD start, LPVOID aceList, DWORD listLength) {
  if (!IsValidAcl(acl) || !aceList) return fail(ERROR_INVALID_PARAMETER);
  if (revision != ACL_REVISION && revision != ACL_REVISION_DS) return fail(ERROR_REVISION_MISMATCH);
  // The entries of the list.
  WORD count = 0;
  // Walks the new entries as aceEnd() does, because the total length alone does not tell how many
  // there are.
  for (DWORD offset = 0; offset < listLength; ++count) {
    if (offset + sizeof(ACE_HEADER) > listLength) return fail(ERROR_INVALID_PARAMETER);
    const WORD size = reinterpret_cast<ACE_HEADER*>(bytes(aceList) + offset)->AceSize;
    if (size < sizeof(ACE_HEADER) || offset + size > listLength) return fail(ERROR_INVALID_PARAMETER);
    offset += size;
  }
  BYTE* end = aceEnd(acl);
  if (static_cast<DWORD>(bytes(acl) + acl->AclSize - end) < listLength) return fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE* at = end;
  // A start at or past AceCount leaves the insertion point at the end.
  if (start < acl->AceCount) {
    LPVOID ace = nullptr;
    GetAce(acl, start, &ace);
    at = bytes(ace);
  }
  // The tail overlaps its new place, so memmove is needed. It must move before the copy below,
  // which would otherwise overwrite it.
  std::memmove(at + listLength, at, static_cast<size_t>(end - at));
  std::memcpy(at, aceList, listLength);
  acl->AceCount = static_cast<WORD>(acl->AceCount + count);
  // The revision is raised when needed but not lowered.
  if (revision > acl->AclRevision) acl->AclRevision = static_cast<BYTE>(revision);
  return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid) {
  return addAce(acl, revision, ACCESS_ALLOWED_ACE_TYPE, 0, mask, sid);
}
BOOL AddAccessAllowedAceEx(PACL acl, DWORD revision, DWORD flags, ACCESS_MASK mask, PSID sid) {
  return addAce(acl, revision, ACCESS_ALLOWED_ACE_TYPE, flags, mask, sid);
}
// Appends like the allowing variant. Windows evaluates entries in order, so a denial meant to take
// precedence must be added before the grants.
BOOL AddAccessDeniedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid) {
  return addAce(acl, revision, ACCESS_DENIED_ACE_TYPE, 0, mask, sid);
}
BOOL AddAccessDeniedAceEx(PACL acl, DWORD revision, DWORD flags, ACCESS_MASK mask, PSID sid) {
  return addAce(acl, revision, ACCESS_DENIED_ACE_TYPE, flags, mask, sid);
}

// Leaves an absolute descriptor without owner, group or DACL: a Control of 0 lacks
// SE_SELF_RELATIVE.
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor) return fail(ERROR_INVALID_PARAMETER);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return fail(ERROR_REVISION_MISMATCH);
  *static_cast<SECURITY_DESCRIPTOR*>(descriptor) = SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, 0, nullptr,
                                                                        nullptr, nullptr, nullptr};
  return TRUE;
}

// Checks the revision only and sets the last error itself, which is why some callers return FALSE
// directly.
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  if (!descriptor || static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Revision != SECURITY_DESCRIPTOR_REVISION)
    return fail(ERROR_INVALID_SECURITY_DESCR);
  return TRUE;
}

DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR descriptor) {
  if (!IsValidSecurityDescriptor(descriptor)) return 0;
  qenwin::detail::StoredDescriptor d;
  qenwin::detail::readDescriptor(descriptor, d);
  // An absolute descriptor counts the structure plus the parts it points to; a self-relative one
  // is laid out again and measured.
  if (!selfRelative(descriptor))
    return static_cast<DWORD>(sizeof(SECURITY_DESCRIPTOR) + d.owner.size() + d.group.size() + d.dacl.size());
  return static_cast<DWORD>(qenwin::detail::selfRelativeForm(d, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                                                     DACL_SECURITY_INFORMATION)
                                .size());
}

BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, PSECURITY_DESCRIPTOR_CONTROL control,
                                  LPDWORD revision) {
  if (!IsValidSecurityDescriptor(descriptor) || !control || !revision) return fail(ERROR_INVALID_PARAMETER);
  *control = static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Control;
  *revision = static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Revision;
  return TRUE;
}

// A null list with *present TRUE is a null DACL, which on Windows grants full access; with
// *present FALSE there is no DACL.
BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, LPBOOL present, PACL* dacl, LPBOOL defaulted) {
  if (!IsValidSecurityDescriptor(descriptor) || !present || !dacl || !defaulted) return fail(ERROR_INVALID_PARAMETER);
  const WORD control = static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Control;
  *present = (control & SE_DACL_PRESENT) != 0;
  *defaulted = (control & SE_DACL_DEFAULTED) != 0;
  if (selfRelative(descriptor)) {
    const DWORD offset = static_cast<SECURITY_DESCRIPTOR_RELATIVE*>(descriptor)->Dacl;
    *dacl = *present && offset ? reinterpret_cast<PACL>(bytes(descriptor) + offset) : nullptr;
  } else {
    *dacl = *present ? static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Dacl : nullptr;
  }
  return TRUE;
}

// Unlike the DACL, the owner has no presence bit: a null pointer or a zero offset means none.
BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner, LPBOOL defaulted) {
  if (!IsValidSecurityDescriptor(descriptor) || !owner || !defaulted) return fail(ERROR_INVALID_PARAMETER);
  *defaulted = (static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Control & SE_OWNER_DEFAULTED) != 0;
  if (selfRelative(descriptor)) {
    const DWORD offset = static_cast<SECURITY_DESCRIPTOR_RELATIVE*>(descriptor)->Owner;
    *owner = offset ? bytes(descriptor) + offset : nullptr;
  } else {
    *owner = static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Owner;
  }
  return TRUE;
}

// Stores the pointer without copying, so the list must outlive the descriptor. The self-relative
// form holds offsets and is refused.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted) {
  if (!IsValidSecurityDescriptor(descriptor)) return FALSE;
  if (selfRelative(descriptor)) return fail(ERROR_INVALID_SECURITY_DESCR);
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  // Both bits are cleared first so that nothing of an earlier DACL remains; defaulted counts only
  // together with present.
  sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) sd->Control |= SE_DACL_PRESENT;
  if (present && defaulted) sd->Control |= SE_DACL_DEFAULTED;
  sd->Dacl = present ? dacl : nullptr;
  return TRUE;
}

BOOL SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL bitsOfInterest,
                                  SECURITY_DESCRIPTOR_CONTROL bitsToSet) {
  constexpr WORD allowed = SE_DACL_AUTO_INHERIT_REQ | SE_SACL_AUTO_INHERIT_REQ | SE_DACL_AUTO_INHERITED |
                           SE_SACL_AUTO_INHERITED | SE_DACL_PROTECTED | SE_SACL_PROTECTED;
  if (!IsValidSecurityDescriptor(descriptor)) return FALSE;
  // Bits outside the allowed set, such as SE_SELF_RELATIVE or SE_DACL_PRESENT, are refused, since
  // changing them would contradict the layout or the stored pointers.
  if ((bitsOfInterest | bitsToSet) & ~allowed) return fail(ERROR_INVALID_PARAMETER);
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  // Bits outside bitsOfInterest keep their value. Naming SE_DACL_PROTECTED there with bitsToSet 0
  // clears it.
  sd->Control = static_cast<WORD>((sd->Control & ~bitsOfInterest) | (bitsToSet & bitsOfInterest));
  return TRUE;
}

// Splits a self-relative descriptor into caller-supplied buffers. The result points into those
// buffers, so they must live as long as it does.
BOOL MakeAbsoluteSD(PSECURITY_DESCRIPTOR selfRelativeSd, PSECURITY_DESCRIPTOR absolute, LPDWORD absoluteSize,
                    PACL dacl, LPDWORD daclSize, PACL sacl, LPDWORD saclSize, PSID owner, LPDWORD ownerSize,
                    PSID group, LPDWORD groupSize) {
  if (!IsValidSecurityDescriptor(selfRelativeSd) || !absoluteSize || !daclSize || !saclSize || !ownerSize || !groupSize)
    return fail(ERROR_INVALID_PARAMETER);
  if (!selfRelative(selfRelativeSd)) return fail(ERROR_INVALID_SECURITY_DESCR);
  qenwin::detail::StoredDescriptor d;
  qenwin::detail::readDescriptor(selfRelativeSd, d);
  // The order must match sizes and buffers below; no SACL is carried, so its need is 0.
  const DWORD need[5] = {static_cast<DWORD>(sizeof(SECURITY_DESCRIPTOR)), static_cast<DWORD>(d.dacl.size()), 0,
                         static_cast<DWORD>(d.owner.size()), static_cast<DWORD>(d.group.size())};
  LPDWORD sizes[5] = {absoluteSize, daclSize, saclSize, ownerSize, groupSize};
  const void* buffers[5] = {absolute, dacl, sacl, owner, group};
  bool enough = true;
  // A part that needs nothing may have a null buffer.
  for (int i = 0; i < 5; ++i) enough = enough && *sizes[i] >= need[i] && (need[i] == 0 || buffers[i]);
  if (!enough) {
    // Reports all five sizes at once, so that one failed call is enough to allocate everything.
    for (int i = 0; i < 5; ++i) *sizes[i] = need[i];
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(absolute);
  *sd = SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, static_cast<WORD>(d.control), nullptr, nullptr, nullptr,
                            nullptr};
  if (!d.owner.empty()) sd->Owner = std::memcpy(owner, d.owner.data(), d.owner.size());
  if (!d.group.empty()) sd->Group = std::memcpy(group, d.group.data(), d.group.size());
  if (!d.dacl.empty()) sd->Dacl = static_cast<PACL>(std::memcpy(dacl, d.dacl.data(), d.dacl.size()));
  for (int i = 0; i < 5; ++i) *sizes[i] = need[i];
  return TRUE;
}

// Packs an absolute descriptor into one block free of pointers, which can be copied as plain
// bytes. A null or short buffer returns the needed size.
BOOL MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR selfRelativeSd, LPDWORD size) {
  if (!IsValidSecurityDescriptor(absolute) || !size) return fail(ERROR_INVALID_PARAMETER);
  if (selfRelative(absolute)) return fail(ERROR_INVALID_SECURITY_DESCR);
  qenwin::detail::StoredDescriptor d;
  qenwin::detail::readDescriptor(absolute, d);
  const std::vector<BYTE> form = qenwin::detail::selfRelativeForm(
      d, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
  if (!selfRelativeSd || *size < form.size()) {
    *size = static_cast<DWORD>(form.size());
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(selfRelativeSd, form.data(), form.size());
  *size = static_cast<DWORD>(form.size());
  return TRUE;
}

namespace {

// "ADVAPI32" answers this library, so that its functions are found by name.
[[maybe_unused]] const bool g_advapiAlias = [] {
  // Runs during static initialization; the address of a function defined here identifies the
  // module that the alias leads to.
  qenwin::setModuleAlias(L"ADVAPI32.dll", qenwin::moduleFromAddress(reinterpret_cast<const void*>(&IsValidSid)));
  return true;
}();

}  // namespace
