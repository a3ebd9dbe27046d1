// Intrusive reference counting: the count every shared object carries and the
// owning pointer that manages it. Single-threaded: the count is a plain int.
#pragma once

class CRefCountBase {
public:
    CRefCountBase() : m_refCount(0) {}
    virtual ~CRefCountBase() {}
    // Returns the object itself; kept for interface compatibility, unused.
    virtual CRefCountBase* GetSelf(int) { return this; }

    int GetRefCount() const { return m_refCount; }

private:
    template <class T> friend class CSmartPtr;
    CRefCountBase(const CRefCountBase&) = delete;
    CRefCountBase& operator=(const CRefCountBase&) = delete;
    int m_refCount;
};

// Deletes a released object. Out of line on purpose: the compiler cannot
// follow the counts, and an inlined delete makes it warn about uses after
// free on paths that never happen.
void DestroyRefCounted(CRefCountBase* object);

class CSmartPtrBase {
public:
    virtual ~CSmartPtrBase() {}
};

// Owning pointer. Taking an object increments its count; releasing deletes it
// when the count is exactly 1 and decrements it otherwise.
template <class T>
class CSmartPtr : public CSmartPtrBase {
public:
    CSmartPtr() : m_ptr(nullptr) {}
    CSmartPtr(T* p) : m_ptr(p) { AddRef(); }
    CSmartPtr(const CSmartPtr& other) : m_ptr(other.m_ptr) { AddRef(); }
    template <class U>
    CSmartPtr(const CSmartPtr<U>& other) : m_ptr(other.Get()) { AddRef(); }
    ~CSmartPtr() override { Release(); }

    CSmartPtr& operator=(const CSmartPtr& other) {
        if (this == &other) return *this;
        // Take the new reference before letting go of the old one, so that
        // "p = p->next" style assignments never read a deleted object.
        T* incoming = other.m_ptr;
        if (incoming) ++Base(incoming)->m_refCount;
        Release();
        m_ptr = incoming;
        return *this;
    }
    CSmartPtr& operator=(T* p) {
        CSmartPtr tmp(p);
        return *this = tmp;
    }

    void Release() {
        if (m_ptr) {
            CRefCountBase* b = Base(m_ptr);
            if (b->m_refCount == 1)
                DestroyRefCounted(b);
            else
                --b->m_refCount;
            m_ptr = nullptr;
        }
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool IsNull() const { return m_ptr == nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }
    bool operator!=(const T* p) const { return m_ptr != p; }

private:
    static CRefCountBase* Base(T* p) { return static_cast<CRefCountBase*>(p); }
    void AddRef() {
        if (m_ptr) ++Base(m_ptr)->m_refCount;
    }
    T* m_ptr;
};
