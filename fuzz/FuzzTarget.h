#pragma once
// A fuzz target: a function of the input bytes, registered under its name for the replay test
// and, compiled with QEN_FUZZ_MAIN, also the libFuzzer entry point of its own program. A target
// answers 0; a broken promise of the code under test shows as a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace qenfuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// Every target linked into the program, by name.
std::map<std::string, Target>& targets();

struct Registration {
    Registration(const char* name, Target target) { targets()[name] = target; }
};

// The folder the targets write their files to: the test folder when the replay test runs, else
// a folder of the process below the temporary folder (removed at exit). The settings of the
// stand-ins (QEN_DRIVE_ROOT, QEN_CONFIG_FILE, QEN_REGISTRY_FILE) point into it.
const std::filesystem::path& workDir();

// Writes the bytes to a file below workDir() ("Mmd/a.mmd"; folders are made) and answers its path.
std::filesystem::path writeInput(const std::string& relative, const std::uint8_t* data, std::size_t size);

// Reads input bytes in order; past the end every read answers zero values.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <class T>
    T value()
    {
        T v{};
        auto* p = reinterpret_cast<std::uint8_t*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i)
            p[i] = byte();
        return v;
    }
    // A text of at most 255 characters, each one byte.
    std::wstring text()
    {
        const std::size_t n = byte();
        std::wstring s;
        for (std::size_t i = 0; i < n && !atEnd(); ++i)
            s.push_back(static_cast<wchar_t>(byte()));
        return s;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace qenfuzz

#ifdef QEN_FUZZ_MAIN
#define QEN_FUZZ_ENTRY(fn)                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)      \
    {                                                                                      \
        return fn(data, size);                                                             \
    }
#else
#define QEN_FUZZ_ENTRY(fn)
#endif

#define QEN_FUZZ_TARGET(name)                                                              \
    static int qenFuzz_##name(const std::uint8_t* data, std::size_t size);                  \
    static const qenfuzz::Registration qenFuzzRegistration_##name(#name, qenFuzz_##name);   \
    QEN_FUZZ_ENTRY(qenFuzz_##name)                                                         \
    static int qenFuzz_##name(const std::uint8_t* data, std::size_t size)
