// The CMapManager natives: the CMaps of a search path (the list is kept
// until another path is asked for), the CMap search path from the
// environment, and whether a file is a CMap (the last file found is kept).
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "tessel/cid/cmap.h"
#include "tessel/fqlglue/fqlstate.h"
#include "tessel/fqlglue/jnitext.h"

using namespace tessel;

namespace {

std::unique_ptr<SystemCMapPath> scmap;
std::string path;
std::string filecache;
std::string cmapcache;

// The list of the given search path, rebuilt when the path changes.
const SystemCMapPath& cmapsOf(const std::string& searchPath) {
  if (scmap && searchPath != path) scmap.reset();
  if (!scmap) {
    scmap.reset(new SystemCMapPath(searchPath.c_str()));
    path = searchPath;
  }
  return *scmap;
}

template <typename Text>
jobjectArray stringArray(JNIEnv* env, jsize n, Text text) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jstring empty = env->NewStringUTF("");
  jobjectArray out = env->NewObjectArray(n, stringClass, empty);
  env->DeleteLocalRef(stringClass);
  if (empty) env->DeleteLocalRef(empty);
  if (!out) return nullptr;
  for (jsize i = 0; i < n; ++i) {
    jstring value = newJavaString(env, text(i));
    if (!value) return out;  // out of memory: the rest stays ""
    env->SetObjectArrayElement(out, i, value);
    env->DeleteLocalRef(value);
  }
  return out;
}

// The CMap name of a file, "" when it is none (or cannot be read).
std::string cmapNameOf(const std::string& file) {
  if (file.empty()) return std::string();
  if (file == filecache) return cmapcache;
  filecache.clear();
  cmapcache.clear();
  try {
    std::string name = GetCMapName(filename(file.c_str())).c_str();
    filecache = file;
    cmapcache = name;
    return name;
  } catch (...) {
    return std::string();
  }
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_CMapManager_GetCMapsPrim(JNIEnv* env, jobject, jstring searchPath) {
  JavaText text(env, searchPath);
  std::lock_guard<std::mutex> lock(resourceLock());
  try {
    const SystemCMapPath& cmaps = cmapsOf(text.c_str());
    return stringArray(env, cmaps.count(), [&](jsize i) {
      return std::string(cmaps.names[static_cast<size_t>(i)].c_str());
    });
  } catch (...) {
    return stringArray(env, 0, [](jsize) { return std::string(); });
  }
}

JNIEXPORT jobjectArray JNICALL Java_CMapManager_GetCMapFilesPrim(JNIEnv* env, jobject,
                                                                 jstring searchPath) {
  JavaText text(env, searchPath);
  std::lock_guard<std::mutex> lock(resourceLock());
  try {
    const SystemCMapPath& cmaps = cmapsOf(text.c_str());
    return stringArray(env, cmaps.count(), [&](jsize i) {
      return std::string(cmaps.files[static_cast<size_t>(i)].full().c_str());
    });
  } catch (...) {
    return stringArray(env, 0, [](jsize) { return std::string(); });
  }
}

JNIEXPORT jstring JNICALL Java_CMapManager_GetEnvCMapPath(JNIEnv* env, jobject) {
  const char* value = std::getenv("FQL_CMAPPATH");
  return newJavaString(env, value ? value : "");
}

JNIEXPORT jboolean JNICALL Java_CMapManager_isCMap(JNIEnv* env, jobject, jstring file) {
  JavaText text(env, file);
  std::lock_guard<std::mutex> lock(resourceLock());
  return cmapNameOf(text.c_str()).empty() ? JNI_FALSE : JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_CMapManager_GetCMapName(JNIEnv* env, jobject, jstring file) {
  JavaText text(env, file);
  std::lock_guard<std::mutex> lock(resourceLock());
  return newJavaString(env, cmapNameOf(text.c_str()));
}

}  // extern "C"
