// The printer-control operations: each writes a short PostScript program
// (and, where it sends one, a font or CMap) to a printer stream; a few read
// the printer's answer back. Only BasicDataStream::error leaves them.
#ifndef TESSEL_PSCONTROL_PSOPS_H
#define TESSEL_PSCONTROL_PSOPS_H

#include "tessel/drivers/datastream.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"

namespace tessel {

// Progress in percent; may be null.
using ProgressCallback = void (*)(int);

// What a disk download's job prints once the font file is closed: a disk
// font is complete only when its job's answer holds it.
extern const char kFontFileClosed[];

// A printer that ended the answer before the properties came (an error on
// the printer, or a closed connection): error 7, with what it said.
struct IncompleteAnswer : BasicDataStream::error {
  string said;
};

string GetProperties(RWDataStream* out, ProgressCallback progress);
void Reset(WODataStream* out, string password, ProgressCallback progress);
void InitializeDisk(WODataStream* out, string password, ProgressCallback progress);
void RAMDownloadT1(WODataStream* out, RODataStream* font, string password,
                   ProgressCallback progress);
void DiskDownloadT1(WODataStream* out, file& font, string password, ProgressCallback progress);
void PrintFontSampleSB(WODataStream* out, string fontName, int hex, int width, int height,
                       ProgressCallback progress);
void DeleteFile(WODataStream* out, string printerFile, ProgressCallback progress);
void UndefineFont(WODataStream* out, string fontName, string password, ProgressCallback progress);
void UndefineResource(WODataStream* out, string name, string password, string category,
                      ProgressCallback progress);
void DiskDelete(WODataStream* out, string fontName, ProgressCallback progress);
void CIDDelete(WODataStream* out, string name, ProgressCallback progress);
void CMapDelete(WODataStream* out, string name, ProgressCallback progress);
void SendCMap(RWDataStream* out, string password, file& cmap, string cmapName);
void SendAllCMaps(RWDataStream* out, string password, string directories, int verbose);
void DownloadCID(RWDataStream* out, file& cidFont, string password, int sendCMaps,
                 string directories, ProgressCallback progress, int verbose);
void DownloadCMap(RWDataStream* out, file& cmap, string password, ProgressCallback progress);
void PrintFontList(WODataStream* out, string title, int width, int height,
                   ProgressCallback progress);

// What may stand in a program: a PostScript name of regular characters, a
// file name on the printer's disk without "/" or "..", and a string body
// with its special bytes escaped. A refused name is BasicDataStream::error 2.
string checkedPSName(const string& name);
string checkedDiskName(const string& name);
string escapedPSString(const string& text);

}  // namespace tessel

#endif
