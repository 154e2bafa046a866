// A small stand-in for the multilingual engine library: it drives one
// conversion method through cm_open, cm_put and cm_close from a script of
// events and writes a transcript of every result record.
#ifndef PLATFORM_MRV_HOST_H
#define PLATFORM_MRV_HOST_H

#include <cstdio>
#include <string>

#include "platform/mrv/mrv_interface.h"

namespace mrv_host {

struct MethodEntries {
  cm_open_fn open = nullptr;
  cm_put_fn put = nullptr;
  cm_close_fn close = nullptr;
};

struct HostOptions {
  // Code set of the method's texts, used to decode them for the transcript.
  std::string encoding = "UTF-8";
};

// Runs the script read from `script`, writing the transcript to `out`.
// Returns 0, or 1 after a script error (reported on `out` with its line).
int run_script(const MethodEntries& method, std::FILE* script, std::FILE* out,
               const HostOptions& options);

// Parses the common options and runs the script; shared by the two host
// programs (the one that loads a method by name and the statically linked one).
int host_main(const MethodEntries& method, int argc, char** argv, int first_option);

}  // namespace mrv_host

#endif
