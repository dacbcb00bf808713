/* The part of musl's internal libm.h that these files use, for building them outside musl. */
#ifndef _LIBM_H
#define _LIBM_H

#include <float.h>
#include <math.h>
#include <stdint.h>

/* The C library declares its own functions of these names; these are musl's. */
#define __rem_pio2_large musl___rem_pio2_large
#define __rem_pio2 musl___rem_pio2
#define __sin musl___sin
#define __cos musl___cos
#define __rem_pio2f musl___rem_pio2f
#define __sindf musl___sindf
#define __cosdf musl___cosdf
#define __tandf musl___tandf
#define __math_xflowf musl___math_xflowf
#define __math_uflowf musl___math_uflowf
#define __math_oflowf musl___math_oflowf
#define __math_invalidf musl___math_invalidf
#define __exp2f_data musl___exp2f_data
#define __powf_log2_data musl___powf_log2_data

/* Keeps a symbol out of a shared library's exports, so it can't clash with or be replaced by
   another module's. */
#define hidden __attribute__((__visibility__("hidden")))

#define WANT_ROUNDING 1
/* Signaling NaNs are not told apart from quiet ones: both checks are constant 0, so branches on
   them drop out. */
#define issignalingf_inline(x) 0
#define issignaling_inline(x) 0
#define TOINT_INTRINSICS 0

/* The !! turns any nonzero value into the 1 that the hint expects. predict_false can do without
   it, since zero is already 0. */
#define predict_true(x) __builtin_expect(!!(x), 1)
#define predict_false(x) __builtin_expect(x, 0)

static inline float eval_as_float(float x)
{
	/* Where the compiler evaluates in a wider format, the assignment rounds the value to float,
	   dropping the extra precision. */
	float y = x;
	return y;
}

static inline double eval_as_double(double x)
{
	double y = x;
	return y;
}

static inline float fp_barrierf(float x)
{
	/* Going through a volatile stops the compiler from folding the value at compile time, so the
	   arithmetic that uses it runs, and raises its floating-point exceptions, at run time. */
	volatile float y = x;
	return y;
}

static inline void fp_force_evalf(float x)
{
	/* The volatile store counts as a side effect, so x is computed for its exception flags even
	   though the result is unused. */
	volatile float y;
	y = x;
	(void)y;
}

static inline void fp_force_eval(double x)
{
	volatile double y;
	y = x;
	(void)y;
}

/* sizeof does not evaluate x, so the expression runs once, in the chosen branch. Types other than
   float-sized ones are converted to double. */
#define FORCE_EVAL(x) do {                        \
	if (sizeof(x) == sizeof(float)) {         \
		fp_force_evalf(x);                \
	} else {                                  \
		fp_force_eval(x);                 \
	}                                         \
} while(0)

/* These reinterpret the bits and do not convert the value: asuint(1.0f) is 0x3f800000, not 1. */
#define asuint(f) ((union{float _f; uint32_t _i;}){f})._i
#define asfloat(i) ((union{uint32_t _i; float _f;}){i})._f
#define asuint64(f) ((union{double _f; uint64_t _i;}){f})._i
#define asdouble(i) ((union{uint64_t _i; double _f;}){i})._f

/* For 1.0 this gives hi = 0x3ff00000 and lo = 0. The temporary means d is evaluated once. */
#define EXTRACT_WORDS(hi,lo,d)                    \
do {                                              \
  uint64_t __u = asuint64(d);                     \
  (hi) = __u >> 32;                               \
  (lo) = (uint32_t)__u;                           \
} while (0)

#define GET_HIGH_WORD(hi,d)                       \
do {                                              \
  (hi) = asuint64(d) >> 32;                       \
} while (0)

#define GET_LOW_WORD(lo,d)                        \
do {                                              \
  (lo) = (uint32_t)asuint64(d);                   \
} while (0)

/* The cast on lo stops a negative int from sign-extending over the high word. */
#define INSERT_WORDS(d,hi,lo)                     \
do {                                              \
  (d) = asdouble(((uint64_t)(hi)<<32) | (uint32_t)(lo)); \
} while (0)

/* Reads d to keep its other half, so d must be an initialized double variable without side
   effects. */
#define SET_HIGH_WORD(d,hi)                       \
  INSERT_WORDS(d, hi, (uint32_t)asuint64(d))

#define SET_LOW_WORD(d,lo)                        \
  INSERT_WORDS(d, asuint64(d)>>32, lo)

#define GET_FLOAT_WORD(w,d)                       \
do {                                              \
  (w) = asuint(d);                                \
} while (0)

#define SET_FLOAT_WORD(d,w)                       \
do {                                              \
  (d) = asfloat(w);                               \
} while (0)

hidden int    __rem_pio2_large(double*,double*,int,int,int);
hidden int    __rem_pio2(double,double*);
hidden double __sin(double,double,int);
hidden double __cos(double,double);
hidden int    __rem_pio2f(float,double*);
hidden float  __sindf(double);
hidden float  __cosdf(double);
hidden float  __tandf(double,int);

hidden float __math_xflowf(uint32_t, float);
hidden float __math_uflowf(uint32_t);
hidden float __math_oflowf(uint32_t);
hidden float __math_invalidf(float);

void sincosf(float, float *, float *);

#endif
