// Dividing the lines of a point net.
#include "halvik/CNetLine.h"
#include "halvik/CNetPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Links both ways, as divide() requires. The order of the calls fixes the order in the neighbour
// lists, which the tests compare.
void link(CNetPoint& a, CNetPoint& b) {
  a.neighbours.Add(&b);
  b.neighbours.Add(&a);
}

// Copies the neighbours in their order, so a comparison also checks the position of each entry.
std::vector<CNetPoint*> list(const CNetPoint& p) {
  std::vector<CNetPoint*> out;
  for (INT_PTR i = 0; i < p.neighbours.GetSize(); ++i) out.push_back(p.neighbours[i]);
  return out;
}

}  // namespace

TEST(NetLine, DivideSplitsTheLineAndRelinksThePoints) {
  CNetPoint s(AcGePoint3d(0, 0, 0), 1), e(AcGePoint3d(10, 0, 0), 2), other(AcGePoint3d(0, 5, 0), 3);
  // Linked before e on purpose, so that e stands second in the list of s and the position of its
  // replacement can be checked.
  link(s, other);
  link(s, e);
  CNetLine line(s.position, e.position);
  // The constructor gets only positions, so the net points have to be set separately.
  line.netStart = &s;
  line.netEnd = &e;
  CNetPoint p(AcGePoint3d(4, 0, 0), 4);
  CNetLine rest;

  // The point at 4 cuts the line from 0 to 10: line keeps 0 to 4 and rest receives 4 to 10. Both
  // now meet in p.
  ASSERT_EQ(line.divide(&p, rest), 1);
  EXPECT_EQ(line.startPoint(), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(line.endPoint(), AcGePoint3d(4, 0, 0));
  EXPECT_EQ(rest.startPoint(), AcGePoint3d(4, 0, 0));
  EXPECT_EQ(rest.endPoint(), AcGePoint3d(10, 0, 0));
  EXPECT_EQ(line.netStart, &s);
  EXPECT_EQ(line.netEnd, &p);
  EXPECT_EQ(rest.netStart, &p);
  EXPECT_EQ(rest.netEnd, &e);
  EXPECT_EQ(list(p), (std::vector<CNetPoint*>{&s, &e}));
  // p takes the place of e in the list, so other stays first.
  EXPECT_EQ(list(s), (std::vector<CNetPoint*>{&other, &p}));
  EXPECT_EQ(list(e), (std::vector<CNetPoint*>{&p}));

  // The rest divides again at its start: a zero-length first part.
  CNetLine tail;
  // Lies exactly at the start of rest. That is allowed, while a point at the end is refused, as
  // the next test shows. The first part then runs from p to q with length 0, and q replaces e as
  // the neighbour of p.
  CNetPoint q(AcGePoint3d(4, 0, 0), 5);
  EXPECT_EQ(rest.divide(&q, tail), 1);
  EXPECT_EQ(rest.length(), 0.0);
  EXPECT_EQ(list(p), (std::vector<CNetPoint*>{&s, &q}));
}

TEST(NetLine, FailedDivideChangesNothing) {
  struct Row {
    const char* what;
    AcGePoint3d at;
    bool linked;
  };
  for (const Row& r : {Row{"off the line", AcGePoint3d(4, 1, 0), true},
                       Row{"beyond the end", AcGePoint3d(12, 0, 0), true},
                       Row{"at the end", AcGePoint3d(10, 0, 0), true},
                       Row{"ends not linked", AcGePoint3d(4, 0, 0), false}}) {
    CNetPoint s(AcGePoint3d(0, 0, 0), 1), e(AcGePoint3d(10, 0, 0), 2);
    if (r.linked) link(s, e);
    CNetLine line(s.position, e.position);
    line.netStart = &s;
    line.netEnd = &e;
    CNetPoint p(r.at, 3);
    // Filled with values of its own so that any write to it by a failed call would be seen.
    CNetLine rest(AcGePoint3d(7, 7, 7), AcGePoint3d(8, 8, 8));
    EXPECT_EQ(line.divide(&p, rest), 0) << r.what;
    EXPECT_EQ(line.endPoint(), AcGePoint3d(10, 0, 0)) << r.what;
    EXPECT_EQ(rest.startPoint(), AcGePoint3d(7, 7, 7)) << r.what;
    EXPECT_EQ(line.netEnd, &e) << r.what;
    EXPECT_EQ(rest.netStart, nullptr) << r.what;
    EXPECT_TRUE(list(p).empty()) << r.what;
    EXPECT_EQ(list(s), r.linked ? std::vector<CNetPoint*>{&e} : std::vector<CNetPoint*>{}) << r.what;
    EXPECT_EQ(list(e), r.linked ? std::vector<CNetPoint*>{&s} : std::vector<CNetPoint*>{}) << r.what;
  }

  // One-sided link: e lists s, s does not list e.
  CNetPoint s(AcGePoint3d(0, 0, 0), 1), e(AcGePoint3d(10, 0, 0), 2), p(AcGePoint3d(5, 0, 0), 3);
  // The links of both directions have to be checked before anything is changed; otherwise the list
  // of e would already be altered when the missing entry in s is noticed.
  e.neighbours.Add(&s);
  CNetLine line(s.position, e.position);
  line.netStart = &s;
  line.netEnd = &e;
  CNetLine rest;
  EXPECT_EQ(line.divide(&p, rest), 0);
  EXPECT_EQ(list(e), std::vector<CNetPoint*>{&s});
  EXPECT_TRUE(list(p).empty());
  e.neighbours.RemoveAll();
  // A null point is refused as well, and so is the line below, whose net points were never set.
  EXPECT_EQ(line.divide(nullptr, rest), 0);
  CNetLine loose(s.position, e.position);
  EXPECT_EQ(loose.divide(&p, rest), 0);
}
