/* The WebAssembly build's exp, log, pow and log10 under names of their own, beside the C library. */
#define CLEARANCE_LIBM_NAME(f) fused_##f
