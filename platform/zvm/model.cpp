// The model machine's record store, its log, and the functions it puts into
// area, process and policy records: they read the values the test control
// set, and the property reader and writer log every call.
#include "platform/zvm/model.h"

#include <cstdio>
#include <cstdlib>

namespace zvmmodel {

// A single Machine owns the records: each is a zeroed word array whose address is the key to a
// RecordInfo with its name, values and tables. Functions stored in a record receive that address
// and go back through the Machine to find the state. They take the machine's lock themselves,
// whereas the Machine's own methods do not, so code calling those methods must hold it. Property
// changes have to be followed by rebuildPropertyTable before the record shows them.
Machine& Machine::instance() {
  static Machine machine;
  return machine;
}

zvm_word* Machine::newRecord(Kind kind, const std::string& name) {
  size_t words = kind == Kind::Area      ? size_t{ZVM_AREA_WORDS}
                 : kind == Kind::Process ? size_t{ZVM_PROCESS_WORDS}
                                         : size_t{ZVM_POLICY_WORDS};
  auto record = std::make_unique<RecordInfo>();
  record->kind = kind;
  record->name = name;
  // The trailing parentheses zero the words, so chain links start out empty, as appendToChain
  // requires.
  record->words.reset(new zvm_word[words]());
  zvm_word* address = record->words.get();
  // The name word points at the record's own copy of the text.
  int nameWord = kind == Kind::Policy ? int{ZVM_POLICY_NAME} : int{ZVM_AREA_NAME};
  // The pointer survives the move into the map because only the unique_ptr moves, not the
  // RecordInfo. Changing the name later could leave this word dangling.
  address[nameWord] = reinterpret_cast<zvm_word>(record->name.c_str());
  records_[address] = std::move(record);
  return address;
}

RecordInfo* Machine::find(const zvm_word* record) {
  auto it = records_.find(record);
  return it == records_.end() ? nullptr : it->second.get();
}

RecordInfo& Machine::info(const zvm_word* record) {
  RecordInfo* found = find(record);
  if (!found) {
    std::fprintf(stderr, "zvm model: no record at %p\n", static_cast<const void*>(record));
    std::abort();
  }
  return *found;
}

// A deque does not relocate its elements on push_back. In a growing vector, short texts stored
// inside the string objects would move and earlier pointers would break.
const char* Machine::intern(const std::string& text) {
  texts_.push_back(text);
  return texts_.back().c_str();
}

void Machine::log(const std::string& line) { log_.push_back(line); }

// The swap empties the log, so the next call returns only lines added since.
std::vector<std::string> Machine::takeLog() {
  std::vector<std::string> taken;
  taken.swap(log_);
  return taken;
}

// Returns null when no VM exists or the calling thread is not attached; it does not attach the
// thread.
JNIEnv* currentEnv() {
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

namespace {

// Takes no lock itself: the caller must already hold the machine's lock.
RecordInfo& locked(const zvm_word* record) { return Machine::instance().info(record); }

// The figure functions a record carries: each reads one field of the
// record's state under the machine's lock.
template <zvm_word RecordInfo::*field>
zvm_word figure(zvm_word* record) {
  // The field is a template argument, so each figure becomes a separate function that needs
  // nothing but the record.
  std::lock_guard<std::mutex> hold(Machine::instance().lock);
  return locked(record).*field;
}

// A call with an index out of range is still logged and yields 0.
void readProperty(int64_t* value, zvm_word* record, int index) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = locked(record);
  machine.log("read " + info.name + " " + std::to_string(index));
  *value = index >= 0 && static_cast<size_t>(index) < info.properties.size() ? info.properties[index].value : 0;
}

// A writer's result carries more than its low byte: only that byte counts.
constexpr zvm_word kWriteRefused = 0x5A00;
// Both result words are nonzero, so testing the whole word would take a refusal for success; the
// low bytes are 0 and 1.
constexpr zvm_word kWriteDone = 0x5A01;

zvm_word writeProperty(zvm_word* record, int index, int64_t value) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = locked(record);
  // Logged before the checks, so refused writes show up too.
  machine.log("write " + info.name + " " + std::to_string(index) + " " + std::to_string(value));
  if (index < 0 || static_cast<size_t>(index) >= info.properties.size() || info.properties[index].readOnly)
    return kWriteRefused;
  // The table carries no values, so it needs no rebuild here.
  info.properties[index].value = value;
  return kWriteDone;
}

template <typename F>
zvm_word functionWord(F* function) {
  return reinterpret_cast<zvm_word>(function);
}

}  // namespace

void installAreaFunctions(zvm_word* area) {
  area[ZVM_AREA_USABLE_FN] = functionWord(&figure<&RecordInfo::usable>);
  area[ZVM_AREA_FREE_FN] = functionWord(&figure<&RecordInfo::free>);
  area[ZVM_AREA_TOTAL_FN] = functionWord(&figure<&RecordInfo::total>);
  area[ZVM_AREA_MAX_ALLOC_FN] = functionWord(&figure<&RecordInfo::maxAllocation>);
  area[ZVM_AREA_FRAGMENTATION_FN] = functionWord(&figure<&RecordInfo::fragmentation>);
  area[ZVM_AREA_PROPERTY_READER] = functionWord(&readProperty);
  area[ZVM_AREA_PROPERTY_WRITER] = functionWord(&writeProperty);
}

void installProcessFunctions(zvm_word* process) {
  process[ZVM_PROCESS_TODO_FN] = functionWord(&figure<&RecordInfo::toDo>);
  process[ZVM_PROCESS_LIMIT_FN] = functionWord(&figure<&RecordInfo::limit>);
}

void installPolicyFunctions(zvm_word* policy) {
  policy[ZVM_POLICY_PROPERTY_READER] = functionWord(&readProperty);
  policy[ZVM_POLICY_PROPERTY_WRITER] = functionWord(&writeProperty);
}

// Entry i starts at word i * ZVM_PROPERTY_WORDS. The assign may move the table, so the record's
// table address is stored anew each time.
void rebuildPropertyTable(RecordInfo& info) {
  info.propertyTable.assign(info.properties.size() * ZVM_PROPERTY_WORDS, 0);
  for (size_t i = 0; i < info.properties.size(); ++i) {
    const Property& property = info.properties[i];
    zvm_word* entry = &info.propertyTable[i * ZVM_PROPERTY_WORDS];
    entry[ZVM_PROPERTY_NAME] = reinterpret_cast<zvm_word>(property.name);
    entry[ZVM_PROPERTY_SIGNATURE] = reinterpret_cast<zvm_word>(property.signature);
    entry[ZVM_PROPERTY_CHOICES] = reinterpret_cast<zvm_word>(property.choices);
    // Only the low byte is the flag; the rest of the word is noise.
    entry[ZVM_PROPERTY_READ_ONLY] = property.readOnly ? 0x7701 : 0x7700;
  }
  zvm_word* words = info.words.get();
  zvm_word table = reinterpret_cast<zvm_word>(info.propertyTable.data());
  // Policies keep the table address and count at their own word positions; every other kind is
  // written with the area layout, so a process record must not be passed.
  if (info.kind == Kind::Policy) {
    words[ZVM_POLICY_PROPERTIES] = table;
    words[ZVM_POLICY_NUM_PROPERTIES] = info.properties.size();
  } else {
    words[ZVM_AREA_PROPERTIES] = table;
    words[ZVM_AREA_NUM_PROPERTIES] = info.properties.size();
  }
}

}  // namespace zvmmodel
