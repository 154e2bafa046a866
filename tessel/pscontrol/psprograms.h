// The longer PostScript programs of the printer-control operations.
#ifndef TESSEL_PSCONTROL_PSPROGRAMS_H
#define TESSEL_PSCONTROL_PSPROGRAMS_H

namespace tessel {

extern const char PSproperties[];
extern const char sprolog[];    // printf format: width, height
extern const char printlist[];  // printf format: height, width, title

}  // namespace tessel

#endif
