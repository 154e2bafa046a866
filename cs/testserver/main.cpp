/* A conversion server for the tests: registers program 160002 over UDP with
 * the version it is given, answers procedures 0 to 4 as its script says, and
 * logs every call it decoded, one line a call, to a file the tests read.
 *
 *   cs_testserver -v VERSION -l LOGFILE [-s SCRIPT] [-n NAME] */
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cs/release.h"
#include "cs/testserver/script.h"
#include "cs/xdr_cs.h"

namespace {

// Decodes a call, logs it, takes the next scripted answer, waits if told to and sends the reply.
// svc_run passes calls one at a time to dispatch, which picks the answer function; these share the
// log, script, name and session counter held in globals. The log line is written before the reply
// leaves, so a client that has its answer can already read it. main must open the log, load the
// script and register the version before svc_run. Command results are built from text by
// makeResults, or as raw words by forgeReply.
constexpr u_int kBufferSize = 65000;

FILE* gLog = nullptr;
testserver::Script gScript;
std::string gName = "TSRV";
int gNextSession = 1;

void logLine(const std::string& line) {
  std::fprintf(gLog, "%s\n", line.c_str());
  std::fflush(gLog);
}

// The fixed arrays come off the wire and may be full without a terminator; the search stops at
// capacity.
std::string field(const char* text, size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

std::string describeSession(const svc_req* request, const cs_session& s) {
  std::ostringstream out;
  // The caller's port tells a test whether two calls came from the same client socket.
  out << "port=" << ntohs(svc_getcaller(request->rq_xprt)->sin6_port) << " id=" << s.id
      << " conn=" << s.cs_conn << " name=" << field(s.info.name, sizeof s.info.name);
  return out.str();
}

std::string describeKeys(const keyinfo& k) {
  std::ostringstream out;
  // Keys print as code:mask joined by +, so codes 113 and 97 with mask 0 give 113:0+97:0.
  out << "func=" << k.function << " keys=";
  for (int i = 0; k.keys != nullptr && i < k.count; ++i)
    out << (i ? "+" : "") << k.keys[i].code << ":" << k.keys[i].mask;
  if (k.string != nullptr) out << " string=" << k.string;
  return out.str();
}

std::string describeRequests(const cs_request* r) {
  std::ostringstream out;
  int n = 0;
  for (const cs_request* p = r; p != nullptr; p = p->next) ++n;
  out << "requests=" << n;
  for (; r != nullptr; r = r->next) {
    out << " [region=" << r->region_type << "/" << r->region_id << " sub=" << r->sub_type
        << "/" << r->sub_key << " " << describeKeys(r->key) << " data=" << r->data_size
        << " sel=" << r->sel.first_shown << "/" << r->sel.last_shown << "/" << r->sel.current
        << " last=" << r->last << "]";
  }
  return out.str();
}

void pause(const testserver::Answer& answer) {
  // The server handles one call at a time, so this wait also holds up every other client. A delay
  // of 1500 becomes 1500000 microseconds.
  if (answer.delayMs > 0) usleep(static_cast<useconds_t>(answer.delayMs) * 1000);
}

char* copyText(const std::string& text) {
  // The extra zeroed byte terminates the text; the length set in narrowText leaves it out.
  char* data = static_cast<char*>(std::calloc(text.size() + 1, 1));
  std::memcpy(data, text.data(), text.size());
  return data;
}

void narrowText(cs_text* t, const std::string& text) {
  t->length = static_cast<int>(text.size());
  t->data = copyText(text);
}

// The characters of the keys of a request chain, as a narrow text.
std::string keyText(const cs_request* r) {
  std::string text;
  for (; r != nullptr; r = r->next)
    for (int i = 0; r->key.keys != nullptr && i < r->key.count; ++i)
      text += static_cast<char>(r->key.keys[i].code & 0xFF);
  return text;
}

// A candidate list of the items "A|B|C", all on one page.
void fillList(cs_select* s, int regionId, const std::string& list) {
  // Expects a zeroed cs_select, since item_count is only incremented below. "A|B|C" gives the
  // bytes A, B and C, each followed by a zero, and a count of 3.
  s->region_id = regionId;
  s->state = 1;
  std::string items;
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, '|')) {
    items += item;
    items.push_back('\0');
    ++s->item_count;
  }
  s->items.data = std::calloc(items.size() + 1, 1);
  std::memcpy(s->items.data, items.data(), items.size());
  // The length is the number of items, not the size of the bytes.
  s->items.length = s->item_count;
  s->sel.total = s->item_count;
  s->sel.per_page = s->item_count;
  s->sel.first_shown = 1;
  s->sel.last_shown = s->item_count;
  s->sel.current = 1;
}

// Miscellaneous region 4 with fields of these kinds, keyed from 1.
cs_field* fillMisc(cs_misc* m, std::initializer_list<int> kinds) {
  m->region_id = 4;
  m->field_count = static_cast<int>(kinds.size());
  // Zeroed, so that each field body starts empty; the caller fills those it needs through the
  // returned pointer.
  m->fields = static_cast<cs_field*>(std::calloc(kinds.size(), sizeof(cs_field)));
  int key = 0;
  for (int kind : kinds) {
    m->fields[key].key = key + 1;
    m->fields[key++].kind = kind;
  }
  return m->fields;
}

// Builds one result from a script word such as "text:abc". The word is cut at its first colon, so
// later colons stay in the argument, and an unknown kind gives null, which makeResults skips.
cs_result* makeResult(const std::string& line, const cs_request* requests) {
  auto colon = line.find(':');
  std::string kind = line.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : line.substr(colon + 1);
  auto* r = static_cast<cs_result*>(std::calloc(1, sizeof(cs_result)));
  if (kind == "echo" || kind == "interm") {
    r->type = CS_RES_INTERM;
    r->body.interm.region_id = 1;
    r->body.interm.state = 1;
    narrowText(&r->body.interm.text, kind == "echo" ? keyText(requests) : arg);
  } else if (kind == "text") {
    r->type = CS_RES_TEXT;
    narrowText(&r->body.text, arg);
  } else if (kind == "select") {
    r->type = CS_RES_SELECT;
    fillList(&r->body.select, 3, arg);
  } else if (kind == "end-select") {
    // Its third int 4 makes the client forget the list.
    r->type = CS_RES_SELECT;
    r->body.select.region_id = std::stoi(arg);
    r->body.select.state = 1;
    r->body.select.keep_flags = 4;
  } else if (kind == "end-misc") {
    r->type = CS_RES_MISC;
    r->body.misc.region_id = std::stoi(arg);
    r->body.misc.value1 = 2;
  } else if (kind == "misc-select") {
    r->type = CS_RES_MISC;
    cs_field* fields = fillMisc(&r->body.misc, {CS_FIELD_SELECT});
    fillList(&fields[0].body.select, 0, arg);
  } else if (kind == "mode") {
    r->type = CS_RES_MODE;
    std::snprintf(r->body.mode.string, sizeof r->body.mode.string, "%s", arg.c_str());
    for (int i = 0; i < 16; ++i) r->body.mode.attributes[i] = static_cast<unsigned short>(i);
  } else if (kind == "key") {
    r->type = CS_RES_KEYINFO;
    // Base 0 accepts decimal and 0x notation alike: key:0x10 gives function 16.
    r->body.key.function = std::stoi(arg, nullptr, 0);
  } else if (kind == "callme-ctl") {
    r->type = CS_RES_CALLME;
    r->body.callme.flags = CS_CALLME_FIRST;
    r->body.callme.body.control.command = std::stoi(arg, nullptr, 0);
  } else if (kind == "callme-req") {
    r->type = CS_RES_CALLME;
    // The CS_CALLME_REQUEST flag goes with the request member of the body; the branch above leaves
    // it out and fills control.
    r->body.callme.flags = CS_CALLME_FIRST | CS_CALLME_REQUEST;
    r->body.callme.body.request.key.function = std::stoi(arg, nullptr, 0);
  } else if (kind == "misc") {
    r->type = CS_RES_MISC;
    cs_field* fields = fillMisc(&r->body.misc, {CS_FIELD_NONE, CS_FIELD_DISPLAY});
    narrowText(&fields[1].body.display.text, "field");
  } else {
    std::free(r);
    return nullptr;
  }
  return r;
}

// Results of a command: `big:N` expands into texts of N bytes in all.
cs_result* makeResults(const testserver::Answer& answer, const cs_request* requests) {
  // tail points at the pointer that the next result goes into, at first head itself, so the
  // script's order is kept and an empty chain needs no special case.
  cs_result* head = nullptr;
  cs_result** tail = &head;
  cs_result* last = nullptr;
  auto append = [&](cs_result* r) {
    if (r == nullptr) return;
    *tail = r;
    tail = &r->next;
    last = r;
  };
  for (const std::string& line : answer.results) {
    if (line.rfind("big:", 0) == 0) {
      // Pieces of at most 4000: big:9000 gives texts of 4000, 4000 and 1000.
      for (int left = std::stoi(line.substr(4)); left > 0; left -= 4000)
        append(makeResult("text:" + std::string(std::min(left, 4000), 'x'), requests));
    } else if (line.rfind("data:", 0) == 0 && last != nullptr) {
      // The block belongs to the result before it. With no such result the word goes to makeResult
      // instead, which does not know it, and nothing is added.
      last->data_size = std::stoi(line.substr(5));
      last->data = std::calloc(static_cast<size_t>(last->data_size), 1);
      std::memset(last->data, 'd', static_cast<size_t>(last->data_size));
    } else {
      append(makeResult(line, requests));
    }
  }
  return head;
}

void answerOpen(svc_req* request, SVCXPRT* xprt) {
  cs_openin in{};
  // Decoding comes first, so an undecodable open uses up no script line and no session number.
  if (!svc_getargs(xprt, (xdrproc_t)xdr_cs_openin, reinterpret_cast<caddr_t>(&in))) {
    svcerr_decode(xprt);
    return;
  }
  std::ostringstream line;
  line << "open port=" << ntohs(svc_getcaller(xprt)->sin6_port) << " type=" << in.def.type
       << " host=" << field(in.def.host, sizeof in.def.host) << " prog=" << in.def.number1
       << " vers=" << in.def.number2 << " pid=" << in.info.pid
       << " client=" << field(in.info.name, sizeof in.info.name)
       << " string=" << field(in.info.string, sizeof in.info.string) << " values="
       << in.info.value1 << "," << in.info.value2 << "," << in.info.value3;
  logLine(line.str());
  (void)request;
  testserver::Answer answer = gScript.next("open");
  pause(answer);
  cs_session session{};
  // A number is taken even when the answer has no session: if the first open is scripted as none,
  // the next unscripted id is 2.
  session.id = answer.id != 0 ? answer.id : gNextSession++;
  session.status = answer.status;
  session.def = in.def;
  session.info.value1 = 11;
  session.info.value2 = 12;
  session.info.value3 = 13;
  std::string name = answer.name.empty() ? gName : answer.name;
  // The struct is zeroed and its last name byte is not written, so the name stays terminated
  // however long it is.
  std::strncpy(session.info.name, name.c_str(), sizeof session.info.name - 1);
  cs_openout out{answer.none ? 0 : 1, answer.none ? nullptr : &session};
  svc_sendreply(xprt, (xdrproc_t)xdr_cs_openout, reinterpret_cast<caddr_t>(&out));
}

void answerClose(svc_req* request, SVCXPRT* xprt) {
  cs_session session{};
  if (!svc_getargs(xprt, (xdrproc_t)xdr_cs_session, reinterpret_cast<caddr_t>(&session))) {
    svcerr_decode(xprt);
    return;
  }
  logLine("close " + describeSession(request, session));
  testserver::Answer answer = gScript.next("close");
  pause(answer);
  svc_sendreply(xprt, (xdrproc_t)xdr_cs_status, reinterpret_cast<caddr_t>(&answer.status));
}

std::string describeControlBody(const cs_ctlin& in) {
  std::ostringstream out;
  // The server-own bit is tested first because such a command's body is read as one int whatever
  // the other bits are.
  if (in.command & CS_CTL_SERVER_OWN) {
    if (in.data != nullptr) out << " own=" << *static_cast<int*>(in.data);
  } else if (in.command == 17 && in.data != nullptr) {
    auto* m = static_cast<cs_modeinfo*>(in.data);
    out << " setting=" << field(m->name, sizeof m->name) << " kind=" << m->kind << " value=";
    if (m->kind == CS_MODEINFO_NUMBER) out << m->value.number;
    else out << field(m->value.string, sizeof m->value.string);
  } else if (in.command == 18 && in.data != nullptr) {
    out << " string=" << static_cast<char*>(in.data);
  } else if (in.command == 19 && in.data != nullptr) {
    out << " cio=" << static_cast<cs_cioinfo*>(in.data)->value;
  }
  return out.str();
}

// Returns a fresh heap block that answerControl frees, or null for a command answered without a
// body, such as 17.
void* controlBody(const cs_ctlin& in) {
  if (in.command & CS_CTL_SERVER_OWN) {
    // The test plug-ins' body: one int, answered with its successor.
    auto* value = static_cast<int*>(std::calloc(1, sizeof(int)));
    *value = in.data != nullptr ? *static_cast<int*>(in.data) + 1 : 0;
    return value;
  }
  switch (in.command) {
    case 16: {
      auto* list = static_cast<cs_modelist*>(std::calloc(1, sizeof(cs_modelist)));
      list->count = 2;
      std::strcpy(list->names[0], "MODE1");
      std::strcpy(list->names[1], "MODE2");
      return list;
    }
    case 18: {
      auto* info = static_cast<cs_modeinfo*>(std::calloc(1, sizeof(cs_modeinfo)));
      std::strcpy(info->name, "NAME");
      info->kind = CS_MODEINFO_STRING;
      std::strcpy(info->value.string, "value");
      return info;
    }
    case 32: {
      auto* mode = static_cast<cs_mode*>(std::calloc(1, sizeof(cs_mode)));
      std::strcpy(mode->string, "mode");
      return mode;
    }
    default: return nullptr;
  }
}

// The result of a server-own control as the test plug-ins read it: the
// status, the size and one int.  Written here, not through the plug-in, so
// that a client without the result routine still gets an answer.
bool_t xdrOwnResult(XDR* xdrs, cs_ctlout* out) {
  // data must not be null here; controlBody gives a server-own command a block even when no body
  // came in.
  return xdr_int(xdrs, &out->status) && xdr_int(xdrs, &out->size) &&
         xdr_int(xdrs, static_cast<int*>(out->data));
}

void answerControl(svc_req* request, SVCXPRT* xprt) {
  cs_ctlin in{};
  if (!svc_getargs(xprt, (xdrproc_t)xdr_cs_ctlin, reinterpret_cast<caddr_t>(&in))) {
    // An undecodable control still leaves a line, so a test can tell it from a call that was never
    // sent.
    logLine("ctl undecodable");
    svcerr_decode(xprt);
    return;
  }
  std::ostringstream line;
  line << "ctl " << describeSession(request, in.session) << " cmd=" << in.command
       << " size=" << in.size << describeControlBody(in);
  logLine(line.str());
  testserver::Answer answer = gScript.next("ctl");
  pause(answer);
  cs_ctlout out{};
  out.status = answer.status;
  out.command = in.command;
  out.data = controlBody(in);
  out.size = out.data != nullptr ? 4 : 0;
  // The encoder and controlBody branch on the same bit, which keeps the one-int body with the
  // routine that writes one int.
  xdrproc_t encoder = (in.command & CS_CTL_SERVER_OWN) ? (xdrproc_t)xdrOwnResult
                                                       : (xdrproc_t)xdr_cs_ctlout;
  svc_sendreply(xprt, encoder, reinterpret_cast<caddr_t>(&out));
  std::free(out.data);
  std::free(in.data);
}

// A command reply written word by word, past the codec's own limits.
struct Forged {
  // Host byte order here; xdrForged converts each word as it encodes it.
  std::vector<std::uint32_t> words;
  // Takes the text length and the announced buffer size apart from the bytes sent, so the three
  // can disagree.
  void text(std::uint32_t length, std::uint32_t announced, const std::string& bytes) {
    // type, no data block, length, narrow, data present, buffer size
    words.insert(words.end(), {static_cast<std::uint32_t>(CS_RES_TEXT), 0, length, 0, 1, announced});
    words.push_back(static_cast<std::uint32_t>(bytes.size()));
    // Packs four bytes to a word, first byte highest, and fills up the last with zeros: five 'o'
    // give 0x6F6F6F6F and 0x6F000000.
    for (size_t at = 0; at < bytes.size(); at += 4) {
      std::uint32_t w = 0;
      for (size_t k = 0; k < 4; ++k)
        w = (w << 8) | (at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0);
      words.push_back(w);
    }
    words.push_back(0);  // no attributes
  }
};

// Lays out a whole reply: the status, 1 for results present, the texts with a 1 between them, and
// a closing 0. For announce:2:500 that is two empty texts, each announcing 500 bytes.
Forged forgeReply(int status, const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  Forged f;
  f.words = {static_cast<std::uint32_t>(status), 1};
  int count = parts[0] == "announce" ? std::stoi(parts.at(1)) : 1;
  for (int i = 0; i < count; ++i) {
    if (i > 0) f.words.push_back(1);  // more
    if (parts[0] == "announce") {
      f.text(0, static_cast<std::uint32_t>(std::stoul(parts.at(2))), "");
    } else {
      int bytes = std::stoi(parts.at(1));
      f.text(static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(bytes),
             std::string(static_cast<size_t>(bytes), 'o'));
    }
  }
  f.words.push_back(0);  // last
  return f;
}

// Stops at the first word that no longer fits in the reply buffer and makes the encoding fail.
bool_t xdrForged(XDR* xdrs, Forged* f) {
  for (std::uint32_t& w : f->words)
    if (!xdr_u_int(xdrs, &w)) return FALSE;
  return TRUE;
}

void answerCommand(svc_req* request, SVCXPRT* xprt) {
  cs_cmdin in{};
  if (!svc_getargs(xprt, (xdrproc_t)xdr_cs_cmdin, reinterpret_cast<caddr_t>(&in))) {
    // A failed decode may already have built part of the chain.
    cs::release::request(in.requests, true);
    svcerr_decode(xprt);
    return;
  }
  logLine("cmd " + describeSession(request, in.session) + " " + describeRequests(in.requests));
  testserver::Answer answer = gScript.next("cmd");
  // Echo is the default even when the script line sets only a status or a delay.
  if (answer.results.empty()) answer.results.push_back("echo");
  pause(answer);
  if (!answer.forge.empty()) {
    Forged reply = forgeReply(answer.status, answer.forge);
    svc_sendreply(xprt, (xdrproc_t)xdrForged, reinterpret_cast<caddr_t>(&reply));
    cs::release::request(in.requests, true);
    return;
  }
  // Built while the requests are still held, since echo reads their keys; both chains are released
  // only after the reply is encoded.
  cs_cmdout out{answer.status, makeResults(answer, in.requests)};
  svc_sendreply(xprt, (xdrproc_t)xdr_cs_cmdout, reinterpret_cast<caddr_t>(&out));
  cs::release::result(out.results, true);
  cs::release::request(in.requests, true);
}

bool_t xdrNothing(XDR*, void*) { return TRUE; }

void dispatch(svc_req* request, SVCXPRT* xprt) {
  switch (request->rq_proc) {
    // rpcinfo and similar tools call procedure 0 to see whether a program answers.
    case NULLPROC: svc_sendreply(xprt, (xdrproc_t)xdrNothing, nullptr); break;
    case CS_PROC_OPEN: answerOpen(request, xprt); break;
    case CS_PROC_CLOSE: answerClose(request, xprt); break;
    case CS_PROC_CONTROL: answerControl(request, xprt); break;
    case CS_PROC_COMMAND: answerCommand(request, xprt); break;
    default: svcerr_noproc(xprt); break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int version = CS_RPC_VERSION;
  const char* logPath = nullptr;
  const char* scriptPath = nullptr;
  for (int opt; (opt = getopt(argc, argv, "v:l:s:n:")) != -1;) {
    switch (opt) {
      case 'v': version = std::atoi(optarg); break;
      case 'l': logPath = optarg; break;
      case 's': scriptPath = optarg; break;
      case 'n': gName = optarg; break;
      default:
        std::fprintf(stderr, "usage: %s -v version -l log [-s script] [-n name]\n", argv[0]);
        return 2;
    }
  }
  if (logPath == nullptr) {
    std::fprintf(stderr, "%s: no log file\n", argv[0]);
    return 2;
  }
  // Appending keeps the lines of an earlier server that used the same file.
  gLog = std::fopen(logPath, "a");
  if (gLog == nullptr) {
    std::perror(logPath);
    return 2;
  }
  if (scriptPath != nullptr && !gScript.load(scriptPath)) {
    std::fprintf(stderr, "%s: bad script %s\n", argv[0], scriptPath);
    return 2;
  }
  // A killed predecessor's registration would send the calls nowhere.
  pmap_unset(CS_RPC_PROGRAM, static_cast<u_long>(version));
  // The library's default of 8800 bytes would be too small for a scripted big:20000; 65000 still
  // fits in one UDP datagram, whose payload over IPv4 ends at 65507.
  SVCXPRT* xprt = svcudp_bufcreate(RPC_ANYSOCK, kBufferSize, kBufferSize);
  if (xprt == nullptr ||
      !svc_register(xprt, CS_RPC_PROGRAM, static_cast<u_long>(version), dispatch, IPPROTO_UDP)) {
    std::fprintf(stderr, "%s: cannot register version %d\n", argv[0], version);
    return 1;
  }
  // Written only after registration, so whoever sees this line can call the version at once.
  logLine("ready version=" + std::to_string(version) + " pid=" + std::to_string(getpid()));
  svc_run();
  // svc_run normally does not return, so getting here counts as a failure.
  return 1;
}
