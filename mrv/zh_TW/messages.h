// Messages of the Traditional Chinese method, on standard error: "CM: "
// followed by the text, BEL and a newline.
#ifndef MRV_ZH_TW_MESSAGES_H
#define MRV_ZH_TW_MESSAGES_H

namespace mrv_zh {

void cm_message(const char* text);
void cm_messagef(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a lookup message exactly as given (it carries its own BEL).
void raw_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mrv_zh

#endif
