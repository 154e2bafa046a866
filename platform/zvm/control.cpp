// Natives of the test control class zvmmodel.VmModel: it builds area,
// process and policy records, sets their values, counts and status texts,
// arms collections and reads the machine's log. Record addresses cross to
// Java as longs.
#include <string>

#include "platform/zvm/model.h"

using zvmmodel::Kind;
using zvmmodel::Machine;
using zvmmodel::Property;
using zvmmodel::RecordInfo;

namespace {

// Java long values are turned back into record pointers, and the natives then change either the
// record's own words or the RecordInfo that the machine keeps beside it. Records must first come
// from newArea, newPolicy or addProcess, because Machine::info aborts on an address it does not
// know. The natives that reach RecordInfo or the machine's lists hold the machine's lock while
// they do so. A collection is described by setCollection, run by collect and observed through
// takeLog.
zvm_word* recordOf(jlong address) { return reinterpret_cast<zvm_word*>(static_cast<uintptr_t>(address)); }
jlong addressOf(const zvm_word* record) { return static_cast<jlong>(reinterpret_cast<uintptr_t>(record)); }
zvm_word wordOf(jlong value) { return static_cast<zvm_word>(value); }

// A null string and a failed fetch both give empty text, so a caller that must tell null from
// empty has to test the jstring itself, as setStatus does.
std::string textOf(JNIEnv* env, jstring text) {
  if (!text) return std::string();
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) return std::string();
  std::string copy(chars);
  env->ReleaseStringUTFChars(text, chars);
  return copy;
}

// The end of a record chain that starts at word `first` and goes on by word `next`.
void appendToChain(zvm_word* owner, int first, int next, zvm_word* record) {
  // Walking by slot rather than by record lets one store serve both cases: in an empty chain the
  // slot is the owner's first word, and after A and B it is B's next word. The walk ends at a zero
  // word, so the new record's own next word must be zero and the record must not be in the chain
  // already.
  zvm_word* slot = &owner[first];
  while (*slot) slot = &reinterpret_cast<zvm_word*>(*slot)[next];
  *slot = reinterpret_cast<zvm_word>(record);
}

}  // namespace

// CONTROL(text) expands to Java_zvmmodel_VmModel_text, the name by which the JVM looks up the
// native; the extern "C" block keeps it unmangled.
#define CONTROL(name) JNIEXPORT JNICALL Java_zvmmodel_VmModel_##name

extern "C" {

jlong CONTROL(newArea)(JNIEnv* env, jclass, jstring name, jboolean collected) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  zvm_word* area = machine.newRecord(Kind::Area, textOf(env, name));
  // ZVM_gc with a null area passes over areas where this word is zero, even when a collection is
  // armed for them.
  area[ZVM_AREA_IS_GC] = collected ? 1 : 0;
  zvmmodel::installAreaFunctions(area);
  // Creation order is also the order in which ZVM_gc with a null area collects.
  machine.areasInOrder.push_back(area);
  return addressOf(area);
}

// A policy is not listed among the areas; setPolicy ties it to one by storing its address in the
// area's policy word.
jlong CONTROL(newPolicy)(JNIEnv* env, jclass, jstring name) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  zvm_word* policy = machine.newRecord(Kind::Policy, textOf(env, name));
  zvmmodel::installPolicyFunctions(policy);
  return addressOf(policy);
}

jlong CONTROL(addProcess)(JNIEnv* env, jclass, jlong area, jstring name, jlong toDo, jlong limit) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  zvm_word* process = machine.newRecord(Kind::Process, textOf(env, name));
  RecordInfo& info = machine.info(process);
  // These figures stay in RecordInfo, and the functions installed in the process record look them
  // up by its address at each call.
  info.toDo = wordOf(toDo);
  info.limit = wordOf(limit);
  zvmmodel::installProcessFunctions(process);
  appendToChain(recordOf(area), ZVM_AREA_FIRST_PROCESS, ZVM_PROCESS_NEXT, process);
  // The count is kept apart from the chain and not derived from it, so both must be updated here.
  machine.info(recordOf(area)).processCount += 1;
  return addressOf(process);
}

// Overrides the count and leaves the chain as it is, so the two can be made to disagree. A later
// addProcess counts on from the override: 5 becomes 6.
void CONTROL(setProcessCount)(JNIEnv*, jclass, jlong area, jint count) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  machine.info(recordOf(area)).processCount = count;
}

// The returned address stays valid because interned texts are not moved. Equal texts are not
// merged, so two calls with the same text give two addresses.
jlong CONTROL(text)(JNIEnv* env, jclass, jstring text) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  return static_cast<jlong>(reinterpret_cast<uintptr_t>(machine.intern(textOf(env, text))));
}

void CONTROL(setSizes)(JNIEnv*, jclass, jlong area, jlong minWords, jlong maxWords) {
  zvm_word* record = recordOf(area);
  record[ZVM_AREA_MIN_WORDS] = wordOf(minWords);
  record[ZVM_AREA_MAX_WORDS] = wordOf(maxWords);
}

// The area's figure functions return these values. A collection later replaces usable and free
// with the script's values but leaves total and maxAllocation alone.
void CONTROL(setUsage)(JNIEnv*, jclass, jlong area, jlong usable, jlong free, jlong total, jlong maxAllocation) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(recordOf(area));
  info.usable = wordOf(usable);
  info.free = wordOf(free);
  info.total = wordOf(total);
  info.maxAllocation = wordOf(maxAllocation);
}

// A negative percentage takes the area's fragmentation function away.
void CONTROL(setFragmentation)(JNIEnv*, jclass, jlong area, jlong percent) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  zvm_word* record = recordOf(area);
  if (percent < 0) {
    // A zero function word marks the function as absent; the stored percentage is left unchanged.
    record[ZVM_AREA_FRAGMENTATION_FN] = 0;
    return;
  }
  // Puts the function back in case an earlier negative percentage removed it. The area's other
  // function words are rewritten with the same values they got in newArea.
  zvmmodel::installAreaFunctions(record);
  machine.info(record).fragmentation = wordOf(percent);
}

// The link runs through the child's own next word, so an area can be in only one sub-area chain.
void CONTROL(addSubArea)(JNIEnv*, jclass, jlong parent, jlong child) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  appendToChain(recordOf(parent), ZVM_AREA_FIRST_SUB, ZVM_AREA_NEXT, recordOf(child));
  machine.info(recordOf(parent)).subAreaCount += 1;
}

void CONTROL(setSubAreaCount)(JNIEnv*, jclass, jlong area, jint count) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  machine.info(recordOf(area)).subAreaCount = count;
}

void CONTROL(setTopArea)(JNIEnv*, jclass, jlong area) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  machine.topArea = recordOf(area);
}

void CONTROL(setStatus)(JNIEnv* env, jclass, jlong record, jstring status) {
  std::string text = textOf(env, status);
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(recordOf(record));
  // Keeps a null status distinct from an empty one, since both leave the text empty.
  info.hasStatus = status != nullptr;
  info.status = text;
}

void CONTROL(setCollectionCount)(JNIEnv*, jclass, jlong area, jlong count) {
  recordOf(area)[ZVM_AREA_GC_COUNT] = wordOf(count);
}

void CONTROL(setPolicy)(JNIEnv*, jclass, jlong area, jlong policy) {
  recordOf(area)[ZVM_AREA_POLICY] = wordOf(policy);
}

jint CONTROL(addProperty)(JNIEnv* env, jclass, jlong owner, jstring name, jstring signature, jboolean readOnly,
                          jlong value) {
  std::string nameText = textOf(env, name);
  std::string signatureText = textOf(env, signature);
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(recordOf(owner));
  Property property;
  // Property holds bare pointers, so the texts are interned to outlive the local strings.
  property.name = machine.intern(nameText);
  property.signature = machine.intern(signatureText);
  property.readOnly = readOnly;
  property.value = value;
  info.properties.push_back(property);
  // The record's words hold the table's address and entry count, and both can change when a
  // property is added.
  zvmmodel::rebuildPropertyTable(info);
  // The index counts from 0 in order of addition; setChoices, propertyValue and the record's
  // reader and writer use the same numbering.
  return static_cast<jint>(info.properties.size() - 1);
}

// The choices as given, then the terminating null word.
void CONTROL(setChoices)(JNIEnv* env, jclass, jlong owner, jint index, jlongArray choices) {
  std::vector<zvm_word> list;
  jsize length = env->GetArrayLength(choices);
  std::vector<jlong> values(length);
  env->GetLongArrayRegion(choices, 0, length, values.data());
  for (jlong value : values) list.push_back(wordOf(value));
  list.push_back(0);
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(recordOf(owner));
  // Moving the vector keeps its buffer, and appending to a deque does not move the lists already
  // in it. Pointers to choices handed out earlier therefore stay valid, even after a property's
  // choices are replaced.
  info.choiceLists.push_back(std::move(list));
  info.properties.at(index).choices = info.choiceLists.back().data();
  zvmmodel::rebuildPropertyTable(info);
}

jlong CONTROL(propertyValue)(JNIEnv*, jclass, jlong owner, jint index) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  // Reads the value without a log line, unlike the reader installed in the record, so checking a
  // value does not disturb the log under test.
  return machine.info(recordOf(owner)).properties.at(index).value;
}

void CONTROL(addClassFigures)(JNIEnv* env, jclass, jlong area, jlong first, jlong second, jclass cls) {
  // The local reference ends when this native returns, while the figures keep the class for later,
  // so a global reference is stored.
  jobject global = env->NewGlobalRef(cls);
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  machine.info(recordOf(area)).figures.push_back(zvm_class_figures{wordOf(first), wordOf(second), static_cast<jclass>(global)});
}

void CONTROL(setCollection)(JNIEnv*, jclass, jlong area, jboolean vmHoldsLock, jboolean completed, jlong usableAfter,
                            jlong freeAfter, jint sleepMillis) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  zvmmodel::CollectionScript& script = machine.info(recordOf(area)).script;
  // The collector copies the script and leaves it armed, so a later ZVM_gc with a null area picks
  // this area again.
  script.armed = true;
  script.vmHoldsLock = vmHoldsLock;
  script.completed = completed;
  script.usableAfter = wordOf(usableAfter);
  script.freeAfter = wordOf(freeAfter);
  script.sleepMillis = sleepMillis;
}

// The machine's lock must not be held here: ZVM_gc takes it itself and std::mutex is not
// recursive. An address of 0 becomes a null area, which means every collected area with an armed
// script.
void CONTROL(collect)(JNIEnv*, jclass, jlong area, jint flag1, jint flag2) { ZVM_gc(recordOf(area), flag1, flag2); }

void CONTROL(setNumCPUs)(JNIEnv*, jclass, jint count) { numCPUs = count; }

jobjectArray CONTROL(takeLog)(JNIEnv* env, jclass) {
  std::vector<std::string> lines;
  {
    // Only the removal of the lines needs the lock; the Java strings are built from the local copy
    // after it is released, so other threads can log meanwhile.
    Machine& machine = Machine::instance();
    std::lock_guard<std::mutex> hold(machine.lock);
    lines = machine.takeLog();
  }
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jobjectArray result = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  // A null array means a Java exception is already pending, so the loop is skipped. Deleting each
  // string's local reference keeps a long log from filling the local reference table.
  for (size_t i = 0; result && i < lines.size(); ++i) {
    jstring line = env->NewStringUTF(lines[i].c_str());
    if (!line) return nullptr;
    env->SetObjectArrayElement(result, static_cast<jsize>(i), line);
    env->DeleteLocalRef(line);
  }
  return result;
}

}  // extern "C"
