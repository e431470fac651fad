#pragma once
// The stack of one trait of a drawing stream: the first few values live in the stream itself,
// so a stream made for one draw pushes and pops its traits without touching the heap.
#include <vector>

template <class T, int N = 8>
class QenTraitStack {
public:
    void push(const T& value)
    {
        if (m_size < N)
            m_inline[m_size] = value;
        else
            m_spill.push_back(value);
        ++m_size;
    }
    // Nothing on an empty stack.
    void pop()
    {
        if (m_size == 0)
            return;
        --m_size;
        if (m_size >= N)
            m_spill.pop_back();
    }
    int size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

private:
    T m_inline[N]{};
    std::vector<T> m_spill;
    int m_size = 0;
};
