// psctl: drives the printer-control operations and the stream encoders from
// the command line, for the end-to-end tests against real printers and for
// comparing the encoders with other tools.
//
//   psctl props ADDR                      the properties query
//   psctl ask ADDR PROGRAM                send a program, print the answer up to the marker
//   psctl ramt1|diskt1 ADDR FONT          Type 1 download to memory or disk
//   psctl cmap|cid ADDR FILE [DIRS]       CMap or CID-keyed font download
//   psctl sample ADDR FONTNAME HEX        sample page
//   psctl list ADDR TITLE                 font list
//   psctl undef ADDR FONTNAME             undefine a font
//   psctl undefres ADDR NAME CATEGORY     undefine a resource
//   psctl delete ADDR PRINTERFILE         delete a printer file
//   psctl a85|pfb < in > out              ASCII base-85 or PFB-to-text of standard input
//   psctl type|t1info|cmapinfo FILE       file inspection
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "tessel/drivers/streams.h"
#include "tessel/drivers/tcpipprinter.h"
#include "tessel/pscontrol/inspect.h"
#include "tessel/pscontrol/psops.h"
#include "tessel/pscontrol/type1info.h"

using namespace tessel;

namespace {

const char kPassword[] = "0";
constexpr int kPort = 9100;

int usage() {
  std::fprintf(stderr, "usage: psctl COMMAND ARGS... (see the source)\n");
  return 2;
}

std::string readStdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

void drainTo(RODataStream& in) {
  std::string out;
  for (int c; (c = in.read()) >= 0;) out += static_cast<char>(c);
  std::fwrite(out.data(), 1, out.size(), stdout);
}

std::string answer(TCPIPPrinter& p) {
  std::string out;
  for (int c; (c = p.read()) >= 0;) out += static_cast<char>(c);
  return out;
}

int printerCommand(const std::string& cmd, int argc, char** argv) {
  TCPIPPrinter printer(argv[2], kPort, 5);
  string password(kPassword);
  if (cmd == "props") {
    std::printf("%s\n", GetProperties(&printer, nullptr).c_str());
  } else if (cmd == "ask" && argc > 3) {
    writeText(printer, argv[3]);
    writeText(printer, "\n(<-eof->) print flush\n");
    std::printf("%s", answer(printer).c_str());
  } else if (cmd == "ramt1" && argc > 3) {
    FileReader font{filename(argv[3])};
    RAMDownloadT1(&printer, &font, password, nullptr);
  } else if (cmd == "diskt1" && argc > 3) {
    file font(filename(argv[3]), file::readonly);
    DiskDownloadT1(&printer, font, password, nullptr);
  } else if (cmd == "cmap" && argc > 3) {
    file cmap(filename(argv[3]), file::readonly);
    DownloadCMap(&printer, cmap, password, nullptr);
  } else if (cmd == "cid" && argc > 3) {
    file font(filename(argv[3]), file::readonly);
    DownloadCID(&printer, font, password, argc > 4, string(argc > 4 ? argv[4] : ""), nullptr, 1);
  } else if (cmd == "sample" && argc > 4) {
    PrintFontSampleSB(&printer, string(argv[3]), std::atoi(argv[4]), 612, 792, nullptr);
  } else if (cmd == "list" && argc > 3) {
    PrintFontList(&printer, string(argv[3]), 612, 792, nullptr);
  } else if (cmd == "undef" && argc > 3) {
    UndefineFont(&printer, string(argv[3]), password, nullptr);
  } else if (cmd == "undefres" && argc > 4) {
    UndefineResource(&printer, string(argv[3]), password, string(argv[4]), nullptr);
  } else if (cmd == "delete" && argc > 3) {
    DeleteFile(&printer, string(argv[3]), nullptr);
  } else {
    return usage();
  }
  // Every job ends with a marker the printer prints once all before it ran.
  writeText(printer, "(<-eof->) print flush\n");
  std::string rest = answer(printer);
  if (!rest.empty() && rest != "<-eof->") std::fprintf(stderr, "printer: %s\n", rest.c_str());
  return 0;
}

int localCommand(const std::string& cmd, int argc, char** argv) {
  if (cmd == "a85" || cmd == "pfb") {
    std::string data = readStdin();
    MemoryReader in(reinterpret_cast<unsigned char*>(&data[0]), static_cast<unsigned>(data.size()));
    if (cmd == "a85") {
      Ascii85Encoder enc(&in);
      drainTo(enc);
    } else {
      BinaryToAscii text(&in);
      drainTo(text);
    }
    return 0;
  }
  if (argc < 3) return usage();
  if (cmd == "type") {
    file f(filename(argv[2]), file::readonly);
    std::printf("%d\n", GetFontType(f));
  } else if (cmd == "t1info") {
    t1FontInfo* info = getType1FontInfo(argv[2]);
    if (!info) return 1;
    auto show = [](const char* key, const char* value) {
      std::printf("%s=%s\n", key, value ? value : "");
    };
    show("FontName", info->FontName);
    show("FullName", info->FullName);
    show("FamilyName", info->FamilyName);
    show("FontType", info->FontType);
    show("Notice", info->Notice);
    show("UniqueID", info->UniqueID);
    deallocateType1FontInfo(info);
  } else if (cmd == "cmapinfo") {
    file f(filename(argv[2]), file::readonly);
    string r(""), o(""), s(""), n("");
    int found = GetCMapInfo(f, r, o, s, n);
    std::printf("%d %s %s %s %s\n", found, n.c_str(), r.c_str(), o.c_str(), s.c_str());
  } else {
    return usage();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  try {
    bool local = cmd == "a85" || cmd == "pfb" || cmd == "type" || cmd == "t1info" ||
                 cmd == "cmapinfo";
    if (local) return localCommand(cmd, argc, argv);
    if (argc < 3) return usage();
    return printerCommand(cmd, argc, argv);
  } catch (const BasicDataStream::error& e) {
    std::fprintf(stderr, "psctl: stream error %d: %s\n", e.code, e.text.c_str());
    return 3;
  } catch (const PError& e) {
    std::fprintf(stderr, "psctl: %s\n", e.text.c_str());
    return 4;
  } catch (const file::fileerror& e) {
    std::fprintf(stderr, "psctl: file error %d: %s\n", e.code, e.text.c_str());
    return 5;
  }
}
