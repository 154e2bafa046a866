// The property natives of MemoryArea and GCPolicy: both records carry a
// table of property entries with a reader and a writer, at different words.
// An index is out of range when it is negative or not below the count.
#include <jni.h>

#include "platform/zvm/zvm.h"
#include "zvm/attributes.h"
#include "zvm/binding.h"
#include "zvm/records.h"

namespace zvm {
namespace {

// Gives Java access to the property tables of two kinds of record through one set of helpers. For
// each native call, areaProperties or policyProperties reads the record's table, count, reader and
// writer into a PropertyOwner, and the helpers work from that without knowing the Java class. An
// index is resolved by entry, whose null each helper turns into its own answer for a bad index.
// Values pass through the reader and writer as 64-bit numbers, which attr_wrap and attr_unwrap
// convert by the entry's signature. The Java object must already be bound, since propertiesOf
// reads its record unchecked.
struct PropertyOwner {
  zvm_word* record;
  const zvm_word* table;
  intptr_t count;
  zvm_property_reader reader;
  zvm_property_writer writer;

  // With a count of 3, indexes 0 to 2 give an entry and -1 and 3 give null.
  const zvm_word* entry(jint index) const {
    if (index < 0 || index >= count) return nullptr;
    // The range test must come first: as a size_t, -1 would become a huge offset. Entries lie end
    // to end, so entry 2 begins 2 * ZVM_PROPERTY_WORDS words into the table.
    return table + static_cast<size_t>(index) * ZVM_PROPERTY_WORDS;
  }
};

// A record's properties, from the words where its table, count, reader
// and writer stand.
PropertyOwner propertiesOf(zvm_word* record, int table, int count, int reader, int writer) {
  // The four positions are plain ints, so arguments in the wrong order would still compile and
  // then read the wrong words.
  return PropertyOwner{record, recordWord(record, table), static_cast<intptr_t>(record[count]),
                       reinterpret_cast<zvm_property_reader>(record[reader]),
                       reinterpret_cast<zvm_property_writer>(record[writer])};
}

// Built again for each native call, so the count and the functions are those the record holds at
// that moment.
PropertyOwner areaProperties(JNIEnv* env, jobject self) {
  return propertiesOf(getMemoryArea(env, self), ZVM_AREA_PROPERTIES, ZVM_AREA_NUM_PROPERTIES,
                      ZVM_AREA_PROPERTY_READER, ZVM_AREA_PROPERTY_WRITER);
}

PropertyOwner policyProperties(JNIEnv* env, jobject self) {
  return propertiesOf(getGCPolicy(env, self), ZVM_POLICY_PROPERTIES, ZVM_POLICY_NUM_PROPERTIES,
                      ZVM_POLICY_PROPERTY_READER, ZVM_POLICY_PROPERTY_WRITER);
}

const char* signatureOf(const zvm_word* entry) { return textWord(entry, ZVM_PROPERTY_SIGNATURE); }
// The word holds the address of a list that ends at a zero word, or zero for no list. A raw value
// of 0 therefore cannot be listed as a choice.
const zvm_word* choicesOf(const zvm_word* entry) {
  return reinterpret_cast<const zvm_word*>(entry[ZVM_PROPERTY_CHOICES]);
}

jint numProperties(const PropertyOwner& owner) { return static_cast<jint>(owner.count); }

// Null stands both for an index out of range and for an entry without a name.
jstring propertyName(JNIEnv* env, const PropertyOwner& owner, jint index) {
  const zvm_word* entry = owner.entry(index);
  const char* name = entry ? textWord(entry, ZVM_PROPERTY_NAME) : nullptr;
  return name ? env->NewStringUTF(name) : nullptr;
}

jclass propertyType(JNIEnv* env, const PropertyOwner& owner, jint index) {
  const zvm_word* entry = owner.entry(index);
  // The const is cast away only because the machine's function takes a plain pointer.
  return entry ? ZVM_gcAttributesGetClass(env, const_cast<zvm_word*>(entry)) : nullptr;
}

jboolean propertyReadOnly(const PropertyOwner& owner, jint index) {
  const zvm_word* entry = owner.entry(index);
  // Only the low byte of the word is the flag: 0x101 reads as read-only, 0x100 as writable. A bad
  // index answers true, so it never looks like something that can be set.
  return entry ? ((entry[ZVM_PROPERTY_READ_ONLY] & 0xFF) != 0) : JNI_TRUE;
}

jobject getProperty(JNIEnv* env, const PropertyOwner& owner, jint index) {
  const zvm_word* entry = owner.entry(index);
  if (!entry) return nullptr;
  // If the reader stores nothing, the value stays 0, which attr_wrap turns into null for policy
  // and text properties.
  int64_t value = 0;
  owner.reader(&value, owner.record, index);
  return attr_wrap(env, signatureOf(entry), value);
}

// False covers a bad index, a failed conversion and a refusal by the writer; only the conversion
// leaves an exception pending here. Text properties can be read but not set, since attr_unwrap
// ends the virtual machine on their signature.
jboolean setProperty(JNIEnv* env, const PropertyOwner& owner, jint index, jobject value) {
  const zvm_word* entry = owner.entry(index);
  if (!entry) return JNI_FALSE;
  int64_t raw = attr_unwrap(env, signatureOf(entry), value);
  // The raw value cannot show a failure, because 0 is also what a null GCPolicy gives. The
  // exception is checked so that a meaningless number does not reach the writer.
  if (env->ExceptionCheck()) return JNI_FALSE;
  // Here too only the low byte is the answer: a result of 0x100 counts as refused.
  return (owner.writer(owner.record, index, raw) & 0xFF) != 0;
}

// The list 8, 16, 0 gives 2; a bad index or a property without a list gives 0. The end rule is
// that of fillChoices, so an array of this length takes exactly all the choices.
jint numChoices(const PropertyOwner& owner, jint index) {
  const zvm_word* entry = owner.entry(index);
  const zvm_word* choices = entry ? choicesOf(entry) : nullptr;
  jint count = 0;
  while (choices && choices[count]) ++count;
  return count;
}

// Stops at the end of the given array as well as at the end of the choices.
void fillChoices(JNIEnv* env, const PropertyOwner& owner, jint index, jobjectArray array) {
  const zvm_word* entry = owner.entry(index);
  const zvm_word* choices = entry ? choicesOf(entry) : nullptr;
  if (!choices || !array) return;
  jsize length = env->GetArrayLength(array);
  // With the list 8, 16, 0, an array of three gets two elements and its third keeps what it held,
  // while an array of one gets only the first.
  for (jsize i = 0; i < length && choices[i]; ++i) {
    // Choices are wrapped by the property's own signature, so they have the same Java type as its
    // value.
    jobject choice = attr_wrap(env, signatureOf(entry), static_cast<int64_t>(choices[i]));
    if (env->ExceptionCheck()) return;
    env->SetObjectArrayElement(array, i, choice);
    // Released on each turn, so a long list does not pile up local references.
    if (choice) env->DeleteLocalRef(choice);
    // Storing throws ArrayStoreException when the array's element type does not fit the choice,
    // and the loop must not go on making JNI calls with it pending.
    if (env->ExceptionCheck()) return;
  }
}

}  // namespace
}  // namespace zvm

using namespace zvm;

// The same eight natives for each owner class.
#define PROPERTY_NATIVES(Class, owner)                                                                          \
  JNIEXPORT jint JNICALL Java_varnel_zentrivm_##Class##_numProperties0(JNIEnv* env, jobject self) {             \
    return numProperties(owner(env, self));                                                                     \
  }                                                                                                             \
  JNIEXPORT jstring JNICALL Java_varnel_zentrivm_##Class##_getPropertyName0(JNIEnv* env, jobject self,          \
                                                                           jint index) {                        \
    return propertyName(env, owner(env, self), index);                                                          \
  }                                                                                                             \
  JNIEXPORT jclass JNICALL Java_varnel_zentrivm_##Class##_getPropertyType0(JNIEnv* env, jobject self,           \
                                                                          jint index) {                         \
    return propertyType(env, owner(env, self), index);                                                          \
  }                                                                                                             \
  JNIEXPORT jboolean JNICALL Java_varnel_zentrivm_##Class##_getPropertyReadOnly0(JNIEnv* env, jobject self,     \
                                                                                jint index) {                   \
    return propertyReadOnly(owner(env, self), index);                                                           \
  }                                                                                                             \
  JNIEXPORT jobject JNICALL Java_varnel_zentrivm_##Class##_getObjectProperty0(JNIEnv* env, jobject self,        \
                                                                             jint index) {                      \
    return getProperty(env, owner(env, self), index);                                                           \
  }                                                                                                             \
  JNIEXPORT jboolean JNICALL Java_varnel_zentrivm_##Class##_setObjectProperty0(JNIEnv* env, jobject self,       \
                                                                              jint index, jobject value) {      \
    return setProperty(env, owner(env, self), index, value);                                                    \
  }                                                                                                             \
  JNIEXPORT jint JNICALL Java_varnel_zentrivm_##Class##_numPropertyChoices0(JNIEnv* env, jobject self,          \
                                                                           jint index) {                        \
    return numChoices(owner(env, self), index);                                                                 \
  }                                                                                                             \
  JNIEXPORT void JNICALL Java_varnel_zentrivm_##Class##_setPropertyChoices0(JNIEnv* env, jobject self,          \
                                                                           jint index, jobjectArray array) {    \
    fillChoices(env, owner(env, self), index, array);                                                           \
  }

extern "C" {
// The class name is pasted into the exported names, as in
// Java_varnel_zentrivm_MemoryArea_numProperties0. JNI finds natives by that name, so the spelling
// must match the Java class and the expansion must stay inside extern "C". The second argument is
// the function that builds the PropertyOwner.
PROPERTY_NATIVES(MemoryArea, areaProperties)
PROPERTY_NATIVES(GCPolicy, policyProperties)
}
