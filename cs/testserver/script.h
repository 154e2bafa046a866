/* The answers a test conversion server gives, scripted per test: one line a
 * call of a procedure, taken in turn (the last line repeats).
 *
 *   open  [status=N] [id=N] [name=NAME] [none] [delay=MS]
 *   close [status=N] [delay=MS]
 *   ctl   [status=N] [delay=MS]
 *   cmd   [status=N] [delay=MS] [results=R,R,...] [forge=F]
 *
 * A result R is echo, interm:TEXT, text:TEXT, select:A|B|C, mode:TEXT,
 * key:FUNCTION, callme-ctl:COMMAND, callme-req:FUNCTION, misc,
 * misc-select:A|B|C (a miscellaneous region 4 whose field 1 is a list),
 * end-select:ID (the selection result that closes list ID), end-misc:ID
 * (the miscellaneous result that closes region ID), big:BYTES, or
 * data:BYTES (a data block on the result before it).
 *
 * A forged reply F is written word by word past the codec, as a hostile
 * server would: announce:COUNT:SIZE (COUNT empty texts, each announcing a
 * buffer of SIZE bytes) or overlong:BYTES (one text of BYTES characters
 * that announces exactly that many). */
#ifndef CS_TESTSERVER_SCRIPT_H
#define CS_TESTSERVER_SCRIPT_H

#include <map>
#include <string>
#include <vector>

namespace testserver {

struct Answer {
  int status = 0;
  int delayMs = 0;
  int id = 0;              // open: 0 numbers sessions from 1
  std::string name;        // open: server name in the session's info
  bool none = false;       // open: answer without a session
  std::string forge;       // cmd: a forged reply in place of the results
  std::vector<std::string> results;
};

class Script {
 public:
  bool load(const std::string& path);
  // The answer for the next call of a procedure ("open", "close", ...).
  Answer next(const std::string& procedure);

 private:
  std::map<std::string, std::vector<Answer>> lines_;
  std::map<std::string, size_t> taken_;
};

}  // namespace testserver

#endif
