// The CMapManager natives: the CMaps of a search path (the list is kept
// until another path is asked for), the CMap search path from the
// environment, and whether a file is a CMap (the last file found is kept).
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

jobjectArray stringArray(JNIEnv* env, const std::vector<std::string>& texts) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jstring empty = env->NewStringUTF("");
  jsize n = static_cast<jsize>(texts.size());
  jobjectArray out = env->NewObjectArray(n, stringClass, empty);
  env->DeleteLocalRef(stringClass);
  if (empty) env->DeleteLocalRef(empty);
  if (!out) return nullptr;
  for (jsize i = 0; i < n; ++i) {
    jstring value = newJavaString(env, texts[static_cast<size_t>(i)]);
    if (!value) return out;  // out of memory: the rest stays ""
    env->SetObjectArrayElement(out, i, value);
    env->DeleteLocalRef(value);
  }
  return out;
}

// The names (or the files) of a search path's CMaps, copied under the lock
// so that the Java array is built without it.
template <typename Text>
std::vector<std::string> listOf(const std::string& searchPath, Text text) {
  std::lock_guard<std::mutex> lock(resourceLock());
  std::vector<std::string> out;
  try {
    const SystemCMapPath& cmaps = cmapsOf(searchPath);
    for (int i = 0; i < cmaps.count(); ++i) out.push_back(text(cmaps, static_cast<size_t>(i)));
  } catch (...) {
    out.clear();
  }
  return out;
}

// The CMap name of a file, "" when it is none (or cannot be read).
std::string cmapNameOf(const std::string& file) {
  if (file.empty()) return std::string();
  std::lock_guard<std::mutex> lock(resourceLock());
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
  return stringArray(env, listOf(text.c_str(), [](const SystemCMapPath& cmaps, size_t i) {
                       return std::string(cmaps.names[i].c_str());
                     }));
}

JNIEXPORT jobjectArray JNICALL Java_CMapManager_GetCMapFilesPrim(JNIEnv* env, jobject,
                                                                 jstring searchPath) {
  JavaText text(env, searchPath);
  return stringArray(env, listOf(text.c_str(), [](const SystemCMapPath& cmaps, size_t i) {
                       return std::string(cmaps.files[i].full().c_str());
                     }));
}

JNIEXPORT jstring JNICALL Java_CMapManager_GetEnvCMapPath(JNIEnv* env, jobject) {
  const char* value = std::getenv("FQL_CMAPPATH");
  return newJavaString(env, value ? value : "");
}

JNIEXPORT jboolean JNICALL Java_CMapManager_isCMap(JNIEnv* env, jobject, jstring file) {
  JavaText text(env, file);
  return cmapNameOf(text.c_str()).empty() ? JNI_FALSE : JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_CMapManager_GetCMapName(JNIEnv* env, jobject, jstring file) {
  JavaText text(env, file);
  return newJavaString(env, cmapNameOf(text.c_str()));
}

}  // extern "C"
