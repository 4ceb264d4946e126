/* log10 as fdlibm computes it (Copyright (C) 1993 by Sun Microsystems, Inc. Permission to use,
   copy, modify, and distribute this software is freely granted, provided that this notice is
   preserved), over the log of this folder: log10(x) = (k*log10_2lo + log(m)/ln 10) + k*log10_2hi
   for x = m*2^k. */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "libm.h"

double CLEARANCE_LIBM_NAME(log)(double);
static const double two54 = 1.80143985094819840000e+16;
static const double ivln10 = 4.34294481903251816668e-01;
static const double log10_2hi = 3.01029995663611771306e-01;
static const double log10_2lo = 3.69423907715893078616e-13;
double CLEARANCE_LIBM_NAME(log10)(double x) {
	double y, z;
	int32_t i, k, hx;
	uint32_t lx;
	uint64_t bits;
	memcpy(&bits, &x, 8);
	hx = (int32_t)(bits >> 32);
	lx = (uint32_t)bits;
	k = 0;
	if (hx < 0x00100000) {
		if (((hx & 0x7fffffff) | lx) == 0) return -two54 / fabs(x);
		if (hx < 0) return (x - x) / (x - x);
		k -= 54;
		x *= two54;
		memcpy(&bits, &x, 8);
		hx = (int32_t)(bits >> 32);
	}
	if (hx >= 0x7ff00000) return x + x;
	k += (hx >> 20) - 1023;
	i = ((uint32_t)k & 0x80000000) >> 31;
	hx = (hx & 0x000fffff) | ((0x3ff - i) << 20);
	y = (double)(k + i);
	bits = ((uint64_t)(uint32_t)hx << 32) | (bits & 0xffffffffu);
	memcpy(&x, &bits, 8);
	z = y * log10_2lo + ivln10 * CLEARANCE_LIBM_NAME(log)(x);
	return z + y * log10_2hi;
}
