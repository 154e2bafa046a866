// The nine converter algorithms over a Scheme: multibyte, wide and charset
// text, and compound text (ISO/IEC 2022 designations as the X Consortium's
// Compound Text Encoding uses them, with the module's extended segments).
//
// Every walk reads the input through (in, left) and writes through a sink
// that checks the caller's room before each character, so a character is
// either converted whole or left in the input.
#include <cstdint>
#include <cstring>

#include "xlc/common/converter.h"
#include "xlc/common/wide.h"

namespace xlc {
namespace {

using Byte = std::uint8_t;
constexpr Byte kEsc = 0x1B;

enum class Put { kOk, kNoRoom, kRefused };

const CodeSets& codesets_of(XlcConv conv) { return reinterpret_cast<Converter*>(conv)->codesets; }

void store_charset(XPointer* args, int num_args, XlcCharSet charset) {
  if (num_args > 0 && args != nullptr && args[0] != nullptr) {
    *reinterpret_cast<XlcCharSet*>(args[0]) = charset;
  }
}

// The input side of a call: taken from *from/*from_left, given back by commit().
template <typename Unit>
struct Input {
  XPointer* from;
  int* from_left;
  const Unit* at;
  int left;

  Input(XPointer* f, int* fl)
      : from(f),
        from_left(fl),
        at(f != nullptr ? reinterpret_cast<const Unit*>(*f) : nullptr),
        left(at != nullptr && fl != nullptr && *fl > 0 ? *fl : 0) {}
  void skip(int n) {
    at += n;
    left -= n;
  }
  void commit() const {
    if (at == nullptr) return;
    *from = reinterpret_cast<XPointer>(const_cast<Unit*>(at));
    *from_left = left;
  }
};

// Bytes out. With a null *to only the room is accounted for.
class ByteSink {
 public:
  ByteSink(XPointer* to, int* to_left) : to_(to), to_left_(to_left) {}
  bool room(int n) const { return to_left_ != nullptr && *to_left_ >= n; }
  void write(const Byte* bytes, int n, Byte mask = 0xFF) {
    if (to_ != nullptr && *to_ != nullptr) {
      for (int i = 0; i < n; ++i) (*to_)[i] = static_cast<char>(bytes[i] & mask);
      *to_ += n;
    }
    *to_left_ -= n;
  }
  Put put(const Byte* bytes, int n) {
    if (!room(n)) return Put::kNoRoom;
    write(bytes, n);
    return Put::kOk;
  }

 private:
  XPointer* to_;
  int* to_left_;
};

// Wide characters out: each multibyte character is decoded whole in the C
// library's locale; one it refuses is reported so the walk can count it.
class WideSink {
 public:
  WideSink(XPointer* to, int* to_left) : to_(to), to_left_(to_left) {}
  Put put(const Byte* bytes, int n) {
    wchar_t wide[kMaxWidePerChar];
    const int count = decode_multibyte(bytes, n, wide);
    if (count < 0) return Put::kRefused;
    if (to_left_ == nullptr || *to_left_ < count) return Put::kNoRoom;
    if (to_ != nullptr && *to_ != nullptr) {
      auto* out = reinterpret_cast<wchar_t*>(*to_);
      std::memcpy(out, wide, sizeof(wchar_t) * static_cast<std::size_t>(count));
      *to_ = reinterpret_cast<XPointer>(out + count);
    }
    *to_left_ -= count;
    return Put::kOk;
  }
  // Ends the text with a NUL when room is left; the NUL is not counted.
  void terminate() {
    if (to_ != nullptr && *to_ != nullptr && to_left_ != nullptr && *to_left_ > 0) {
      *reinterpret_cast<wchar_t*>(*to_) = L'\0';
    }
  }

 private:
  XPointer* to_;
  int* to_left_;
};

// Charset text (one charset's characters in their multibyte form) through a sink.
template <typename Sink>
int walk_charset(const Scheme& scheme, Input<Byte>& in, Sink& sink) {
  int unconvertible = 0;
  bool progress = false;
  while (in.left > 0) {
    int length = 0;
    if (in.left >= 2 && scheme.charset_pair(in.at[0], in.at[1])) {
      length = 2;
    } else if (is_ascii(in.at[0])) {
      length = 1;
    } else {
      in.skip(1);
      ++unconvertible;
      progress = true;
      continue;
    }
    const Put put = sink.put(in.at, length);
    if (put == Put::kNoRoom) {
      if (!progress) return -1;
      break;
    }
    if (put == Put::kRefused) ++unconvertible;
    in.skip(length);
    progress = true;
  }
  return unconvertible;
}

// Compound text through a sink. Returns the unconvertible count; when a
// character finds no room, the rest of the input is added to it.
template <typename Sink>
int walk_compound(const Scheme& scheme, Input<Byte>& in, Sink& sink) {
  int unconvertible = 0;
  const Segment* segment = nullptr;  // the two-byte segment in force
  while (in.left > 0) {
    const Byte byte = in.at[0];
    if (byte == kEsc) {
      const Segment* found = nullptr;
      for (int i = 0; i < scheme.segment_count && found == nullptr; ++i) {
        const std::string_view d = scheme.segments[i].designation;
        if (static_cast<std::size_t>(in.left) >= d.size() &&
            std::memcmp(in.at, d.data(), d.size()) == 0) {
          found = &scheme.segments[i];
        }
      }
      if (found != nullptr) {
        in.skip(static_cast<int>(found->designation.size()));
        segment = found->pair_test != nullptr ? found : nullptr;
      } else {
        in.skip(in.left >= 2 ? 2 : 1);
        ++unconvertible;
        segment = nullptr;
      }
      continue;
    }

    if (segment != nullptr && in.left >= 2) {
      const Byte pair[2] = {static_cast<Byte>(in.at[0] | segment->read_or),
                            static_cast<Byte>(in.at[1] | segment->read_or)};
      if (segment->pair_test(pair[0], pair[1])) {
        const Put put = sink.put(pair, 2);
        if (put == Put::kNoRoom) return unconvertible + in.left;
        if (put == Put::kRefused) ++unconvertible;
        in.skip(2);
        continue;
      }
    }
    // A failing pair ends the segment; its bytes are read as plain text.
    segment = nullptr;
    if (is_ct_text(byte)) {
      const Put put = sink.put(in.at, 1);
      if (put == Put::kNoRoom) return unconvertible + in.left;
      if (put == Put::kRefused) ++unconvertible;
    } else {
      ++unconvertible;
    }
    in.skip(1);
  }
  return unconvertible;
}

// Writes one classified character to compound text, its designation first
// when the segment in force differs. False when it does not fit.
bool write_compound(const Scheme& scheme, const CharClass& c, const Byte* bytes, int* current,
                    ByteSink& sink) {
  const Segment& segment = scheme.segments[c.segment];
  const bool designate = *current != c.segment;
  const int need = c.length + (designate ? static_cast<int>(segment.designation.size()) : 0);
  if (!sink.room(need)) return false;
  if (designate) {
    sink.write(reinterpret_cast<const Byte*>(segment.designation.data()),
               static_cast<int>(segment.designation.size()));
  }
  sink.write(bytes, c.length, c.length == 2 ? segment.write_and : 0xFF);
  *current = c.segment;
  return true;
}

// The class of the one multibyte character in bytes[0..n), or unconvertible
// when the bytes are not exactly one character of the scheme.
CharClass classify_whole(const Scheme& scheme, const Byte* bytes, int n) {
  const CharClass c = scheme.classify(bytes, static_cast<std::size_t>(n));
  if (c.codeset < 0 || c.length != n) return CharClass{-1, n, -1};
  return c;
}

// The next character of the input in multibyte form: its bytes (in the
// input or in the reader's buffer), its class (codeset < 0: not one of the
// scheme's characters) and the input units it takes. `decoded` is false
// when the locale refuses the input outright.
struct Next {
  const Byte* bytes;
  CharClass c;
  int used;
  bool decoded;
};

// Multibyte input: classified where it stands; a byte that starts no
// character is passed over alone.
Next read_multibyte(const Scheme& scheme, const Input<Byte>& in, char*) {
  const CharClass c = scheme.classify(in.at, static_cast<std::size_t>(in.left));
  return Next{in.at, c, c.codeset < 0 ? 1 : c.length, true};
}

// Wide input, encoded in the C library's locale into buffer. With `strict`
// a refused wide character is reported undecoded; otherwise it is one more
// unconvertible character.
template <bool strict>
Next read_wide(const Scheme& scheme, const Input<wchar_t>& in, char* buffer) {
  int used = 1;
  const int n = encode_wide(in.at, in.left, buffer, &used);
  const Byte* bytes = reinterpret_cast<const Byte*>(buffer);
  if (strict) {
    if (n < 0) return Next{bytes, CharClass{-1, 1, -1}, used, false};
    return Next{bytes, classify_whole(scheme, bytes, n), used, true};
  }
  return Next{bytes, n > 0 ? classify_whole(scheme, bytes, n) : CharClass{-1, 1, -1}, used, true};
}

// Multibyte or wide text to charset text: the characters of the first code
// set met, up to the first of another set. The reader always decodes.
template <typename Unit, typename Reader>
int walk_to_charset(const Scheme& scheme, XlcConv conv, Input<Unit>& in, ByteSink& sink,
                    XPointer* args, int num_args, Reader read) {
  const CodeSets& sets = codesets_of(conv);
  int unconvertible = 0;
  int codeset = -1;  // fixed by the first character converted
  bool progress = false;
  while (in.left > 0) {
    char buffer[MB_LEN_MAX];
    const Next next = read(scheme, in, buffer);
    const CharClass& c = next.c;
    if (c.codeset < 0) {
      in.skip(next.used);
      ++unconvertible;
      progress = true;
      continue;
    }
    if (codeset >= 0 && c.codeset != codeset) break;
    if (!sets.usable(c.codeset, c.length) || !sink.room(c.length)) {
      // An ASCII character without room just ends the call.
      if (progress || (c.length == 1 && sets.usable(c.codeset, 1))) break;
      return -1;
    }
    sink.write(next.bytes, c.length);
    in.skip(next.used);
    codeset = c.codeset;
    progress = true;
  }
  in.commit();
  store_charset(args, num_args, codeset >= 0 ? sets.set[codeset].charset : nullptr);
  return unconvertible;
}

// Multibyte or wide text to compound text. Input the reader cannot decode
// fails the call when nothing was converted yet, and ends it otherwise.
template <typename Unit, typename Reader>
int walk_to_compound(const Scheme& scheme, Input<Unit>& in, ByteSink& sink, Reader read) {
  int unconvertible = 0;
  int current = -1;  // no designation in force at the start of a call
  bool progress = false;
  while (in.left > 0) {
    char buffer[MB_LEN_MAX];
    const Next next = read(scheme, in, buffer);
    if (!next.decoded) {
      if (progress) break;
      return -1;
    }
    if (next.c.codeset < 0) {
      in.skip(next.used);
      ++unconvertible;
      progress = true;
      continue;
    }
    if (!write_compound(scheme, next.c, next.bytes, &current, sink)) break;
    in.skip(next.used);
    progress = true;
  }
  in.commit();
  return unconvertible;
}

}  // namespace

int mbtocs(const Scheme& scheme, XlcConv conv, XPointer* from, int* from_left, XPointer* to,
           int* to_left, XPointer* args, int num_args) {
  Input<Byte> in(from, from_left);
  if (in.left == 0) return 0;
  const CharClass c = scheme.classify(in.at, static_cast<std::size_t>(in.left));
  if (c.codeset < 0) {
    in.skip(1);
    in.commit();
    store_charset(args, num_args, nullptr);
    return 1;
  }
  const CodeSets& sets = codesets_of(conv);
  ByteSink sink(to, to_left);
  if (!sets.usable(c.codeset, c.length) || !sink.room(c.length)) return -1;
  sink.write(in.at, c.length);
  in.skip(c.length);
  in.commit();
  store_charset(args, num_args, sets.set[c.codeset].charset);
  return 0;
}

int mbstocs(const Scheme& scheme, XlcConv conv, XPointer* from, int* from_left, XPointer* to,
            int* to_left, XPointer* args, int num_args) {
  Input<Byte> in(from, from_left);
  ByteSink sink(to, to_left);
  return walk_to_charset(scheme, conv, in, sink, args, num_args, read_multibyte);
}

int wcstocs(const Scheme& scheme, XlcConv conv, XPointer* from, int* from_left, XPointer* to,
            int* to_left, XPointer* args, int num_args) {
  Input<wchar_t> in(from, from_left);
  ByteSink sink(to, to_left);
  return walk_to_charset(scheme, conv, in, sink, args, num_args, read_wide<false>);
}

int cstombs(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
            int* to_left, XPointer*, int) {
  Input<Byte> in(from, from_left);
  ByteSink sink(to, to_left);
  const int result = walk_charset(scheme, in, sink);
  if (result >= 0) in.commit();
  return result;
}

int cstowcs(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
            int* to_left, XPointer*, int) {
  Input<Byte> in(from, from_left);
  WideSink sink(to, to_left);
  const int result = walk_charset(scheme, in, sink);
  if (result >= 0) {
    in.commit();
    sink.terminate();
  }
  return result;
}

int mbstocts(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
             int* to_left, XPointer*, int) {
  Input<Byte> in(from, from_left);
  ByteSink sink(to, to_left);
  return walk_to_compound(scheme, in, sink, read_multibyte);
}

int wcstocts(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
             int* to_left, XPointer*, int) {
  Input<wchar_t> in(from, from_left);
  ByteSink sink(to, to_left);
  return walk_to_compound(scheme, in, sink, read_wide<true>);
}

int ctstombs(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
             int* to_left, XPointer*, int) {
  Input<Byte> in(from, from_left);
  ByteSink sink(to, to_left);
  const int result = walk_compound(scheme, in, sink);
  in.commit();
  return result;
}

int ctstowcs(const Scheme& scheme, XlcConv, XPointer* from, int* from_left, XPointer* to,
             int* to_left, XPointer*, int) {
  Input<Byte> in(from, from_left);
  WideSink sink(to, to_left);
  const int result = walk_compound(scheme, in, sink);
  in.commit();
  sink.terminate();
  return result;
}

}  // namespace xlc
