#pragma once
#include <memory>
#include <type_traits>

namespace gr {

class Tracked;

namespace detail {
// Shared between a scene thing and every Ref to it; the target is cleared when the thing is
// really deleted (end of frame), never earlier.
struct Handle {
    explicit Handle(Tracked* t) : target(t) {}
    Tracked* target;
};
}  // namespace detail

// Base of everything a Ref can point at: objects and components.
class Tracked {
public:
    Tracked() : handle_(std::make_shared<detail::Handle>(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { handle_->target = nullptr; }

    const std::shared_ptr<detail::Handle>& TrackingHandle() const { return handle_; }
    // True once destruction was asked for; the thing stays readable until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class Scene;
    bool destroyPending_ = false;

private:
    std::shared_ptr<detail::Handle> handle_;
};

// A weak handle to a scene object or component. Reads as null once the target's destruction has
// taken effect; never dangles across scene loads. T may be an interface a component implements.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        handle_.reset();
        if (!target) return;
        const Tracked* tracked = nullptr;
        if constexpr (std::is_base_of_v<Tracked, T>) {
            tracked = target;
        } else {
            tracked = dynamic_cast<const Tracked*>(target);
        }
        if (tracked) handle_ = tracked->TrackingHandle();
        else ptr_ = nullptr;
    }

    T* Get() const { return (handle_ && handle_->target) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    std::shared_ptr<detail::Handle> handle_;
    T* ptr_ = nullptr;
};

}  // namespace gr
