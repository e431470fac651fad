#pragma once
// A security descriptor as the store keeps it, and its self-relative form.
#include <win/Security.h>

#include <vector>

namespace qenwin::detail {

struct StoredDescriptor {
  WORD control = 0;  // without SE_SELF_RELATIVE
  std::vector<BYTE> owner, group, dacl;  // empty: none (a present DACL without list is a null DACL)
};

// Reads either form.
void readDescriptor(PSECURITY_DESCRIPTOR descriptor, StoredDescriptor& out);
std::vector<BYTE> selfRelativeForm(const StoredDescriptor& descriptor, SECURITY_INFORMATION parts);
// The SID of a known account, empty for others.
std::vector<BYTE> accountSid(const wchar_t* name);

}  // namespace qenwin::detail
