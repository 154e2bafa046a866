// The compiled locale objects, loaded through the locale layer's loader,
// against glibc's own build of the same locale sources: langinfo against
// `locale -k`, classes and case mappings over every code, collation order
// on a word list.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "locale/methods/methods.h"
#include "platform/locale/layer.h"
#include "platform/locale/loader.h"

using kit::locale::LocaleObject;

namespace {

// Checks the compiled locale objects against the C library working from its own copy of the same
// locales. Each comparison test loads our object with load, switches the process to the matching
// glibc locale through a GlibcLocale, which restores "C" when it goes out of scope, and asks both
// sides the same questions. The langinfo strings come instead from a child process, parsed by
// locale_k and put in order by expected_langinfo. Two further tests use no glibc answer: they pin
// down table limits and the loader's refusals.
const char *const kLocales[] = {"fr_BE.UTF-8", "zh_HK.UTF-8", "zh_TW.UTF-8"};

// The failure is recorded with EXPECT because ASSERT needs a function returning void; callers must
// still stop on null before using the object.
std::unique_ptr<LocaleObject> load(const std::string &name) {
  std::string error;
  auto obj = LocaleObject::open_named(name, error);
  EXPECT_NE(obj, nullptr) << error;
  return obj;
}

// glibc's view of the same locale, through its own compiled copy.
class GlibcLocale {
 public:
  // Changes the locale of the whole process, so two of these must not overlap: the first
  // destructor to run would put "C" back under the other. LOCPATH is set first because setlocale
  // uses it to find the locale.
  explicit GlibcLocale(const std::string &name) {
    setenv("LOCPATH", KIT_GLIBC_LOCALES, 1);
    ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  }
  ~GlibcLocale() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Maps each keyword to its value as text. If the command cannot be started the map is empty, and
// expected_langinfo then throws from k.at instead of comparing blanks.
std::map<std::string, std::string> locale_k(const std::string &name) {
  const std::string cmd = "LOCPATH='" KIT_GLIBC_LOCALES "' LC_ALL=" + name +
                          " locale -k LC_TIME LC_NUMERIC LC_MONETARY LC_MESSAGES LC_CTYPE";
  FILE *p = popen(cmd.c_str(), "r");
  std::map<std::string, std::string> values;
  if (p == nullptr) return values;
  char line[4096];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    // Splitting at the first equals sign keeps any later one inside the value.
    const size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    std::string v = s.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    values[s.substr(0, eq)] = v;
  }
  pclose(p);
  return values;
}

// An empty input gives no items and a trailing separator adds none: "AM;PM;" gives two items, ";"
// gives one empty item. Empty items between separators are kept.
std::vector<std::string> split(const std::string &s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ';')) out.push_back(item);
  return out;
}

// The 59 strings in the root record's order, as `locale -k` names them.
std::vector<std::string> expected_langinfo(const std::map<std::string, std::string> &k) {
  // Position is what counts here: index 0 is empty, day takes 1 to 7, abday 8 to 14, mon 15 to 26
  // and abmon 27 to 38. The next eight keys end at 46, the am_pm halves are 47 and 48, charmap and
  // t_fmt_ampm 49 and 50, then five blanks and three keys end at 58.
  std::vector<std::string> out{""};
  for (const char *list : {"day", "abday", "mon", "abmon"})
    for (const std::string &s : split(k.at(list))) out.push_back(s);
  // The added separator preserves an empty second half: ";" alone would split into one item, ";;"
  // splits into two.
  const std::vector<std::string> am_pm = split(k.at("am_pm") + ";");
  for (const char *key : {"decimal_point", "thousands_sep", "yesstr", "nostr", "currency_symbol", "d_t_fmt",
                          "d_fmt", "t_fmt"})
    out.push_back(k.at(key));
  out.push_back(am_pm.size() > 0 ? am_pm[0] : "");
  out.push_back(am_pm.size() > 1 ? am_pm[1] : "");
  out.push_back(k.at("charmap"));
  out.push_back(k.at("t_fmt_ampm"));
  for (int i = 0; i < 5; ++i) out.push_back("");
  for (const char *key : {"yesexpr", "noexpr", "date_fmt"}) out.push_back(k.at(key));
  return out;
}

TEST(LocaleObject, LanginfoEqualsGlibc) {
  for (const char *name : kLocales) {
    auto obj = load(name);
    ASSERT_NE(obj, nullptr);
    const std::vector<std::string> expected = expected_langinfo(locale_k(name));
    // Stops on a wrong count, since the loop below indexes expected up to 58.
    ASSERT_EQ(expected.size(), 59u) << name;
    for (int i = 0; i < 59; ++i) EXPECT_EQ(obj->langinfo(i), expected[i]) << name << " item " << i;
    EXPECT_STREQ(obj->langinfo(LC_LI_CODESET), "UTF-8");
    EXPECT_STREQ(obj->langinfo(59), "");
    EXPECT_STREQ(obj->langinfo(-1), "");

    GlibcLocale glibc(name);
    ASSERT_TRUE(glibc.ok());
    // localeconv returns static storage that a later setlocale or localeconv may overwrite, so it
    // is read while glibc is still in scope.
    const lconv *theirs = std::localeconv();
    const auto *m = static_cast<const lc_loc_methods *>(obj->root().hdr.user_methods);
    const lc_lconv *ours = m->localeconv(&obj->root());
    EXPECT_STREQ(ours->currency_symbol, theirs->currency_symbol) << name;
    EXPECT_STREQ(ours->int_curr_symbol, theirs->int_curr_symbol) << name;
    EXPECT_STREQ(ours->mon_decimal_point, theirs->mon_decimal_point) << name;
    EXPECT_STREQ(ours->decimal_point, theirs->decimal_point) << name;
    EXPECT_STREQ(ours->grouping, theirs->grouping) << name;
    EXPECT_EQ(ours->frac_digits, theirs->frac_digits) << name;
    EXPECT_EQ(ours->p_cs_precedes, theirs->p_cs_precedes) << name;
    EXPECT_EQ(ours->n_sign_posn, theirs->n_sign_posn) << name;
    EXPECT_STREQ(obj->root().mon->currency_symbol, theirs->currency_symbol);
    EXPECT_STREQ(obj->root().num->thousands_sep, theirs->thousands_sep);
    // Index 26 is December: mon starts at 15 in the expected list, and 15 + 11 = 26.
    EXPECT_STREQ(obj->root().time->mon[11], expected_langinfo(locale_k(name))[26].c_str());
  }
}

// Codes the tables do not reach: no dense code, or dense codes past the
// tables' last entry 0x1B37F (U+E0080 to U+E00FF).
bool outside_tables(wint_t u) { return (u > 0xFFFF && __u32_to_dense_u32_utf8(nullptr, u) < 0) || u >= 0xE0080; }

TEST(LocaleObject, ClassesAndCaseOverEveryCode) {
  const char *classes[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                           "lower", "print", "punct", "space", "upper", "xdigit"};
  for (const char *name : kLocales) {
    auto obj = load(name);
    ASSERT_NE(obj, nullptr);
    GlibcLocale glibc(name);
    ASSERT_TRUE(glibc.ok());
    const lc_ctype *ct = &obj->ctype();
    const lc_ctype_methods &user = obj->user_ctype();
    size_t mismatches = 0;
    for (const char *cls : classes) {
      // The class values of the two libraries are unrelated, so each is looked up by name and used
      // only with its own iswctype.
      const unsigned ours = user.wctype(ct, cls);
      ASSERT_NE(ours, 0u) << cls;
      const wctype_t theirs = std::wctype(cls);
      for (wint_t u = 0; u <= 0x10FFFF; ++u) {
        const bool o = user.iswctype(ct, u, ours) != 0;
        const bool t = std::iswctype(u, theirs) != 0;
        // Within the tables both sides must agree; outside them ours must answer no, whatever
        // glibc says.
        if (outside_tables(u) ? o : o != t) {
          // Counts every mismatch but prints only the first nine per locale, so that a broken
          // table does not flood the log.
          if (++mismatches < 10) ADD_FAILURE() << name << " " << cls << " U+" << std::hex << u;
        }
      }
    }
    for (wint_t u = 0; u <= 0x10FFFF; ++u) {
      const wint_t up = user.towupper(ct, u), low = user.towlower(ct, u);
      const bool outside = outside_tables(u);
      if ((outside ? up != u : up != std::towupper(u)) || (outside ? low != u : low != std::towlower(u))) {
        if (++mismatches < 10) ADD_FAILURE() << name << " case of U+" << std::hex << u;
      }
    }
    EXPECT_EQ(mismatches, 0u) << name;
    EXPECT_EQ(user.iswctype(ct, WEOF, 0xFFFF), 0);
    EXPECT_EQ(user.towupper(ct, WEOF), WEOF);
    EXPECT_EQ(user.towctrans(ct, 0x61, user.wctrans(ct, "toupper")), 0x41u);
    EXPECT_EQ(user.towctrans(ct, 0x41, user.wctrans(ct, "tolower")), 0x61u);
  }
}

TEST(LocaleObject, TableEdges) {
  auto obj = load("fr_BE.UTF-8");
  ASSERT_NE(obj, nullptr);
  const lc_ctype *ct = &obj->ctype();
  const lc_ctype_methods &native = obj->native_ctype();
  EXPECT_EQ(native.towupper(ct, 0x3B1), 0x391u);
  EXPECT_EQ(native.towupper(ct, 0xFF41), 0xFF21u);
  EXPECT_EQ(native.towlower(ct, 0xFF21), 0xFF41u);
  // These dense codes lie 0x300 below the Unicode ones: 0x10428 - 0x300 = 0x10128 and 0x10400 -
  // 0x300 = 0x10100. The native methods take the dense code, the user methods on the next line the
  // Unicode one.
  EXPECT_EQ(native.towupper(ct, 0x10128), 0x10100u);  // U+10428 DESERET, dense
  EXPECT_EQ(obj->user_ctype().towupper(ct, 0x10428), 0x10400u);
  // The class of the last code comes from the last byte of qidx.
  const uint32_t last_mask = ct->qmask[ct->qidx[ct->qidx_max - 256]];
  // qidx starts at code 256, hence the subtraction above: 0x1B37F - 0x100 = 0x1B27F is the index
  // of the last code. The int result is compared with a bool, so a hit has to be exactly 1.
  EXPECT_EQ(native.iswctype(ct, 0x1B37F, 0xFFFFFFFF), last_mask != 0);
  EXPECT_EQ(native.iswctype(ct, 0x1B380, 0xFFFFFFFF), 0);
  EXPECT_EQ(native.iswctype(ct, 0x1B3FF, 0xFFFFFFFF), 0);
  EXPECT_EQ(ct->qidx_max, 0x1B37F);
  EXPECT_EQ(ct->compat_size, 521);
  const lc_charmap_methods &cm = obj->native_charmap();
  lc_mbstate st{};
  EXPECT_NE(cm.mbsinit(&obj->cmap(), &st), 0);
  // The result -2 says that the two bytes begin a character that is not yet complete. st now holds
  // them, so mbsinit turns false, and the single byte 80 finishes the character with only that
  // byte counted.
  EXPECT_EQ(cm.mbrlen(&obj->cmap(), "\xE4\xB8", 2, &st), static_cast<size_t>(-2));
  EXPECT_EQ(cm.mbsinit(&obj->cmap(), &st), 0);
  EXPECT_EQ(cm.mbrlen(&obj->cmap(), "\x80", 1, &st), 1u);
}

const char *const kWords[] = {
    "cote", "côte", "coté", "côté", "Cote", "COTE", "cotes", "résumé", "resume", "Résumé", "zèbre", "Zoé",
    "élève", "élevé", "eleve", "être", "etre", "Ève", "abc", "ABC", "abcd", "a", "b", "z", "été", "ete",
    "ça", "ca", "cz", "naïve", "naive", "Noël", "noel", "œuvre", "oeuvre", "Æsop", "aesop", "straße",
    "strasse", "1990", "2000", "10", "中文", "中国", "一", "二", "人", "漢字", "汉字", "北京", "香港", "台灣",
};

TEST(LocaleObject, CollationOrderEqualsGlibc) {
  for (const char *name : kLocales) {
    auto obj = load(name);
    ASSERT_NE(obj, nullptr);
    GlibcLocale glibc(name);
    ASSERT_TRUE(glibc.ok());
    const lc_coll_methods &co = obj->collate();
    const lc_coll *rec = &obj->coll();
    std::vector<std::string> ours(std::begin(kWords), std::end(kWords));
    std::vector<std::string> theirs = ours;
    // Both sorts start from the same list and are stable, so words that compare equal keep the
    // same order and the results differ only where the comparisons do.
    std::stable_sort(ours.begin(), ours.end(),
                     [&](const std::string &a, const std::string &b) { return co.strcoll(rec, a.c_str(), b.c_str()) < 0; });
    std::stable_sort(theirs.begin(), theirs.end(),
                     [](const std::string &a, const std::string &b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(ours, theirs) << name;

    // The same through the wide-character functions: ours on the dense
    // code of the native form, glibc's wcscoll on UCS-4.
    std::vector<size_t> by_ours, by_glibc;
    std::vector<std::vector<wchar_t>> dense, ucs;
    for (const char *w : kWords) {
      std::vector<wchar_t> d(64), u(64);
      ASSERT_NE(obj->native_charmap().mbstowcs(&obj->cmap(), d.data(), w, d.size()), static_cast<size_t>(-1));
      ASSERT_NE(std::mbstowcs(u.data(), w, u.size()), static_cast<size_t>(-1));
      dense.push_back(d);
      ucs.push_back(u);
      by_ours.push_back(by_ours.size());
    }
    by_glibc = by_ours;
    // Indices are sorted, not the strings, because the two encodings cannot be compared with each
    // other; both lists begin as 0, 1, 2 and so on.
    std::stable_sort(by_ours.begin(), by_ours.end(),
                     [&](size_t a, size_t b) { return co.wcscoll(rec, dense[a].data(), dense[b].data()) < 0; });
    std::stable_sort(by_glibc.begin(), by_glibc.end(),
                     [&](size_t a, size_t b) { return std::wcscoll(ucs[a].data(), ucs[b].data()) < 0; });
    EXPECT_EQ(by_ours, by_glibc) << name;

    // The transformed strings order as the strings do.
    for (const std::string &a : ours)
      for (const std::string &b : ours) {
        char xa[512], xb[512];
        // A returned length that is not below the buffer size means the result did not fit and
        // cannot be compared.
        ASSERT_LT(co.strxfrm(rec, xa, a.c_str(), sizeof xa), sizeof xa);
        ASSERT_LT(co.strxfrm(rec, xb, b.c_str(), sizeof xb), sizeof xb);
        const int byx = std::strcmp(xa, xb), direct = co.strcoll(rec, a.c_str(), b.c_str());
        // Only the sign has to match; testing less-than and equality separately also settles
        // greater-than.
        ASSERT_EQ(byx < 0, direct < 0) << a << " " << b;
        ASSERT_EQ(byx == 0, direct == 0) << a << " " << b;
      }
  }
}

TEST(LocaleLoader, RefusesWhatItCannotUse) {
  std::string error;
  EXPECT_EQ(LocaleObject::open_named("no_such.UTF-8", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(LocaleObject::open_named("../fr_BE.UTF-8", error), nullptr);
  EXPECT_NE(error.find("bad locale name"), std::string::npos);
  struct Case { const char *symbol_variant; const char *message; };
  const Case cases[] = {{"bad_magic", "bad magic"}, {"bad_version", "version"}, {"bad_type", "type"},
                        {"bad_size", "size"}, {"refused", "refused by its init function"}};
  for (const Case &c : cases) {
    // The variable selects the fault that the test object shows, so it has to be set before each
    // open.
    setenv("KIT_BAD_OBJECT_FAULT", c.symbol_variant, 1);
    EXPECT_EQ(LocaleObject::open(KIT_BAD_OBJECT, error), nullptr) << c.symbol_variant;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A sound root is followed to its categories, and this one has none.
  unsetenv("KIT_BAD_OBJECT_FAULT");
  EXPECT_EQ(LocaleObject::open(KIT_BAD_OBJECT, error), nullptr);
  EXPECT_NE(error.find("charmap record missing"), std::string::npos) << error;
}

}  // namespace
