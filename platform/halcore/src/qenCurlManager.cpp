/*
 * Downloads a file over http or https with curl and puts it in place only when it is complete.
 * GetCurlManager hands out one manager per id and initialises curl before the first one exists.
 * downloadFile writes through writeToFile into a part file beside the target, and renames it once
 * the transfer, the HTTP status and the closing of the file are all in order. Two environment
 * settings steer it: a size limit and an extra certificate.
 */
#include <halcore/qenCurlManager.h>

#include <halcore/CLogger.h>

#include "detail/Text.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <unistd.h>

using halcore::detail::view;

namespace {

// The default of QEN_DOWNLOAD_MAX_BYTES.
constexpr curl_off_t kDefaultMaxBytes = curl_off_t(1) << 30;

// The size limit of a download: the setting QEN_DOWNLOAD_MAX_BYTES when it is a positive
// number, else the default.
curl_off_t maxDownloadBytes()
{
    const char* text = std::getenv("QEN_DOWNLOAD_MAX_BYTES");
    if (text == nullptr || *text == '\0')
        return kDefaultMaxBytes;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The whole text must be one number: "10M" leaves end at the M and falls back to the default.
    // Overflow shows only in errno, which strtoll does not reset, hence the clearing above.
    if (errno != 0 || *end != '\0' || value <= 0)
        return kDefaultMaxBytes;
    return static_cast<curl_off_t>(value);
}

// The file being written and what it may still take; an answer that declares no length is cut
// at the limit too.
struct Sink {
    std::FILE* file;
    // Bytes that may still be written; writeToFile counts it down with each accepted chunk.
    curl_off_t room;
    bool tooLarge = false;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    // A chunk that does not fit is refused whole. Returning 0 for a chunk with data makes curl
    // abort, and tooLarge tells this case from a disk error.
    if (static_cast<curl_off_t>(bytes) > sink.room) {
        sink.tooLarge = true;
        return 0;
    }
    sink.room -= static_cast<curl_off_t>(bytes);
    return std::fwrite(data, 1, bytes, sink.file);
}

struct EasyDeleter {
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};

void logFailure(const CString& url, const std::string& why)
{
    CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                 CString(L"Download failed: ") + url + L": " +
                                     CString(halcore::detail::fromUtf8(why)));
}

// The default bundle followed by the certificate named by QEN_EXTRA_CA_FILE; empty when the
// setting is absent or its file cannot be read (then the default bundle alone is used).
std::string trustedBundle(CURL* c)
{
    const char* extra = std::getenv("QEN_EXTRA_CA_FILE");
    if (extra == nullptr || *extra == '\0')
        return {};
    auto readAll = [](const char* path, std::string& out) {
        std::FILE* f = path ? std::fopen(path, "rbe") : nullptr;
        if (!f)
            return false;
        char buffer[8192];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
        return true;
    };
    std::string certificate;
    if (!readAll(extra, certificate) || certificate.empty()) {
        CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                     CString(L"Extra trusted certificate not readable: ") +
                                         CString(halcore::detail::fromUtf8(extra)));
        return {};
    }
    std::string bundle;
    char* defaultBundle = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CAINFO, &defaultBundle) == CURLE_OK && defaultBundle != nullptr)
        readAll(defaultBundle, bundle);
    // Certificates in PEM form need their marker lines apart; without the line break the last END
    // line and the next BEGIN line would run together.
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
    return bundle + certificate;
}

}  // namespace

qenCurlManager* GetCurlManager(int id)
{
    static std::mutex mutex;
    // Never destroyed, so that callers may keep the pointer until the very end.
    static auto* managers = new std::map<int, std::unique_ptr<qenCurlManager>>;
    // The lock covers both the map and the creation, so two threads asking for the same id get the
    // same manager, and none gets one before curl_global_init has run.
    std::lock_guard lock(mutex);
    auto& slot = (*managers)[id];
    if (!slot) {
        static std::once_flag curlInit;
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        slot.reset(new qenCurlManager);
    }
    return slot.get();
}

// Returns 0 on success, -1 when an argument is empty or the local file fails, curl's error code
// when the transfer fails, or the HTTP status from 400 upwards. Curl's codes lie well below 400,
// so the two ranges do not mix.
int qenCurlManager::downloadFile(const CString& localPath, const CString& url, bool bCreateDirs, int timeoutMs)
{
    namespace fs = std::filesystem;
    const fs::path target = halcore::detail::nativePath(view(localPath));
    if (target.empty() || url.IsEmpty()) {
        logFailure(url, "no target or no address");
        return -1;
    }
    std::error_code ec;
    // The error code is not looked at here: if the directory is missing, opening the part file
    // fails and is reported.
    if (bCreateDirs && target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);

    static std::atomic<unsigned> counter{0};
    // Process id and counter keep parallel downloads to the same target apart. The part file lies
    // in the target's directory, so the final rename stays on one file system.
    const fs::path part = target.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    std::FILE* file = std::fopen(part.c_str(), "wbe");
    if (!file) {
        logFailure(url, "cannot write " + part.string());
        return -1;
    }

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        std::fclose(file);
        fs::remove(part, ec);
        return CURLE_FAILED_INIT;
    }
    const std::string address = halcore::detail::toUtf8(view(url));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    Sink sink{file, maxDownloadBytes()};
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Lets curl refuse an answer whose declared length is over the limit; the count in Sink covers
    // answers that declare none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, sink.room);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https, not even for an http address.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Checks stay on: an extra certificate only adds to the trusted ones.
    const std::string bundle = trustedBundle(c);
    if (!bundle.empty()) {
        // CURL_BLOB_COPY makes curl keep its own copy of the bytes.
        curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Zero or a negative value sets no limit on the total time.
    if (timeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));

    const CURLcode performed = curl_easy_perform(c);
    // Curl reports an aborted callback as a write error; this gives the caller the same code as
    // for a declared length over the limit.
    const CURLcode rc = sink.tooLarge ? CURLE_FILESIZE_EXCEEDED : performed;
    if (sink.tooLarge)
        std::snprintf(errorBuffer, sizeof errorBuffer, "larger than %lld bytes", static_cast<long long>(maxDownloadBytes()));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Closed before the rename because buffered data may fail to reach the disk only now.
    const bool closed = std::fclose(file) == 0;

    int result = 0;
    if (rc != CURLE_OK) {
        result = static_cast<int>(rc);
        logFailure(url, errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    } else if (status >= 400) {
        result = static_cast<int>(status);
        logFailure(url, "HTTP status " + std::to_string(status));
    } else if (!closed) {
        result = -1;
        logFailure(url, "cannot write " + part.string());
    } else {
        // Replaces an existing target in one step; until then the old file stays untouched.
        fs::rename(part, target, ec);
        if (ec) {
            result = -1;
            logFailure(url, "cannot write " + target.string() + ": " + ec.message());
        }
    }
    if (result != 0)
        fs::remove(part, ec);
    return result;
}
