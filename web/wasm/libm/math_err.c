/* The error paths of exp, log and pow (from musl, MIT licence): results that overflow, underflow
   or are invalid, computed so that the floating-point exceptions and errno come out as the C
   library's do. */
#include <errno.h>
#include <math.h>
#include <stdint.h>

static double with_errno(double y)
{
	errno = ERANGE;
	return y;
}

double __math_xflow(uint32_t sign, double y)
{
	return with_errno((sign ? -y : y) * y);
}

double __math_oflow(uint32_t sign) { return __math_xflow(sign, 0x1p769); }

double __math_uflow(uint32_t sign) { return __math_xflow(sign, 0x1p-767); }

double __math_divzero(uint32_t sign)
{
	double y = (sign ? -1.0 : 1.0) / 0.0;
	errno = ERANGE;
	return y;
}

double __math_invalid(double x)
{
	double y = (x - x) / (x - x);
	if (isnan(y) && !isnan(x)) errno = EDOM;
	return y;
}
