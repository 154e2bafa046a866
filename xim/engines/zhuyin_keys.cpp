/* The zhuyin key table and the pinyin spelling the zhuyin engine searches
 * its code table with. */
#include "xim/engines/zhuyin_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace xim {

// Maps zhuyin keys to symbols and joins their pinyin pieces into the spelling used as a search
// key. convert2pinyin looks up each key through get_zhytab_index, appends the pieces, then
// rewrites the raw string by rules whose order matters. The tone rows hold the digits 1 to 4 as
// their pieces, and their keys must stay the same four that is_tone_key names.
const ZhuyinKey zhytab[kZhytabSize] = {
    {'1', 0xA8C5, "b", "b"},   {'q', 0xA8C6, "p", "p"},   {'a', 0xA8C7, "m", "m"},
    {'z', 0xA8C8, "f", "f"},   {'2', 0xA8C9, "d", "d"},   {'w', 0xA8CA, "t", "t"},
    {'s', 0xA8CB, "n", "n"},   {'x', 0xA8CC, "l", "l"},   {'e', 0xA8CD, "g", "g"},
    {'d', 0xA8CE, "k", "k"},   {'c', 0xA8CF, "h", "h"},   {'r', 0xA8D0, "j", "j"},
    {'f', 0xA8D1, "q", "q"},   {'v', 0xA8D2, "x", "x"},   {'5', 0xA8D3, "zh", "zh"},
    {'t', 0xA8D4, "ch", "ch"}, {'g', 0xA8D5, "sh", "sh"}, {'b', 0xA8D6, "r", "r"},
    {'y', 0xA8D7, "z", "z"},   {'h', 0xA8D8, "c", "c"},   {'n', 0xA8D9, "s", "s"},
    {'8', 0xA8DA, "a", "a"},   {'i', 0xA8DB, "o", "o"},   {'k', 0xA8DC, "e", "e"},
    {',', 0xA8DD, "e", "ie"},  {'9', 0xA8DE, "ai", "ai"}, {'o', 0xA8DF, "ei", "ei"},
    {'l', 0xA8E0, "ao", "ao"}, {'.', 0xA8E1, "ou", "ou"}, {'0', 0xA8E2, "an", "an"},
    {'p', 0xA8E3, "en", "en"}, {';', 0xA8E4, "ang", "ang"}, {'/', 0xA8E5, "eng", "eng"},
    {'-', 0xA8E6, "er", "er"}, {'u', 0xA8E7, "i", "i"},   {'j', 0xA8E8, "u", "u"},
    {'m', 0xA8E9, "v", "v"},   {' ', 0xA1A5, "1", "1"},   {'6', 0xA3AF, "2", "2"},
    {'3', 0xA1A6, "3", "3"},   {'4', 0xA3DC, "4", "4"},
};

int get_zhytab_index(int ch) {
  for (size_t i = 0; i < kZhytabSize; ++i)
    if (zhytab[i].key == ch) return static_cast<int>(i);
  return -1;
}

bool is_tone_key(int ch) { return ch == ' ' || ch == '6' || ch == '3' || ch == '4'; }

void convert2pinyin(char* out, const char* keys) {
  std::string s;
  for (const char* k = keys; *k; ++k) {
    int i = get_zhytab_index(static_cast<unsigned char>(*k));
    if (i >= 0) s += zhytab[i].pinyin;
  }
  auto begins = [&s](const char* prefix) { return s.rfind(prefix, 0) == 0; };
  // compare throws when pos lies beyond the end; the calls with pos 2 are made only where s has at
  // least two characters.
  auto follows = [&s](size_t pos, const char* text) { return s.compare(pos, std::strlen(text), text) == 0; };
  // Taken before the rules run, since they rebuild s from its pieces and append the tone again:
  // "jiou3" becomes "j" + "iu" + "3".
  std::string tone = !s.empty() && s.back() >= '1' && s.back() <= '4' ? std::string(1, s.back()) : "";

  // "ieng" must be tested before "ien", which is its beginning; likewise "eng" comes before "en"
  // in the rules below.
  if (begins("ieng")) {
    s = "ying";
  } else if (begins("veng")) {
    s = "yong";
  } else if (begins("ien")) {
    s = "yin";
  } else if (s.size() >= 2) {
    std::string c(1, s[0]);
    char p = s[1];
    if (p == 'i' && follows(2, "eng")) {
      s = c + "ing";
    } else if (p == 'v' && follows(2, "eng")) {
      s = c + "iong" + tone;
    } else if (p == 'u' && follows(2, "eng")) {
      s = c + "ong";
    } else {
      if (s[0] == 'i') s[0] = 'y';
      else if (s[0] == 'u') s[0] = 'w';
      c = std::string(1, s[0]);
      if (p == 'i' && follows(2, "ou")) s = c + "iu" + tone;
      else if (p == 'i' && follows(2, "en")) s = c + "in" + tone;
      else if (p == 'u' && follows(2, "ei")) s = c + "ui" + tone;
      else if (p == 'v' && follows(2, "en")) s = c + "vn" + tone;
      // p is still the second letter of the raw string, and the "vn" rule has to come first:
      // "jven4" turns into "jvn4" and here into "jun4". After n and l the sound is written "u:",
      // so "lv4" gives "lu:4".
      if (p == 'v') s = (c == "n" || c == "l") ? s.substr(0, 1) + "u:" + s.substr(2) : s.substr(0, 1) + "u" + s.substr(2);
    }
  } else if (s.size() == 1) {
    if (s[0] == 'i') s[0] = 'y';
    else if (s[0] == 'u') s[0] = 'w';
  }
  // The first tone is written without a digit: "ma1" is searched as "ma", while "ma3" keeps its 3.
  if (!s.empty() && s.back() == '1') s.pop_back();
  std::snprintf(out, kPinyinKeySize, "%s", s.c_str());
}

}  // namespace xim
