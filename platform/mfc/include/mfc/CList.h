/*
 * Keeps elements in separately allocated nodes joined both ways, and hands out the node addresses
 * as positions. Every insertion ends in linkBefore and every single removal in unlink, so those
 * two keep head, tail and count in step. Positions coming from a caller pass through node, and end
 * elements through nonEmpty, before they are dereferenced. A position stays usable while other
 * elements come and go, until its own node is removed.
 */
#pragma once
// CList<TYPE, ARG_TYPE>, a doubly linked list iterated by POSITION, and CPtrList / CObList.
// A null POSITION where an element is needed throws CInvalidArgException.
#include <mfc/CException.h>
#include <mfc/CObject.h>
#include <mfc/Position.h>

#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // Derives from __POSITION so that a node's address can serve as a POSITION and be cast back in
    // node().
    struct Node : __POSITION {
        template <class... A>
        explicit Node(A&&... a) : data(std::forward<A>(a)...) {}
        Node* next = nullptr;
        Node* prev = nullptr;
        TYPE data;
    };

public:
    // The block size is accepted but has no effect, since each node is allocated on its own.
    explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
    CList(const CList& other) { AddTail(&other); }
    CList(CList&& other) noexcept { swap(other); }
    CList& operator=(const CList& other)
    {
        if (this != &other) {
            // The copy is finished before anything is swapped, so a copy that throws leaves this
            // list as it was; the old nodes go with the local copy.
            CList copy(other);
            swap(copy);
        }
        return *this;
    }
    CList& operator=(CList&& other) noexcept
    {
        // The source is not emptied: it receives this list's former elements and frees them when
        // it is cleared or destroyed.
        swap(other);
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_count; }
    INT_PTR GetSize() const noexcept { return m_count; }
    BOOL IsEmpty() const noexcept { return m_count == 0; }

    TYPE& GetHead() { return nonEmpty(m_head)->data; }
    const TYPE& GetHead() const { return nonEmpty(m_head)->data; }
    TYPE& GetTail() { return nonEmpty(m_tail)->data; }
    const TYPE& GetTail() const { return nonEmpty(m_tail)->data; }

    TYPE RemoveHead()
    {
        Node* n = nonEmpty(m_head);
        // The value must be moved out first, because unlink deletes the node that holds it.
        TYPE value(std::move(n->data));
        unlink(n);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* n = nonEmpty(m_tail);
        TYPE value(std::move(n->data));
        unlink(n);
        return value;
    }

    POSITION AddHead(ARG_TYPE element) { return linkBefore(new Node(element), m_head); }
    POSITION AddTail(ARG_TYPE element) { return linkBefore(new Node(element), nullptr); }
    // Appends or prepends a copy of every element of the other list (also of this list itself).
    void AddHead(const CList* other)
    {
        if (!other)
            AfxThrowInvalidArgException();
        // Walking the copy from its tail keeps the order: putting [1,2] before [3] adds 2, then 1,
        // and gives [1,2,3]. Without the copy, prepending a list to itself would not end, as each
        // step towards the head would find a newly added node.
        CList copy(*other);
        for (Node* n = copy.m_tail; n; n = n->prev)
            AddHead(n->data);
    }
    void AddTail(const CList* other)
    {
        if (!other)
            AfxThrowInvalidArgException();
        // The count is fixed before the loop because a list appended to itself grows as it is
        // walked: [1,2] stops after two steps as [1,2,1,2].
        const INT_PTR count = other->m_count;  // other may be this list
        Node* n = other->m_head;
        for (INT_PTR i = 0; i < count; ++i, n = n->next)
            AddTail(n->data);
    }
    void RemoveAll() noexcept
    {
        Node* n = m_head;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const noexcept { return m_head; }
    POSITION GetTailPosition() const noexcept { return m_tail; }
    // The element at pos; pos moves to the next (or previous) element, null at the end.
    TYPE& GetNext(POSITION& pos)
    {
        // pos already holds the following node on return, so a caller that saved the old position
        // may remove that element and go on.
        Node* n = node(pos);
        pos = n->next;
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        Node* n = node(pos);
        pos = n->next;
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* n = node(pos);
        pos = n->prev;
        return n->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        Node* n = node(pos);
        pos = n->prev;
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return node(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return node(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE element) { node(pos)->data = element; }
    // The node is deleted, so pos and any reference to its element are invalid afterwards.
    void RemoveAt(POSITION pos) { unlink(node(pos)); }
    POSITION InsertBefore(POSITION pos, ARG_TYPE element)
    {
        if (!pos)
            return AddHead(element);
        return linkBefore(new Node(element), node(pos));
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE element)
    {
        if (!pos)
            return AddTail(element);
        // After the tail, next is null, which linkBefore takes as a request to append.
        return linkBefore(new Node(element), node(pos)->next);
    }

    // The first element equal to value after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search starts behind startAfter, so passing the last result back finds duplicates in
        // turn: in [5,7,5], Find(5) gives the first node and a second call with that position
        // gives the third.
        Node* n = startAfter ? node(startAfter)->next : m_head;
        for (; n; n = n->next)
            if (n->data == value)
                return n;
        return nullptr;
    }
    // The position of the element with that index from the head, or null.
    POSITION FindIndex(INT_PTR index) const noexcept
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return n;
    }

private:
    static Node* node(POSITION pos)
    {
        // Only null and the BEFORE_START_POSITION marker are caught here. The caller must pass a
        // position of this list whose element has not been removed.
        if (!pos || pos == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        return static_cast<Node*>(pos);
    }
    static Node* nonEmpty(Node* n)
    {
        if (!n)
            AfxThrowInvalidArgException();
        return n;
    }
    POSITION linkBefore(Node* n, Node* before) noexcept
    {
        n->next = before;
        // A null before means append, so the predecessor is then the old tail. It must be read
        // before the links below overwrite before->prev or m_tail. In an empty list both
        // neighbours are null, and n becomes head and tail at once.
        n->prev = before ? before->prev : m_tail;
        if (n->prev)
            n->prev->next = n;
        else
            m_head = n;
        if (before)
            before->prev = n;
        else
            m_tail = n;
        ++m_count;
        return n;
    }
    void unlink(Node* n) noexcept
    {
        // A missing neighbour means n was an end of the list, so the head or tail moves instead;
        // removing the sole element sets both to null.
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        --m_count;
        delete n;
    }
    void swap(CList& other) noexcept
    {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
    }

    // Head and tail are both null exactly when the count is 0.
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// Removing elements or destroying the list frees the nodes, not what the stored pointers refer to.
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};

// The objects are not owned: their creator still has to delete them after removal.
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};
