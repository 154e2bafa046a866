/* Stand-in for the multilingual engine library libmrv.so, which the X
 * engines record as a needed library; they call nothing in it. */
__attribute__((visibility("default"))) int mrv_stub_present(void) { return 1; }
