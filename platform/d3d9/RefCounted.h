#pragma once
// Reference counting in the manner of Direct3D's objects: created with one reference, AddRef and
// Release return the new count, and the last Release deletes the object.

#include <atomic>
#include <cstdint>

namespace platform::d3d9
{

class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    virtual std::uint32_t AddRef() { return ++m_Count; }
    virtual std::uint32_t Release()
    {
        const std::uint32_t left = --m_Count;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<std::uint32_t> m_Count{1};
};

// Holds one reference for the lifetime of a scope or member; the device uses it for bound objects.
template <class T> class RefPtr
{
public:
    RefPtr() = default;
    explicit RefPtr(T* p, bool addRef = true) : m_P(p)
    {
        if (m_P && addRef)
            m_P->AddRef();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_P) {}
    RefPtr& operator=(const RefPtr& o)
    {
        Reset(o.m_P);
        return *this;
    }
    ~RefPtr()
    {
        if (m_P)
            m_P->Release();
    }
    void Reset(T* p = nullptr)
    {
        if (p)
            p->AddRef();
        if (m_P)
            m_P->Release();
        m_P = p;
    }
    T* Get() const { return m_P; }
    T* operator->() const { return m_P; }
    explicit operator bool() const { return m_P != nullptr; }

private:
    T* m_P = nullptr;
};

} // namespace platform::d3d9
