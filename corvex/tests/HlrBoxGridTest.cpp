// The plan grid of the hidden-line passes answers every object box that overlaps a line's box
// in projection, in index order, as the scan over all objects found them.
#include "corvex/hiddenline/qenHLRBoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

void expectCovers(const std::vector<qenHLRBox3f>& boxes, const qenHLRBox3f& query)
{
    const qenHLRBoxGrid grid(boxes);
    std::vector<int> found;
    grid.candidates(query, found);
    for (std::size_t i = 1; i < found.size(); ++i)
        ASSERT_LT(found[i - 1], found[i]);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].overlaps2d(query)) {
            EXPECT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<int>(i)))
                << "box " << i << " overlaps the query but is not a candidate";
        }
    }
}

qenHLRBox3f box(float x0, float y0, float x1, float y1)
{
    return qenHLRBox3f(qenHLRPoint3f(x0, y0, 0.0f), qenHLRPoint3f(x1, y1, 1.0f));
}

TEST(HlrBoxGrid, CandidatesHoldEveryOverlappingBox)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-100.0f, 100.0f), size(0.0f, 12.0f);
    for (int round = 0; round < 20; ++round) {
        std::vector<qenHLRBox3f> boxes;
        for (int i = 0; i < 400; ++i) {
            const float x = at(random), y = at(random);
            // Points, thin lines and boxes beside one empty box.
            const float w = i % 4 == 0 ? 0.0f : size(random), h = i % 9 == 0 ? 0.0f : size(random);
            boxes.push_back(i == 17 ? qenHLRBox3f() : box(x, y, x + w, y + h));
        }
        for (int q = 0; q < 60; ++q) {
            const float x = at(random) * 1.2f, y = at(random) * 1.2f;
            expectCovers(boxes, box(x, y, x + size(random) * (q % 2), y + size(random)));
        }
        // Boxes that only touch within the slack.
        const qenHLRBox3f& first = boxes.front();
        expectCovers(boxes, box(first.maxX + 5e-6f, first.minY, first.maxX + 1.0f, first.maxY));
    }
}

TEST(HlrBoxGrid, SmallAndOddSets)
{
    expectCovers({}, box(0, 0, 1, 1));
    expectCovers({box(2, 2, 2, 2)}, box(2, 2, 2, 2));
    expectCovers({box(0, 0, 0, 10), box(0, 5, 0, 5), qenHLRBox3f()}, box(0, 0, 0, 0));
    expectCovers({box(0, 0, 1, 1), box(5, 5, 6, 6)}, qenHLRBox3f());
}

}  // namespace
