#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace lodestar {

// Base of every reference-counted object. The count is touched only by Ptr, so game code never
// retains or releases by hand; an object dies when its last Ptr goes away.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) : refCount_(0) {}  // a copy is a new object with its own owners
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

    int getReferenceCount() const { return refCount_; }

private:
    template <class T>
    friend class Ptr;
    void retain() const { ++refCount_; }
    void release() const {
        if (--refCount_ == 0) delete this;
    }
    mutable int refCount_ = 0;
};

// Intrusive smart pointer. Ptr<T> from a raw pointer takes a reference; objects are made with
// make<T>(...) or a class's static create/parse factory, which returns null when init fails.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    explicit Ptr(T* p) : p_(p) { acquire(); }
    Ptr(const Ptr& o) : p_(o.p_) { acquire(); }
    Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& o) : p_(o.get()) {
        acquire();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(Ptr<U>&& o) noexcept : p_(o.detach()) {}
    ~Ptr() { drop(); }

    Ptr& operator=(const Ptr& o) {
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void reset(T* p = nullptr) { Ptr(p).swap(*this); }
    void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

    // Hands the reference to the caller's Ptr (used by converting moves).
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    template <class U>
    Ptr<U> cast() const {
        return Ptr<U>(dynamic_cast<U*>(p_));
    }

private:
    void acquire() {
        if (p_) static_cast<const Ref*>(p_)->retain();
    }
    void drop() {
        if (p_) static_cast<const Ref*>(p_)->release();
        p_ = nullptr;
    }
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const Ptr<T>& a, const Ptr<U>& b) {
    return a.get() == b.get();
}
template <class T>
bool operator==(const Ptr<T>& a, std::nullptr_t) {
    return !a;
}
template <class T, class U>
bool operator==(const Ptr<T>& a, const U* b) {
    return a.get() == b;
}

// Makes a new reference-counted object. The only place objects are allocated.
template <class T, class... Args>
Ptr<T> make(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

// The create/parse/getInstance idiom: construct, run init(...), hand out null when init fails.
template <class T, class... Args>
Ptr<T> createWithInit(Args&&... args) {
    Ptr<T> p = make<T>();
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

template <class T, class U>
Ptr<T> dynamicPtrCast(const Ptr<U>& p) {
    return Ptr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace lodestar

template <class T>
struct std::hash<lodestar::Ptr<T>> {
    size_t operator()(const lodestar::Ptr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
