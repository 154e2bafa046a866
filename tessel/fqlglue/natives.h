// What the natives share: the printer connection's settings and the text
// of a printer that closed the connection without a word.
#ifndef TESSEL_FQLGLUE_NATIVES_H
#define TESSEL_FQLGLUE_NATIVES_H

#include <string>

namespace tessel {

constexpr int kPrinterPort = 9100;
constexpr int kConnectAttempts = 5;

// What a dialog shows for a printer that ended the job without a word, when
// the front end has no text s31 of its own.
inline std::string printerClosedText(const std::string& s31) {
  return s31.empty() ? "The printer closed the connection without an answer." : s31;
}

}  // namespace tessel

#endif
