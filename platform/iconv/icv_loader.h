// Our stand-in for the part of the C library's iconv framework that loads
// code-set converter modules: a pair of code-set names is mapped to its
// module file (an explicit table, no guessing from the names), the module is
// opened with dlopen, and its _icv_open / _icv_iconv / _icv_close are called
// as the modules expect (a null input pointer asks for a reset; the output
// buffer is passed through as the caller gave it).
#ifndef PLATFORM_ICONV_ICV_LOADER_H
#define PLATFORM_ICONV_ICV_LOADER_H

#include <cstddef>
#include <memory>
#include <string>

namespace icvload {

// The module file name (without directory) for a pair of code-set names,
// or nullptr when no module converts between them.
const char* module_file(const std::string& from, const std::string& to);

// The directory the modules live in: /usr/lib/iconv under the system root.
std::string module_dir();

class Module;

// One open conversion: a module and one state it made.
class Converter {
 public:
  // Opens the converter for from -> to from the modules in dir; nullptr with
  // a message in error when there is none or it cannot be loaded.
  static std::unique_ptr<Converter> open(const std::string& from, const std::string& to,
                                         std::string& error, const std::string& dir = module_dir());
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Exactly the module's _icv_iconv: (size_t)-1 with errno on failure.
  std::size_t convert(char** inbuf, std::size_t* inleft, char** outbuf, std::size_t* outleft);
  // A reset: the module returns to its initial state, writing its closing
  // shift byte into the output when one is given.
  std::size_t reset(char** outbuf, std::size_t* outleft);

 private:
  Converter(std::shared_ptr<Module> module, void* state);
  std::shared_ptr<Module> module_;
  void* state_;
};

}  // namespace icvload

#endif
