#pragma once
// The reference of the drawing-file benchmarks: fwrite of a buffer to a file, then fread of it
// back, with the C library's plain stdio.
#include <acad/AcDbDatabase.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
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

// CPU seconds of the calling thread so far (user and system: the kernel's copies of a write and
// a read count), which a loaded machine changes far less than the time on the clock.
inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The middle one of the values (the upper one of the two middle ones).
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), mid, values.end());
  return *mid;
}

// Save plus read of db at path against fwrite plus fread of as many bytes to the same folder,
// alternating in every iteration (manual time: the drawing's). The drawing's share of the raw
// throughput is given three ways: "ratio" from the median iteration of each (other work on the
// machine slows single iterations of either, and the raw reference now and then waits for the
// disk), "ratio_mean" from the totals, "cpu_ratio" from the thread's CPU time, which a loaded
// machine changes least. Counters bytes, raw_ms, save_ms, read_ms are means per iteration. The
// file is removed afterwards.
inline void saveReadAgainstRawIo(benchmark::State& state, AcDbDatabase& db, const std::filesystem::path& path) {
  const std::wstring name = path.wstring();
  if (db.saveAs(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be saved");
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
  RawFileIo raw(path.parent_path() / (path.stem().string() + "_raw"), bytes);
  double drawingSeconds = 0, rawSeconds = 0, saveSeconds = 0, drawingCpu = 0, rawCpu = 0;
  std::vector<double> drawingTimes, rawTimes;
  for (auto _ : state) {
    const double cpu0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    if (db.saveAs(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be saved");
    saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    {
      AcDbDatabase read(false, true);
      if (read.readDwgFile(name.c_str()) != Acad::eOk) return state.SkipWithError("the drawing could not be read");
      const double drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      drawingCpu += threadCpuSeconds() - cpu0;
      drawingSeconds += drawing;
      drawingTimes.push_back(drawing);
      state.SetIterationTime(drawing);
    }
    const double cpu1 = threadCpuSeconds();
    const double rawIo = raw.writeAndRead();
    rawCpu += threadCpuSeconds() - cpu1;
    rawSeconds += rawIo;
    rawTimes.push_back(rawIo);
    if (raw.lastRead() != bytes) return state.SkipWithError("the raw reference could not be read back");
  }
  const auto perIteration = benchmark::Counter::kAvgIterations;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["raw_ms"] = benchmark::Counter(rawSeconds * 1e3, perIteration);
  state.counters["save_ms"] = benchmark::Counter(saveSeconds * 1e3, perIteration);
  state.counters["read_ms"] = benchmark::Counter((drawingSeconds - saveSeconds) * 1e3, perIteration);
  const double medianDrawing = median(drawingTimes);
  state.counters["ratio"] = medianDrawing > 0 ? median(rawTimes) / medianDrawing : 0;
  state.counters["ratio_mean"] = drawingSeconds > 0 ? rawSeconds / drawingSeconds : 0;
  state.counters["cpu_ratio"] = drawingCpu > 0 ? rawCpu / drawingCpu : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * bytes));
  std::filesystem::remove(path);
}
