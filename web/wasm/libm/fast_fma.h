/* fma(a, b, c) correctly rounded, from plain double operations: the exact product and sum as pairs
   of doubles, their small parts added with rounding to odd, then one rounding to nearest
   (S. Boldo and G. Melquiond, "Emulation of a FMA and correctly-rounded sums: proved algorithms
   using rounding to odd", IEEE Trans. Computers 57(4), 2008). WebAssembly has no fused
   multiply-add and the C library's fma works on integers, several times slower; this one takes
   operands well inside the range of doubles, where none of the steps can overflow or underflow,
   and hands every other case (zeros, subnormals, infinities, NaN, huge values) to fma(). */
#ifndef CLEARANCE_FAST_FMA_H
#define CLEARANCE_FAST_FMA_H

#include <math.h>
#include <stdint.h>
#include <string.h>

/* The biased exponent lies in [1023 - 400, 1023 + 400]: no zero, subnormal, infinity or NaN. */
static inline int in_range(double x)
{
	uint64_t bits;
	memcpy(&bits, &x, sizeof bits);
	return ((bits >> 52) & 0x7ff) - (1023 - 400) <= 800;
}

/* Veltkamp's split: hi has the upper 26 bits of x, lo the rest, both exact. */
static inline void split(double x, double *hi, double *lo)
{
	const double t = 134217729.0 * x; /* 2^27 + 1 */
	*hi = t - (t - x);
	*lo = x - *hi;
}

static inline double clearance_fma(double a, double b, double c)
{
	if (!(in_range(a) && in_range(b) && in_range(c)))
		return fma(a, b, c);
	/* uh + ul == a * b exactly (Dekker). */
	double ah, al, bh, bl;
	split(a, &ah, &al);
	split(b, &bh, &bl);
	const double uh = a * b;
	const double ul = ((ah * bh - uh) + ah * bl + al * bh) + al * bl;
	/* th + tl == c + uh exactly (Knuth's two-sum). */
	const double th = c + uh;
	const double bv = th - c;
	const double tl = (c - (th - bv)) + (uh - bv);
	/* v = tl + ul rounded to odd: the nearest sum, moved one step towards the exact value when it
	   was inexact and came out with an even last bit. */
	double v = tl + ul;
	const double vb = v - tl;
	const double ve = (tl - (v - vb)) + (ul - vb);
	if (ve != 0) {
		uint64_t bits;
		memcpy(&bits, &v, sizeof bits);
		if ((bits & 1) == 0) {
			/* A step of one unit in the last place towards ve: up in magnitude when v and ve have
			   the same sign, down otherwise. */
			if ((v > 0) == (ve > 0)) bits += 1;
			else bits -= 1;
			memcpy(&v, &bits, sizeof v);
		}
	}
	return th + v;
}

#endif
