#pragma once
// The reference of the text exports: fwrite of a file's bytes, already in memory, into a new
// file beside the system's temporary folder, closed. ratioToFwrite is the share of fwrite's
// speed an export reaches (fwrite's time over the export's for the same bytes).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qenbench {

// Milliseconds to fwrite the file's bytes; -1 when it cannot be read or written.
inline double fwriteMilliseconds(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return -1.0;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path copy = file.string() + ".fwrite";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* out = std::fopen(copy.c_str(), "wb");
    if (out == nullptr)
        return -1.0;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(copy);
    return ok && closed ? ms : -1.0;
}

inline double ratioToFwrite(double exportMs, double fwriteMs)
{
    return exportMs > 0.0 && fwriteMs > 0.0 ? fwriteMs / exportMs : 0.0;
}

}  // namespace qenbench
