// Tests of filename: splitting as a table of cases, special names, queries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tessel/foundation/filename.h"
#include "kit/scratch_dir.h"

using tessel::filename;

namespace {

// Checks filename first as pure text, splitting and replacing parts, and then against the file
// system: the working directory, temporary files, type and removal. The later tests get a scratch
// directory from their fixture. The working directory and TMP belong to the whole process, so the
// tests that change them save the old value and put it back for the tests that follow.
TEST(Filename, SplitsIntoPathFileAndExtension) {
  // full is path plus base, and base has a dot only when ext is not empty, so "/x." comes back as
  // "/x". Only a dot after the last slash splits: "dir.d/file" has no extension. ".profile" is an
  // empty file with an extension, but "." and ".." stay whole.
  struct Case {
    const char* text;
    const char* path;
    const char* file;
    const char* ext;
    const char* base;
    const char* full;
  } cases[] = {
      {"/usr/lib/x.ttf", "/usr/lib/", "x", "ttf", "x.ttf", "/usr/lib/x.ttf"},
      {"dir.d/file", "dir.d/", "file", "", "file", "dir.d/file"},
      {".profile", "", "", "profile", ".profile", ".profile"},
      {"..", "", "..", "", "..", ".."},
      {".", "", ".", "", ".", "."},
      {"a.b.c", "", "a.b", "c", "a.b.c", "a.b.c"},
      {"/usr/lib/", "/usr/lib/", "", "", "", "/usr/lib/"},
      {"plain", "", "plain", "", "plain", "plain"},
      {"", "", "", "", "", ""},
      {"/x.", "/", "x", "", "x", "/x"},
  };
  for (const Case& c : cases) {
    filename f(c.text);
    EXPECT_STREQ(f.path().c_str(), c.path) << c.text;
    EXPECT_STREQ(f.file().c_str(), c.file) << c.text;
    EXPECT_STREQ(f.ext().c_str(), c.ext) << c.text;
    EXPECT_STREQ(f.base().c_str(), c.base) << c.text;
    EXPECT_STREQ(f.full().c_str(), c.full) << c.text;
  }
}

TEST(Filename, SettersKeepTheOtherParts) {
  filename f("/a/b.c");
  // The missing slash is added, since path and base are joined as they stand.
  f.setpath("/tmp");
  EXPECT_STREQ(f.full().c_str(), "/tmp/b.c");
  // An empty path gets no slash; with one, a relative name would turn into one under the root.
  f.setpath("");
  EXPECT_STREQ(f.path().c_str(), "");
  f.setpath(tessel::string("/x/"));
  // The base is split again into "y" and "z", so the setters below can replace each part alone.
  f.setbase("y.z");
  EXPECT_STREQ(f.full().c_str(), "/x/y.z");
  f.setext("q");
  f.setfile("w");
  EXPECT_STREQ(f.full().c_str(), "/x/w.q");
  f = "rel/n.e";
  EXPECT_STREQ(f.path().c_str(), "rel/");
}

class ScratchDir : public ::testing::Test {
 protected:
  // The qualifier is needed: inside this class the bare name means the fixture itself.
  kit::ScratchDir dir;
};

TEST_F(ScratchDir, CurrentDirectoryAndCanonicalName) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  filename here(filename::currentdir);
  filename rel("sub/f.txt");
  // Taken while the scratch directory is current, because a relative name is completed from the
  // working directory at the time. The directory sub is never created, so the name need not exist.
  std::string canonical = rel.canonical().c_str();
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(std::string(here.path().c_str()), dir.path() + "/");
  EXPECT_EQ(canonical, dir.path() + "/sub/f.txt");
  EXPECT_STREQ(filename("/abs/f").canonical().c_str(), "/abs/f");
}

TEST_F(ScratchDir, WorkingDirectoryTooLongForTheBufferIsAnError) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // Six levels of 200 characters and a slash add 1206 bytes. Going down one level at a time keeps
  // the name passed to each call short.
  std::string component(200, 'd');
  for (int i = 0; i < 6; ++i) {  // deeper than 1024 bytes in all
    ASSERT_EQ(::mkdir(component.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(component.c_str()), 0);
  }
  int error = 0;
  try {
    filename deep(filename::currentdir);
  } catch (const filename::xfileaccess& e) {
    // Only recorded here, so that the working directory is restored before the result is judged.
    error = e.error;
  }
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_TRUE(error == ERANGE || error == ENAMETOOLONG) << error;
}

TEST_F(ScratchDir, TemporaryDirectoryAndFile) {
  const char* old = std::getenv("TMP");
  // Copied because the calls to setenv and unsetenv below may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  ::unsetenv("TMP");
  EXPECT_STREQ(filename(filename::tempdir).path().c_str(), "/tmp");
  ::setenv("TMP", dir.path().c_str(), 1);
  EXPECT_STREQ(filename(filename::tempdir).path().c_str(), dir.path().c_str());
  filename a(filename::tempfile);
  filename b(filename::tempfile);
  EXPECT_EQ(std::string(a.path().c_str()), dir.path() + "/");
  EXPECT_NE(std::string(a.full().c_str()), std::string(b.full().c_str()));
  EXPECT_EQ(a.type(), 4);  // created, exclusively, as an empty regular file
  struct stat st;
  ASSERT_EQ(::stat(a.full().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  ::setenv("TMP", (dir.path() + "/missing").c_str(), 1);
  EXPECT_THROW(filename(filename::tempfile), filename::xfileaccess);
  if (old) ::setenv("TMP", saved.c_str(), 1); else ::unsetenv("TMP");
}

TEST_F(ScratchDir, TypeAndRemove) {
  filename d(tessel::string(dir.file("sub").c_str()));
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
  EXPECT_EQ(d.type(), 2);
  filename f(dir.write("f.txt", "x").c_str());
  EXPECT_EQ(f.type(), 4);
  EXPECT_TRUE(f.exists());
  f.remove();
  EXPECT_FALSE(f.exists());
  try {
    // For a name that is gone type() throws, while exists() just answers false.
    f.type();
    FAIL();
  } catch (const filename::xfileaccess& e) {
    EXPECT_EQ(e.error, ENOENT);
    EXPECT_EQ(std::string(e.name), dir.file("f.txt"));
    filename::xfileaccess copy(e);
    // Different addresses with equal text: a copied exception holds its own name.
    EXPECT_NE(copy.name, e.name);
    EXPECT_STREQ(copy.name, e.name);
  }
  d.remove();
  EXPECT_FALSE(d.exists());
  EXPECT_THROW(d.remove(), filename::xfileaccess);
}

}  // namespace
