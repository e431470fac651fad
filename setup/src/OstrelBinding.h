#pragma once
// The installer's binding of the installation utility library Ostrel: loaded by the locator's
// full path from the program's folder, refused below file version 2.0.0.7 or when one of the
// nine bound exports is missing, then kept to the end of the process.
#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <ostrel/IU.h>

struct tOstrelBinding {
    decltype(&IUParseFile) parse = nullptr;
    decltype(&IUWriteToFile) write = nullptr;
    decltype(&IUDestroyParsedInfo) destroy = nullptr;
    decltype(&IUInitLanguage) language = nullptr;
    decltype(&IUSetEnvVar) alias = nullptr;
    decltype(&IUGetAttribute) attribute = nullptr;
    decltype(&IUGetAttributeEx) attributeEx = nullptr;
    decltype(&IUGetNodeAttributes) nodeAttributes = nullptr;
    decltype(&IUSetAttribute) setAttribute = nullptr;
    HMODULE module = nullptr;
};

// The process's binding table.
tOstrelBinding& OstrelBinding();

// 1 when Ostrel is loaded, acceptable and bound; 0 after a message.
int LoadOstrelLibrary();
// The same with the library at path (full path).
int LoadOstrelLibraryFrom(const CString& path);
void FreeOstrelLibrary();

// The file version packed as major<<24 | minor<<16 | build<<8 | revision (low bytes); -1 when
// the module has no version resource.
long long PackedFileVersion(HMODULE module);

// IUGetAttribute into the shared buffer, copied to text whatever the result; name null is the
// description's root node. 0 when Ostrel is not bound.
int GetInstAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, CString& text);
