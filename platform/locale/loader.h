// Loads a compiled locale object: opens the shared object, calls its one
// export `instantiate`, checks the record tree (type, magic, version and
// size of every record) and runs each category's init function.
#ifndef PLATFORM_LOCALE_LOADER_H
#define PLATFORM_LOCALE_LOADER_H

#include <memory>
#include <string>

#include "platform/locale/records.h"

namespace kit::locale {

class LocaleObject {
 public:
  // nullptr, with the reason in `error`, when the object cannot be used.
  static std::unique_ptr<LocaleObject> open(const std::string &path, std::string &error);
  // The object of locale `name` in the system's locale directory.
  static std::unique_ptr<LocaleObject> open_named(const std::string &name, std::string &error);
  static std::string path_of(const std::string &name);

  ~LocaleObject();
  LocaleObject(const LocaleObject &) = delete;
  LocaleObject &operator=(const LocaleObject &) = delete;

  const lc_loc &root() const { return *root_; }
  const lc_cmap &cmap() const { return *root_->cmap; }
  const lc_ctype &ctype() const { return *root_->ctype; }
  const lc_coll &coll() const { return *root_->coll; }
  const lc_charmap_methods &user_charmap() const;
  const lc_charmap_methods &native_charmap() const;
  const lc_ctype_methods &user_ctype() const;
  const lc_ctype_methods &native_ctype() const;
  const lc_coll_methods &collate() const;

  const char *langinfo(int item) const;

 private:
  LocaleObject(void *handle, const lc_loc *root) : handle_(handle), root_(root) {}
  void *handle_;
  const lc_loc *root_;
};

}  // namespace kit::locale

#endif
