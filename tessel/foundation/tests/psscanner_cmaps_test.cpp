// The tokenizer over every CMap resource of poppler-data: each scans to its
// end without an error, and the strings it finds match a count
// made independently from the raw bytes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessel/foundation/psscanner.h"

namespace {

const char kCMapRoot[] = "/usr/share/poppler/cMap";

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return out;
}

// Strings counted from the raw bytes: each "(" that opens a literal string
// outside a comment, and each "<" outside strings and comments that is
// neither part of "<<" nor of "<~".
int countStrings(const std::string& text) {
  int count = 0;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (depth > 0) {
      if (c == '\\') ++i;
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
    } else if (c == '%') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '(') {
      depth = 1;
      ++count;
    } else if (c == '<') {
      if (i + 1 < text.size() && (text[i + 1] == '<' || text[i + 1] == '~')) ++i;
      else ++count;
    }
  }
  return count;
}

TEST(PSScannerCMaps, EveryPopplerCMapScansCleanly) {
  std::vector<std::string> files;
  for (const std::string& dir : entries(kCMapRoot))
    for (const std::string& f : entries(dir)) files.push_back(f);
  ASSERT_GE(files.size(), 200u) << "poppler-data CMaps missing under " << kCMapRoot;

  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    std::ifstream in(name, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();

    tessel::PSScanner scanner{tessel::filename(name.c_str())};
    tessel::PSScanner::psToken tok;
    int strings = 0;
    int tokens = 0;
    try {
      for (tessel::PSScanner::TokenType t;
           (t = scanner.getToken(tok)) != tessel::PSScanner::EndOfInput; ++tokens) {
        if (t == tessel::PSScanner::String) ++strings;
      }
    } catch (const tessel::PSScanner::scanerror& e) {
      ADD_FAILURE() << "scan error " << e.code << " on line " << e.line << ": " << e.text.c_str();
      continue;
    }
    EXPECT_GT(tokens, 0);
    EXPECT_EQ(strings, countStrings(raw.str()));
  }
}

}  // namespace
