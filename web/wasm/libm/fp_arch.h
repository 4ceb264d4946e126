/* No architecture-specific floating-point helpers: the generic forms in libm.h apply. */
