// Property values between the machine's 64-bit form and Java objects, by the
// property's type signature: primitives through the machine's reflection,
// policies as their GCPolicy objects, texts as Java strings (read only).
#ifndef ZVM_ATTRIBUTES_H
#define ZVM_ATTRIBUTES_H

#include <jni.h>

#include <cstdint>

namespace zvm {

// A signature neither form takes ends the virtual machine with this text.
inline constexpr char kTypeMismatch[] = "gc policy attribute type mismatch";

jobject attr_wrap(JNIEnv* env, const char* signature, int64_t value);
int64_t attr_unwrap(JNIEnv* env, const char* signature, jobject value);

}  // namespace zvm

#endif
