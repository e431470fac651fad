/*
 * Builds one candidate chain part by part, then stretches its last pipe piece for the end depth or
 * a required distance. Whatever changes a pipe length adds the same amount to length, so the two
 * stay in step.
 */
#include "pelmor/connect/qenPipeWeg.h"

#include <algorithm>
#include <cmath>

qenPipeWeg::qenPipeWeg(const qenPipeWeg& other)
    : length(other.length), eccentricSum(other.eccentricSum), hasPipe(other.hasPipe), items(other.items),
      pipeLengths(other.pipeLengths)
{
}

void qenPipeWeg::addItem(const qenPipeWegItem* item, double startDepth)
{
    valid = 1;
    // The piece before a part also covers that part's entering depth: a piece of 10 before a depth
    // of 25 becomes 35.
    if (!items.empty() && items.back()->isPipe && std::fabs(item->depthIn) > 1e-10 && !pipeLengths.empty()) {
        pipeLengths.back() += item->depthIn;
        length += item->depthIn;
    }
    const double before = items.empty() ? startDepth : items.back()->depthOut;
    items.push_back(item);
    if (item->isPipe) {
        const double pipeLength = std::max(10.0, before);
        pipeLengths.push_back(pipeLength);
        hasPipe = 1;
        length += pipeLength;
    } else {
        length += item->length;
    }
    eccentricSum += item->eccentricOffset;
}

bool qenPipeWeg::adjustToLength(double required, double unit)
{
    const double difference = required - length;
    if (std::fabs(difference) <= unit)
        return true;
    // A chain that is too long is not shortened, and one without a pipe piece has nothing to
    // stretch.
    if (difference < 0.0 || pipeLengths.empty())
        return false;
    pipeLengths.back() += difference;
    length += difference;
    return true;
}

void qenPipeWeg::finishAtEnd(double endDepth)
{
    if (items.empty() || !items.back()->isPipe || pipeLengths.empty())
        return;
    double grow = endDepth;
    // With an end depth of 25, a piece of 10 becomes 25 but one of 40 becomes 65.
    if (pipeLengths.back() == 10.0)
        grow = std::max(endDepth - 10.0, 0.0);
    pipeLengths.back() += grow;
    length += grow;
}

int qenPipeWeg::firstPositionOf(const qenPipeWegItem* item) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<int>(i);
    return -1;
}
