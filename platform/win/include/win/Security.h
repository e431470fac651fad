#pragma once
// Access control: security identifiers, access-control lists and security descriptors in the
// binary layouts of the original platform, and the descriptors of files and folders.
//
// Descriptors of paths are kept in the file named by the setting QEN_SECURITY_FILE (read at each
// call), one record per change appended, the last record of a path winning; the file is rewritten
// (temporary file, then rename) when old records outnumber the live ones. A path without a record
// answers the default descriptor: owner Administrators, group SYSTEM, a DACL allowing SYSTEM and
// Administrators full access and Users read and execute, each inherited by files and folders.
// Accounts known to the lookups: Everyone (S-1-1-0), SYSTEM (S-1-5-18) and the built-in
// Administrators, Users, Guests and Power Users (S-1-5-32-544 to 547).
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#define ERROR_NONE_MAPPED 1332L
#define ERROR_INVALID_ACL 1336L
#define ERROR_INVALID_SID 1337L
#define ERROR_INVALID_SECURITY_DESCR 1338L
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#define ERROR_REVISION_MISMATCH 1306L

using PSID = void*;
using SECURITY_DESCRIPTOR_CONTROL = WORD;
using PSECURITY_DESCRIPTOR_CONTROL = WORD*;
using SECURITY_INFORMATION = DWORD;
using PSECURITY_DESCRIPTOR = void*;
using ACCESS_MASK = DWORD;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
#define SECURITY_WORLD_RID 0x00000000L
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012L
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020L
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220L
#define DOMAIN_ALIAS_RID_USERS 0x00000221L
#define DOMAIN_ALIAS_RID_GUESTS 0x00000222L
#define DOMAIN_ALIAS_RID_POWER_USERS 0x00000223L
#define SID_MAX_SUB_AUTHORITIES 15

enum SID_NAME_USE { SidTypeUser = 1, SidTypeGroup, SidTypeDomain, SidTypeAlias, SidTypeWellKnownGroup };
using PSID_NAME_USE = SID_NAME_USE*;

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
using PACL = ACL*;
#define ACL_REVISION 2
#define ACL_REVISION_DS 4

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
using ACCESS_DENIED_ACE = ACCESS_ALLOWED_ACE;
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define NO_PROPAGATE_INHERIT_ACE 0x4
#define INHERIT_ONLY_ACE 0x8
#define INHERITED_ACE 0x10

enum ACL_INFORMATION_CLASS { AclRevisionInformation = 1, AclSizeInformation };
struct ACL_REVISION_INFORMATION {
  DWORD AclRevision;
};
struct ACL_SIZE_INFORMATION {
  DWORD AceCount;
  DWORD AclBytesInUse;
  DWORD AclBytesFree;
};

// Absolute form (pointers) and self-relative form (offsets from the start).
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
struct SECURITY_DESCRIPTOR_RELATIVE {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  DWORD Owner;
  DWORD Group;
  DWORD Sacl;
  DWORD Dacl;
};
#define SECURITY_DESCRIPTOR_REVISION 1
#define SECURITY_DESCRIPTOR_MIN_LENGTH (sizeof(SECURITY_DESCRIPTOR))

#define SE_OWNER_DEFAULTED 0x0001
#define SE_GROUP_DEFAULTED 0x0002
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SACL_PRESENT 0x0010
#define SE_SACL_DEFAULTED 0x0020
#define SE_DACL_AUTO_INHERIT_REQ 0x0100
#define SE_SACL_AUTO_INHERIT_REQ 0x0200
#define SE_DACL_AUTO_INHERITED 0x0400
#define SE_SACL_AUTO_INHERITED 0x0800
#define SE_DACL_PROTECTED 0x1000
#define SE_SACL_PROTECTED 0x2000
#define SE_SELF_RELATIVE 0x8000

#define OWNER_SECURITY_INFORMATION 0x00000001L
#define GROUP_SECURITY_INFORMATION 0x00000002L
#define DACL_SECURITY_INFORMATION 0x00000004L
#define SACL_SECURITY_INFORMATION 0x00000008L

#define GENERIC_ALL 0x10000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_READ 0x80000000L
#define FILE_ALL_ACCESS 0x001F01FFL
#define FILE_GENERIC_READ_EXECUTE 0x001200A9L

#ifndef MAXDWORD
#define MAXDWORD 0xFFFFFFFF
#endif

// SIDs. AllocateAndInitializeSid's SID is released with FreeSid.
WIN_API BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount, DWORD s0,
                                      DWORD s1, DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid);
WIN_API PSID FreeSid(PSID sid);
WIN_API BOOL IsValidSid(PSID sid);
WIN_API DWORD GetLengthSid(PSID sid);
WIN_API BOOL EqualSid(PSID a, PSID b);
WIN_API BOOL CopySid(DWORD length, PSID destination, PSID source);

// Only the local machine (a null or empty system name). Sizes in characters with the zero for
// names, bytes for the SID; too small: ERROR_INSUFFICIENT_BUFFER with the sizes needed.
// Unknown accounts: ERROR_NONE_MAPPED. Names compare ignoring case, "BUILTIN\Users" as "Users".
WIN_API BOOL LookupAccountSidW(LPCWSTR systemName, PSID sid, LPWSTR name, LPDWORD nameLength, LPWSTR domain,
                               LPDWORD domainLength, PSID_NAME_USE use);
WIN_API BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidLength, LPWSTR domain,
                                LPDWORD domainLength, PSID_NAME_USE use);

// Access-control lists.
WIN_API BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision);
WIN_API BOOL IsValidAcl(PACL acl);
WIN_API BOOL GetAclInformation(PACL acl, LPVOID information, DWORD length, ACL_INFORMATION_CLASS informationClass);
WIN_API BOOL GetAce(PACL acl, DWORD index, LPVOID* ace);
// Inserts the entries of the list before position start (MAXDWORD: at the end).
WIN_API BOOL AddAce(PACL acl, DWORD revision, DWORD start, LPVOID aceList, DWORD listLength);
// At the end of the list.
WIN_API BOOL AddAccessAllowedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid);
WIN_API BOOL AddAccessAllowedAceEx(PACL acl, DWORD revision, DWORD flags, ACCESS_MASK mask, PSID sid);
WIN_API BOOL AddAccessDeniedAce(PACL acl, DWORD revision, ACCESS_MASK mask, PSID sid);
WIN_API BOOL AddAccessDeniedAceEx(PACL acl, DWORD revision, DWORD flags, ACCESS_MASK mask, PSID sid);

// Security descriptors; the Get functions read both forms, the Set functions need the absolute one.
WIN_API BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
WIN_API BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor);
WIN_API DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR descriptor);
WIN_API BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, PSECURITY_DESCRIPTOR_CONTROL control,
                                          LPDWORD revision);
WIN_API BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, LPBOOL present, PACL* dacl, LPBOOL defaulted);
WIN_API BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
WIN_API BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner, LPBOOL defaulted);
// Sizes too small: all of them set to the sizes needed, ERROR_INSUFFICIENT_BUFFER.
WIN_API BOOL MakeAbsoluteSD(PSECURITY_DESCRIPTOR selfRelative, PSECURITY_DESCRIPTOR absolute, LPDWORD absoluteSize,
                            PACL dacl, LPDWORD daclSize, PACL sacl, LPDWORD saclSize, PSID owner, LPDWORD ownerSize,
                            PSID group, LPDWORD groupSize);
WIN_API BOOL MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR selfRelative, LPDWORD size);
// Reached by name through GetProcAddress on "ADVAPI32" as well. Only the inheritance and
// protection bits may be changed (ERROR_INVALID_PARAMETER otherwise).
extern "C" WIN_API BOOL SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
                                                     SECURITY_DESCRIPTOR_CONTROL bitsOfInterest,
                                                     SECURITY_DESCRIPTOR_CONTROL bitsToSet);

// The descriptor of an existing file or folder in self-relative form, with the parts asked for;
// ERROR_FILE_NOT_FOUND for a missing path.
WIN_API BOOL GetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION requested, PSECURITY_DESCRIPTOR descriptor,
                              DWORD length, LPDWORD lengthNeeded);
// Replaces the parts named (owner, group, DACL with its control bits) of the path's descriptor.
WIN_API BOOL SetFileSecurityW(LPCWSTR path, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
