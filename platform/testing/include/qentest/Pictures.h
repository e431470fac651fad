#pragma once
// Small picture files for tests, below the test folder: a PNG (RGB, one colour) and a 24-bit BMP.
#include <cstdint>
#include <filesystem>
#include <string>

namespace qentest {

std::filesystem::path writePng(const std::string& relative, int width, int height, uint32_t rgb = 0xFF0000);
std::filesystem::path writeBmp(const std::string& relative, int width, int height, uint32_t rgb = 0x00FF00);

}  // namespace qentest
