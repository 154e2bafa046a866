// Looking into font and CMap files without loading them: the file type from
// the extension and the first 1024 bytes, the CIDSystemInfo entries and the
// resource name from a CID-keyed font's or CMap's header (a line scanner
// and a token scanner), and the printer answer reader.
#ifndef TESSEL_PSCONTROL_INSPECT_H
#define TESSEL_PSCONTROL_INSPECT_H

#include "tessel/drivers/datastream.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"
#include "tessel/foundation/psscanner.h"

namespace tessel {

enum FontFileType {
  kUnknownFile = -1,
  kTrueTypeFile = 0,
  kType1PFA = 1,
  kType1PFB = 2,
  kType42File = 3,
  kCIDFontFile = 4,
  kCMapFile = 5,
};

int GetFontType(file& f);

int GetInfo(file f, string& registry, string& ordering, string& supplement, string& name,
            const string key);
int GetCMapInfo(file f, string& registry, string& ordering, string& supplement, string& name);
int GetCIDInfo(file f, string& registry, string& ordering, string& supplement, string& name);

string ExtractPSString(string line, long start);
string ExtractPSToken(string line, long start);
string ExtractPSName(string line, long start);

// The printer's answer up to and including "###", or up to its end.
string ReadUpToThreeHashes(RWDataStream* stream);

// Thrown as plain ints by the readers below.
enum PropsError { kSlashWithoutName = 1, kNameExpected = 2, kIntegerExpected = 3, kStringExpected = 4 };

void ReadName(PSScanner& scanner, string& out);
void ReadInteger(PSScanner& scanner, int& out);
void ReadString(PSScanner& scanner, string& out);

void GetCIDProps(filename& name, string& cidFontName, string& registry, string& ordering,
                 int& supplement, string& notice);
void GetCMapProps(filename& name, string& cmapName, string& registry, string& ordering,
                  int& supplement, string& copyright);

}  // namespace tessel

#endif
