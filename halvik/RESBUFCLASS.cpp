/*
 * Builds, edits, searches, copies and lists a singly linked chain of result buffers. Three
 * pointers are kept in step: the head, the tail (null exactly when the head is, and relied on by
 * appending) and the current element, which navigation moves and which may be null. New elements
 * are filled completely before append links them, so a failed allocation leaves no half-made
 * element behind. The Set forms look for the code first and fall back on Add, and the cutting
 * methods go through removeAfter, which repairs the pointers. Copy and AddToIndex share
 * appendByKind, which decides by code what is carried over.
 */
#include "halvik/RESBUFCLASS.h"

#include <mfc/Format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr std::size_t kSegmentLength = 127;  // characters of a group-300 segment, bytes of a binary segment
constexpr short kXTextString = 300;
constexpr short kXDataStart = -3;

// The extended-data marker's text. The host does not release texts of code -3, so the marker
// is not allocated unless the host says it would release it.
wchar_t gXDataMarker[] = L"1";

bool holdsText(short code) { return acutResbufKind(code) == AcResbufKind::kString; }
bool holdsBinary(short code) { return acutResbufKind(code) == AcResbufKind::kBinary; }
// The host releases memory behind the value of such a code: only its own kind may go in.
bool allocates(short code) { return holdsText(code) || holdsBinary(code); }

// The text must have at least length characters; it need not end there, which lets addText cut
// segments out of a longer one. Null when memory is missing.
wchar_t* copyText(const wchar_t* text, std::size_t length)
{
    auto* out = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
    if (out) {
        std::wmemcpy(out, text, length);
        out[length] = L'\0';
    }
    return out;
}

// False when memory is missing; count 0 gives no buffer.
bool copyBytes(char*& out, const char* bytes, int count)
{
    // Cleared first, so an empty value and a failed allocation both leave a null pointer rather
    // than a stale one.
    out = nullptr;
    if (count <= 0)
        return true;
    out = static_cast<char*>(std::malloc(static_cast<std::size_t>(count)));
    if (!out)
        return false;
    std::memcpy(out, bytes, static_cast<std::size_t>(count));
    return true;
}

// Point, Real, Int16 and Int32 are treated alike by appendByKind, which copies the whole value for
// them; Skip, Text and Binary have paths of their own.
enum class CopyKind { Skip, Text, Point, Real, Int16, Int32, Binary };

// How Copy and AddToIndex carry an element of the code over.
CopyKind copyKindOf(int code)
{
    auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    if (in(0, 9) || in(300, 309) || in(320, 329) || code == 410 || in(999, 1003) || in(1005, 1009) || code == 5005)
        return CopyKind::Text;
    if (in(10, 19) || in(210, 239) || in(1010, 1039) || code == 5002 || code == 5009)
        return CopyKind::Point;
    if (in(38, 59) || in(1040, 1059) || code == 5001)
        return CopyKind::Real;
    // 1071 holds 32 bits: it is carried over whole.
    if (code == 1071)
        return CopyKind::Int32;
    if (in(60, 79) || in(270, 299) || code == 370 || in(1060, 1079) || code == 5003)
        return CopyKind::Int16;
    if (in(330, 369) || code == 380 || code == 390 || code == 400 || code == 5010 || code < 0)
        return CopyKind::Int32;
    if (in(310, 319) || code == 1004 || code == 5099)
        return CopyKind::Binary;
    // Codes outside the ranges above, for instance 90, 100 or 140, are not carried over.
    return CopyKind::Skip;
}

// Labels for the listing only; a code without an entry is still listed, under the default label.
const wchar_t* codeName(int code)
{
    switch (code) {
    case -1: return L"kDxfEnd";
    case 0: return L"kDxfStart";
    case 1: return L"kDxfText";
    case 2: return L"kDxfBlockName";
    case 3: return L"kDxfAttributePrompt";
    case 5: return L"kDxfHandle";
    case 6: return L"kDxfLinetypeName";
    case 7: return L"kDxfTextStyleName";
    case 8: return L"kDxfLayerName";
    case 67: return L"kDxfViewportVisibility";
    case 100: return L"kDxfSubclass";
    case 210: return L"kDxfNormalX";
    case 280: return L"kDxfInt8";
    case 290: return L"kDxfBool";
    case 300: return L"kDxfXTextString";
    case 330: return L"kDxfSoftPointerId";
    case 410: return L"kDxfLayoutName";
    case 1000: return L"kDxfXdAsciiString";
    case 1001: return L"kDxfRegAppName";
    case 1002: return L"kDxfXdControlString";
    case 1003: return L"kDxfXdLayerName";
    case 1004: return L"kDxfXdBinaryChunk";
    case 1005: return L"kDxfXdHandle";
    case 1011: return L"kDxfXdWorldXCoord";
    case 1040: return L"kDxfXdReal";
    case 1041: return L"kDxfXdDist";
    case 1042: return L"kDxfXdScale";
    case 1070: return L"kDxfXdInteger16";
    case 1071: return L"kDxfXdInteger32";
    default: return L"<type>";
    }
}

// The code decides which member of the value union is read, so a new code has to go into the
// branch that matches how its value is stored.
std::wstring valueText(const resbuf& rb)
{
    const int code = rb.restype;
    const ads_u_val& v = rb.resval;
    auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    // Texts only where the host keeps one: anything else would read a number as a pointer.
    if ((in(0, 3) || in(5, 8) || code == 100 || code == 300 || code == 410 || in(1000, 1003) || code == 1005 ||
         code == 5005 || code == -4) &&
        holdsText(rb.restype))
        return qenmfc::format(L"\"%s\"", v.rstring ? v.rstring : L"");
    if (code == 10 || code == 11 || code == 210 || code == 1010 || code == 5009)
        return qenmfc::format(L"%f,%f,%f", v.rpoint[0], v.rpoint[1], v.rpoint[2]);
    if (in(40, 43) || code == 50 || code == 1011 || in(1040, 1042) || code == 5001)
        return qenmfc::format(L"%f", v.rreal);
    if (code == 44 || code == 45 || code == 51 || code == 66 || code == 67 || in(70, 74) || code == 280 ||
        code == 290 || code == 1070 || code == 5003)
        return qenmfc::format(L"%i", static_cast<int>(v.rint));
    if (code == 1071 || code == 5010)
        return qenmfc::format(L"%i", static_cast<int>(v.rlong));
    if (code == 330)
        return qenmfc::format(L"0x%x", static_cast<unsigned>(v.rlong));
    if (code == 1004 || code == 5099) {
        const int count = v.rbinary.buf ? std::max<int>(v.rbinary.clen, 0) : 0;
        std::wstring text = qenmfc::format(L"clen=%i, buf=\"", count);
        // The cast to unsigned char keeps a byte from being sign-extended: the bytes 0A FF are
        // listed as clen=2, buf="0AFF", not with FF widened to FFFFFFFF.
        for (int i = 0; i < count; ++i)
            text += qenmfc::format(L"%02X", static_cast<unsigned>(static_cast<unsigned char>(v.rbinary.buf[i])));
        text += L'"';
        return text;
    }
    if (code == -1 || code == 5006 || code == 5007)
        return qenmfc::format(L"%i,%i", static_cast<int>(v.rlname[0]), static_cast<int>(v.rlname[1]));
    // For the remaining codes the kind is not known here, so the same storage is shown both as an
    // integer and as a real.
    return qenmfc::format(L"%i, %e", static_cast<int>(v.rlong), v.rreal);
}

// Pads only; a longer text is not cut.
void padTo(std::wstring& line, std::size_t width)
{
    if (line.size() < width)
        line.append(width - line.size(), L' ');
}

}  // namespace

// The chain may already have many elements, so the tail has to be searched before anything can be
// appended.
RESBUFCLASS::RESBUFCLASS(resbuf* chain) : m_head(chain), m_current(chain)
{
    findTail();
}

// A constructor cannot return the result of Add: a refused code or missing memory leaves the
// wrapper empty, which a caller can see from a null head.
RESBUFCLASS::RESBUFCLASS(short code, int value) { Add(code, value); }
RESBUFCLASS::RESBUFCLASS(short code, long value) { Add(code, value); }
RESBUFCLASS::RESBUFCLASS(short code, double value) { Add(code, value); }
RESBUFCLASS::RESBUFCLASS(short code, const wchar_t* text) { addText(code, text, false); }
RESBUFCLASS::RESBUFCLASS(short code, const double point[3]) { Add(code, point); }
RESBUFCLASS::RESBUFCLASS(short code, ads_binary value)
{
    // One element holding all the bytes, unlike Add.
    const int count = value.clen > 0 ? value.clen : 0;
    // Refusing here leaves the wrapper empty.
    if (!holdsBinary(code) || (count > 0 && !value.buf))
        return;
    resbuf* rb = acutNewRb(code);
    if (!rb)
        return;
    if (!copyBytes(rb->resval.rbinary.buf, value.buf, count)) {
        acutRelRb(rb);
        return;
    }
    rb->resval.rbinary.clen = static_cast<short>(count);
    append(rb);
}
RESBUFCLASS::RESBUFCLASS(short code, const std::int64_t name[2]) { AddAdsName(code, name); }

RESBUFCLASS::~RESBUFCLASS() { Empty(); }

resbuf* RESBUFCLASS::operator=(resbuf* chain)
{
    m_head = chain;
    m_current = chain;
    findTail();
    return m_head;
}

// All three pointers are cleared, so the destructor finds nothing to release and the caller alone
// owns the chain.
resbuf* RESBUFCLASS::Detach() noexcept
{
    resbuf* chain = m_head;
    m_head = m_current = m_tail = nullptr;
    return chain;
}

void RESBUFCLASS::Empty() noexcept
{
    if (m_head)
        acutRelRb(m_head);
    // Cleared so that a second Empty, or the destructor after it, does not release the chain
    // again.
    m_head = m_current = m_tail = nullptr;
}

// A null text is copied as an empty one. The result is stored only on success, which lets Set keep
// the old text when memory is missing.
int RESBUFCLASS::AllocString(wchar_t*& out, const wchar_t* text)
{
    if (!text)
        text = L"";
    wchar_t* copy = copyText(text, std::wcslen(text));
    if (!copy)
        return RTERROR;
    out = copy;
    return RTNORM;
}

// ---- internal chain handling ----

void RESBUFCLASS::append(resbuf* element) noexcept
{
    // The wrapper owns the element from here on. The first element also becomes current; later
    // ones leave current where it was.
    element->rbnext = nullptr;
    if (!m_head) {
        m_head = m_current = m_tail = element;
        return;
    }
    m_tail->rbnext = element;
    m_tail = element;
}

void RESBUFCLASS::appendChain(resbuf* first) noexcept
{
    if (!first)
        return;
    if (!m_head) {
        m_head = m_current = first;
    } else {
        m_tail->rbnext = first;
    }
    findTail();
}

void RESBUFCLASS::findTail() noexcept
{
    // An empty chain gets a null tail.
    m_tail = m_head;
    if (m_tail)
        while (m_tail->rbnext)
            m_tail = m_tail->rbnext;
}

void RESBUFCLASS::removeAfter(resbuf* prev) noexcept
{
    resbuf* victim = prev ? prev->rbnext : m_head;
    if (!victim)
        return;
    if (prev)
        prev->rbnext = victim->rbnext;
    else
        m_head = victim->rbnext;
    // The element before becomes the tail, or null when the only element goes.
    if (victim == m_tail)
        m_tail = prev;
    // Runs after the head was moved, so current falls back to the new head and does not point at
    // released memory.
    if (victim == m_current)
        m_current = m_head;
    // acutRelRb releases everything linked behind an element, so without this cut the rest of the
    // chain would go too.
    victim->rbnext = nullptr;
    acutRelRb(victim);
}

// Walks from the head, so the cost grows with the index. Null for a negative index or one past the
// end.
resbuf* RESBUFCLASS::at(int index) const noexcept
{
    if (index < 0)
        return nullptr;
    resbuf* rb = m_head;
    for (; rb && index > 0; --index)
        rb = rb->rbnext;
    return rb;
}

// Leaves current alone; callers that want to move it do so themselves.
resbuf* RESBUFCLASS::firstOf(short code) const noexcept
{
    for (resbuf* rb = m_head; rb; rb = rb->rbnext)
        if (rb->restype == code)
            return rb;
    return nullptr;
}

// Appends one element, or with split as many as the text needs. If memory runs out midway, the
// segments already appended stay in the chain and RTERROR is returned.
int RESBUFCLASS::addText(short code, const wchar_t* text, bool split)
{
    if (!holdsText(code))
        return RTERROR;
    if (!text)
        text = L"";
    std::size_t left = std::wcslen(text);
    // The loop tests at its end, so an empty text still gives one element. A split text of 300
    // characters gives 127, 127 and 46; one of 254 gives two full segments and no empty third.
    do {
        const std::size_t n = split ? std::min(left, kSegmentLength) : left;
        resbuf* rb = acutNewRb(code);
        if (!rb)
            return RTERROR;
        rb->resval.rstring = copyText(text, n);
        if (!rb->resval.rstring) {
            acutRelRb(rb);
            return RTERROR;
        }
        append(rb);
        text += n;
        left -= n;
    } while (left > 0);
    return RTNORM;
}

int RESBUFCLASS::addBinary(short code, const char* bytes, int count)
{
    if (!holdsBinary(code))
        return RTERROR;
    // Unlike the text loop this one tests first, so 0 bytes append nothing; 300 bytes give
    // elements of 127, 127 and 46.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, static_cast<int>(kSegmentLength));
        resbuf* rb = acutNewRb(code);
        if (!rb)
            return RTERROR;
        if (!copyBytes(rb->resval.rbinary.buf, bytes + done, n)) {
            acutRelRb(rb);
            return RTERROR;
        }
        rb->resval.rbinary.clen = static_cast<short>(n);
        append(rb);
        done += n;
    }
    return RTNORM;
}

template <class Fill>
int RESBUFCLASS::addInPlace(short code, Fill&& fill)
{
    // A number stored under such a code would later be taken for a pointer and released by the
    // host.
    if (allocates(code))
        return RTERROR;
    resbuf* rb = acutNewRb(code);
    if (!rb)
        return RTERROR;
    fill(*rb);
    append(rb);
    return RTNORM;
}

template <class Fill, class AddNew>
int RESBUFCLASS::setInPlace(short code, Fill&& fill, AddNew&& addNew)
{
    resbuf* rb = firstOf(code);
    // The appending form makes its own check of the code. It leaves current in place unless the
    // chain was empty.
    if (!rb)
        return addNew();
    if (allocates(code))
        return RTERROR;
    // Current moves only once the code is accepted, so a refused call leaves the position alone.
    m_current = rb;
    fill(*rb);
    return RTNORM;
}

// ---- appending ----

int RESBUFCLASS::Add(const resbuf& element)
{
    // Only this one element is copied; its link to a following one is not followed.
    const short code = element.restype;
    if (code == kXTextString)
        return addText(code, element.resval.rstring, true);
    resbuf* rb = acutNewRb(code);
    if (!rb)
        return RTERROR;
    if (holdsText(code)) {
        // A null text is not turned into an empty one here, unlike in addText.
        if (element.resval.rstring && AllocString(rb->resval.rstring, element.resval.rstring) != RTNORM) {
            acutRelRb(rb);
            return RTERROR;
        }
    } else if (holdsBinary(code)) {
        // The length counts only with a buffer behind it; a null buffer or a negative length gives
        // an empty chunk.
        const int count = element.resval.rbinary.buf ? std::max<int>(element.resval.rbinary.clen, 0) : 0;
        if (!copyBytes(rb->resval.rbinary.buf, element.resval.rbinary.buf, count)) {
            acutRelRb(rb);
            return RTERROR;
        }
        rb->resval.rbinary.clen = static_cast<short>(count);
    } else {
        // The whole union is copied, so the caller need not know which member the code uses. A
        // pointer in it, like the extended-data marker's, is shared and not duplicated.
        rb->resval = element.resval;
    }
    append(rb);
    return RTNORM;
}

int RESBUFCLASS::Add(short code, int value)
{
    // The value plays no part for this code; the marker text takes its place.
    if (code == kXDataStart) {
        if (holdsText(code))
            return addText(code, gXDataMarker, false);
        resbuf* rb = acutNewRb(code);
        if (!rb)
            return RTERROR;
        rb->resval.rstring = gXDataMarker;
        append(rb);
        return RTNORM;
    }
    // Only the low 16 bits are kept: 70000 is stored as 4464. The long form holds 32 bits.
    return addInPlace(code, [&](resbuf& rb) { rb.resval.rint = static_cast<short>(value); });
}

int RESBUFCLASS::Add(short code, long value)
{
    return addInPlace(code, [&](resbuf& rb) { rb.resval.rlong = static_cast<std::int32_t>(value); });
}

int RESBUFCLASS::Add(short code, double value)
{
    return addInPlace(code, [&](resbuf& rb) { rb.resval.rreal = value; });
}

int RESBUFCLASS::Add(short code, const wchar_t* text, int)
{
    return addText(code, text, code == kXTextString);
}

int RESBUFCLASS::Add(short code, const double point[3])
{
    if (!point)
        return RTERROR;
    // The point must have three reals behind it.
    return addInPlace(code, [&](resbuf& rb) { std::copy(point, point + 3, rb.resval.rpoint); });
}

int RESBUFCLASS::Add(short code, ads_binary value)
{
    // A negative length counts as empty and then needs no buffer.
    const int count = value.clen > 0 ? value.clen : 0;
    if (count > 0 && !value.buf)
        return RTERROR;
    return addBinary(code, value.buf, count);
}

int RESBUFCLASS::AddAdsName(short code, const std::int64_t* name)
{
    if (!name)
        return RTERROR;
    // Two values are read from name.
    return addInPlace(code, [&](resbuf& rb) { std::copy(name, name + 2, rb.resval.rlname); });
}

// ---- replacing ----

int RESBUFCLASS::Set(short code, int value)
{
    return setInPlace(code, [&](resbuf& rb) { rb.resval.rint = static_cast<short>(value); }, [&] { return Add(code, value); });
}

int RESBUFCLASS::Set(short code, long value)
{
    return setInPlace(code, [&](resbuf& rb) { rb.resval.rlong = static_cast<std::int32_t>(value); }, [&] { return Add(code, value); });
}

int RESBUFCLASS::Set(short code, double value)
{
    return setInPlace(code, [&](resbuf& rb) { rb.resval.rreal = value; }, [&] { return Add(code, value); });
}

int RESBUFCLASS::Set(short code, const wchar_t* text, int unused)
{
    resbuf* rb = firstOf(code);
    if (!rb)
        return Add(code, text, unused);
    // Checked before anything is freed, since only a text code has an allocated text behind its
    // pointer.
    if (!holdsText(code))
        return RTERROR;
    wchar_t* copy = nullptr;
    // The copy is made before the old text is freed. A failure then leaves the element unchanged,
    // and the new text may even point into the old one.
    if (AllocString(copy, text) != RTNORM)
        return RTERROR;
    // Pairs with the std::malloc in copyText.
    std::free(rb->resval.rstring);
    rb->resval.rstring = copy;
    m_current = rb;
    return RTNORM;
}

int RESBUFCLASS::Set(short code, const double point[3])
{
    if (!point)
        return RTERROR;
    return setInPlace(code, [&](resbuf& rb) { std::copy(point, point + 3, rb.resval.rpoint); },
                      [&] { return Add(code, point); });
}

int RESBUFCLASS::Set(short code, const std::int64_t name[2])
{
    if (!name)
        return RTERROR;
    return setInPlace(code, [&](resbuf& rb) { std::copy(name, name + 2, rb.resval.rlname); },
                      [&] { return AddAdsName(code, name); });
}

int RESBUFCLASS::Set(short code, ads_binary value)
{
    resbuf* rb = firstOf(code);
    if (!rb)
        return Add(code, value);
    const int count = value.clen > 0 ? value.clen : 0;
    if (!holdsBinary(code) || (count > 0 && !value.buf))
        return RTERROR;
    char* bytes = nullptr;
    // As for texts, the new buffer comes first: a failure changes nothing, and value may refer to
    // the element's own bytes. An empty value leaves a null buffer with length 0.
    if (!copyBytes(bytes, value.buf, count))
        return RTERROR;
    std::free(rb->resval.rbinary.buf);
    rb->resval.rbinary.buf = bytes;
    rb->resval.rbinary.clen = static_cast<short>(count);
    m_current = rb;
    return RTNORM;
}

// ---- navigation ----

resbuf* RESBUFCLASS::Find(short code)
{
    // Without a match current becomes null, so a following FindAgain or Step answers null until
    // current is set anew.
    m_current = firstOf(code);
    return m_current;
}

resbuf* RESBUFCLASS::FindAgain(short code)
{
    if (!m_current)
        return nullptr;
    for (resbuf* rb = m_current->rbnext; rb; rb = rb->rbnext) {
        // Current moves along with the search. After a miss it stands on the last element or on
        // the one that ended the search, not where it began; a code of 5003, for example, stops
        // it.
        m_current = rb;
        if (rb->restype < -10 || rb->restype > 1999)
            return nullptr;
        if (rb->restype == code)
            return rb;
    }
    return nullptr;
}

resbuf* RESBUFCLASS::Step()
{
    if (!m_current)
        return nullptr;
    // Stepping past the last element makes current null, and Step does not come back from there by
    // itself; SetIndex or Find sets a new position.
    m_current = m_current->rbnext;
    return m_current;
}

int RESBUFCLASS::testedStep(int code)
{
    // Unlike Step, this stays on the last element instead of running off the end.
    if (!m_current || !m_current->rbnext)
        return 0;
    // The move happens whether or not the code matches, so a 0 can mean either a different code or
    // the end of the chain.
    m_current = m_current->rbnext;
    return m_current->restype == code ? 1 : 0;
}

resbuf* RESBUFCLASS::SetIndex(int index)
{
    resbuf* rb = at(index);
    m_current = rb ? rb : m_head;
    return rb;
}

resbuf* RESBUFCLASS::SetLast()
{
    m_current = m_tail;
    return m_tail;
}

// Found by comparing addresses; -1 when current is null, as after stepping past the end.
int RESBUFCLASS::GetActIndex() const
{
    int index = 0;
    for (resbuf* rb = m_head; rb; rb = rb->rbnext, ++index)
        if (rb == m_current)
            return index;
    return -1;
}

int RESBUFCLASS::GetIndex(short code, const double point[3])
{
    if (!point)
        return -1;
    int index = 0;
    // Current itself does the walking: a match becomes current, a miss leaves it null.
    for (m_current = m_head; m_current; m_current = m_current->rbnext, ++index) {
        const double* p = m_current->resval.rpoint;
        // The code is tested first, so the reals are read only from elements that carry it.
        if (m_current->restype == code && p[0] == point[0] && p[1] == point[1] && p[2] == point[2])
            return index;
    }
    return -1;
}

int RESBUFCLASS::Length() const
{
    int n = 0;
    for (resbuf* rb = m_head; rb; rb = rb->rbnext)
        ++n;
    return n;
}

// ---- removing and reordering ----

int RESBUFCLASS::CutLast()
{
    if (!m_head)
        return RTERROR;
    resbuf* prev = nullptr;
    // The links run forward only, so the element before the tail has to be found from the head.
    // With a single element prev stays null and removeAfter takes the head.
    for (resbuf* rb = m_head; rb != m_tail; rb = rb->rbnext)
        prev = rb;
    removeAfter(prev);
    return RTNORM;
}

// Removes the first element with the code only; later ones stay.
int RESBUFCLASS::Sub(short code)
{
    resbuf* prev = nullptr;
    for (resbuf* rb = m_head; rb; prev = rb, rb = rb->rbnext) {
        if (rb->restype == code) {
            removeAfter(prev);
            return RTNORM;
        }
    }
    return RTERROR;
}

int RESBUFCLASS::SubOnIndex(int index)
{
    // Checked first, so the element at index - 1 is sure to exist below.
    if (!at(index))
        return RTERROR;
    removeAfter(index > 0 ? at(index - 1) : nullptr);
    return RTNORM;
}

int RESBUFCLASS::CutFromToIndex(int from, int to)
{
    const int length = Length();
    if (to == -1)
        to = length - 1;
    // The positions may come in either order.
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    // Neighbours have nothing between them. The range test also catches an empty chain, where -1
    // as to stays -1.
    if (hi - lo == 1 || lo < 0 || hi >= length)
        return RTERROR;
    if (lo == hi) {
        removeAfter(lo > 0 ? at(lo - 1) : nullptr);
    } else {
        resbuf* keep = at(lo);
        // Each removal brings the next element up behind keep, so the same call is repeated hi -
        // lo - 1 times. From 1 to 4 in a chain of five, the elements 2 and 3 go and 0, 1, 4
        // remain.
        for (int i = lo + 1; i < hi; ++i)
            removeAfter(keep);
    }
    // Current returns to the head even when its own element survived.
    m_current = m_head;
    return RTNORM;
}

int RESBUFCLASS::Shift(int n)
{
    // Past this test a positive n means at least two elements, so the new head below is not null.
    // An empty chain is refused for n = 0 as well.
    if (n >= Length())
        return 0;
    for (int i = 0; i < n; ++i) {
        // One element moves per pass: A B C D with n = 2 becomes C D A B. Current stays on its
        // element, whose index changes.
        resbuf* first = m_head;
        m_head = first->rbnext;
        first->rbnext = nullptr;
        m_tail->rbnext = first;
        m_tail = first;
    }
    return 1;
}

resbuf* RESBUFCLASS::Reverse()
{
    resbuf* reversed = nullptr;
    // The old head ends up last, so it is noted as the tail before the links are turned.
    m_tail = m_head;
    while (m_head) {
        resbuf* next = m_head->rbnext;
        m_head->rbnext = reversed;
        reversed = m_head;
        m_head = next;
    }
    m_head = m_current = reversed;
    return m_head;
}

resbuf* RESBUFCLASS::ReversePointList()
{
    if (!m_head)
        return nullptr;
    if (m_head->rbnext) {
        Reverse();
        // P0 P1 P2 P3 is now P3 P2 P1 P0 with P0 as the tail. The element before it, P1, is
        // searched because it becomes the new tail once P0 goes to the front. Two elements end up
        // in their old order.
        resbuf* prev = m_head;
        while (prev->rbnext != m_tail)
            prev = prev->rbnext;
        prev->rbnext = nullptr;
        m_tail->rbnext = m_head;
        m_head = m_tail;
        m_tail = prev;
    }
    m_current = m_head;
    return m_head;
}

// ---- copying ----

int RESBUFCLASS::appendByKind(const resbuf& element)
{
    const short code = element.restype;
    switch (copyKindOf(code)) {
    case CopyKind::Skip:
        return RTERROR;
    case CopyKind::Text:
        // A group-300 text is cut again by addText, so a source segment of up to 127 characters
        // stays one element.
        return addText(code, element.resval.rstring, code == kXTextString);
    case CopyKind::Binary:
        // Goes through the splitting form, so a chunk of more than 127 bytes arrives as several
        // elements.
        return Add(code, element.resval.rbinary);
    default:
        // Numbers, points and names: the whole value (a code whose value the host keeps in
        // memory of its own is copied deeply).
        return Add(element);
    }
}

int RESBUFCLASS::Copy(const RESBUFCLASS* source, int skip, int last)
{
    if (!source || !source->m_head || last == 0)
        return RTERROR;
    const resbuf* rb = source->m_head;
    // Skipping past the end is no error: nothing is left to count and nothing is copied. A
    // negative skip skips nothing.
    for (int i = 0; rb && i < skip; ++i)
        rb = rb->rbnext;
    // Counted first: the source may be this chain, which grows while it is copied.
    int count = 0;
    // The test comes before the increment, hence last + 1 elements: skip 1 and last 2 on six
    // elements copy the indexes 1, 2 and 3.
    for (const resbuf* r = rb; r && (last < 0 || count <= last); r = r->rbnext)
        ++count;
    // The single results are not collected, so an element whose code is passed over is left out
    // and RTNORM is still returned.
    for (; count > 0; --count, rb = rb->rbnext)
        appendByKind(*rb);
    return RTNORM;
}

int RESBUFCLASS::AddToIndex(int index, RESBUFCLASS* other)
{
    if (!other || !other->m_head)
        return RTERROR;
    resbuf* pos = at(index);
    if (!pos)
        return RTERROR;
    // The copies are gathered in a chain of their own and linked in afterwards, so other may be
    // this very chain.
    RESBUFCLASS copies;
    int result = RTNORM;
    // The walk uses the other chain's current, which is null afterwards. A failed element is left
    // out; the rest are still inserted, and RTERROR reports the gap.
    for (other->m_current = other->m_head; other->m_current; other->m_current = other->m_current->rbnext)
        if (copies.appendByKind(*other->m_current) != RTNORM)
            result = RTERROR;
    if (resbuf* first = copies.m_head) {
        // Read before Detach, which clears the tail.
        resbuf* last = copies.m_tail;
        // Without this the destructor of copies would release the elements now linked into this
        // chain.
        copies.Detach();
        last->rbnext = pos->rbnext;
        pos->rbnext = first;
        // Inserting behind the last element moves the tail; otherwise the next append would cut
        // the inserted elements off.
        if (pos == m_tail)
            m_tail = last;
    }
    return result;
}

// ---- listing ----

CString RESBUFCLASS::ToString() const
{
    std::wstring out;
    for (const resbuf* rb = m_head; rb; rb = rb->rbnext) {
        std::wstring code = qenmfc::format(L"%d", static_cast<int>(rb->restype));
        // Code and name are padded to 5 and 25 characters so that the values line up; code 70
        // holding 3 is listed as 70, the default label and then ": 3".
        padTo(code, 5);
        std::wstring name = codeName(rb->restype);
        padTo(name, 25);
        out += qenmfc::format(L"%s%s: %s\n", code.c_str(), name.c_str(), valueText(*rb).c_str());
    }
    return CString(std::move(out));
}
