#pragma once
#include "proxy/color_exp_params.h"

namespace verrandor {

// The V-Ray connector's "EvalColorExp", found through the plug-in file that registers the
// connector's object class; null when no such class is loaded or the file lacks the export.
EvalColorExpProc FindEvalColorExp();

}  // namespace verrandor
