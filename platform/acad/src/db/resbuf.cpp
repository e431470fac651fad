/*
 * Builds, copies and frees linked chains of typed values. A numeric code in each element decides
 * which member of its value is in use, and one code-to-kind mapping serves building, copying and
 * freeing alike, so the three agree on which elements own heap memory. Strings and binary buffers
 * are owned by their element and released with it; other kinds are stored in place. When a build
 * or copy fails partway, the part already made is released and the caller gets null.
 */
#include <acad/resbuf.h>

#include "DbInternal.h"

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Named RT codes are matched first, then negative codes, then the numeric ranges. Code 40, for
// example, misses the string and point ranges and lands in 38 to 59, a real. A kind changed here
// changes what acutRelRb frees and which argument type acutBuildList reads.
constexpr AcResbufKind kindOf(int code) {
  switch (code) {
    case RTSHORT: return AcResbufKind::kInt16;
    case RTLONG: return AcResbufKind::kInt32;
    case RTINT64: return AcResbufKind::kInt64;
    case RTREAL:
    case RTANG:
    case RTORINT: return AcResbufKind::kReal;
    case RTPOINT:
    case RT3DPOINT: return AcResbufKind::kPoint;
    case RTSTR:
    case RTDXF0: return AcResbufKind::kString;
    case RTENAME:
    case RTPICKS: return AcResbufKind::kName;
    case RTNONE:
    case RTVOID:
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNIL:
    case RTT:
    case RTMODELESS: return AcResbufKind::kNone;
    case RTRESBUF: return AcResbufKind::kNone;
    default: break;
  }
  if (code < 0) {
    switch (code) {
      case -1:
      case -2:
      case -5:
      case -6: return AcResbufKind::kName;
      case -3: return AcResbufKind::kNone;
      case -4: return AcResbufKind::kString;
      default: return AcResbufKind::kInt32;
    }
  }
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  // The gap between 1003 and 1005 is deliberate: 1004 is binary and is picked up further down.
  if (in(0, 9) || in(100, 105) || in(300, 309) || in(320, 329) || in(410, 419) || in(430, 439) ||
      in(470, 479) || in(999, 1003) || in(1005, 1009))
    return AcResbufKind::kString;
  if (in(10, 37) || in(110, 112) || in(210, 239) || in(1010, 1039)) return AcResbufKind::kPoint;
  if (in(38, 59) || in(140, 149) || in(460, 469) || in(1040, 1059)) return AcResbufKind::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(1060, 1070))
    return AcResbufKind::kInt16;
  if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return AcResbufKind::kInt32;
  if (in(160, 169)) return AcResbufKind::kInt64;
  if (in(310, 319) || code == 1004) return AcResbufKind::kBinary;
  if (in(330, 369) || in(390, 399) || in(480, 481)) return AcResbufKind::kName;
  return AcResbufKind::kUnknown;
}

}  // namespace

// Filled at compile time from kindOf, so table and function cannot disagree; codes outside the
// table, negatives included, go to kindOf directly.
constexpr std::array<AcResbufKind, kResbufKindTable> kResbufKinds = [] {
  std::array<AcResbufKind, kResbufKindTable> t{};
  for (int c = 0; c < kResbufKindTable; ++c) t[static_cast<std::size_t>(c)] = kindOf(c);
  return t;
}();

AcResbufKind acutResbufKind(int code) {
  return code >= 0 && code < kResbufKindTable ? kResbufKinds[static_cast<std::size_t>(code)] : kindOf(code);
}

resbuf* acutNewRb(int code) {
  // Zeroed memory gives a null link and null value pointers, so a fresh element can be released
  // before its value is set.
  auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  if (rb) rb->restype = static_cast<short>(code);
  return rb;
}

int acutRelRb(resbuf* rb) {
  while (rb) {
    // The link is read before the element holding it is freed.
    resbuf* next = rb->rbnext;
    // The kind comes from the current restype, so changing restype on a filled element makes this
    // free the wrong thing or leak.
    switch (acutResbufKind(rb->restype)) {
      case AcResbufKind::kString: std::free(rb->resval.rstring); break;
      case AcResbufKind::kBinary: std::free(rb->resval.rbinary.buf); break;
      default: break;
    }
    std::free(rb);
    rb = next;
  }
  return RTNORM;
}

wchar_t* acutNewString(const wchar_t* text) {
  if (!text) text = L"";
  const std::size_t n = std::wcslen(text) + 1;
  auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (copy) std::wmemcpy(copy, text, n);
  return copy;
}

namespace {

// Copies the value of src into the zeroed element dst; false when memory is missing.
bool copyValue(resbuf* dst, const resbuf* src) {
  dst->resval = src->resval;
  switch (acutResbufKind(src->restype)) {
    case AcResbufKind::kString:
      // The assignment above also copied the source's pointer; clearing it keeps a failed copy
      // from sharing memory that src owns.
      dst->resval.rstring = nullptr;
      if (src->resval.rstring && !(dst->resval.rstring = acutNewString(src->resval.rstring))) return false;
      break;
    case AcResbufKind::kBinary: {
      dst->resval.rbinary.buf = nullptr;
      const short n = src->resval.rbinary.clen;
      if (n > 0 && src->resval.rbinary.buf) {
        dst->resval.rbinary.buf = static_cast<char*>(std::malloc(static_cast<std::size_t>(n)));
        if (!dst->resval.rbinary.buf) return false;
        std::memcpy(dst->resval.rbinary.buf, src->resval.rbinary.buf, static_cast<std::size_t>(n));
      }
      break;
    }
    default: break;
  }
  return true;
}

}  // namespace

resbuf* acutDuplicateRbChain(const resbuf* rb) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; rb; rb = rb->rbnext) {
    resbuf* copy = acutNewRb(rb->restype);
    if (!copy || !copyValue(copy, rb)) {
      // This element is not linked yet, so releasing head would miss it. A plain free is enough,
      // as a failed copyValue leaves no buffer behind.
      if (copy) std::free(copy);
      acutRelRb(head);
      return nullptr;
    }
    *tail = copy;
    tail = &copy->rbnext;
  }
  // Null also results from an empty source chain, not only from missing memory.
  return head;
}

resbuf* acutBuildList(int code, ...) {
  va_list args;
  va_start(args, code);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  bool ok = true;
  // Arguments alternate between code and value, ending with code 0; a kNone code has no value, so
  // the next code follows it at once.
  while (code != 0) {
    resbuf* rb = acutNewRb(code);
    if (!rb) {
      ok = false;
      break;
    }
    *tail = rb;
    // Linked before its value is read, so any failure below releases this element along with head.
    tail = &rb->rbnext;
    switch (acutResbufKind(code)) {
      // Without a kind the size of the next argument is unknown, so reading cannot go on.
      case AcResbufKind::kUnknown: ok = false; break;
      case AcResbufKind::kNone:
        if (code == RTRESBUF) ok = false;
        break;
      // A short arrives as int through variadic arguments, hence the read as int and the
      // narrowing.
      case AcResbufKind::kInt16: rb->resval.rint = static_cast<short>(va_arg(args, int)); break;
      case AcResbufKind::kInt32: rb->resval.rlong = va_arg(args, int); break;
      case AcResbufKind::kInt64: rb->resval.mnInt64 = va_arg(args, long long); break;
      case AcResbufKind::kReal: rb->resval.rreal = va_arg(args, double); break;
      case AcResbufKind::kPoint: {
        // Points are passed by address; null leaves the zeroed coordinates.
        const double* p = va_arg(args, const double*);
        if (p) std::memcpy(rb->resval.rpoint, p, sizeof(ads_point));
        break;
      }
      case AcResbufKind::kString:
        ok = (rb->resval.rstring = acutNewString(va_arg(args, const wchar_t*))) != nullptr;
        break;
      case AcResbufKind::kName:
      case AcResbufKind::kHandle: {
        const std::int64_t* n = va_arg(args, const std::int64_t*);
        if (n) std::memcpy(rb->resval.rlname, n, sizeof(ads_name));
        break;
      }
      case AcResbufKind::kBinary: {
        const ads_binary* b = va_arg(args, const ads_binary*);
        // A temporary element borrows the caller's buffer so that copyValue can make the owned
        // copy; it is never released itself.
        resbuf src{};
        src.restype = rb->restype;
        if (b) src.resval.rbinary = *b;
        ok = copyValue(rb, &src);
        break;
      }
    }
    // The breaks above leave only the switch; this one ends the loop before another argument is
    // read.
    if (!ok) break;
    code = va_arg(args, int);
  }
  va_end(args);
  if (!ok) {
    acutRelRb(head);
    return nullptr;
  }
  return head;
}
