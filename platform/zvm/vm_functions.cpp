// The model machine's ZVM_ functions that the management library calls:
// the Java object registered for each area and policy (held as a global
// reference), status texts and counts that the control sets apart from the
// record chains, the top area, the class figures of an area, and the
// collection hooks an area carries.
#include "platform/zvm/model.h"

using zvmmodel::Machine;
using zvmmodel::RecordInfo;

namespace {

jobject registeredObject(zvm_word* record) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo* info = machine.find(record);
  return info ? info->object : nullptr;
}

void registerObject(zvm_word* record, jobject object) {
  JNIEnv* env = zvmmodel::currentEnv();
  if (!env) return;
  jobject global = object ? env->NewGlobalRef(object) : nullptr;
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(record);
  if (info.object) env->DeleteGlobalRef(info.object);
  info.object = global;
  machine.log("register " + info.name);
}

// Installs one of an area's collection hooks, the call logged as `what`.
template <typename Hook>
void setHook(zvm_word* area, Hook RecordInfo::*slot, Hook hook, const char* what) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(area);
  info.*slot = hook;
  machine.log(std::string(what) + " " + info.name);
}

}  // namespace

extern "C" {

int numCPUs = 1;

jobject ZVM_memAreaGetObject(zvm_word* area) { return registeredObject(area); }
void ZVM_memAreaSetObject(zvm_word* area, jobject object) { registerObject(area, object); }
jobject ZVM_gcPolicyGetObject(zvm_word* policy) { return registeredObject(policy); }
void ZVM_gcPolicySetObject(zvm_word* policy, jobject object) { registerObject(policy, object); }

const char* ZVM_memAreaGetStatusStr(zvm_word* area) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(area);
  return info.hasStatus ? info.status.c_str() : nullptr;
}

const char* ZVM_gcProcessGetStatusStr(zvm_word* process) { return ZVM_memAreaGetStatusStr(process); }

int ZVM_memAreaNumSubAreas(zvm_word* area) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  return machine.info(area).subAreaCount;
}

int ZVM_gcAreaNumProcesses(zvm_word* area) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  return machine.info(area).processCount;
}

zvm_word* ZVM_getTopArea(void) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  return machine.topArea;
}

zvm_class_figures* ZVM_describeJClassesInArea(zvm_word* area, int* count) {
  Machine& machine = Machine::instance();
  std::lock_guard<std::mutex> hold(machine.lock);
  RecordInfo& info = machine.info(area);
  *count = static_cast<int>(info.figures.size());
  return info.figures.empty() ? nullptr : info.figures.data();
}

void ZVM_gcAreaSetPreHook(zvm_word* area, zvm_gc_pre_hook hook) {
  setHook(area, &RecordInfo::preHook, hook, "prehook");
}

void ZVM_gcAreaSetPostHook(zvm_word* area, zvm_gc_post_hook hook) {
  setHook(area, &RecordInfo::postHook, hook, "posthook");
}

}  // extern "C"
