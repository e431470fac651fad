/*
 * Answers the 2025 host release; a program links one such definition.
 */
#include <acad/AcHostRelease.h>

const AcHostRelease& acHostRelease() {
  static const AcHostRelease release{L"2025", 2025, 33, 325, L"_2k25x64.dbx"};
  return release;
}
