/* The installation utility library's plain C interface (Ostrel_140x64).
 *
 * Texts are zero-ended wide texts; results are 1 (or nonzero) for success or true and 0 for
 * failure or false. Every output is a buffer owned by the caller; the library never hands out
 * memory. Outputs without a size parameter receive at most IU_OUT_SIZE characters, the
 * terminator included (longer results are cut); text attributes at most 1024.
 *
 * One install description is loaded at a time: IUInitLanguage, IUParseFile, IUSetEnvVar for
 * every alias, then reads and tests, optional IUSetAttribute and IUWriteToFile, and finally
 * IUDestroyParsedInfo (also when IUParseFile answered 0: a description that failed validation
 * stays loaded). Validation failures are shown as error message boxes. The library is meant
 * for one thread at a time.
 */
#ifndef OSTREL_IU_H
#define OSTREL_IU_H

#include <wchar.h>

#ifdef __cplusplus
#define IU_EXTERN extern "C"
#else
#define IU_EXTERN extern
#endif
#define IU_API IU_EXTERN __attribute__((visibility("default")))

/* Size of the caller's buffers for outputs without a size parameter, terminator included. */
#define IU_OUT_SIZE 4096

typedef void* IU_HWND;
typedef void* IU_HKEY;

/* Access rights for predefined groups. */
IU_API void IUAddPredefinedUsergroupToDir(const wchar_t* folder, const wchar_t* group, unsigned int accessMask);
IU_API int IUAddPredefinedUsergroupToFileACL(const wchar_t* path, const wchar_t* group, unsigned int accessMask);

/* Regions: no effect; IUSelectRegion answers -1. */
IU_API void IUAddRegion(void);
IU_API void IUResetRegions(void);
IU_API int IUSelectRegion(void);

/* Answer 1 on any system. */
IU_API int IUCheckOSVersion(void);
IU_API int IUPrepareAcadInfos(void);

/* Copies through the shell's file operation, overwriting and creating folders without asking;
 * wildcards in source. */
IU_API int IUCopyFile(const wchar_t* source, const wchar_t* destination);

IU_API int IUCreateProjectLink(const wchar_t* projectFolder);

/* The description. */
IU_API int IUParseFile(const wchar_t* path);
IU_API void IUDestroyParsedInfo(void);
/* Eight outputs o1..o8 by node kind (null outputs are skipped); for "COPY" o1 is the input:
 * the zero-based index of the COPY node in the COPY_PACKAGE named. */
IU_API int IUGetNodeAttributes(const wchar_t* kind, const wchar_t* name, wchar_t* o1, wchar_t* o2, wchar_t* o3,
                               wchar_t* o4, wchar_t* o5, wchar_t* o6, wchar_t* o7, wchar_t* o8);
IU_API int IUGetAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, wchar_t* out);
IU_API int IUGetAttributeEx(const wchar_t* kind, const wchar_t* name, const wchar_t* childKind,
                            const wchar_t* attribute, wchar_t* out);
IU_API int IUSetAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, const wchar_t* value);
IU_API int IUSetAttributeEx(const wchar_t* kind, const wchar_t* name, const wchar_t* childKind,
                            const wchar_t* attribute, const wchar_t* value);
/* compact: lines without indentation ended by LF; 0: indented lines ended by CR LF. The file is
 * Unicode (UTF-8 with its mark) when the description was, else in the code page of the
 * current language. */
IU_API int IUWriteToFile(const wchar_t* path, int compact);

/* Aliases ("<Name>" placeholders), in the order they were first defined. */
IU_API void IUSetEnvVar(const wchar_t* alias, const wchar_t* value);
IU_API void IUResolveAliasesInString(const wchar_t* text, wchar_t* out, int length);
IU_API int IUResolveAliasesInFile(const wchar_t* source, const wchar_t* target);
IU_API void IUResolveAliasesInDir(const wchar_t* folder, const wchar_t* extension);
IU_API int IUTestCondition(const wchar_t* condition);
/* Runs the feature's Execute entries. Programs and the paths of file operations must lie in
 * the description's folder or a folder that an alias names (absolute, without ".."); others
 * are skipped and logged. */
IU_API void IUProcessFeatureExecutes(IU_HWND owner, const wchar_t* feature);

/* Switches, recorded only. */
IU_API void IUDisable(int feature);
IU_API void IUEnable(int feature);

/* Paths and texts. */
IU_API int IUEqualPath(const wchar_t* a, const wchar_t* b);
IU_API void IUNormalizePath(wchar_t* path);
IU_API int IUGetToken(const wchar_t* text, const wchar_t* separators, int index, wchar_t* out);
IU_API int IUStrReplace(const wchar_t* text, const wchar_t* oldText, const wchar_t* newText, wchar_t* out);
IU_API int IUStrReplaceNoCase(const wchar_t* text, const wchar_t* oldText, const wchar_t* newText, wchar_t* out);
IU_API int IUIs64BitSystem(void);
IU_API int IUInitLanguage(const wchar_t* language);
IU_API int IUTr(const wchar_t* text, wchar_t* out);
/* buttons: labels separated by ';'; the answer is the number of the button chosen, from 1. */
IU_API int IUadvMessageBox(const wchar_t* text, const wchar_t* title, unsigned int style, const wchar_t* buttons);

/* Registry snapshots. */
IU_API int IURegRollbackMngr_StoreKey(IU_HKEY root, const wchar_t* subKey);
IU_API void IURegRollbackMngr_Commit(void);
IU_API void IURegRollbackMngr_Rollback(void);

/* Registration with the CAD host. */
IU_API int IURegisterAcadEnablers(const wchar_t* moduleFolder);
IU_API void IURegisterArxFilesForDemandLoad(const wchar_t* moduleFolder, const wchar_t* name);

#endif
