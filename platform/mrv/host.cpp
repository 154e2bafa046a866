// The engine stand-in's script runner.
//
// Script lines (one call each; '#' starts a comment line):
//   open [count]                  cm_open, count times; records of the last
//   close <session>               cm_close
//   put <session> <event>[, <event>...]   cm_put with a chain of events
//   type <session> <text>         one cm_put with one key per byte of text
//   echo <text>                   copies text into the transcript
// Events: key <k> | reset | cmon | select <n> | noop | op <n>
//         | luc <label-type> <max>
// Keys: one character, 0xNN..., ^C (control), Fn, ESC, BS, DEL, RET, LF,
//       TAB, SPC.
#include "platform/mrv/host.h"

#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace mrv_host {
namespace {

// Longest chain the host follows; a longer one means the method looped.
constexpr size_t kMaxRecords = 4096;
// Caps the candidate texts copied from one CE_SELECT record. The count is kept as given, so a
// record claiming 5000 candidates prints n=5000 followed by 4096 texts.
constexpr size_t kMaxCandidates = 4096;
constexpr size_t kMaxText = 65536;

// An owned copy of one cm_env, so it outlives the method's reuse of its records. The op decides
// what value holds, and the optional fields are set just for the ops that carry them, which tells
// the printer what to show.
struct RecordCopy {
  uint16_t op = 0;
  intptr_t value = 0;
  std::optional<std::string> string;
  std::vector<std::string> list;
  std::optional<std::string> text;
  std::vector<unsigned char> attr;
  int32_t a = 0, b = 0;
};

const char* op_name(uint16_t op) {
  switch (op) {
    case CE_COMMIT: return "COMMIT";
    case CE_NOOP: return "NOOP";
    case CE_CMOFF: return "CMOFF";
    case CE_OPEN: return "OPEN";
    case CE_INTERM_DONE: return "INTERM_DONE";
    case CE_INTERM: return "INTERM";
    case CE_SELECT: return "SELECT";
    case CE_SELECT_DONE: return "SELECT_DONE";
    case CE_SELECT_NEXT: return "SELECT_NEXT";
    case CE_SELECT_PREV: return "SELECT_PREV";
    case CE_RETURN_KEY: return "RETURN_KEY";
    case CE_SIMPLE_MODE: return "SIMPLE_MODE";
    default: return "UNKNOWN";
  }
}

// A null pointer becomes the text (null), and reading stops after kMaxText bytes if no terminator
// turns up.
std::string bounded_string(const char* s) {
  if (!s) return "(null)";
  size_t n = strnlen(s, kMaxText);
  return std::string(s, n);
}

// Copies a chain before the next call may reuse it.
std::vector<RecordCopy> copy_chain(const cm_env* head, bool* looped) {
  std::vector<RecordCopy> copies;
  *looped = false;
  for (const cm_env* r = head; r; r = r->next) {
    // The test comes before the copy, so a chain of exactly 4096 records passes and a 4097th sets
    // looped. The records copied so far are still returned.
    if (copies.size() == kMaxRecords) {
      *looped = true;
      break;
    }
    RecordCopy c;
    c.op = r->ce_op;
    // ce_string and ce_value share storage in a union, so the op must pick which one is read; a
    // number taken as a string would be followed as an address.
    switch (r->ce_op) {
      case CE_COMMIT:
      case CE_SIMPLE_MODE:
      case CE_RETURN_KEY:
        c.string = bounded_string(r->ce_string);
        break;
      case CE_SELECT:
        c.value = r->ce_value;
        for (intptr_t i = 0; i < r->ce_value && static_cast<size_t>(i) < kMaxCandidates; ++i)
          c.list.push_back(r->ce_list ? bounded_string(r->ce_list[i]) : "(null)");
        break;
      case CE_INTERM:
        c.value = r->ce_value;
        c.text = bounded_string(r->ce_text);
        // The attributes have no terminator; their count is taken from the text. When either
        // pointer is null attr stays empty, and a nonempty text then prints attr=mixed.
        if (r->ce_text && r->ce_attr) c.attr.assign(r->ce_attr, r->ce_attr + c.text->size());
        c.a = r->ce_interm_a;
        c.b = r->ce_interm_b;
        break;
      default:
        c.value = r->ce_value;
        break;
    }
    copies.push_back(std::move(c));
  }
  return copies;
}

// Formats copied records for the transcript. It borrows out but owns the iconv descriptor, so
// copying is disabled: two copies would close it twice.
class Printer {
 public:
  Printer(std::FILE* out, const std::string& encoding) : out_(out) {
    // For UTF-8 no converter is opened and cd_ keeps its -1 marker, which decode and the
    // destructor test.
    if (encoding != "UTF-8") cd_ = iconv_open("UTF-8", encoding.c_str());
  }
  ~Printer() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // A text as its decoded form and its bytes: "가" [ea b0 80].
  std::string text(const std::string& bytes) const {
    std::string hex;
    for (unsigned char b : bytes) {
      char buf[4];
      std::snprintf(buf, sizeof buf, hex.empty() ? "%02x" : " %02x", b);
      hex += buf;
    }
    return "\"" + printable(decode(bytes)) + "\" [" + hex + "]";
  }

  void records(const std::vector<RecordCopy>& chain) const {
    for (const RecordCopy& r : chain) {
      std::string line = std::string("  ") + static_cast<char>(r.op) + " " + op_name(r.op);
      if (r.string) line += " " + text(*r.string);
      if (r.op == CE_OPEN) line += " key=" + key_name(static_cast<uint32_t>(r.value));
      if (r.op == CE_SELECT) {
        line += " n=" + std::to_string(r.value);
        for (const std::string& s : r.list) line += " " + text(s);
      }
      if (r.text) {
        line += " caret=" + std::to_string(r.value) + " " + text(*r.text);
        // Attributes and the two interm numbers are printed when they differ from all ones, which
        // keeps ordinary preedit lines short.
        bool all_one = true;
        for (unsigned char a : r.attr) all_one = all_one && a == 1;
        if (!all_one || r.attr.size() != r.text->size()) line += " attr=mixed";
        if (r.a != 1 || r.b != 1) line += " words=" + std::to_string(r.a) + "," + std::to_string(r.b);
      }
      std::fprintf(out_, "%s\n", line.c_str());
    }
  }

  // Codes from the base to 99 above it print as Fn, so 0x8000F003 gives F3. MRV_KEY_CONVERSION_OFF
  // lies 771 above the base and prints as 0x8000f303.
  static std::string key_name(uint32_t key) {
    char buf[32];
    if (key >= MRV_FKEY_BASE && key < MRV_FKEY_BASE + 100)
      std::snprintf(buf, sizeof buf, "F%u", key - MRV_FKEY_BASE);
    else
      std::snprintf(buf, sizeof buf, "0x%x", key);
    return buf;
  }

 private:
  std::string decode(const std::string& bytes) const {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return bytes;
    // Leaves room for one iconv call to finish. A 2-byte character that becomes 3 bytes of UTF-8
    // gets 12, leaves oleft at 9, and is cut back to 3 below.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inleft = bytes.size();
    char* o = out.data();
    size_t oleft = out.size();
    // Returns the converter to its initial state, so an earlier text that failed to decode can't
    // affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inleft, &o, &oleft) == static_cast<size_t>(-1)) return "<undecodable>";
    out.resize(out.size() - oleft);
    return out;
  }

  // Escapes control bytes, and the quote and backslash that would make the quoted form ambiguous.
  // Bytes from 0x80 up pass through to keep UTF-8 readable; the loop variable is unsigned because
  // a signed one would put them below 0x20.
  static std::string printable(const std::string& s) {
    std::string r;
    for (unsigned char c : s) {
      if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        r += buf;
      } else {
        r += static_cast<char>(c);
      }
    }
    return r;
  }

  std::FILE* out_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

std::optional<uint32_t> parse_number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  // strtoull reports overflow through errno and doesn't clear it on success, so it is cleared
  // first. Base 0 accepts decimal and 0x1b, and reads a leading 0 as octal: 010 is 8.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (errno || *end || v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<int> parse_int(const std::string& s) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  // Where long has 64 bits, errno alone wouldn't catch values beyond int. Negative numbers pass,
  // so a script can hand the method a session such as -1.
  if (errno || *end || v < -2147483647L - 1 || v > 2147483647L) return std::nullopt;
  return static_cast<int>(v);
}

// Names are tried first, then a single character stands for itself: F and ^ alone are plain keys,
// and 0 is the character 0x30, not a number. A comma has to be written 0x2c, because put splits
// its events there.
std::optional<uint32_t> parse_key(const std::string& k) {
  static const struct {
    const char* name;
    uint32_t code;
  } kNamed[] = {{"ESC", 0x1B}, {"BS", 0x08}, {"DEL", 0x7F}, {"RET", 0x0D},
                {"LF", 0x0A},  {"TAB", 0x09}, {"SPC", 0x20}};
  for (const auto& n : kNamed)
    if (k == n.name) return n.code;
  if (k.size() == 1) return static_cast<unsigned char>(k[0]);
  // ^C is 0x43 and masks to 0x03; ^c gives the same.
  if (k.size() == 2 && k[0] == '^') return static_cast<uint32_t>(k[1] & 0x1F);
  // Takes up to three digits, which also reaches the special keys: F771 is 0x8000F303,
  // MRV_KEY_CONVERSION_OFF.
  if (k.size() >= 2 && k[0] == 'F' && k.size() <= 4) {
    auto n = parse_int(k.substr(1));
    if (n && *n >= 0 && *n < 1000) return MRV_FKEY(*n);
  }
  if (k.rfind("0x", 0) == 0) return parse_number(k);
  return std::nullopt;
}

// One event list under construction; owns the records and negotiation data.
struct EventChain {
  std::vector<std::unique_ptr<ec_event>> events;
  std::vector<std::unique_ptr<ec_luc_negotiation>> negotiations;
  std::vector<std::unique_ptr<ec_luc_param>> params;

  // Appends a record and links it behind the last one. The vector holds pointers, so its growth
  // moves those and not the records, and the next links stay valid.
  ec_event* add(uint16_t op, uint32_t value = 0) {
    auto e = std::make_unique<ec_event>();
    e->ec_operation = op;
    e->ec_value = value;
    if (!events.empty()) events.back()->next = e.get();
    events.push_back(std::move(e));
    return events.back().get();
  }
  // Null for an empty chain, which is what cm_put gets when a put line names no events.
  ec_event* head() { return events.empty() ? nullptr : events.front().get(); }
};

// Parses "key r", "select 2", "luc 1 30", ... into the chain.
bool parse_event(std::istringstream& words, EventChain& chain, std::string* error) {
  std::string kind;
  words >> kind;
  if (kind == "key") {
    std::string k;
    words >> k;
    auto code = parse_key(k);
    if (!code) return *error = "bad key '" + k + "'", false;
    chain.add(EC_SIMPLE_EVENT, *code);
  } else if (kind == "reset") {
    chain.add(EC_RESET);
  } else if (kind == "cmon") {
    chain.add(EC_CMON);
  } else if (kind == "noop") {
    chain.add(EC_NOOP);
  } else if (kind == "select" || kind == "op") {
    std::string n;
    words >> n;
    auto v = parse_number(n);
    if (!v) return *error = "bad number '" + n + "'", false;
    if (kind == "select")
      chain.add(EC_SELECT, *v);
    else
      chain.add(static_cast<uint16_t>(*v));
  } else if (kind == "luc") {
    std::string label, max;
    words >> label >> max;
    auto l = parse_int(label), m = parse_int(max);
    if (!l || !m) return *error = "bad negotiation", false;
    auto param = std::make_unique<ec_luc_param>();
    param->root_window = 0;
    // A nonzero start value. The interface has the method set this field to 0, and put prints it
    // after the call, so a method that leaves it alone shows reserved=77.
    param->reserved = 77;
    param->label_type = *l;
    param->max_choices = *m;
    auto neg = std::make_unique<ec_luc_negotiation>();
    neg->flags = 0;
    // Raw pointers are taken before the owners move into the chain. Moving a unique_ptr leaves its
    // object in place, so these links hold until the chain is destroyed.
    neg->param = param.get();
    chain.add(EC_LUC_NEGOTIATION)->ec_negotiation = neg.get();
    chain.params.push_back(std::move(param));
    chain.negotiations.push_back(std::move(neg));
  } else {
    return *error = "unknown event '" + kind + "'", false;
  }
  return true;
}

// Executes script lines against one method. A false return from line means a bad script line; what
// the method answers, failures included, is printed and doesn't end the run.
class Runner {
 public:
  Runner(const MethodEntries& method, std::FILE* out, const HostOptions& options)
      : method_(method), out_(out), printer_(out, options.encoding) {
    // The engine word the methods must never read: an inaccessible page.
    long page = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    engine_ = p == MAP_FAILED ? nullptr : p;
    page_ = static_cast<size_t>(page);
  }
  ~Runner() {
    if (engine_) munmap(engine_, page_);
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  bool ready() const { return engine_ != nullptr; }

  bool line(const std::string& text, std::string* error) {
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command.empty() || command[0] == '#') return true;
    if (command == "echo") {
      std::string rest;
      std::getline(words, rest);
      std::fprintf(out_, "#%s\n", rest.c_str());
      return true;
    }
    std::fprintf(out_, "%s\n", text.c_str());
    // Flushed before the method runs, so the command is already in the transcript if the method
    // writes messages of its own or crashes.
    std::fflush(out_);
    if (command == "open") return open(words, error);
    if (command == "close") {
      std::string s;
      words >> s;
      auto session = parse_int(s);
      if (!session) return *error = "bad session", false;
      int rc = method_.close(engine_, *session);
      std::fprintf(out_, "  -> %d\n", rc);
      return true;
    }
    if (command == "put") return put(words, error);
    if (command == "type") return type(text, words, error);
    return *error = "unknown command '" + command + "'", false;
  }

 private:
  bool open(std::istringstream& words, std::string* error) {
    std::string count_text;
    words >> count_text;
    int count = 1;
    if (!count_text.empty()) {
      auto c = parse_int(count_text);
      if (!c || *c < 1) return *error = "bad count", false;
      count = *c;
    }
    int first = 0, last = 0;
    std::vector<RecordCopy> records;
    bool looped = false;
    // Shows up as status=7 in the transcript when the method doesn't write it.
    int status = 7;
    for (int i = 0; i < count; ++i) {
      cm_env* results = nullptr;
      last = method_.open(engine_, &status, &results);
      if (i == 0) first = last;
      // A negative session number counts as failure, and results is then not followed. Each round
      // replaces the records, so those of the last open are printed.
      records = last >= 0 ? copy_chain(results, &looped) : std::vector<RecordCopy>{};
    }
    if (count == 1)
      std::fprintf(out_, "  -> %d status=%d\n", last, status);
    else
      std::fprintf(out_, "  -> %d..%d status=%d\n", first, last, status);
    printer_.records(records);
    if (looped) std::fprintf(out_, "  !! chain longer than %zu records\n", kMaxRecords);
    return true;
  }

  bool put(std::istringstream& words, std::string* error) {
    std::string s;
    words >> s;
    auto session = parse_int(s);
    if (!session) return *error = "bad session", false;
    EventChain chain;
    std::string rest;
    std::getline(words, rest);
    std::istringstream events(rest);
    std::string one;
    // All events are parsed before the method is called, so one bad event means the whole line
    // sends nothing.
    while (std::getline(events, one, ',')) {
      std::istringstream event_words(one);
      if (!parse_event(event_words, chain, error)) return false;
    }
    call(*session, chain);
    for (const auto& n : chain.negotiations)
      std::fprintf(out_, "  negotiated flags=%d reserved=%d label=%d max=%d\n", n->flags,
                   n->param->reserved, n->param->label_type, n->param->max_choices);
    return true;
  }

  bool type(const std::string& text, std::istringstream& words, std::string* error) {
    std::string s;
    words >> s;
    auto session = parse_int(s);
    if (!session) return *error = "bad session", false;
    // The text is taken from the raw line, because stream extraction would eat its spaces. For
    // "type 12 a b" the session is found at 5, giving 7; one space is skipped, and the keys are a,
    // space and b.
    size_t at = text.find(s, text.find("type") + 4) + s.size();
    if (at < text.size() && text[at] == ' ') ++at;
    // Goes byte by byte with a fresh chain, so a multibyte character reaches the method as several
    // puts.
    for (size_t i = at; i < text.size(); ++i) {
      EventChain chain;
      chain.add(EC_SIMPLE_EVENT, static_cast<unsigned char>(text[i]));
      std::fprintf(out_, " key %c\n", text[i]);
      call(*session, chain);
    }
    return true;
  }

  void call(int session, EventChain& chain) {
    std::fflush(out_);
    cm_env* head = method_.put(engine_, session, chain.head());
    // Tested before anything follows the pointer: this value is no chain, and copy_chain would
    // dereference it.
    if (head == reinterpret_cast<cm_env*>(intptr_t{-1})) {
      std::fprintf(out_, "  -> (all bits set)\n");
      return;
    }
    if (!head) std::fprintf(out_, "  -> NULL\n");
    bool looped = false;
    printer_.records(copy_chain(head, &looped));
    if (looped) std::fprintf(out_, "  !! chain longer than %zu records\n", kMaxRecords);
  }

  MethodEntries method_;
  std::FILE* out_;
  Printer printer_;
  void* engine_ = nullptr;
  size_t page_ = 0;
};

}  // namespace

int run_script(const MethodEntries& method, std::FILE* script, std::FILE* out,
               const HostOptions& options) {
  Runner runner(method, out, options);
  if (!runner.ready()) {
    std::fprintf(out, "host: cannot map the engine page: %s\n", std::strerror(errno));
    return 1;
  }
  char* buf = nullptr;
  size_t cap = 0;
  ssize_t n;
  int number = 0;
  int rc = 0;
  while ((n = getline(&buf, &cap, script)) >= 0) {
    // Blank and comment lines count too, so the reported number matches the script.
    ++number;
    std::string line(buf, static_cast<size_t>(n));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::string error;
    if (!runner.line(line, &error)) {
      std::fprintf(out, "host: script line %d: %s\n", number, error.c_str());
      rc = 1;
      break;
    }
    std::fflush(out);
  }
  std::free(buf);
  return rc;
}

// first_option skips arguments the caller has used: 2 when a method path comes first, 1 when the
// method is linked in. Returns 2 for bad arguments or a script that can't be opened, otherwise the
// result of run_script.
int host_main(const MethodEntries& method, int argc, char** argv, int first_option) {
  HostOptions options;
  const char* script_path = nullptr;
  for (int i = first_option; i < argc; ++i) {
    if (std::strcmp(argv[i], "--encoding") == 0 && i + 1 < argc)
      options.encoding = argv[++i];
    else if (!script_path)
      script_path = argv[i];
    else {
      std::fprintf(stderr, "%s: unexpected argument %s\n", argv[0], argv[i]);
      return 2;
    }
  }
  std::FILE* script = stdin;
  if (script_path && !(script = std::fopen(script_path, "r"))) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], script_path, std::strerror(errno));
    return 2;
  }
  // Unbuffered, so the transcript interleaves with the method's messages.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  int rc = run_script(method, script, stdout, options);
  if (script != stdin) std::fclose(script);
  return rc;
}

}  // namespace mrv_host
