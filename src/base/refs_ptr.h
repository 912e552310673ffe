#pragma once
// The library's own counted reference. The counts are plain integers: a RefsPtr and every copy of
// it belong to one thread at a time.
#include <cstddef>
#include <utility>

namespace ravel {

// The two counts of a counted reference: owners, and owners plus other holders of the block.
struct PtrRefsData {
    int use_count = 1;
    int weak_count = 1;
};

// The count block. `dispose` deletes the object, `destroy` deletes the block.
class PtrRefs : public PtrRefsData {
public:
    virtual void dispose() = 0;
    virtual void destroy() { delete this; }
    virtual ~PtrRefs() = default;

    // Drops one owner: disposes the object when it was the last owner, then drops one holder and
    // destroys the block when it was the last holder.
    void release_use()
    {
        const int uses = use_count--;
        if (uses == 1 || use_count < 0)
            dispose();
        release_weak();
    }
    void release_weak()
    {
        const int holders = weak_count--;
        if (holders <= 1)
            destroy();
    }
    void add_use()
    {
        ++use_count;
        ++weak_count;
    }
};

template <class T>
struct CheckedDeleter {
    void operator()(T* p) const
    {
        static_assert(sizeof(T) > 0, "cannot delete an incomplete type");
        delete p;
    }
};

template <class P, class D>
class PtrRefsImpl;

template <class T, class D>
class PtrRefsImpl<T*, D> final : public PtrRefs {
public:
    explicit PtrRefsImpl(T* p) : ptr_(p) {}
    void dispose() override
    {
        T* p = ptr_;
        ptr_ = nullptr;
        if (p)
            D()(p);
    }
    T* get() const { return ptr_; }

private:
    T* ptr_;
};

template <class T>
class RefsPtr {
public:
    using element_type = T;

    RefsPtr() noexcept = default;
    RefsPtr(std::nullptr_t) noexcept {}
    // Takes ownership of a bare pointer with a new count block (both counts 1).
    explicit RefsPtr(T* p) { reset(p); }
    // Shares the given block (both counts + 1).
    RefsPtr(T* p, PtrRefs* refs) { reset(p, refs); }

    RefsPtr(const RefsPtr& other) noexcept : ptr_(other.ptr_), refs_(other.refs_)
    {
        if (refs_)
            refs_->add_use();
    }
    template <class U>
    RefsPtr(const RefsPtr<U>& other) noexcept : ptr_(other.get()), refs_(other.refs())
    {
        if (refs_)
            refs_->add_use();
    }
    RefsPtr(RefsPtr&& other) noexcept : ptr_(other.ptr_), refs_(other.refs_)
    {
        other.ptr_ = nullptr;
        other.refs_ = nullptr;
    }
    ~RefsPtr() { release(); }

    RefsPtr& operator=(const RefsPtr& other) noexcept
    {
        if (this != &other) {
            RefsPtr copy(other);
            swap(copy);
        }
        return *this;
    }
    RefsPtr& operator=(RefsPtr&& other) noexcept
    {
        if (this != &other) {
            release();
            swap(other);
        }
        return *this;
    }

    // Drops this owner; both pointers become null.
    void release() noexcept
    {
        PtrRefs* refs = refs_;
        ptr_ = nullptr;
        refs_ = nullptr;
        if (refs)
            refs->release_use();
    }

    // Holds `p` instead: with `refs` (both counts + 1) or with a new block. Nothing happens when
    // `p` is the object already held.
    void reset(T* p = nullptr, PtrRefs* refs = nullptr)
    {
        if (p == ptr_ && p != nullptr)
            return;
        release();
        if (!p)
            return;
        if (refs) {
            refs->add_use();
        } else {
            try {
                refs = new PtrRefsImpl<T*, CheckedDeleter<T>>(p);
            } catch (...) {
                CheckedDeleter<T>()(p);
                throw;
            }
        }
        ptr_ = p;
        refs_ = refs;
    }

    void swap(RefsPtr& other) noexcept
    {
        std::swap(ptr_, other.ptr_);
        std::swap(refs_, other.refs_);
    }

    T* get() const noexcept { return ptr_; }
    PtrRefs* refs() const noexcept { return refs_; }
    T& operator*() const noexcept { return *ptr_; }
    T* operator->() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    int use_count() const noexcept { return refs_ ? refs_->use_count : 0; }

private:
    T* ptr_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

template <class T, class U>
bool operator==(const RefsPtr<T>& a, const RefsPtr<U>& b) noexcept
{
    return a.get() == b.get();
}

} // namespace ravel
