/* Loading a conversion server's XDR plug-in for one encoding step: the file
 * is opened for the step and closed again right after it. */
#include "cs/tivra/plugin.h"

#include <dlfcn.h>

#include <clocale>
#include <cstring>

#include "kit/root.h"

namespace tivra {
namespace {

// Names kept from a call's argument for its result (single-threaded).
std::string gPluginLocale;
std::string gPluginServer;

bool safeComponent(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos;
}

template <typename Record>
bool_t callPlugin(const char* symbol, XDR* xdrs, Record* record) {
  std::string path = pluginPath(gPluginLocale, gPluginServer);
  if (path.empty()) return FALSE;
  void* handle = dlopen(path.c_str(), RTLD_LAZY);
  if (handle == nullptr) return FALSE;
  using Routine = bool_t (*)(XDR*, Record*);
  auto routine = reinterpret_cast<Routine>(dlsym(handle, symbol));
  bool_t ok = routine != nullptr && routine(xdrs, record);
  dlclose(handle);
  return ok;
}

}  // namespace

std::string pluginPath(const std::string& locale, const std::string& server) {
  if (!safeComponent(locale) || !safeComponent(server)) return {};
  return kit::rooted("/usr/lib/mrv") + "/" + locale + "/" + server + "/xdr.so";
}

bool_t xdrServerOwnIn(XDR* xdrs, cs_ctlin* in) {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  if (locale == nullptr) return FALSE;
  gPluginLocale = locale;
  const char* name = in->session.info.name;
  gPluginServer.assign(name, strnlen(name, sizeof in->session.info.name));
  return callPlugin("xdr_csown_ctl_in", xdrs, in);
}

bool_t xdrServerOwnOut(XDR* xdrs, cs_ctlout* out) {
  return callPlugin("xdr_csown_ctl_out", xdrs, out);
}

}  // namespace tivra
