// Build variants of the UTF-8 methods library. One source is compiled three
// ways; KIT_METHODS_VARIANT selects the decoder and the width rules.
#ifndef LOCALE_METHODS_VARIANT_H
#define LOCALE_METHODS_VARIANT_H

#define KIT_METHODS_REFERENCE 0  // methods_zh.UTF-8
#define KIT_METHODS_KOREAN 1     // methods_ko.UTF-8: private use is double width
#define KIT_METHODS_LAX 2        // methods_pt_BR.UTF-8: the older, laxer decoder

#ifndef KIT_METHODS_VARIANT
#error "KIT_METHODS_VARIANT must be set by the build"
#endif

#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

#endif
