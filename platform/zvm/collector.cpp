// The model machine's collector: ZVM_gc runs the collection the control set
// up for an area (or for every area with one), between the area's pre- and
// post-collection hooks. When the script says the machine holds the lock,
// the model itself holds the monitor of GCArea.lock around both hooks. The
// log tells whether the collecting thread held that monitor during the
// collection and after it.
#include <chrono>
#include <string>
#include <thread>

#include "platform/zvm/model.h"

using zvmmodel::CollectionScript;
using zvmmodel::Kind;
using zvmmodel::Machine;
using zvmmodel::RecordInfo;

namespace {

jobject collectorLock(JNIEnv* env) {
  jclass gcArea = env->FindClass("varnel/zentrivm/GCArea");
  if (!gcArea) {
    env->ExceptionClear();
    return nullptr;
  }
  jfieldID field = env->GetStaticFieldID(gcArea, "lock", "Ljava/lang/Object;");
  jobject lock = field ? env->GetStaticObjectField(gcArea, field) : nullptr;
  if (!field) env->ExceptionClear();
  env->DeleteLocalRef(gcArea);
  return lock;
}

const char* heldText(JNIEnv* env, jobject lock) {
  if (!lock) return "none";
  jclass thread = env->FindClass("java/lang/Thread");
  jmethodID holdsLock = env->GetStaticMethodID(thread, "holdsLock", "(Ljava/lang/Object;)Z");
  bool held = env->CallStaticBooleanMethod(thread, holdsLock, lock);
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(thread);
  return held ? "1" : "0";
}

void collect(JNIEnv* env, zvm_word* area) {
  Machine& machine = Machine::instance();
  CollectionScript script;
  zvm_gc_pre_hook pre;
  zvm_gc_post_hook post;
  std::string name;
  {
    std::lock_guard<std::mutex> hold(machine.lock);
    RecordInfo& info = machine.info(area);
    script = info.script;
    pre = info.preHook;
    post = info.postHook;
    name = info.name;
  }
  jobject lock = collectorLock(env);
  bool machineHolds = script.vmHoldsLock && lock;
  if (machineHolds) env->MonitorEnter(lock);
  if (pre) pre(env, area, script.vmHoldsLock);
  std::string during = heldText(env, lock);
  {
    std::lock_guard<std::mutex> hold(machine.lock);
    machine.log("collect " + name + " held=" + during);
  }
  if (script.sleepMillis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script.sleepMillis));
  {
    std::lock_guard<std::mutex> hold(machine.lock);
    RecordInfo& info = machine.info(area);
    info.usable = script.usableAfter;
    info.free = script.freeAfter;
    area[ZVM_AREA_GC_COUNT] += 1;
  }
  if (post) post(env, area, script.vmHoldsLock, script.completed);
  if (machineHolds) env->MonitorExit(lock);
  std::string after = heldText(env, lock);
  {
    std::lock_guard<std::mutex> hold(machine.lock);
    machine.log("after " + name + " held=" + after);
  }
  if (lock) env->DeleteLocalRef(lock);
}

}  // namespace

extern "C" void ZVM_gc(zvm_word* area, int flag1, int flag2) {
  JNIEnv* env = zvmmodel::currentEnv();
  if (!env) return;
  Machine& machine = Machine::instance();
  std::vector<zvm_word*> targets;
  {
    std::lock_guard<std::mutex> hold(machine.lock);
    machine.log("gc " + std::string(area ? machine.info(area).name : "all") + " " + std::to_string(flag1) + " " +
                std::to_string(flag2));
    if (area) {
      targets.push_back(area);
    } else {
      for (zvm_word* candidate : machine.areasInOrder)
        if (candidate[ZVM_AREA_IS_GC] && machine.info(candidate).script.armed) targets.push_back(candidate);
    }
  }
  for (zvm_word* target : targets) collect(env, target);
}
