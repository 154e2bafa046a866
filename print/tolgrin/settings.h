// Settings of the GBK filter from its command line, and the paper table.
#ifndef PRINT_TOLGRIN_SETTINGS_H
#define PRINT_TOLGRIN_SETTINGS_H

#include <cstdio>
#include <string>

namespace tolgrin {

struct PaperInfo {
  int width, length, left, firstY, landscapeY, lineStep;
};

constexpr int kPaperTypes = 7;
// A4, A3, A5, B5, US letter, US legal, and a custom size no option selects.
constexpr PaperInfo paperinfo[kPaperTypes] = {
    {595, 842, 50, 750, 550, 11},  {842, 1188, 50, 1096, 790, 11}, {420, 595, 50, 505, 430, 11},
    {595, 842, 50, 750, 550, 11},  {612, 792, 50, 678, 562, 11},   {612, 1009, 50, 910, 562, 11},
    {0, 0, 50, 0, 0, 11},
};

enum FontStyle { kSong = 0, kFangsong = 1, kKai = 2, kHei = 3 };

struct Settings {
  int truetype_flag = 1;
  int bitmap_flag = 0;
  int rotate_flag = 0;
  int font_style = kSong;
  float char_size = 0.16f;  // inches
  int paper_type = 0;
  int paper_length = 11;  // inches
  int paper_width = 8;    // inches; parsed, not used
  int line_cnt = 0;       // 0: no line limit
  int stdinFlag = 0;
  std::string filterName;  // "rotate" after -r
  const char* operand = nullptr;
};

// After a line feed that left the text at y: whether the page is full. With
// a line count, when *lines (counted here) reaches it; otherwise when y is
// past the paper's length from the first line, or at the bottom margin.
bool page_full_after_line(const Settings& settings, const PaperInfo& paper, int y, int* lines);

// The smallest and largest character sizes, in points, the outlines are drawn at.
constexpr int kMinCharPoints = 1;
constexpr int kMaxCharPoints = 1000;

// Reads the options ("hrBTt:s:p:o:", stopping at the first operand). False
// after -h or an error; messages other than the usage go to err.
bool read_options(int argc, char** argv, Settings* settings, std::FILE* err);

void usage(std::FILE* out);

}  // namespace tolgrin

#endif
