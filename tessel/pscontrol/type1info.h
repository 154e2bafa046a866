// The public entries of a Type 1 font (PFA or PFB), read from its clear-text
// part by a small byte scanner that stops at eexec.
#ifndef TESSEL_PSCONTROL_TYPE1INFO_H
#define TESSEL_PSCONTROL_TYPE1INFO_H

namespace tessel {

// Each field is a heap C string (malloc) or null when the font lacks it.
struct t1FontInfo {
  char* FontName;
  char* FullName;
  char* FamilyName;
  char* FontType;
  char* Notice;
  char* UniqueID;
};

// The scanner's state.
struct sDataRecord {
  int fd;
  unsigned char* buffer;
  int count;
  int pos;
  signed char current;
  int ended;
  int kind;
  int previousKind;
};

// Null when the file cannot be opened, is empty, or memory runs out.
t1FontInfo* getType1FontInfo(const char* path);
void deallocateType1FontInfo(t1FontInfo* info);

int OpenFont(const char* path, sDataRecord* state);
void CloseFont(sDataRecord* state);
int NextChar(sDataRecord* state);
int SkipSpaces(sDataRecord* state);
int NextToken(sDataRecord* state, char* out, int size);

}  // namespace tessel

#endif
