// Liveness records: weak references to objects that may be destroyed while someone still points
// at them (a control destroyed by an earlier handler during an event's delivery).
//
// Contract:
// - An object derives from VitalityInformer. Its record is made when the first handle is taken;
//   the object and every handle hold one reference each.
// - The object's destruction marks the record dead and drops its reference; the record goes with
//   the last reference.
// - A handle of a dead object reports it dead (`get` gives null); a copy of such a handle is
//   empty. Main thread only.
#pragma once

#include <utility>

namespace ravel {

class VitalityInformer {
public:
    VitalityInformer() = default;
    VitalityInformer(const VitalityInformer&) = delete;
    VitalityInformer& operator=(const VitalityInformer&) = delete;
    virtual ~VitalityInformer();

private:
    template <class T>
    friend class VitalityHandle;

    struct Record {
        int count;
        bool alive;
    };
    // The record with one more reference, made (count 2: the object's and the caller's) when missing.
    Record* acquire();
    static void release(Record* record);

    Record* record_ = nullptr;
};

template <class T>
class VitalityHandle {
public:
    VitalityHandle() = default;
    explicit VitalityHandle(T* object) : object_(object), record_(object ? object->acquire() : nullptr) {}
    VitalityHandle(const VitalityHandle& other)
    {
        if (other.alive()) {
            object_ = other.object_;
            record_ = other.record_;
            ++record_->count;
        }
    }
    VitalityHandle& operator=(const VitalityHandle& other)
    {
        if (this != &other) {
            VitalityHandle copy(other);
            swap(copy);
        }
        return *this;
    }
    ~VitalityHandle() { VitalityInformer::release(record_); }

    bool alive() const { return record_ != nullptr && record_->alive; }
    // The object while it lives, else null.
    T* get() const { return alive() ? object_ : nullptr; }

private:
    void swap(VitalityHandle& other)
    {
        std::swap(object_, other.object_);
        std::swap(record_, other.record_);
    }

    T* object_ = nullptr;
    VitalityInformer::Record* record_ = nullptr;
};

} // namespace ravel
