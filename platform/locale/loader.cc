// Loader of compiled locale objects (see loader.h).
#include "platform/locale/loader.h"

#include <dlfcn.h>

#include "kit/root.h"

namespace kit::locale {
namespace {

// Opens a shared object, gets the root record from its instantiate function and checks the whole
// tree before handing out a LocaleObject. Each record to check is described by one of these
// entries, and check_record turns it into an error text, empty when the record is good. The root
// is checked before its category pointers are read, and any failure closes the handle again. On
// success the LocaleObject owns the handle, and its accessors follow the checked pointers without
// testing them again.
struct Expected {
  const char *what;
  const void *record;
  lc_word type;
  size_t size;
};

// The order matters: init is a pointer taken from the record, so it is called only once type,
// magic, version and size all match.
std::string check_record(const Expected &e) {
  const std::string what = e.what;
  if (e.record == nullptr) return what + " record missing";
  const auto *h = static_cast<const lc_header *>(e.record);
  if (h->type != e.type) return what + " record has type " + std::to_string(h->type);
  if (h->magic != LC_MAGIC) return what + " record has a bad magic number";
  if (h->version != LC_VERSION) return what + " record has version " + std::to_string(h->version);
  if (h->size != static_cast<lc_word>(e.size)) return what + " record has size " + std::to_string(h->size);
  if (h->init == nullptr) return what + " record names no init function";
  if (h->init(e.record) != 0) return what + " record refused by its init function";
  return {};
}

}  // namespace

std::string LocaleObject::path_of(const std::string &name) {
  // The name is used twice, as directory and as file: "C" gives /usr/lib/locale/C/C.so.2 below
  // whatever root kit::rooted applies.
  return kit::rooted("/usr/lib/locale/") + name + "/" + name + ".so.2";
}

std::unique_ptr<LocaleObject> LocaleObject::open_named(const std::string &name, std::string &error) {
  // The name must be a single path component, or the path would point outside the locale's own
  // directory.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    error = "bad locale name \"" + name + "\"";
    return nullptr;
  }
  return open(path_of(name), error);
}

std::unique_ptr<LocaleObject> LocaleObject::open(const std::string &path, std::string &error) {
  // RTLD_NOW makes an unresolved function fail here rather than at its first call. RTLD_LOCAL
  // keeps the symbols of one object, instantiate among them, from serving others loaded later.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *why = dlerror();
    error = why != nullptr ? why : "cannot open " + path;
    return nullptr;
  }
  using Instantiate = const lc_loc *(*)();
  auto instantiate = reinterpret_cast<Instantiate>(dlsym(handle, "instantiate"));
  const lc_loc *root = instantiate != nullptr ? instantiate() : nullptr;
  if (root == nullptr) {
    error = path + ": no instantiate";
    dlclose(handle);
    return nullptr;
  }
  // The root first: only a root that checks out may be followed further.
  const Expected root_check{"root", root, LC_TYPE_ROOT, sizeof(lc_loc)};
  std::string why = check_record(root_check);
  if (why.empty()) {
    const Expected categories[] = {
        {"charmap", root->cmap, LC_TYPE_CHARMAP, sizeof(lc_cmap)},
        {"ctype", root->ctype, LC_TYPE_CTYPE, sizeof(lc_ctype)},
        {"collate", root->coll, LC_TYPE_COLLATE, sizeof(lc_coll)},
        {"numeric", root->num, LC_TYPE_NUMERIC, sizeof(lc_num)},
        {"monetary", root->mon, LC_TYPE_MONETARY, sizeof(lc_mon)},
        {"time", root->time, LC_TYPE_TIME, sizeof(lc_time)},
        {"messages", root->messages, LC_TYPE_MESSAGES, sizeof(lc_messages)},
    };
    // The first failure is kept and the remaining records are not checked.
    for (const Expected &e : categories)
      if (why.empty()) why = check_record(e);
  }
  if (!why.empty()) {
    error = path + ": " + why;
    dlclose(handle);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<LocaleObject>(new LocaleObject(handle, root));
}

// References and strings obtained from this object may point into the library and must not be used
// after this.
LocaleObject::~LocaleObject() { dlclose(handle_); }

const lc_charmap_methods &LocaleObject::user_charmap() const {
  // The table pointer is untyped; the cast relies on the record type that check_record matched.
  return *static_cast<const lc_charmap_methods *>(root_->cmap->hdr.user_methods);
}
const lc_charmap_methods &LocaleObject::native_charmap() const {
  return *static_cast<const lc_charmap_methods *>(root_->cmap->hdr.native_methods);
}
const lc_ctype_methods &LocaleObject::user_ctype() const {
  return *static_cast<const lc_ctype_methods *>(root_->ctype->hdr.user_methods);
}
const lc_ctype_methods &LocaleObject::native_ctype() const {
  return *static_cast<const lc_ctype_methods *>(root_->ctype->hdr.native_methods);
}
const lc_coll_methods &LocaleObject::collate() const {
  return *static_cast<const lc_coll_methods *>(root_->coll->hdr.user_methods);
}

const char *LocaleObject::langinfo(int item) const {
  // The item number is passed on as it is, so any range check is up to the method called.
  const auto *m = static_cast<const lc_loc_methods *>(root_->hdr.user_methods);
  return m->nl_langinfo(root_, item);
}

}  // namespace kit::locale
