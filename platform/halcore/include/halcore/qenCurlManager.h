#pragma once
// Downloads over HTTP and HTTPS (libcurl). Certificates and host names are checked; only http
// and https addresses are fetched, and a redirect is followed to https only (never from https
// down to http). A download larger than the setting QEN_DOWNLOAD_MAX_BYTES (default 1 GiB) is
// refused (CURLE_FILESIZE_EXCEEDED), also when the answer declares no length. The setting
// QEN_EXTRA_CA_FILE may name one more trusted certificate (PEM), added to the system's trusted
// ones.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API qenCurlManager {
public:
    // Fetches url into localPath. bCreateDirs creates the missing folders of localPath;
    // timeoutMs bounds the whole transfer (0: no bound). Answers 0 when the file was written;
    // otherwise the libcurl error number, or the HTTP status (400 and above) of the answer, or
    // -1 when the target cannot be written. The file is written under a temporary name and
    // renamed at the end, so a failure leaves localPath as it was.
    int downloadFile(const CString& localPath, const CString& url, bool bCreateDirs, int timeoutMs);

private:
    friend HALCORE_API qenCurlManager* GetCurlManager(int id);
    qenCurlManager() = default;
};

// The manager for the given id, created at the first call; it lives as long as the process.
HALCORE_API qenCurlManager* GetCurlManager(int id);
