// What the natives share: the printer connection's settings.
#ifndef TESSEL_FQLGLUE_NATIVES_H
#define TESSEL_FQLGLUE_NATIVES_H

namespace tessel {

constexpr int kPrinterPort = 9100;
constexpr int kConnectAttempts = 5;

}  // namespace tessel

#endif
