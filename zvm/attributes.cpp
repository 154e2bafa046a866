// Property value conversions (see attributes.h).
#include "zvm/attributes.h"

#include <cstring>

#include "platform/zvm/zvm.h"
#include "zvm/binding.h"
#include "zvm/records.h"
#include "zvm/refs.h"

namespace zvm {

namespace {

constexpr char kPolicySignature[] = "Lvarnel/zentrivm/GCPolicy;";
constexpr char kStringSignature[] = "Ljava/lang/String;";

bool isClassSignature(const char* signature) { return signature[0] == 'L'; }

}  // namespace

jobject attr_wrap(JNIEnv* env, const char* signature, int64_t value) {
  if (!isClassSignature(signature)) return ZVM_reflect_wrap(env, value, signature[0]);
  if (std::strcmp(signature, kPolicySignature) == 0) return new_policy(env, recordAt(value));
  if (std::strcmp(signature, kStringSignature) == 0) {
    // A null text is a null string, not a read through address 0.
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(value));
    return text ? env->NewStringUTF(text) : nullptr;
  }
  env->FatalError(kTypeMismatch);
  return nullptr;
}

int64_t attr_unwrap(JNIEnv* env, const char* signature, jobject value) {
  if (!isClassSignature(signature)) return ZVM_reflect_unwrap(env, value, 0, kTypeMismatch);
  if (std::strcmp(signature, kPolicySignature) == 0) {
    // Null sets "no policy"; any object but a GCPolicy is a mismatch, since
    // its backPtr would be some other class's field.
    if (!value) return 0;
    if (!env->IsInstanceOf(value, gcPolicyClass)) {
      env->FatalError(kTypeMismatch);
      return 0;
    }
    return addressOf(getGCPolicy(env, value));
  }
  env->FatalError(kTypeMismatch);
  return 0;
}

}  // namespace zvm
