// Tests of the demangler library without an outside demangler: the grammar
// and cfront demanglers as tables of names and texts, the entry points, and
// hostile names that must come back unchanged without overrunning anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dump/demangle/demangle.h"
#include "dump/demangle/front.h"

namespace {

// A mangled name and the exact text expected for it, used for both the grammar demangler and the
// cfront printer.
struct Case {
  const char* name;
  const char* text;
};

// Success shows in the return value: crema_demangle gives back the output buffer itself. The
// pointer is therefore checked before the text, as a refused name would leave nothing worth
// comparing.
TEST(GrammarDemangler, NamesToTexts) {
  // Lengths and argument numbers are written as letters, with B for 1, C for 2 and so on:
  // IOpenFile is a name of 8 characters, and AFi is int[5]. TD repeats the third argument, and NCC
  // repeats the second one twice, which turns one string argument into three. Some odd names are
  // accepted as well: __0VBa and __0P succeed with an empty text, and a repeat with no argument
  // before it gives a().
  const Case cases[] = {
      {"__0fElist76Gstring_GappendRC6Gstring", "list<string>::append(const string&)"},
      {"__0oElist7Ui_dtv", "list<unsigned int>::~list<unsigned int>(void)"},
      {"__0fElist76Gstring_FcountvK", "list<string>::count(void) const"},
      {"__0f5JPSScannerJscanerrorHcodestrv", "PSScanner::scanerror::codestr(void)"},
      {"__0OlsR6HostreamRC6KGlyphTable", "operator <<(ostream&, const GlyphTable&)"},
      {"__0oGstringopPCcvK", "string::operator const char*(void) const"},
      {"__0FQUndefineResourceP6MWODataStream6GstringNCCPFi_v",
       "UndefineResource(WODataStream*, string, string, string, void (*)(int))"},
      {"__0FLDownloadCIDP6MRWDataStreamR6Efile6GstringiTDPFi_vTE",
       "DownloadCID(RWDataStream*, file&, string, int, string, void (*)(int), int)"},
      {"__0fElist7P6OXlatDescRecord_GappendRCP6OXlatDescRecord",
       "list<XlatDescRecord*>::append(XlatDescRecord* const&)"},
      {"__0FBaPMBaFvK_i", "a(int (a::*)(void) const)"},
      {"__0FBaAFi", "a(int[5])"},
      {"__0fBaBbvT", "static a::b(void)"},
      {"__0FBaG", "a(T)"},
      {"__0FBae", "a(...)"},
      {"__0FBa6Ba74Dn_", "a(a<-3>)"},
      {"__0FBa6Ba74__0FBav__", "a(a<&a(void)>)"},
      {"__0FIOpenFilev", "OpenFile(void)"},
      {"__0FBaNCC", "a()"},
      {"__0VBa", ""},
      {"__0P", ""},
      {"__0fElist7Ui_Fclearv", "list<unsigned int>::clear(void)"},
      {"__0FBaRCPc", "a(char* const&)"},
      {"__0oElist7Ui_ctv", "list<unsigned int>::list<unsigned int>(void)"},
      // Qualifiers before a class type reach that type, not its template argument.
      {"__0FBaPC6Elist76IIDRecord_", "a(const list<IDRecord>*)"},
      {"__0FBaPMBaDi", "a(int a::*)"},
  };
  char out[DEMANGLE_BUFFER_SIZE];
  for (const Case& c : cases) {
    // Filling the buffer with x means it holds no terminator beforehand, so a demangler that
    // forgot to write one would fail the comparison instead of passing on a lucky zero.
    std::memset(out, 'x', sizeof out);
    const char* r = crema_demangle(c.name, out);
    ASSERT_EQ(r, out) << c.name;
    EXPECT_STREQ(out, c.text) << c.name;
  }
}

// A refusal is signalled by returning the input pointer, so a caller can tell it from success
// without comparing texts. The list covers a wrong prefix, bad counts, unknown types, leftover
// text and names that were not mangled at all.
TEST(GrammarDemangler, RejectedNamesComeBackUnchanged) {
  const char* rejected[] = {
      "__0oGstringct3v",      // 3 is not a type
      "__0oMRODataStreamdt1v",
      "__1fBaBbv",            // prefix digit other than 0
      "__0FZab",              // count beyond the end of the name
      "__0FAv",               // count 0
      "__0FBavX",             // text after the entity
      "__0",
      "_0FBav",
      "",
      "main",
  };
  char out[DEMANGLE_BUFFER_SIZE];
  // Both sides are char pointers, so EXPECT_EQ compares addresses: a copy with the same text would
  // fail.
  for (const char* name : rejected) EXPECT_EQ(crema_demangle(name, out), name) << name;
}

// Checks the kind number and the plain name that dem extracts, before any printing. The number of
// leading underscores matters: ___ct__3FooFv is a constructor, kind 10, while __ct__3FooFv is an
// ordinary member function, kind 6, named _ct.
TEST(CfrontDecoder, KindsAndNames) {
  const struct {
    const char* name;
    int type;
    // Null where the name denotes just a type, as for the template List (16) or the nested class
    // Foo::Bar (15); the record then has no function or data name.
    const char* f;
  } cases[] = {
      {"foo__Fi", 5, "foo"},
      {"bar__3FooFv", 6, "bar"},
      {"x__3Foo", 13, "x"},
      {"x", 12, "x"},
      {"__1x", 14, "x"},
      {"__ct__3FooFv", 6, "_ct"},
      {"___ct__3FooFv", 10, "__ct"},
      {"___dt__3FooFv", 11, "__dt"},
      {"___vtbl__3Foo", 3, "__vtbl"},
      {"__vtbl__3Foo", 13, "_vtbl"},
      {"List__pt__4_i", 16, nullptr},
      {"f__FPCcN21", 5, "f"},
      {"get__3FooCFv", 8, "get"},
      {"make__3FooSFv", 7, "make"},
      {"___opi__3FooFv", 9, "__opi"},
      {"___sti__file_c_init", 1, "file_c"},
      {"___std__prog_cc_fini", 2, "prog_cc"},
      {"___ptbl_vec__file_c", 4, "file_c"},
      {"__Q2_3Foo3Bar", 15, nullptr},
  };
  // One arena serves all the names in turn, so each record is examined before the next call to dem
  // reuses the memory.
  char arena[DEMANGLE_ARENA_SIZE];
  for (const auto& c : cases) {
    dem_record rec;
    ASSERT_EQ(dem(c.name, &rec, arena), 0) << c.name;
    EXPECT_EQ(rec.type, c.type) << c.name;
    if (c.f) {
      EXPECT_STREQ(rec.f, c.f) << c.name;
    } else {
      EXPECT_EQ(rec.f, nullptr) << c.name;
    }
  }
  dem_record rec;
  // A template type keeps its arguments as a list hanging from the class record: here one
  // argument, i for int, with no successor.
  ASSERT_EQ(dem("List__pt__4_i", &rec, arena), 0);
  ASSERT_NE(rec.cl, nullptr);
  EXPECT_STREQ(rec.cl->name, "List");
  ASSERT_NE(rec.cl->targs, nullptr);
  EXPECT_EQ(rec.cl->targs->base, 'i');
  EXPECT_EQ(rec.cl->targs->next, nullptr);
  ASSERT_EQ(dem("__1x", &rec, arena), 0);
  // The digit in __1x is stored as a number of its own and is not part of the name, which is x.
  EXPECT_EQ(rec.slev, 1);
}

// dem reports failure with -1 and has no pointer to hand back, unlike the grammar demangler. A
// back-reference may only name an argument already read, so T2 is refused after a single int.
TEST(CfrontDecoder, RejectedNames) {
  const char* rejected[] = {
      "",
      "___sti__",     // nothing after the keyword
      "___std_____",
      "foo__Fq",      // q is no type
      "foo__FT1",     // a back-reference to an argument not yet read
      "foo__FiT2",
      "foo__3Fo",     // class name shorter than its count
      "foo__0Foo",
      "foo__Q0_3Foo", // Q count 0
  };
  char arena[DEMANGLE_ARENA_SIZE];
  for (const char* name : rejected) {
    dem_record rec;
    EXPECT_EQ(dem(name, &rec, arena), -1) << name;
  }
  dem_record rec;
  // A trailing __ is no separator: the whole text is a data name.
  ASSERT_EQ(dem("foo__", &rec, arena), 0);
  // Kind 12 is the plain data name, the same result as for x alone.
  EXPECT_EQ(rec.type, 12);
  // A null name, record or arena is refused with -1, one at a time here so that each check is
  // exercised.
  EXPECT_EQ(dem(nullptr, &rec, arena), -1);
  EXPECT_EQ(dem("x", nullptr, arena), -1);
  EXPECT_EQ(dem("x", &rec, nullptr), -1);
}

// Runs the decoder and the printer together. Their style differs from the grammar demangler's:
// arguments are joined by a comma without a blank, and nested templates close with a blank between
// the brackets, as in List<List<int> >. N21 repeats argument 1 twice, so f__FPCcN21 has three
// const char* arguments. A void followed by an ellipsis prints as the ellipsis alone.
TEST(CfrontPrinter, RecordsToTexts) {
  const Case cases[] = {
      {"foo__Fi", "foo(int)"},
      {"bar__3FooFv", "Foo::bar(void)"},
      {"f__FPCcN21", "f(const char*,const char*,const char*)"},
      {"___ct__3FooFv", "Foo::Foo(void)"},
      {"___dt__3FooFv", "Foo::~Foo(void)"},
      {"___pl__3FooFRC3Foo", "Foo::operator+(const Foo&)"},
      {"List__pt__16_13List__pt__2_i", "List<List<int> >"},
      {"___sti__file_c_init", "file_c:__sti"},
      {"___std__file_c_init", "file_c:__std"},
      {"___ptbl_vec__file_c", "file_c:__ptbl_vec"},
      {"get__3FooCFv", "Foo::get(void) const"},
      {"___opi__3FooFv", "Foo::operator int(void)"},
      {"f__FPFc_i", "f(int (*)(char))"},
      {"f__FPCPCc", "f(const char *const *)"},
      {"f__FA10_i", "f(int[10])"},
      {"f__FPA10_i", "f(int (*)[10])"},
      {"f__FUlRUs", "f(unsigned long,unsigned short&)"},
      {"f__FM3FooFv_i", "f(int (Foo::*)(void))"},
      {"f__FiGe", "f(int,T ...)"},
      {"f__Fve", "f(...)"},
      {"x__3Foo", "Foo::x"},
      {"__1x", "x"},
      {"__Q2_3Foo3Bar", "Foo::Bar"},
      {"g__Q2_3Foo3BarFv", "Foo::Bar::g(void)"},
      {"___vtbl__3Foo", "Foo::__vtbl"},
  };
  char arena[DEMANGLE_ARENA_SIZE];
  char out[DEMANGLE_BUFFER_SIZE];
  for (const Case& c : cases) {
    dem_record rec;
    ASSERT_EQ(dem(c.name, &rec, arena), 0) << c.name;
    // dem_print has its own return code, checked separately so that a printing failure is not
    // mistaken for a decoding one.
    ASSERT_EQ(dem_print(&rec, out), 0) << c.name;
    EXPECT_STREQ(out, c.text) << c.name;
  }
}

// With a last argument of 1, dem_printarg writes an @ where a declared name would stand, and with
// 0 it leaves it out. The place depends on the type: after the star for a pointer to a function or
// an array, before the brackets for an array. An ellipsis has no such place and gets no mark.
TEST(CfrontPrinter, PiecesAndTheDeclaredNameMark) {
  char arena[DEMANGLE_ARENA_SIZE];
  char out[DEMANGLE_BUFFER_SIZE];
  const struct {
    const char* name;
    int at;
    const char* text;
  } args[] = {
      {"f__FA10_i", 1, "int@[10]"},
      {"f__FPFi_v", 1, "void (*@)(int)"},
      {"f__FPFi_v", 0, "void (*)(int)"},
      {"f__FPA10_i", 1, "int (*@)[10]"},
      {"f__FPCc", 1, "const char*@"},
      {"f__Fe", 1, "..."},
  };
  for (const auto& c : args) {
    dem_record rec;
    ASSERT_EQ(dem(c.name, &rec, arena), 0) << c.name;
    ASSERT_EQ(dem_printarg(rec.args, out, c.at), 0);
    EXPECT_STREQ(out, c.text) << c.name;
  }
  dem_record rec;
  ASSERT_EQ(dem("___pl__3FooFRC3Foo", &rec, arena), 0);
  // The pieces can be printed apart from the whole: the function name comes without its class or
  // arguments, and the class without its member.
  dem_printfunc(&rec, out);
  EXPECT_STREQ(out, "operator+");
  dem_printcl(rec.cl, out);
  EXPECT_STREQ(out, "Foo");
  ASSERT_EQ(dem("f__Fve", &rec, arena), 0);
  dem_printarglist(rec.args, out, 0);
  EXPECT_STREQ(out, "...");
  // These calls end the process with status 1. EXPECT_EXIT runs them in a child process and
  // matches its error output, so the remaining tests still run. The mark argument accepts 0 and 1,
  // hence the 2 below.
  EXPECT_EXIT(dem_printcl(nullptr, out), ::testing::ExitedWithCode(1), "bad argument to dem_printcl\\(\\)");
  EXPECT_EXIT(dem_printarglist(rec.args, out, 2), ::testing::ExitedWithCode(1), "bad argument to dem_printarglist");
}

// The kinds are the numbers that dem stores in the record, running up to 16; 17 is the first value
// past the end and is fatal.
TEST(CfrontPrinter, KindWords) {
  EXPECT_STREQ(dem_explain(1), "static construction function");
  EXPECT_STREQ(dem_explain(9), "conversion operator member function");
  EXPECT_STREQ(dem_explain(16), "template type");
  EXPECT_EXIT(dem_explain(17), ::testing::ExitedWithCode(1), "demangle fatal error: bad type passed to dem_explain\\(\\)");
}

// The two entry points always copy something for a name that is not empty. A plain name is copied
// with result 0, a demangled one gives its text with 0, and a mangled name that cannot be read is
// copied unchanged with -1. An empty name gives -1 and leaves the buffer alone.
TEST(EntryPoints, DemangleAndCfrontDemangle) {
  char out[DEMANGLE_BUFFER_SIZE];
  // A known text in the buffer makes it visible that the empty name wrote nothing, not even a
  // terminator.
  std::strcpy(out, "untouched");
  EXPECT_EQ(demangle("", out), -1);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(demangle("main", out), 0);
  EXPECT_STREQ(out, "main");
  EXPECT_EQ(demangle("__0FIOpenFilev", out), 0);
  EXPECT_STREQ(out, "OpenFile(void)");
  EXPECT_EQ(demangle("__0oGstringct3v", out), -1);
  EXPECT_STREQ(out, "__0oGstringct3v");
  EXPECT_EQ(demangle("bar__3FooFv", out), 0);
  EXPECT_STREQ(out, "Foo::bar(void)");
  EXPECT_EQ(cfront_demangle("foo__Fq", out), -1);
  EXPECT_STREQ(out, "foo__Fq");
  std::strcpy(out, "untouched");
  EXPECT_EQ(cfront_demangle("", out), -1);
  EXPECT_STREQ(out, "untouched");
}

// The format receives the readable text first and the mangled name second. A name with nothing to
// demangle comes back as the same pointer; otherwise the result is a new block that the caller
// frees.
TEST(EntryPoints, DemangleAndFormat) {
  const char* plain = "main";
  EXPECT_EQ(DemangleAndFormat(plain, "%s (%s)"), plain);
  const struct {
    const char* name;
    const char* format;
    const char* text;
  } cases[] = {
      {"__0FIOpenFilev", "%s [%s]", "OpenFile(void) [__0FIOpenFilev]"},
      {"___sti__file_c_init", "%s %s", "static constructor function for file_c ___sti__file_c_init"},
      {"___std__file_c_init", "%s %s", "static destructor function for file_c ___std__file_c_init"},
      {"___ptbl_vec__file_c", "%s|%s", "pointer to the virtual table vector for file_c|___ptbl_vec__file_c"},
      {"___vtbl__3Foo__file_c", "%s|%s", "virtual table for class Foo in file.c|___vtbl__3Foo__file_c"},
      {"___vtbl__3Foo__7Derived__prog_cc", "%s|%s",
       "virtual table for class Derived derived from Foo in prog.cc|___vtbl__3Foo__7Derived__prog_cc"},
      {"___vtbl__3Foo__4Base", "%s|%s", "virtual table for class Base derived from Foo|___vtbl__3Foo__4Base"},
      {"__vtbl__3Foo", "%s|%s", "virtual table for class Foo|__vtbl__3Foo"},
      {"bar__3FooFv", "<%s> %s", "<Foo::bar(void)> bar__3FooFv"},
  };
  // The special names are put into words. In the virtual table texts the file part file_c is
  // turned into file.c, while the static constructor text keeps file_c as it stands.
  for (const auto& c : cases) {
    const char* r = DemangleAndFormat(c.name, c.format);
    // This has to stop the test before the free below: if the name itself came back, free would be
    // handed a string literal.
    ASSERT_NE(r, c.name) << c.name;
    EXPECT_STREQ(r, c.text) << c.name;
    std::free(const_cast<char*>(r));
  }
  // Formats other than two %s would not fit the result: the name comes back.
  const char* name = "__0FIOpenFilev";
  EXPECT_EQ(DemangleAndFormat(name, "%s %d"), name);
  EXPECT_EQ(DemangleAndFormat(name, "%s"), name);
}

TEST(Front, WithoutOutsideLibrary) {
  const char* text = vorg_demangle("__0fElist7Ui_Fclearv");
  EXPECT_STREQ(text, "list<unsigned int>::clear(void)");
  // Plain names are returned as the very pointer passed in.
  for (const char* name : {"main", "_start", "__bss_start", "_Z3foov", "_init"}) EXPECT_EQ(vorg_demangle(name), name);
  // The result lives in a buffer that the next demangled name overwrites. After the second call
  // both pointers show Foo::bar(void), so the first text is checked before that call is made.
  const char* first = vorg_demangle("foo__Fi");
  EXPECT_STREQ(first, "foo(int)");
  const char* second = vorg_demangle("bar__3FooFv");
  EXPECT_EQ(first, second);  // one buffer, overwritten
  EXPECT_STREQ(second, "Foo::bar(void)");
}

// Tells two refusals apart: -1 when the result does not fit, and -3 when the name is not mangled.
// Both mangled names need 14 characters and a terminator, so 8 bytes are too few and 64 are
// enough. The name main would fit in 8 bytes, so its -3 has nothing to do with size.
TEST(Front, BuiltinReportsTooSmall) {
  char out[8];
  EXPECT_EQ(demangler::builtin_demangle("__0FIOpenFilev", out, sizeof out), -1);
  EXPECT_EQ(demangler::builtin_demangle("bar__3FooFv", out, sizeof out), -1);
  EXPECT_EQ(demangler::builtin_demangle("main", out, sizeof out), -3);
  char big[64];
  EXPECT_EQ(demangler::builtin_demangle("bar__3FooFv", big, sizeof big), 0);
  EXPECT_STREQ(big, "Foo::bar(void)");
}

// Joins n copies of s; with n = 0 the result is empty.
std::string repeat(const std::string& s, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

// "(" + n copies of item joined by sep + ")".
std::string list_text(const std::string& item, const char* sep, size_t n) {
  std::string r = "(";
  // The separator goes before every item but the first: two ints joined by a comma and a blank
  // give (int, int).
  for (size_t i = 0; i < n; ++i) r += (i ? sep : "") + item;
  return r + ")";
}

// The arenas hold the longest lists the two schemes allow, as the front
// (and so dump -C) demangles them: 300 entries of a "__0" list, 400
// arguments of a cfront list.  A cfront list beyond that comes back.
TEST(Arenas, HoldTheListLimitsOfBothSchemes) {
  // The names and texts are built by count, since they are too long to write out. In the last case
  // one int and 399 references back to it must expand to 400 arguments, so short back-references
  // meet the same limit as arguments written in full.
  const struct {
    std::string name, text;
  } cases[] = {
      {"__0FBa" + repeat("i", 72), "a" + list_text("int", ", ", 72)},
      {"__0FBa" + repeat("6Elist76Gstring_", 25), "a" + list_text("list<string>", ", ", 25)},
      {"__0FBa" + repeat("6Elist76Gstring_", 50), "a" + list_text("list<string>", ", ", 50)},
      {"__0FBa" + repeat("i", 300), "a" + list_text("int", ", ", 300)},
      {"f__F" + repeat("i", 400), "f" + list_text("int", ",", 400)},
      {"f__Fi" + repeat("T1", 399), "f" + list_text("int", ",", 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    // One side is a std::string, so this compares the text and not the address.
    EXPECT_EQ(vorg_demangle(c.name.c_str()), c.text);
  }
  char arena[DEMANGLE_ARENA_SIZE];
  dem_record rec;
  // The mangled string is a temporary that is gone after this statement, so what is read from the
  // record afterwards is just its kind number.
  ASSERT_EQ(dem(("f__F" + repeat("Pc", 400)).c_str(), &rec, arena), 0);
  EXPECT_EQ(rec.type, 5);
  const std::string too_long = "f__F" + repeat("i", 401);
  // One argument above the limit of 400 makes the whole name fail; the list is not cut short.
  EXPECT_EQ(dem(too_long.c_str(), &rec, arena), -1);
  // Two char pointers are compared here, so the very same pointer must come back. That is why the
  // name is kept in a variable instead of being built twice.
  EXPECT_EQ(vorg_demangle(too_long.c_str()), too_long.c_str());
}

// Hostile names: each must come back unchanged (or demangle), never overrun.
TEST(HostileNames, BothDemanglersStayBounded) {
  // The names push on different limits: long argument lists, thousands of nested types, counts far
  // larger than the text that follows, and repeat counts that would multiply the output. Most have
  // no expected text, because what matters is that every call returns within its buffers.
  const std::string names[] = {
      "__0FBa" + repeat("i", 500),                      // 500 arguments
      "__0FBa" + repeat("P", 200) + "i",                // 200 pointer levels
      "__0FBa" + repeat("PF", 5000) + "i" + repeat("_v", 5000),  // 5000 nested functions
      "__0FBa" + repeat("6Ba7", 5000) + "i" + repeat("_", 5000),
      "__0FBa" + repeat("5Bb", 3000) + "Bai",
      "__0FBa" + repeat("0", 10000) + "Z",
      "__0FBaiNzz" + repeat("Tz", 400),
      "f__F" + repeat("i", 500),
      "f__F" + repeat("P", 200) + "i",
      "f__F" + repeat("PF", 5000) + "i" + repeat("_v", 5000),
      "f__F" + repeat("Q9_", 50) + "3Foo",
      "f__F999" + repeat("a", 999) + "i",
      "f__F" + repeat("A9999999_", 120) + "i",
      "f__F" + repeat("M3Foo", 150) + "i",
      "f__FiN99" + repeat("N99", 400),
      "L__pt__" + repeat("9_L__pt__", 300) + "2_i",
      "f__" + repeat("Q2_", 300),
      "___sti__" + repeat("_", 100),
      "___vtbl__3Foo__" + repeat("9", 3000),
      "f__FPC" + repeat("CXi9a", 200),
      "x__" + std::to_string(999) + repeat("A__pt__", 143) + "ab",
  };
  char out[DEMANGLE_BUFFER_SIZE];
  char arena[DEMANGLE_ARENA_SIZE];
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 60));
    const char* r = crema_demangle(name.c_str(), out);
    if (r != name.c_str()) {
      // A length below the buffer size means that the terminator was written inside the buffer.
      EXPECT_LT(std::strlen(out), sizeof out);
    }
    dem_record rec;
    // Printing is tried only on a record that dem accepted, as a refused one may be partly filled.
    // The result is ignored, since refusing to print is also an acceptable outcome.
    if (dem(name.c_str(), &rec, arena) == 0) dem_print(&rec, out);
    demangle(name.c_str(), out);
    const char* t = vorg_demangle(name.c_str());
    ASSERT_NE(t, nullptr);
    const char* formatted = DemangleAndFormat(name.c_str(), "%s %s");
    // The result is freed only when it differs from the input, because the unchanged name still
    // belongs to the std::string.
    if (formatted != name.c_str()) std::free(const_cast<char*>(formatted));
  }
  // A long qualified component fails whole, leaving the name.
  std::string long_component = "__0FBa6" + std::string("0") + repeat("0", 200) + "A" + repeat("x", 300);
  // After the name a, the class argument carries a count with 200 leading zeros and then more text
  // than the name allows for, and the refusal must return the input pointer.
  EXPECT_EQ(crema_demangle(long_component.c_str(), out), long_component.c_str());
}

}  // namespace
