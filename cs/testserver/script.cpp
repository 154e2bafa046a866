/* Reading the test server's answer script. */
#include "cs/testserver/script.h"

#include <fstream>
#include <sstream>

namespace testserver {
namespace {

// Turns a script into answers kept per procedure. load reads it line by line into lines_,
// splitting a results value at commas and dropping empty parts; next then walks each procedure's
// list with its own counter in taken_. A procedure without lines gets a default Answer, so a
// Script that was never loaded works too.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

bool Script::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string procedure, word;
    if (!(words >> procedure) || procedure[0] == '#') continue;
    Answer answer;
    while (words >> word) {
      auto eq = word.find('=');
      std::string key = word.substr(0, eq);
      // A bare word such as none has no '=' and gets an empty value.
      std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
      if (key == "status") answer.status = std::stoi(value, nullptr, 0);
      else if (key == "delay") answer.delayMs = std::stoi(value);
      else if (key == "id") answer.id = std::stoi(value);
      else if (key == "name") answer.name = value;
      else if (key == "none") answer.none = true;
      else if (key == "results") answer.results = split(value, ',');
      else if (key == "forge") answer.forge = value;
      else return false;
    }
    lines_[procedure].push_back(answer);
  }
  return true;
}

Answer Script::next(const std::string& procedure) {
  auto found = lines_.find(procedure);
  if (found == lines_.end() || found->second.empty()) return Answer{};
  size_t& taken = taken_[procedure];
  // Clamped to the last line: with two lines, calls one to three get the first, the second and the
  // second again.
  const Answer& answer = found->second[std::min(taken, found->second.size() - 1)];
  ++taken;
  return answer;
}

}  // namespace testserver
