/* A conversion server's own XDR plug-in "xdr.so", which encodes the bodies
 * of control commands with bit 0x8000. */
#ifndef CS_TIVRA_PLUGIN_H
#define CS_TIVRA_PLUGIN_H

#include <string>

#include "cs/xdr_cs.h"

namespace tivra {

// The plug-in path for a locale and a server name, or "" when either name
// could lead out of the server's directory.
std::string pluginPath(const std::string& locale, const std::string& server);

// The control argument and result of a server-own command, through the
// plug-in of the session's server.  The argument keeps the names for the
// result of the same call.
bool_t xdrServerOwnIn(XDR* xdrs, cs_ctlin* in);
bool_t xdrServerOwnOut(XDR* xdrs, cs_ctlout* out);

}  // namespace tivra

#endif
