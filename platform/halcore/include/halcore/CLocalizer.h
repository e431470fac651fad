#pragma once
// Language variants of data files and the host product's edition.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CLocalizer {
public:
    static CLocalizer* instance();

    // The host product's edition name: the setting QEN_HOST_EDITION, empty when unset.
    CString GetVersionName() const;
    // The user's language: the setting QEN_LANGUAGE (two letters), "DE" when unset.
    CString GetLanguage() const;
    // The language variant "<folder><name>_<LANGUAGE>.<ext>" of a data file when it exists, else
    // the file itself. The source language (DE) has no variants. With bMustExist the empty text
    // is answered when neither exists.
    CString GetLocalizedFile(const CString& path, bool bMustExist = false) const;
    // The language variant "<folder>_<LANGUAGE>\" of a folder when it exists, else the folder
    // itself (in the form given, with its closing backslash when it had one).
    CString GetLocalizedDirPath(const CString& dir) const;
    // The first existing one of the variants of a data file: with bVersionName and bLanguage
    // "<name>_<EDITION>_<LANGUAGE>.<ext>", with bVersionName "<name>_<EDITION>.<ext>", with
    // bLanguage "<name>_<LANGUAGE>.<ext>", with bPlain the file itself (the edition is
    // GetVersionName; no edition or the source language skips those variants). When none exists:
    // the empty text with bMustExist, else the file itself.
    CString GetLocalizedFileWithVersionName(const CString& path, bool bLanguage, bool bMustExist, bool bVersionName,
                                            bool bPlain) const;
    // The user's region: the setting QEN_REGION (three letters, upper-cased), "DEU" when unset.
    CString GetMyRegionsToken() const;

private:
    CLocalizer() = default;
};
