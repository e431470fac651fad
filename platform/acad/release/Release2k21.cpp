/*
 * Answers the 2021 host release; a program links one such definition.
 */
#include <acad/AcHostRelease.h>

const AcHostRelease& acHostRelease() {
  static const AcHostRelease release{L"2021", 2021, 33, 173, L"_2k21x64.dbx"};
  return release;
}
