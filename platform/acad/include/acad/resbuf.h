#pragma once
// Result buffers: the host's tagged values and the chains built from them.
#include <cstdint>

#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = std::int64_t[2];
using ads_matrix = ads_real[4][4];
using ads_pointp = ads_real*;
using ads_namep = std::int64_t*;

// Binary chunk of a result buffer. Texts and binary chunks of result buffers live in memory
// from std::malloc: acutRelRb releases them with std::free.
struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_point rpoint;
  short rint;
  wchar_t* rstring;
  std::int64_t rlname[2];
  std::int32_t rlong;
  std::int64_t mnInt64;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Value type codes of result buffers.
enum : short {
  RTNONE = 5000,
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTANG = 5004,
  RTSTR = 5005,
  RTENAME = 5006,
  RTPICKS = 5007,
  RTORINT = 5008,
  RT3DPOINT = 5009,
  RTLONG = 5010,
  RTVOID = 5014,
  RTLB = 5016,
  RTLE = 5017,
  RTDOTE = 5018,
  RTNIL = 5019,
  RTDXF0 = 5020,
  RTT = 5021,
  RTRESBUF = 5023,
  RTMODELESS = 5027,
  RTINT64 = 5031,
};

// Result codes of the host's functions.
enum : int {
  RTNORM = 5100,
  RTERROR = -5001,
  RTCAN = -5002,
  RTREJ = -5003,
  RTFAIL = -5004,
  RTKWORD = -5005,
  RTINPUTTRUNCATED = -5008,
};

// Storage kind of a group code or value type code.
enum class AcResbufKind { kUnknown, kNone, kInt16, kInt32, kInt64, kReal, kPoint, kString, kName, kBinary, kHandle };

// How the value of an element with this code is held: DXF group codes and the RT* codes;
// kUnknown for a code that carries no known value.
ACAD_API AcResbufKind acutResbufKind(int code);

// A new element with the given code and a zeroed value; null when memory is missing.
ACAD_API resbuf* acutNewRb(int code);
// Releases the chain from rb on, its texts and binary chunks included. Answers RTNORM.
ACAD_API int acutRelRb(resbuf* rb);
// A new chain from (code, value) pairs ended by 0. Values by kind: 16-bit integers and
// 32-bit integers as int, reals as double, points as a const double pointer, texts as a
// const wchar_t pointer, entity names as a const std::int64_t pointer, binary chunks as a
// const ads_binary pointer; RTLB, RTLE, RTDOTE, RTNIL, RTT and RTNONE take no value.
// Null for an unknown code or when memory is missing.
ACAD_API resbuf* acutBuildList(int code, ...);
// A deep copy of the chain; null for null or when memory is missing.
ACAD_API resbuf* acutDuplicateRbChain(const resbuf* rb);
// A copy of the text in memory from std::malloc (acutRelRb releases it); null when memory is
// missing. Null text gives the empty text.
ACAD_API wchar_t* acutNewString(const wchar_t* text);
