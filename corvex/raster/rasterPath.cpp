/*
 * Keeps a walker's claimed nodes and their entry directions in two lists of equal length, changed
 * together so that one index serves both.
 */
#include "corvex/raster/rasterPath.h"

#include <stdexcept>

rasterPath::rasterPath(int number) : m_number(number)
{
    m_nodes.reserve(256);
    m_dirs.reserve(256);
}

void rasterPath::append(const rasterNode& n, int dir)
{
    m_nodes.push_back(n);
    m_dirs.push_back(dir);
    m_head = n;
    m_dir = dir;
}

// Head and direction stay unchanged; a caller that walks on must set them.
bool rasterPath::removeLast()
{
    if (m_nodes.empty())
        return false;
    m_nodes.pop_back();
    m_dirs.pop_back();
    return true;
}

void rasterPath::truncateAfter(int index)
{
    if (index < 0 || index >= count())
        throw std::invalid_argument("rasterPath: index out of range");
    m_nodes.resize(index + 1);
    m_dirs.resize(index + 1);
    // The head returns to the kept end, but the direction keeps its value.
    m_head = m_nodes.back();
}

const rasterNode& rasterPath::node(int index) const
{
    if (index < 0 || index >= count())
        throw std::invalid_argument("rasterPath: index out of range");
    return m_nodes[index];
}

int rasterPath::dirAt(int index) const
{
    if (index < 0 || index >= count())
        throw std::invalid_argument("rasterPath: index out of range");
    return m_dirs[index];
}
