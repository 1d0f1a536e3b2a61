// The class-wide reference to a controller (a panel's `inst`, the loading panels' own): it reads
// as none as soon as the controller ends in any way (closed, destroyed with its opener, freed by a
// runtime reset) and is set and cleared only by the framework's bases.
#pragma once

#include <cstddef>
#include <memory>

namespace ui {

// Every class-wide reference of the program, so that one reset forgets them all.
class InstRefBase {
 public:
  InstRefBase();
  virtual ~InstRefBase();
  InstRefBase(const InstRefBase&) = delete;
  InstRefBase& operator=(const InstRefBase&) = delete;

  virtual void Reset() = 0;
  // Forgets every class-wide reference (part of the program-wide reset).
  static void ResetAll();
};

template <class T>
class InstRef final : public InstRefBase {
 public:
  T* get() const { return alive_.expired() ? nullptr : ctrl_; }
  operator T*() const { return get(); }  // NOLINT: reads like the plain pointer it replaces
  T* operator->() const { return get(); }
  friend bool operator==(const InstRef& ref, std::nullptr_t) { return ref.get() == nullptr; }
  friend bool operator==(const InstRef& ref, const T* other) { return ref.get() == other; }

  // Refers to `ctrl` for as long as it lives.
  void Set(T* ctrl) {
    ctrl_ = ctrl;
    alive_ = ctrl ? ctrl->Lifetime() : std::weak_ptr<const void>();
  }
  // Forgets `ctrl` when it is the one referred to (a newer one stays).
  void Release(const T* ctrl) {
    if (get() == ctrl) Reset();
  }
  void Reset() override {
    ctrl_ = nullptr;
    alive_.reset();
  }

 private:
  T* ctrl_ = nullptr;
  std::weak_ptr<const void> alive_;
};

}  // namespace ui
