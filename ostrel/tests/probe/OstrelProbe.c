/* Binds Ostrel by dlopen as the installer does and drives a description through it:
 *   ostrel_probe <library> <description>
 * Parses, queries, destroys, parses again and unloads with the description still loaded; the
 * library must then be gone. Exit code 0 when every step answered as expected. */
#include <ostrel/IU.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* These types must match the library's exported functions exactly. dlsym returns an untyped
   pointer, so a wrong parameter list would still compile and only go wrong at the call. */
typedef int (*ParseFile)(const wchar_t*);
typedef void (*DestroyParsedInfo)(void);
typedef int (*GetNodeAttributes)(const wchar_t*, const wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*,
                                 wchar_t*, wchar_t*, wchar_t*);
typedef int (*GetAttribute)(const wchar_t*, const wchar_t*, const wchar_t*, wchar_t*);
typedef void (*SetEnvVar)(const wchar_t*, const wchar_t*);
typedef int (*TestCondition)(const wchar_t*);
typedef int (*InitLanguage)(const wchar_t*);
typedef int (*Tr)(const wchar_t*, wchar_t*);

static int failures = 0;

/* Records a failed step and carries on, so one run can report several failures; main turns the
   count into the exit code. */
static void check(int ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "probe: %s failed\n", what);
        ++failures;
    }
}

/* Returns NULL for a missing symbol after counting it as a failure, so callers must test before
   they call through the result. */
static void* bind(void* library, const char* name)
{
    void* f = dlsym(library, name);
    check(f != NULL, name);
    return f;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: ostrel_probe <library> <description>\n");
        return 2;
    }
    wchar_t path[4096];
    /* At most 4095 characters are converted, and mbstowcs adds no terminator when it fills that
       limit, hence the explicit one below. An argument that cannot be converted ends with code 2,
       like wrong usage. */
    if (mbstowcs(path, argv[2], 4095) == (size_t)-1)
        return 2;
    path[4095] = L'\0';

    /* RTLD_NOW resolves the library's undefined functions here, so a missing dependency shows up
       as a load error rather than in the middle of a later call. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "probe: %s\n", dlerror());
        return 1;
    }
    ParseFile parse = (ParseFile)bind(library, "IUParseFile");
    DestroyParsedInfo destroy = (DestroyParsedInfo)bind(library, "IUDestroyParsedInfo");
    GetNodeAttributes nodeAttributes = (GetNodeAttributes)bind(library, "IUGetNodeAttributes");
    GetAttribute attribute = (GetAttribute)bind(library, "IUGetAttribute");
    SetEnvVar setEnvVar = (SetEnvVar)bind(library, "IUSetEnvVar");
    TestCondition testCondition = (TestCondition)bind(library, "IUTestCondition");
    InitLanguage initLanguage = (InitLanguage)bind(library, "IUInitLanguage");
    Tr tr = (Tr)bind(library, "IUTr");
    check(dlsym(library, "IUAddPredefinedUsergroupToFileACL") != NULL, "access rights looked up by name");
    check(dlsym(library, "NormalizeGroupedInteger") == NULL, "internal functions stay hidden");
    /* Stop here, as a missing function would otherwise be called through a null pointer. */
    if (failures)
        return 1;

    /* Static storage keeps eight full-size output buffers off the stack. */
    static wchar_t o[8][IU_OUT_SIZE];
    check(initLanguage(L"DE") == 1, "IUInitLanguage");
    check(parse(path) == 1, "IUParseFile");
    setEnvVar(L"<EditionVersionNumber>", L"2025");
    check(nodeAttributes(L"FEATURE", L"F1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]) == 1, "FEATURE F1");
    /* Lists in node queries end with a separator, "A;B;", whereas the single attribute CopyPkg
       further down comes back as "A;B". */
    check(wcscmp(o[5], L"F2;F3;") == 0, "sub-features");
    check(wcscmp(o[2], L"A;B;") == 0, "copy packages");
    check(nodeAttributes(L"COPY_PACKAGE", L"A", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]) == 1, "COPY_PACKAGE A");
    check(wcscmp(o[0], L"1234567") == 0, "size");
    /* For COPY the first buffer is also input: it carries the index "0" and would otherwise still
       hold the size from the previous query. */
    wcscpy(o[0], L"0");
    check(nodeAttributes(L"COPY", L"A", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]) == 1, "COPY 0");
    check(wcscmp(o[3], L"36865") == 0, "flags");
    check(attribute(L"FEATURE", L"F1", L"CopyPkg", o[0]) == 1 && wcscmp(o[0], L"A;B") == 0, "CopyPkg list");
    /* The variable was set to 2025 above, so the first comparison fails and the second makes the
       condition true. */
    check(testCondition(L"<EditionVersionNumber>=2024 or <EditionVersionNumber>=2025") == 1, "condition");
    destroy();
    check(nodeAttributes(L"FEATURE", L"F1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]) == 0, "destroyed");
    check(parse(path) == 1, "parse again");
    /* No destroy in between: a second parse has to replace the description that is already loaded. */
    check(parse(path) == 1, "parse over a loaded description");
    check(tr(L"Hauptteil", o[0]) == 1 && wcscmp(o[0], L"Main part") == 0, "translation of the description");

    /* Unload with the description still loaded. */
    dlclose(library);
    /* RTLD_NOLOAD gives a handle only if the library is still resident, so NULL proves that
       dlclose really removed it. */
    check(dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) == NULL, "unloaded");

    /* Loaded again, the library starts afresh: no description, no translations of the last. */
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    check(library != NULL, "loaded again");
    if (library) {
        /* The earlier pointers led into the unloaded image and must be looked up again before use. */
        nodeAttributes = (GetNodeAttributes)bind(library, "IUGetNodeAttributes");
        tr = (Tr)bind(library, "IUTr");
        if (nodeAttributes && tr) {
            check(nodeAttributes(L"FEATURE", L"F1", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]) == 0, "fresh state");
            /* Without a translation, the call returns 0 and hands back the source text. */
            check(tr(L"Hauptteil", o[0]) == 0 && wcscmp(o[0], L"Hauptteil") == 0, "fresh translations");
        }
        dlclose(library);
    }
    return failures ? 1 : 0;
}
