// The model machine's reflection helpers: the Java class of a property's
// signature, and primitive property values boxed into and out of the
// java.lang wrapper classes. A 64-bit value holds an integral type in its
// low bits, a float as its 32 bits and a double as its 64 bits.
#include <cstring>
#include <string>

#include "platform/zvm/zvm.h"

namespace {

// One table row per primitive type drives the lookups in both directions: the type letter selects
// the wrapper class, its static valueOf and its getter. Wrapping narrows or reinterprets the
// 64-bit value before calling valueOf, and unwrapping finds the matching wrapper and reverses
// that. The class lookup uses the same table for one-letter signatures and FindClass for object
// types. JNI failures are left pending as Java exceptions for the caller, except a mismatch in
// unwrapping, which ends the VM.
struct BoxType {
  char letter;
  const char* boxClass;
  const char* valueOf;  // signature of the static valueOf
  const char* getter;
  const char* getterSignature;
};

constexpr BoxType kBoxes[] = {
    {'Z', "java/lang/Boolean", "(Z)Ljava/lang/Boolean;", "booleanValue", "()Z"},
    {'B', "java/lang/Byte", "(B)Ljava/lang/Byte;", "byteValue", "()B"},
    {'C', "java/lang/Character", "(C)Ljava/lang/Character;", "charValue", "()C"},
    {'S', "java/lang/Short", "(S)Ljava/lang/Short;", "shortValue", "()S"},
    {'I', "java/lang/Integer", "(I)Ljava/lang/Integer;", "intValue", "()I"},
    {'J', "java/lang/Long", "(J)Ljava/lang/Long;", "longValue", "()J"},
    {'F', "java/lang/Float", "(F)Ljava/lang/Float;", "floatValue", "()F"},
    {'D', "java/lang/Double", "(D)Ljava/lang/Double;", "doubleValue", "()D"},
};

// Gives null for letters outside the table, such as V or L.
const BoxType* boxOf(char letter) {
  for (const BoxType& box : kBoxes)
    if (box.letter == letter) return &box;
  return nullptr;
}

jobject box(JNIEnv* env, const BoxType& type, jclass cls, jlong value) {
  jmethodID valueOf = env->GetStaticMethodID(cls, "valueOf", type.valueOf);
  if (!valueOf) return nullptr;
  switch (type.letter) {
    // Comparing with zero makes any nonzero value true; a plain cast of 256 to the 8-bit jboolean
    // would give false.
    case 'Z': return env->CallStaticObjectMethod(cls, valueOf, static_cast<jboolean>(value != 0));
    // Narrowing keeps the low bits: 0x1FF becomes the byte -1.
    case 'B': return env->CallStaticObjectMethod(cls, valueOf, static_cast<jbyte>(value));
    case 'C': return env->CallStaticObjectMethod(cls, valueOf, static_cast<jchar>(value));
    case 'S': return env->CallStaticObjectMethod(cls, valueOf, static_cast<jshort>(value));
    case 'I': return env->CallStaticObjectMethod(cls, valueOf, static_cast<jint>(value));
    case 'J': return env->CallStaticObjectMethod(cls, valueOf, value);
    case 'F': {
      // The low 32 bits are taken as the float's bit pattern, not converted as a number:
      // 0x3F800000 gives 1.0.
      uint32_t bits = static_cast<uint32_t>(value);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      // Variadic arguments pass a float as a double, and JNI expects that for an F parameter.
      return env->CallStaticObjectMethod(cls, valueOf, static_cast<jdouble>(f));
    }
    // Only D reaches this branch, since the type comes from kBoxes.
    default: {
      double d;
      std::memcpy(&d, &value, sizeof d);
      return env->CallStaticObjectMethod(cls, valueOf, d);
    }
  }
}

jlong unbox(JNIEnv* env, const BoxType& type, jobject object, jmethodID getter) {
  switch (type.letter) {
    case 'Z': return env->CallBooleanMethod(object, getter) ? 1 : 0;
    // Signed types are sign-extended, so the byte -1 becomes the 64-bit -1, while a char is
    // zero-extended.
    case 'B': return env->CallByteMethod(object, getter);
    case 'C': return env->CallCharMethod(object, getter);
    case 'S': return env->CallShortMethod(object, getter);
    case 'I': return env->CallIntMethod(object, getter);
    case 'J': return env->CallLongMethod(object, getter);
    case 'F': {
      float f = env->CallFloatMethod(object, getter);
      // The unsigned type leaves the upper half zero: -0.0 gives 0x80000000 and not a negative
      // jlong.
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      return bits;
    }
    default: {
      double d = env->CallDoubleMethod(object, getter);
      jlong bits;
      std::memcpy(&bits, &d, sizeof bits);
      return bits;
    }
  }
}

}  // namespace

extern "C" {

jclass ZVM_gcAttributesGetClass(JNIEnv* env, zvm_word* entry) {
  const char* signature = reinterpret_cast<const char*>(entry[ZVM_PROPERTY_SIGNATURE]);
  if (!signature || !*signature) return nullptr;
  if (signature[0] == 'L') {
    size_t length = std::strlen(signature);
    if (length < 3 || signature[length - 1] != ';') return nullptr;
    // Drops the leading L and the final semicolon: Ljava/lang/String; has 18 characters, and the
    // 16 between them form the path FindClass expects.
    std::string path(signature + 1, length - 2);
    return env->FindClass(path.c_str());
  }
  // The second character must end the string, so II is not taken for I.
  const BoxType* type = signature[1] == '\0' ? boxOf(signature[0]) : nullptr;
  if (!type) return nullptr;
  // A primitive property's class is the primitive class, Integer.TYPE and so on.
  jclass boxClass = env->FindClass(type->boxClass);
  if (!boxClass) return nullptr;
  jfieldID typeField = env->GetStaticFieldID(boxClass, "TYPE", "Ljava/lang/Class;");
  jobject primitive = typeField ? env->GetStaticObjectField(boxClass, typeField) : nullptr;
  env->DeleteLocalRef(boxClass);
  return static_cast<jclass>(primitive);
}

jobject ZVM_reflect_wrap(JNIEnv* env, jlong value, char letter) {
  const BoxType* type = boxOf(letter);
  if (!type) {
    jclass illegal = env->FindClass("java/lang/IllegalArgumentException");
    if (illegal) env->ThrowNew(illegal, "not a primitive type letter");
    return nullptr;
  }
  jclass cls = env->FindClass(type->boxClass);
  if (!cls) return nullptr;
  jobject boxed = box(env, *type, cls, value);
  env->DeleteLocalRef(cls);
  return boxed;
}

// Letter 0 accepts any of the wrapper classes; another letter accepts only its own. There is no
// widening, so an Integer asked for as J is a mismatch.
jlong ZVM_reflect_unwrap(JNIEnv* env, jobject object, int letter, const char* mismatch) {
  if (object) {
    for (const BoxType& type : kBoxes) {
      if (letter != 0 && letter != type.letter) continue;
      jclass cls = env->FindClass(type.boxClass);
      if (!cls) return 0;
      bool isBox = env->IsInstanceOf(object, cls);
      jmethodID getter = isBox ? env->GetMethodID(cls, type.getter, type.getterSignature) : nullptr;
      env->DeleteLocalRef(cls);
      // A zero from a failed getter lookup comes with a pending exception, which tells it from a
      // real zero.
      if (isBox) return getter ? unbox(env, type, object, getter) : 0;
    }
  }
  // Reached for a null object, a wrapper of the wrong type or an unknown letter. FatalError does
  // not return, so the return after it only completes the function.
  env->FatalError(mismatch);
  return 0;
}

}  // extern "C"
