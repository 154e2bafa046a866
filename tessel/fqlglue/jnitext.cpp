// The JNI text helpers.
#include "tessel/fqlglue/jnitext.h"

#include <cstdio>
#include <cctype>
#include <cstring>

namespace tessel {

// A null text skips the JNI call and leaves chars_ null, which is also the state after a failed
// conversion; ok() reports both alike.
JavaText::JavaText(JNIEnv* env, jstring text, bool ownsRef)
    : env_(env),
      text_(text),
      ownsRef_(ownsRef),
      chars_(text ? env->GetStringUTFChars(text, nullptr) : nullptr) {}

JavaText::~JavaText() {
  if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
  if (ownsRef_ && text_) env_->DeleteLocalRef(text_);
}

namespace {

// Encodes one UTF-16 unit, so cp must not exceed 0xFFFF; larger characters are split by the
// caller. For example, 0xE9 gives C3 A9. A surrogate half takes the three-byte branch, as modified
// UTF-8 requires.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp == 0) {
    // The result reaches NewStringUTF as a C string, so a plain zero byte would cut the text
    // short.
    out += "\xC0\x80";
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of a valid UTF-8 sequence at s (1 to 4) and its code point, or
// 0 when the bytes there are not one.
int decodeUtf8(const unsigned char* s, size_t left, unsigned& cp) {
  unsigned char b = s[0];
  // The lead byte's high bits give the length. A continuation byte (80 to BF) or a byte from F8 up
  // matches no pattern and gives 0.
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || static_cast<size_t>(n) > left) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  cp = n == 1 ? b : b & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  // Indexed by sequence length, this rejects overlong forms. C0 AF decodes to 0x2F, below the
  // two-byte minimum 0x80, so it is refused and the caller treats both bytes as Latin-1.
  static const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string toModifiedUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    unsigned cp;
    int len = decodeUtf8(s + i, n - i, cp);
    if (len == 0) {  // not UTF-8: the byte as Latin-1
      appendUtf8(out, s[i]);
      ++i;
      continue;
    }
    // U+1F600 becomes 0xF600 after the subtraction; its upper ten bits 0x3D give D83D and its
    // lower ten bits 0x200 give DE00. Each half is then written as three bytes.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      appendUtf8(out, 0xD800 + (cp >> 10));
      appendUtf8(out, 0xDC00 + (cp & 0x3FF));
    } else {
      appendUtf8(out, cp);
    }
    i += static_cast<size_t>(len);
  }
  return out;
}

jstring newJavaString(JNIEnv* env, const std::string& bytes) {
  return env->NewStringUTF(toModifiedUtf8(bytes).c_str());
}

std::string staticText(JNIEnv* env, jclass cls, const char* field) {
  jfieldID id = env->GetStaticFieldID(cls, field, "Ljava/lang/String;");
  if (!id) {
    env->ExceptionClear();
    return std::string();
  }
  // The holder owns the field's local reference. The return value is copied from its characters
  // before the destructor releases them.
  JavaText text(env, static_cast<jstring>(env->GetStaticObjectField(cls, id)), true);
  return text.c_str();
}

std::string formatText(const std::string& format, const std::vector<FormatArg>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // start stays on the percent sign while i moves through the specification, so an unusable
    // conversion can be copied back unchanged.
    size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      continue;
    }
    while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
    while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.')) ++i;
    while (i < format.size() && std::strchr("hlqjzt", format[i])) ++i;
    // The format ended inside a specification, so the tail is kept literally: "50%" stays "50%".
    if (i >= format.size()) {
      out += format.substr(start);
      break;
    }
    char conv = format[i];
    std::string spec = format.substr(start, i - start);
    // Widths and precisions are bounded, so no text grows without limit.
    bool bounded = true;
    for (size_t k = 0, run = 0; k < spec.size(); ++k) {
      // Counts digits in a row. "%999s" is still accepted, while the four digits of "%1000s" make
      // the whole conversion plain text.
      run = std::isdigit(static_cast<unsigned char>(spec[k])) ? run + 1 : 0;
      if (run > 3) bounded = false;
    }
    // Length modifiers are replaced: numbers always travel as long.
    std::string base;
    // Drops the caller's length letters so that the type passed to snprintf matches: "%hd" and
    // "%lld" both end up as "%ld".
    for (char c : spec)
      if (!std::strchr("hlqjzt", c)) base += c;
    bool numeric = bounded && std::strchr("diuxXoc", conv) != nullptr;
    bool text = bounded && conv == 's';
    char piece[512];
    if (next < args.size() && numeric && args[next].isInt) {
      std::string f = base + (conv == 'c' ? "c" : std::string("l") + conv);
      // The C library expects an int for c, so this conversion gets no "l" and the number is
      // narrowed.
      if (conv == 'c') std::snprintf(piece, sizeof piece, f.c_str(), static_cast<int>(args[next].number));
      else std::snprintf(piece, sizeof piece, f.c_str(), args[next].number);
      out += piece;
      // The argument index moves only when an argument is used. With the single number 5, "%s %d"
      // gives "%s 5": the text conversion is copied and leaves the number for the next one.
      ++next;
    } else if (next < args.size() && text && !args[next].isInt) {
      std::string f = base + "s";
      // A text can be longer than piece, so a first call only measures it. The second writes with
      // room for the terminator, which resize then removes.
      int need = std::snprintf(nullptr, 0, f.c_str(), args[next].text.c_str());
      std::string buf(static_cast<size_t>(need > 0 ? need : 0) + 1, '\0');
      std::snprintf(&buf[0], buf.size(), f.c_str(), args[next].text.c_str());
      buf.resize(static_cast<size_t>(need > 0 ? need : 0));
      out += buf;
      ++next;
    } else {
      out += format.substr(start, i - start + 1);
    }
  }
  return out;
}

}  // namespace tessel
