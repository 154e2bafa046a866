// The printer-control operations and their PostScript templates.
#include "tessel/pscontrol/psops.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tessel/drivers/streams.h"
#include "tessel/drivers/tcpipprinter.h"
#include "tessel/foundation/buffer.h"
#include "tessel/foundation/dirscan.h"
#include "tessel/foundation/filename.h"
#include "tessel/foundation/list.h"
#include "tessel/foundation/version.h"
#include "tessel/pscontrol/inspect.h"
#include "tessel/pscontrol/psprograms.h"

namespace tessel {

namespace {

// startjob's boolean is tested: a refused password raises an error on the
// printer instead of silently turning a permanent job into a temporary one.
// The error procedure expects the offending object on the operand stack;
// called on an empty stack it fails itself and never reaches the installed
// handler that prints the end marker.
#define KIT_STARTJOB "true %s startjob not {/startjob errordict /invalidaccess get exec} if "
// The placeholder takes the password as a bare PostScript token: 0 gives "true 0 startjob not
// ...". The trailing blank lets the next command follow directly.
const char exitserver[] = KIT_STARTJOB;
// The disk command stands behind the startjob test, so a refused password raises its error before
// initializedisk is reached.
const char initdisk[] = KIT_STARTJOB "statusdict begin 0 1 initializedisk end";
#undef KIT_STARTJOB
// There are two placeholders because the password is needed in both branches: exitserver below
// language level 2, startjob from level 2 on, where its boolean is dropped. Taking quit out of
// systemdict avoids a redefinition of it in another dictionary.
const char resetTemplate[] =
    "languagelevel 2 lt {serverdict begin %s exitserver} {true %s startjob pop} ifelse "
    "systemdict /quit get exec";
const char undefinefont[] = "/%s undefinefont\n";
const char undefineresource[] = "/%s /%s undefineresource\n";
// The stopped context catches the error of a file that does not exist, and pop drops its boolean,
// so a failed deletion does not end the job.
const char diskdelete[] = "{(%s) deletefile} stopped pop\n";
// Prints each name in parentheses, then the "###" that ReadUpToThreeHashes waits for. The
// parentheses matter to sendMissingCMaps: looking for "(H)" does not hit a longer name that ends
// in H.
const char listcmaps[] =
    "(*) {(\\() print print (\\)) print} =string /CMap resourceforall (###) print flush\n";
// Reads base-85 data that follows in the job and writes the decoded bytes to the file. The filter
// stops at the end mark of its data, so the job can go on with further commands. When readstring
// reports the end it may still hand over a partial buffer, which is written before the file is
// closed.
const char decodefile[] =
    "/fd (%s) (w) file def\n"
    "/buff 1024 string def\n"
    "/inf currentfile /ASCII85Decode filter def\n"
    "{inf buff readstring\n"
    "{fd exch writestring}\n"
    "{dup length 0 gt {fd exch writestring} {pop} ifelse\n"
    "fd closefile exit\n"
    "} ifelse\n"
    "} bind loop\n";
// Copies the bytes that follow in the job unchanged. With no filter and no end mark, the end of
// the job is what stops the loop, which is why DiskDownloadT1 has to reopen the connection.
const char font2disk[] =
    "/fd (fonts/%s) (w) file def\n"
    "/buff 128 string def\n"
    "{ currentfile buff readstring\n"
    "{ fd exch writestring}\n"
    "{dup length 0 gt {fd exch writestring} {pop} ifelse\n"
    "fd closefile exit\n"
    "} ifelse\n"
    "} bind loop\n";

constexpr unsigned kCopyBufferSize = 65536;

// font2disk reads the job to its end, so nothing sent after it can run;
// run as one procedure, it goes on after the file is closed and says so.
const char diskJobStart[] = "{\n";
// The placeholder takes kFontFileClosed. The text ends the procedure opened by diskJobStart and
// runs it; font data begins right after its last newline.
const char diskJobEnd[] = "(%s) print flush\n} exec\n";

void report(ProgressCallback progress, int percent) {
  if (progress) progress(percent);
}

// Builds the error with code 2 for the caller to throw. The name is escaped so that control bytes
// in it show up as readable octal.
BasicDataStream::error refused(const char* what, const string& name) {
  string text(what);
  text.append(": ").append(escapedPSString(name));
  return BasicDataStream::error{2, text};
}

// A template filled in by printf rules. The result grows as needed, so no
// command is ever formatted past the end of a fixed buffer.
string format(const char* templ, ...) {
  std::vector<char> out(2048);
  for (;;) {
    // The argument list is started afresh in each round, because vsnprintf uses it up.
    va_list args;
    va_start(args, templ);
    int n = std::vsnprintf(out.data(), out.size(), templ, args);
    va_end(args);
    if (n < 0) return string("");
    // n does not count the closing zero, so 2047 characters fit the first buffer and 2048 do not.
    // A text of 3000 grows the buffer to 3001 and fits in the second round.
    if (static_cast<size_t>(n) < out.size()) return string(out.data());
    out.resize(static_cast<size_t>(n) + 1);
  }
}

void send(WODataStream* out, const string& command) {
  out->write(reinterpret_cast<const unsigned char*>(command.c_str()), command.length());
}

// Copies a stream to the printer in writes of at most 64 KiB; the observer
// sees each byte's arrival (for progress reports).
template <typename Observer>
void copyStream(WODataStream* out, RODataStream& in, Observer observe) {
  buffer chunk(kCopyBufferSize, 0, kCopyBufferSize);
  for (int c; (c = in.read()) >= 0;) {
    chunk.append(static_cast<unsigned char>(c));
    // A full buffer goes out at once and the rest after the loop: 70000 bytes make one write of
    // 65536 and one of 4464.
    if (chunk.length() == kCopyBufferSize) {
      out->write(chunk.data(), chunk.length());
      chunk.reset();
    }
    observe();
  }
  if (chunk.length()) out->write(chunk.data(), chunk.length());
}

void copyStream(WODataStream* out, RODataStream& in) {
  copyStream(out, in, [] {});
}

bool isRegularNameChar(unsigned char c) {
  // Printable ASCII without the blank and PostScript's delimiters. The range test has to come
  // first, as strchr would also find a zero byte, at the end of its list.
  return c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%", c);
}

// Sends a file as ASCII base-85 into the printer file of the given name.
template <typename Observer>
void sendEncoded(RWDataStream* out, file& f, const string& printerFile, Observer observe) {
  // The program goes first, since it must already be reading the job when the encoded data
  // arrives.
  send(out, format(decodefile, escapedPSString(printerFile).c_str()));
  // Callers have scanned the header for the name by now, so the file is wound back to be sent
  // whole.
  f.setreadpos(0);
  FileReader source(f);
  Ascii85Encoder encoded(&source);
  // Progress counts bytes taken from the file, not the longer base-85 output, so it can be
  // compared with the file's length.
  copyStream(out, encoded, [&] { observe(source.consumed()); });
}

}  // namespace

// Passed to format as an argument and not as a template, so the doubled percent signs reach the
// printer as they stand.
const char kFontFileClosed[] = "%%[ kit: font file closed ]%%";

// Returns the name unchanged or throws. Names go into the templates behind a slash, where a blank
// or delimiter would end them: "/Foo Bar" is the name Foo followed by the command Bar.
string checkedPSName(const string& name) {
  if (name.empty()) throw refused("invalid PostScript name", name);
  for (unsigned i = 0; i < name.length(); ++i)
    if (!isRegularNameChar(static_cast<unsigned char>(name(i))))
      throw refused("invalid PostScript name", name);
  return name;
}

string checkedDiskName(const string& name) {
  // find gives a negative result when there is no match. Without slashes and ".." the name stays a
  // single entry in the directory it is put into.
  if (name.empty() || name.find('/') >= 0 || name.find("..") >= 0)
    throw refused("invalid printer file name", name);
  return name;
}

string escapedPSString(const string& text) {
  string out("");
  for (unsigned i = 0; i < text.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(text(i));
    if (c == '(' || c == ')' || c == '\\') {
      out.append('\\').append(static_cast<char>(c));
    } else if (c < 0x20 || c > 0x7E) {
      char octal[8];
      // Always three digits, so that a digit following in the text is not read as part of the
      // code: byte E9 becomes \351.
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out.append(octal);
    } else {
      out.append(static_cast<char>(c));
    }
  }
  return out;
}

string GetProperties(RWDataStream* out, ProgressCallback progress) {
  report(progress, 0);
  try {
    // Code 5 without a stall is swallowed so that the read below can fetch the printer's last
    // words; other failures are thrown on.
    send(out, string(PSproperties));
  } catch (const BasicDataStream::error& e) {
    // A printer that ended the job on an earlier error closes the
    // connection; what it said before is still to be read.
    if (e.code != 5 || isStalledWrite(e)) throw;
  }
  report(progress, 10);
  string answer = ReadUpToThreeHashes(out);
  unsigned n = answer.length();
  // An answer that does not end in the marker was cut short. Testing the length first keeps n - 3
  // from wrapping below zero.
  if (n < 3 || std::strcmp(answer.c_str() + n - 3, "###") != 0) {
    IncompleteAnswer incomplete;
    incomplete.code = 7;
    incomplete.text = "incomplete answer from the printer";
    // What did arrive travels with the exception, so callers can show the printer's own reason; it
    // may be empty.
    incomplete.said = answer;
    throw incomplete;
  }
  report(progress, 100);
  return answer;
}

void Reset(WODataStream* out, string password, ProgressCallback progress) {
  report(progress, 0);
  // The password is given twice, once for each branch of the template.
  send(out, format(resetTemplate, password.c_str(), password.c_str()));
  report(progress, 100);
}

void InitializeDisk(WODataStream* out, string password, ProgressCallback progress) {
  report(progress, 0);
  send(out, format(initdisk, password.c_str()));
  report(progress, 100);
}

void RAMDownloadT1(WODataStream* out, RODataStream* font, string password,
                   ProgressCallback progress) {
  report(progress, 0);
  // Starts a permanent job first, because a font defined in an ordinary job is gone when that job
  // ends.
  send(out, format(exitserver, password.c_str()));
  // 0x80 opens a PFB segment, and such a font is converted to plain text on the way. peek leaves
  // the byte in the stream for the converter.
  if (font->peek() == 0x80) {
    BinaryToAscii text(font);
    copyStream(out, text);
  } else {
    copyStream(out, *font);
  }
  report(progress, 100);
}

// Writes a Type 1 font to the printer's fonts directory under the name found in its header. The
// file is read and checked in full before the first byte is sent, so an early return or a refused
// name leaves the printer untouched. The early returns throw nothing; they differ from success in
// that 100 percent is not reported.
void DiskDownloadT1(WODataStream* out, file& font, string password, ProgressCallback progress) {
  report(progress, 0);
  long length = font.length();
  if (length <= 0) return;
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
  if (!data) return;
  font.setreadpos(0);
  if (font.blockread(data.get(), static_cast<unsigned>(length)) < static_cast<unsigned>(length))
    return;
  bool pfb = data[0] == 0x80;
  const char* bytes = reinterpret_cast<const char*>(data.get());
  // The first segment header of a PFB takes 6 bytes, and the search starts behind it.
  long at = pfb ? 6 : 0;
  const char key[] = "/FontName";
  const long keyLength = 9;
  long found = -1;
  for (long i = at; i + keyLength <= length; ++i)
    if (std::memcmp(bytes + i, key, keyLength) == 0) {
      found = i;
      break;
    }
  if (found < 0) return;
  // The key, blanks, then the name's slash and its regular characters.
  long i = found + keyLength;
  while (i < length && static_cast<signed char>(bytes[i]) < '!') ++i;
  // A name has to follow directly after the blanks: "/FontName /Foo def" yields Foo, while a key
  // followed by anything else ends the download.
  if (i >= length || bytes[i] != '/') return;
  long start = ++i;
  while (i < length && isRegularNameChar(static_cast<unsigned char>(bytes[i]))) ++i;
  string name(static_cast<unsigned>(i - start), bytes + start);
  // Catches the empty name that a slash followed by a blank would give. The disk check below adds
  // the refusal of "..".
  checkedPSName(name);
  checkedDiskName(name);

  MemoryReader memory(data.get(), static_cast<unsigned>(length));
  // These four pieces form one program and must go out in this order, before the font. The printer
  // reads the procedure up to its closing brace and then runs it, so the copy loop finds the font
  // data next in the job.
  send(out, format(exitserver, password.c_str()));
  send(out, string(diskJobStart));
  send(out, format(font2disk, name.c_str()));
  send(out, format(diskJobEnd, kFontFileClosed));
  if (pfb) {
    BinaryToAscii text(&memory);
    copyStream(out, text);
  } else {
    copyStream(out, memory);
  }
  out->reopen();  // the end of the job ends the printer's copy loop
  report(progress, 100);
}

void PrintFontSampleSB(WODataStream* out, string fontName, int hex, int width, int height,
                       ProgressCallback progress) {
  report(progress, 0);
  // The name is needed in two forms: checked for use behind a slash, and escaped for display
  // inside parentheses.
  string name = checkedPSName(fontName);
  string shown = escapedPSString(fontName);
  send(out, format(sprolog, width, height));
  send(out, format(".88 %d %d %d %d graybox\n", 20, height - 20, width - 50, 40));
  send(out, format("%d %d moveto\n", 40, height - 49));
  send(out, string("/Helvetica-BoldOblique findfont 22 scalefont setfont\n"));
  send(out, format("(%s) show\n", shown.c_str()));
  send(out, format("%d %d moveto\n", width - 162, height - 58));
  send(out, string("/Helvetica findfont 6 scalefont setfont\n"));
  send(out, format("(Created with Quorvin Font Downloader %s) show\n", v_full));
  // The 14 rows cover codes 32 to 255, 48 units apart. On a height of 792 the first row is at 652
  // and the last at 28.
  int y = height - 140;
  for (int row = 2; row <= 15; ++row, y -= 48) {
    send(out, string("/Courier findfont 6 scalefont setfont\n"));
    for (int col = 0; col < 16; ++col) {
      int x = 20 + 35 * col;
      send(out, format("%d %d moveto\n", x + 10, y));
      // Labels the code below its glyph: row 4, column 1 shows 41 in hexadecimal or 65 in decimal.
      send(out, format(hex ? "(%02X) show\n" : "(%d) show\n", 16 * row + col));
    }
    // Set again for each row, since the labels have just switched the current font to Courier.
    send(out, format("/%s findfont 28 scalefont setfont\n", name.c_str()));
    for (int col = 0; col < 16; ++col) {
      int x = 20 + 35 * col;
      send(out, format("%d %d moveto\n", x, y + 10));
      // A hexadecimal string needs no escaping, so codes such as those of parentheses and the
      // backslash can be shown like the rest.
      send(out, format("<%02X> show\n", 16 * row + col));
    }
  }
  send(out, string("showpage\n"));
  report(progress, 100);
}

void DeleteFile(WODataStream* out, string printerFile, ProgressCallback progress) {
  // Slashes are allowed here because callers pass a path with its directory; just an empty name
  // and ".." are refused, before anything is sent.
  if (printerFile.empty() || printerFile.find("..") >= 0)
    throw refused("invalid printer file name", printerFile);
  report(progress, 0);
  send(out, format(diskdelete, escapedPSString(printerFile).c_str()));
  report(progress, 100);
}

void UndefineFont(WODataStream* out, string fontName, string password, ProgressCallback progress) {
  string name = checkedPSName(fontName);
  report(progress, 0);
  // The font has to be undefined in a permanent job; in an ordinary one the removal would be
  // undone at the job's end.
  send(out, format(exitserver, password.c_str()));
  send(out, format(undefinefont, name.c_str()));
  report(progress, 100);
}

void UndefineResource(WODataStream* out, string name, string password, string category,
                      ProgressCallback progress) {
  // Both names are checked before the job is started, so a refused one sends nothing.
  string resource = checkedPSName(name);
  string kind = checkedPSName(category);
  report(progress, 0);
  send(out, format(exitserver, password.c_str()));
  send(out, format(undefineresource, resource.c_str(), kind.c_str()));
  report(progress, 100);
}

void DiskDelete(WODataStream* out, string fontName, ProgressCallback progress) {
  // The same fonts directory that DiskDownloadT1 writes to; the name is checked alone, before the
  // directory with its slash is put in front.
  DeleteFile(out, string("fonts/") + checkedDiskName(fontName).c_str(), progress);
}

void CIDDelete(WODataStream* out, string name, ProgressCallback progress) {
  DeleteFile(out, string("Resource/CIDFont/") + checkedDiskName(name).c_str(), progress);
}

void CMapDelete(WODataStream* out, string name, ProgressCallback progress) {
  DeleteFile(out, string("Resource/CMap/") + checkedDiskName(name).c_str(), progress);
}

// The password is not used: a file on the printer's disk outlasts the job that wrote it, so no
// permanent job is started.
void SendCMap(RWDataStream* out, string /*password*/, file& cmap, string cmapName) {
  string target = string("Resource/CMap/") + checkedDiskName(cmapName).c_str();
  sendEncoded(out, cmap, target, [](int) {});
}

namespace {

// Sends each CMap of one directory that the printer does not list.
void sendMissingCMaps(RWDataStream* out, const string& password, const string& dir,
                      const string& present, int verbose) {
  ScanDirectory(dir, [&](const string& path) {
    const char* slash = std::strrchr(path.c_str(), '/');
    // Entries whose last path component begins with a dot are passed over, including "." and "..".
    if ((slash != nullptr ? slash[1] : path(0)) == '.') return;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    try {
      file cmap(filename(path), file::readonly);
      string registry(""), ordering(""), supplement(""), name("");
      if (!GetCMapInfo(cmap, registry, ordering, supplement, name) || name.empty()) return;
      // Compared in the form listcmaps prints, with the parentheses, so a name matches as a whole.
      string wanted = string("(") + name.c_str() + ")";
      if (present.contains(wanted.c_str())) return;
      if (verbose) {
        std::printf("%s ", name.c_str());
        std::fflush(stdout);
      }
      SendCMap(out, password, cmap, name);
    } catch (const file::fileerror&) {
      // an unreadable entry is passed over
    }
  });
}

}  // namespace

void SendAllCMaps(RWDataStream* out, string password, string directories, int verbose) {
  send(out, string(listcmaps));
  // The list must be read in full before any CMap is sent, as it decides which ones are missing.
  string present = ReadUpToThreeHashes(out);
  if (verbose) {
    std::printf("Downloading CMap files:");
    std::fflush(stdout);
  }
  list<string> dirs(1);
  SplitColonSeparatedPath(directories.c_str(), &dirs);
  dirs.toFirst();
  for (int i = 0; i < dirs.count(); ++i, dirs.skipForward(1))
    sendMissingCMaps(out, password, dirs.current(), present, verbose);
  if (verbose) std::printf("\n");
}

void DownloadCID(RWDataStream* out, file& cidFont, string password, int sendCMaps,
                 string directories, ProgressCallback progress, int verbose) {
  report(progress, 0);
  // CMaps go first and take the progress from 0 to 20; the font itself fills the rest.
  if (sendCMaps) SendAllCMaps(out, password, directories, verbose);
  report(progress, 20);
  string registry(""), ordering(""), supplement(""), name("");
  // Without the CIDSystemInfo entries the font is not sent, and the function returns without an
  // exception.
  if (!GetCIDInfo(cidFont, registry, ordering, supplement, name)) {
    if (verbose) std::printf("Corruprted CID font.\n");
    return;
  }
  string target = string("Resource/CIDFont/") + checkedDiskName(name).c_str();
  if (verbose) {
    std::printf("Sending: '%s' as '%s'.\n", cidFont.name().full().c_str(), target.c_str());
    std::printf("\tRegistry: '%s'\n", registry.c_str());
    std::printf("\tOrdering: '%s'\n", ordering.c_str());
    std::printf("\tSupplement: '%s'\n", supplement.c_str());
  }
  long length = cidFont.length();
  int reported = 0;
  sendEncoded(out, cidFont, target, [&](int position) {
    if (length <= 0) return;
    // The product is widened first: a position of 30000000 times 100 is more than a 32-bit int
    // holds.
    int p = static_cast<int>(static_cast<long long>(position) * 100 / length);
    // The observer runs for each encoded byte, so a report is made after at least 10 more percent.
    // The file's share is mapped onto 20 to 100: half of it gives 20 + 40 = 60.
    if (p - reported >= 10) {
      reported = p;
      report(progress, 20 + p * 8 / 10);
    }
  });
  report(progress, 100);
}

void DownloadCMap(RWDataStream* out, file& cmap, string password, ProgressCallback progress) {
  report(progress, 0);
  string registry(""), ordering(""), supplement(""), name("");
  // A file without a recognisable CMap name sends nothing, yet the progress still ends at 100.
  if (GetCMapInfo(cmap, registry, ordering, supplement, name) && !name.empty())
    SendCMap(out, password, cmap, name);
  report(progress, 100);
}

void PrintFontList(WODataStream* out, string title, int width, int height,
                   ProgressCallback progress) {
  report(progress, 0);
  // The template takes the height before the width, the reverse of this function's parameters.
  send(out, format(printlist, height, width, escapedPSString(title).c_str()));
  report(progress, 100);
}

}  // namespace tessel
