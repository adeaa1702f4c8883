// Compiled for 32 bits (-m32) by the build, never linked: the proxy records must have their
// 32-bit layouts too, which the header asserts for whatever word size includes it.
#include "proxy/color_exp_params.h"
#include "proxy/scatter_proxy.h"

static_assert(sizeof(void*) == 4, "this file is compiled for 32 bits only");
static_assert(sizeof(Matrix3) == 52 && sizeof(Box3) == 24);
