// A shared library opened when it is first needed rather than when the program starts: the
// program's first screen does not wait for libraries it does not use (sound, the keyring, PDF
// export, PNG files outside the packages). Functions are looked up by name and typed from the
// library's own header, which is only included, not linked.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class LazyLibrary {
 public:
  // `sonames` are tried in order (the versioned name first).
  LazyLibrary(std::initializer_list<const char*> sonames);
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Opens the library once; false (with the reason in error()) when it cannot be opened or a
  // function bound so far is missing.
  bool Open();
  bool IsOpen() const { return handle_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Binds `fn` to the library's function `name`; a missing one makes the library unusable.
  template <typename Fn>
  void Bind(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(Symbol(name));
  }

 private:
  void* Symbol(const char* name);

  std::vector<std::string> sonames_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string error_;
};

}  // namespace engine

// Declares and binds a pointer member named after the function, typed from its declaration:
// OVISEL_LAZY_FN(Mix_OpenAudio) in a struct, OVISEL_LAZY_BIND(library, api, Mix_OpenAudio) to fill
// it.
#define OVISEL_LAZY_FN(name) decltype(&::name) name = nullptr
#define OVISEL_LAZY_BIND(library, api, name) (library).Bind((api).name, #name)
