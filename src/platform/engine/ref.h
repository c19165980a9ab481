#pragma once
// Liveness of scene objects and components, and the weak handles that see it.
//
// Every Object owns a small shared record that points back at it. When the engine
// destroys the object it clears the record, so every handle (Ref) that shares the
// record tests false from then on, and using it throws MissingObject. The memory of
// a destroyed object is kept until the end of the frame, so code that is still
// running inside one of its callbacks stays valid.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct MissingObject : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Life {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : life_(std::make_shared<Life>(Life{this})) {}
  virtual ~Object() { life_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return life_->object != nullptr; }
  const std::shared_ptr<Life>& life() const { return life_; }

 protected:
  void MarkDestroyed() { life_->object = nullptr; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : life_(object ? object->life() : nullptr) {}  // NOLINT: handles are made from pointers freely
  Ref(T& object) : life_(object.life()) {}                       // NOLINT
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : life_(other.life_) {}  // NOLINT

  // The object, or nullptr when it is gone (or the handle was never set).
  T* get() const {
    if (!life_ || !life_->object) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const { return Require(); }
  T& operator*() const { return *Require(); }
  explicit operator bool() const { return get() != nullptr; }

  // Throws MissingObject when the object is gone.
  T* Require() const {
    T* p = get();
    if (!p) throw MissingObject(life_ ? "the object has been destroyed but is still being used"
                                      : "the reference is not set to an object");
    return p;
  }

  // Same object seen as another type, or an empty handle when it is not one.
  template <class U>
  Ref<U> As() const {
    T* p = get();
    if (!p) return {};
    return Ref<U>(dynamic_cast<U*>(p));
  }

  void reset() { life_.reset(); }
  bool IsSet() const { return life_ != nullptr; }  // set at some point, alive or not

  // Like the engine's own objects: two handles are equal when they name the same live
  // object, and every dead or empty handle equals every other and nullptr.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return RawObject() == other.RawObject();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  Object* RawObject() const { return life_ ? life_->object : nullptr; }
  std::shared_ptr<Life> life_;
};

// Static instance slots: a class that others reach keeps its one live component in a
// `static Ref<T>`. A candidate takes the slot when it is empty or its holder is gone; a live
// holder is never replaced. True when the candidate holds the slot afterwards.
template <class T, class U>
  requires std::is_base_of_v<T, U>
bool ClaimSlot(Ref<T>& slot, U& candidate) {
  if (T* holder = slot.get()) return holder == &candidate;
  slot = Ref<T>(&candidate);
  return true;
}

}  // namespace engine
