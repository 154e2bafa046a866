// Loads converter modules by code-set pair and drives their entry points.
#include "platform/iconv/icv_loader.h"

#include <dlfcn.h>

#include "kit/root.h"

namespace icvload {

namespace {

// A pair of code-set names is turned into a module file, which is loaded and used through its
// three entry points. Converter::open does the lookup, has Module::load resolve the symbols, and
// asks the module for a state. The Converter then holds that state together with a shared
// reference to the module, and both convert and reset go through the same _icv_iconv.
struct PairEntry {
  const char* from;
  const char* to;
  const char* file;
};

// Every module the system delivers, by the code-set names iconv_open takes.
constexpr PairEntry kModules[] = {
    {"eucJP", "FujitsuJEF-kana-face", "eucJP_TO_FujitsuJEF-kana-face.so"},
    {"FujitsuJEF-kana-face", "eucJP", "FujitsuJEF-kana-face_TO_eucJP.so"},
    {"FujitsuJEF-kana-face", "PCK", "FujitsuJEF-kana-face_TO_PCK.so"},
    {"NECJIPS", "PCK", "NECJIPS_TO_PCK.so"},
    {"ibmj", "eucJP", "ibmj_TO_eucJP.so"},
    {"PCK", "ibmj", "PCK_TO_ibmj.so"},
    {"zh_CN.gbk", "zh_TW-big5", "zh_CN.gbk_to_zh_TW-big5.so"},
    {"zh_HK.hkscs", "zh_TW-big5p", "zh_HK.hkscs%zh_TW-big5p.so"},
    {"zh_TW-big5p", "zh_HK.hkscs", "zh_TW-big5p%zh_HK.hkscs.so"},
};

using OpenFn = void* (*)();
using IconvFn = std::size_t (*)(void*, char**, std::size_t*, char**, std::size_t*);
using CloseFn = void (*)(void*);

}  // namespace

// Owns one dlopen handle and the entry points found in it. The pointers are valid only while the
// Module lives, since its destructor unloads the code.
class Module {
 public:
  static std::shared_ptr<Module> load(const std::string& path, std::string& error) {
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a conversion.
    // RTLD_LOCAL keeps the entry points, named alike in each module, out of the global symbol
    // scope.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : ("cannot load " + path);
      return nullptr;
    }
    // From here on the Module owns the handle, so the early return for a missing symbol unloads it
    // too.
    std::shared_ptr<Module> m(new Module(handle));
    m->open_ = reinterpret_cast<OpenFn>(dlsym(handle, "_icv_open"));
    m->iconv_ = reinterpret_cast<IconvFn>(dlsym(handle, "_icv_iconv"));
    m->close_ = reinterpret_cast<CloseFn>(dlsym(handle, "_icv_close"));
    if (!m->open_ || !m->iconv_ || !m->close_) {
      error = path + ": not a converter module (missing _icv_open, _icv_iconv or _icv_close)";
      return nullptr;
    }
    return m;
  }
  ~Module() { dlclose(handle_); }

  OpenFn open_ = nullptr;
  IconvFn iconv_ = nullptr;
  CloseFn close_ = nullptr;

 private:
  explicit Module(void* handle) : handle_(handle) {}
  void* handle_;
};

const char* module_file(const std::string& from, const std::string& to) {
  // The match is exact and has a direction: ibmj to eucJP is listed, eucJP to ibmj gives nullptr.
  for (const PairEntry& e : kModules)
    if (from == e.from && to == e.to) return e.file;
  return nullptr;
}

std::string module_dir() { return kit::rooted("/usr/lib/iconv"); }

std::unique_ptr<Converter> Converter::open(const std::string& from, const std::string& to,
                                           std::string& error, const std::string& dir) {
  const char* file = module_file(from, to);
  if (!file) {
    error = "no converter from " + from + " to " + to;
    return nullptr;
  }
  std::shared_ptr<Module> module = Module::load(dir + "/" + file, error);
  if (!module) return nullptr;
  void* state = module->open_();
  // A module reports failure with the pointer value -1, so a null state counts as opened.
  // Returning here unloads the module without calling _icv_close, as there is no state to close.
  if (state == reinterpret_cast<void*>(-1)) {
    error = std::string(file) + ": cannot open a conversion state";
    return nullptr;
  }
  return std::unique_ptr<Converter>(new Converter(std::move(module), state));
}

Converter::Converter(std::shared_ptr<Module> module, void* state) : module_(std::move(module)), state_(state) {}

// The body runs before the members are destroyed, so _icv_close is called while the module is
// still loaded.
Converter::~Converter() { module_->close_(state_); }

std::size_t Converter::convert(char** inbuf, std::size_t* inleft, char** outbuf, std::size_t* outleft) {
  return module_->iconv_(state_, inbuf, inleft, outbuf, outleft);
}

std::size_t Converter::reset(char** outbuf, std::size_t* outleft) {
  return module_->iconv_(state_, nullptr, nullptr, outbuf, outleft);
}

}  // namespace icvload
