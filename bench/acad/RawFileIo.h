#pragma once
// The reference of the drawing-file benchmarks: fwrite of a buffer to a file, then fread of it
// back, with the C library's plain stdio.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class RawFileIo {
public:
  RawFileIo(std::filesystem::path path, std::size_t bytes) : m_path(std::move(path)), m_out(bytes), m_in(bytes) {
    for (std::size_t i = 0; i < bytes; ++i) m_out[i] = static_cast<std::uint8_t>(i * 131u);
  }
  ~RawFileIo() {
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
  }
  RawFileIo(const RawFileIo&) = delete;
  RawFileIo& operator=(const RawFileIo&) = delete;

  // Seconds for one write and one read of the whole buffer.
  double writeAndRead() {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string name = m_path.string();
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(m_out.data(), 1, m_out.size(), f);
      std::fclose(f);
    }
    if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
      m_read = std::fread(m_in.data(), 1, m_in.size(), f);
      std::fclose(f);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::size_t lastRead() const { return m_read; }

private:
  std::filesystem::path m_path;
  std::vector<std::uint8_t> m_out;
  std::vector<std::uint8_t> m_in;
  std::size_t m_read = 0;
};
