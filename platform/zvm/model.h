// The records of the model virtual machine: areas, processes and policies
// with values the test control sets, the Java objects registered for them,
// the collection each area runs next, and a log of the calls the
// management library makes into the machine.
#ifndef PLATFORM_ZVM_MODEL_H
#define PLATFORM_ZVM_MODEL_H

#include <jni.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/zvm/zvm.h"

namespace zvmmodel {

struct Property {
  const char* name = nullptr;       // interned
  const char* signature = nullptr;  // interned
  const zvm_word* choices = nullptr;
  int64_t value = 0;
  bool readOnly = false;
};

// What one collection of an area does; the control sets it per area.
struct CollectionScript {
  bool armed = false;
  bool vmHoldsLock = false;
  bool completed = true;
  zvm_word usableAfter = 0;
  zvm_word freeAfter = 0;
  int sleepMillis = 0;
};

struct Figures {
  zvm_word first;
  zvm_word second;
  jobject cls;  // global reference
};

enum class Kind { Area, Process, Policy };

// The machine's side of one record; the record words point into it.
struct RecordInfo {
  Kind kind;
  std::unique_ptr<zvm_word[]> words;
  std::string name;
  // areas
  zvm_word usable = 0, free = 0, total = 0, maxAllocation = 0, fragmentation = 0;
  int subAreaCount = 0;
  int processCount = 0;
  bool hasStatus = false;
  std::string status;
  std::vector<zvm_class_figures> figures;
  zvm_gc_pre_hook preHook = nullptr;
  zvm_gc_post_hook postHook = nullptr;
  CollectionScript script;
  // processes
  zvm_word toDo = 0, limit = 0;
  // areas and policies
  std::vector<zvm_word> propertyTable;
  std::vector<Property> properties;
  std::deque<std::vector<zvm_word>> choiceLists;
  jobject object = nullptr;  // global reference of the registered object
};

class Machine {
 public:
  static Machine& instance();

  std::mutex lock;  // guards everything below; never held across a hook

  zvm_word* newRecord(Kind kind, const std::string& name);
  RecordInfo* find(const zvm_word* record);  // null when unknown
  RecordInfo& info(const zvm_word* record);  // aborts on an unknown record
  const char* intern(const std::string& text);
  void log(const std::string& line);
  std::vector<std::string> takeLog();

  std::vector<zvm_word*> areasInOrder;
  zvm_word* topArea = nullptr;

 private:
  std::map<const zvm_word*, std::unique_ptr<RecordInfo>> records_;
  std::deque<std::string> texts_;
  std::vector<std::string> log_;
};

// The JNI environment of the calling thread (the machine's functions that
// get none from their caller).
JNIEnv* currentEnv();

// The record functions the model installs in its records.
void installAreaFunctions(zvm_word* area);
void installProcessFunctions(zvm_word* process);
void installPolicyFunctions(zvm_word* policy);
void rebuildPropertyTable(RecordInfo& info);

}  // namespace zvmmodel

#endif
